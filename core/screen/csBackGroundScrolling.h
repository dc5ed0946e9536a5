#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

/// An endless scroller of three background pieces: each piece moves to the point of its role
/// (lead, middle, last); the lead that arrives jumps to the change point and the roles rotate.
/// A chain of parallax layers gets half the speed of the layer before it.
class csBackGroundScrolling : public eng::Component {
public:
    std::vector<eng::Ref<eng::SceneObject>> m1stBg;
    eng::Vec3 m1stPos;
    eng::Vec3 m2ndPos;
    eng::Vec3 m3rdPos;
    eng::Vec3 mChangePos;
    int m1stIndex = 0;
    int m2ndIndex = 1;
    int m3rdIndex = 2;
    float mSpeed = 2;
    /// The speed last passed down the chain; differs at first so that the first frame passes it.
    float mDefaultSpeed = 3;
    std::vector<eng::Ref<csBackGroundScrolling>> mBgControllerList;
    bool mIsPlay = true;

    void SetSpeed(float speed) { mSpeed = speed; }
    float GetSpeed() const { return mSpeed; }
    void DefaultSpeed() { mSpeed = 1; }

    void start() override { Step(); }
    void update() override;

private:
    void Step();
    void PassSpeedDown();
};

/// A layer that follows a main background at a fraction of its x.
class csMainBackGroundScrolling : public eng::Component {
public:
    eng::Ref<eng::SceneObject> mMainBackground;
    float offset = 0.1f;

    void lateUpdate() override;
};

/// Three lists of clouds drifting left at their own speeds; a cloud reaching x -17 re-enters at 17.
class csMainCloudMove : public eng::Component {
public:
    std::vector<eng::Ref<eng::SceneObject>> mCloudObj_0;
    std::vector<eng::Ref<eng::SceneObject>> mCloudObj_1;
    std::vector<eng::Ref<eng::SceneObject>> mCloudObj_2;
    float mCloud_0_Speed = 1;
    float mCloud_1_Speed = 1.5f;
    float mCloud_2_Speed = 2;
    eng::Vec3 mGoalPos{-17, 0, 0};

    void update() override;
};

/// A texture sliding over its surface: the offset grows with the game's time on both axes.
class csAnimateUVs : public eng::Component {
public:
    float mSpeed = 0;
    /// The drawing layer and the texture offset of the surface's material.
    std::string mSortingLayerName;
    eng::Vec2 mTextureOffset;

    void start() override { mSortingLayerName = "Foreground"; }
    void update() override;
};
