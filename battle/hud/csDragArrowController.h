#pragma once
#include <string>
#include <vector>

#include "battle/units/csHeroBattleLinks.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

namespace eng {
class Engine;
}

/// The drag guide shown while a hero on the field is dragged to a new place: a target marker
/// under the finger and a row of arrows that light one by one between the guide's anchor (its own
/// position) and the finger. The hero drives it: it writes the finger into `mDragPos` each frame
/// of a drag, and reads `mMoveState` at release. It is the drag guide the heroes on the field
/// drive, with the scene's drag grid, dimming cover and the hero's icon over the hero bar.
class csDragArrowController : public eng::Component, public csHeroDragGuide {
public:
    eng::Ref<eng::SceneObject> mDragGrid;
    eng::Ref<eng::SceneObject> mUnderBlackCover;
    /// The hero's icon under the finger while it is over the hero bar.
    eng::Ref<eng::SceneObject> mCharacterDrag;
    eng::Ref<eng::SceneObject> mTargetObj;
    eng::Ref<eng::SceneObject> mInfoObj;
    /// Arrows left and right of the anchor, nearest first; both lists are as long.
    std::vector<eng::Ref<eng::SceneObject>> mLeftList;
    std::vector<eng::Ref<eng::SceneObject>> mRightList;
    eng::Vec3 mDragPos;
    bool mIsPlay = false;
    /// At least one arrow is lit.
    bool mMoveState = false;
    /// World units past an arrow before it lights.
    float mOffset = 0.1f;
    int mLastOpenIndex = 0;
    /// The side of the last step, true for right.
    bool mDirection = false;

    /// Red over an enemy the hero may attack, white over none.
    void ChangeArrow(bool red);
    /// Hides every arrow and gives it the idle sprite; the hero calls it when a drag ends.
    void RefreshList();
    /// While running: the marker follows the finger and one arrow lights or goes out.
    void update() override;

    bool GridShown() override;
    void BeginDrag(float heroX) override;
    void HoldOverField(eng::Vec3 point, eng::Vec3 heroPosition, bool enemyForm) override;
    void HoldOverBar(eng::Vec3 point, const std::string& iconName) override;
    void BackOverField(eng::Vec3 heroPosition) override;
    bool MoveMode() override { return mMoveState; }
    void EndDrag() override;
    void ReleaseOverBar(eng::SceneObject* hero) override;
    /// Makes this guide the one the heroes of the running battle drive.
    void ProvideLink();

    /// Builds a guide under the parent (inside a holder that scales the HUD's units onto the field)
    /// with its marker, information object and arrows, all hidden.
    static csDragArrowController* Create(eng::Engine& engine, eng::SceneObject* parent);

private:
    static void SetSprite(eng::SceneObject* object, const char* sprite);
};
