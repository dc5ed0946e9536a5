#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

class csHeroAnimation;
class csHouseController;

/// A hero living in the town: it wanders left and right, carries its village job's icon,
/// countdown and collect button, and can be held and dropped onto the hero bar, which sends it
/// back to the battle slots.
class csHouseHeroController : public eng::Component {
public:
    /// Walk speed in world units per game second.
    static constexpr float kWalkSpeed = 0.2f;
    /// Half the width the town heroes wander over.
    static constexpr float kWalkRange = 0.8f;

    eng::Ref<csHouseController> mHouseContoller;
    eng::Ref<eng::Image> mHeroImage;
    /// The figure's walk and attack frames.
    eng::Ref<csHeroAnimation> mAnimation;
    eng::Ref<eng::SceneObject> mArbeitObjPos;
    eng::Ref<eng::SceneObject> mArbeitObj;
    eng::Ref<eng::SceneObject> mArbeitTimeObj;
    eng::Ref<eng::Label> mArbeitTimeLabel;
    eng::Ref<eng::SceneObject> mArbeitGetObj;
    std::string mArbeitIndex;
    std::string mHeroKey, mClass, mImageIndex, mIconName;
    bool mClickMe = false;
    eng::Vec3 mMovePos{};
    bool mMoveState = false;
    bool mIsPlay = false;
    int mArbeitIngTime = 0;
    int mArbeitEndTiem = 0;
    int mRenderingIndex = 0;

    csHouseHeroController();

    void SetInfo(const std::string& heroClass, const std::string& imageIndex, csHouseController* town,
                 const std::string& icon, const std::string& heroKey, int renderingIndex);
    void update() override;
    virtual void HeroThouch();
    void MoveRrandom();

    /// Restores the record's job when the hero is made in the town.
    void RefreshArbeitState();
    /// Starts or resumes a run of the job from the record's clock fields.
    void ArbeitSetting(int job);
    /// The collect button of a finished run, once.
    void ShowArbeitCollect(int job);
    /// One second of work.
    void RefreshArbeit();
    /// Minutes (not capped) and seconds, two digits each at least.
    static std::string ArbeitTimeText(int seconds);
    void ArbeitLabelSetting(int seconds);
    /// Pays the finished run and starts the next while runs are left. Returns what was paid.
    long long ArbeitEnd(eng::Vec3 position);
    /// The figure let go at this world y: below 0 it joins the hero bar when a slot is free.
    void Release(float worldY);

private:
    void PlayUpdate();
    /// The job widget made from a town template under the town's job layer.
    eng::SceneObject* MakeWidget(const std::string& name, bool follow);
};

/// The collect button over a town hero whose run is done.
class csArbeitGetButton : public eng::Component {
public:
    eng::Ref<csHouseHeroController> mHeroController;
    eng::Ref<eng::Image> mGetItemSprite;

    csArbeitGetButton();
    void ButtonActionGet();
};
