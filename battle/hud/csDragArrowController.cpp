/*
 * Shows where a dragged hero is heading: a marker at the drag point and a row of arrows from the
 * hero towards it. The drag calls set the position and mIsPlay, and update turns them into visible
 * arrows frame by frame. A drag starts with BeginDrag, may go back and forth between field and
 * bar, and ends with EndDrag. HoldOverBar pauses the guide, and BackOverField must be called to
 * resume it, because HoldOverField moves the point without restarting. Create leaves the grid, the
 * cover and the drag icon unset; while they are, the code skips them.
 */
#include "battle/hud/csDragArrowController.h"

#include "battle/flow/csBattleSettings.h"
#include "battle/hud/csHeroButtonDragDrop.h"
#include "battle/units/csHeroBase.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"

void csDragArrowController::SetSprite(eng::SceneObject* object, const char* sprite) {
    if (!object) return;
    if (auto* image = object->getComponent<eng::Image>()) image->sprite = sprite;
}

void csDragArrowController::ChangeArrow(bool red) {
    SetSprite(mTargetObj.get(), red ? "Loading_Red_diamond" : "Loading_white_diamond");
    for (auto* list : {&mLeftList, &mRightList})
        for (auto& arrow : *list)
            SetSprite(arrow.get(), red ? "Loading_Red" : "Loading_white");
}

// Puts the arrows back to hidden with their resting picture. It walks the left list and takes the
// right arrow of the same index, which covers both sides because Create makes them in pairs.
void csDragArrowController::RefreshList() {
    for (std::size_t i = 0; i < mLeftList.size(); ++i) {
        for (auto* arrow : {mLeftList[i].get(), i < mRightList.size() ? mRightList[i].get() : nullptr}) {
            if (!arrow) continue;
            arrow->setActive(false);
            SetSprite(arrow, "Ui_Icon_Castle_Stage_Big");
        }
    }
}

void csDragArrowController::update() {
    if (!mIsPlay) return;
    if (auto* marker = mTargetObj.get()) {
        // The first frame after a start or a resume shows the marker, so the drag calls need not
        // do it themselves.
        if (!marker->activeSelf()) {
            marker->setActive(true);
            if (auto* info = mInfoObj.get()) info->setActive(true);
            if (auto* animator = marker->getComponent<eng::Animator>()) animator->speed = 150;
        }
        // The x is set in world space and the height in local space. The local position is read
        // back after the first move, or the new x would be lost.
        marker->setPosition({mDragPos.x, marker->position().y, 0});
        const eng::Vec3 markerAt = marker->localPosition();
        marker->setLocalPosition({markerAt.x, 140, markerAt.z});
    }
    const eng::Vec3 at = gameObject()->localPosition();
    gameObject()->setLocalPosition({at.x, 60, at.z});

    // The guide stands at the hero's x, so comparing it with the drag point gives the side.
    const bool right = gameObject()->position().x < mDragPos.x;
    mDirection = right;
    auto& list = right ? mRightList : mLeftList;
    if (list.empty()) return;
    // One index serves both sides, so it is cut to the length of the list now in use.
    mLastOpenIndex = std::min<int>(mLastOpenIndex, static_cast<int>(list.size()) - 1);
    auto* arrow = list[static_cast<std::size_t>(mLastOpenIndex)].get();
    if (!arrow) return;
    const float arrowX = arrow->position().x;
    // At most one arrow changes per frame. With arrows at x 100 and 200, an offset of 10 and the
    // drag at 150, the first frame lights arrow 0 and moves to index 1; the next finds 150 below
    // 210, keeps arrow 1 hidden and steps back to 0. Arrow 0 stays lit meanwhile.
    const bool forward = right ? mDragPos.x >= arrowX + mOffset : mDragPos.x < arrowX - mOffset;
    if (forward) {
        mMoveState = true;
        arrow->setActive(true);
        const eng::Vec3 arrowAt = arrow->localPosition();
        arrow->setLocalPosition({arrowAt.x, 0, arrowAt.z});
        // Stays on the last arrow once that is reached, so the index never leaves the list.
        if (mLastOpenIndex < static_cast<int>(list.size()) - 1) ++mLastOpenIndex;
    } else {
        // When the point moves back, the arrows go out one per frame from the far end towards the
        // hero.
        arrow->setActive(false);
        if (mLastOpenIndex > 0)
            --mLastOpenIndex;
        else
            mMoveState = false;
    }
}

csDragArrowController* csDragArrowController::Create(eng::Engine& engine, eng::SceneObject* parent) {
    // The guide's heights are in the HUD's units; its holder scales them onto the field.
    auto* holder = engine.createObject("DragGuideBase", parent);
    const float scale = csBattleSettings::kDragGuideScale;
    holder->setLocalScale({scale, scale, 1});
    auto* object = engine.createObject("DragArrow", holder);
    auto* guide = object->addComponent<csDragArrowController>();
    auto* marker = engine.createObject("Target", object);
    marker->addComponent<eng::Image>("Loading_white_diamond");
    marker->addComponent<eng::Animator>();
    marker->setActive(false);
    guide->mTargetObj = marker;
    auto* info = engine.createObject("Info", object);
    info->setActive(false);
    guide->mInfoObj = info;
    for (int i = 0; i < csBattleSettings::kDragArrowCount; ++i) {
        // The holder's scale multiplies local distances, so the spacing is divided by it first:
        // with a spacing of 50 and a scale of 2, the first arrow sits at local 25 and appears 50
        // away.
        const float dx = csBattleSettings::kDragArrowSpacing / scale * static_cast<float>(i + 1);
        // One arrow per side in each round keeps both lists equally long and in order from the
        // hero outwards.
        for (const bool right : {false, true}) {
            auto* arrow = engine.createObject((right ? "Right_" : "Left_") + std::to_string(i), object);
            arrow->addComponent<eng::Image>("Ui_Icon_Castle_Stage_Big");
            arrow->setLocalPosition({right ? dx : -dx, 0, 0});
            arrow->setActive(false);
            (right ? guide->mRightList : guide->mLeftList).push_back(arrow);
        }
    }
    return guide;
}

bool csDragArrowController::GridShown() {
    auto* grid = mDragGrid.get();
    return grid && grid->activeSelf();
}

void csDragArrowController::BeginDrag(float heroX) {
    if (auto* grid = mDragGrid.get()) {
        const eng::Vec3 at = grid->position();
        // Only x follows the hero; the grid keeps its own height and depth.
        grid->setPosition({heroX, at.y, at.z});
        grid->setActive(true);
    }
    if (auto* cover = mUnderBlackCover.get()) cover->setActive(true);
    // The arrows spread from the hero held.
    const eng::Vec3 anchor = gameObject()->position();
    gameObject()->setPosition({heroX, anchor.y, anchor.z});
    // The drag point starts on the hero itself, so update does not use the point left by the
    // previous drag.
    mDragPos = {heroX, anchor.y, 0};
    mMoveState = false;
    mLastOpenIndex = 0;
    mIsPlay = true;
}

void csDragArrowController::HoldOverField(eng::Vec3 point, eng::Vec3, bool enemyForm) {
    // The hero itself is over the field now, so the icon used over the bar is put away.
    if (auto* icon = mCharacterDrag.get()) icon->setActive(false);
    mDragPos = point;
    ChangeArrow(enemyForm);
}

void csDragArrowController::HoldOverBar(eng::Vec3 point, const std::string& iconName) {
    mDragPos = point;
    if (auto* icon = mCharacterDrag.get()) {
        // The picture is set as the icon appears; a different iconName passed while it is already
        // visible has no effect.
        if (!icon->activeSelf()) {
            icon->setActive(true);
            if (auto* image = icon->getComponent<eng::Image>()) image->sprite = iconName;
        }
        icon->setPosition({point.x, point.y, 0});
    }
    // The dark cover is left as it is, because the drag is still going on; EndDrag removes it.
    for (auto* object : {mTargetObj.get(), mDragGrid.get(), mInfoObj.get()})
        if (object) object->setActive(false);
    mIsPlay = false;
    // Update no longer runs its body once mIsPlay is false, so arrows still lit have to be cleared
    // here.
    RefreshList();
}

// Resumes after HoldOverBar. The arrows start again from index 0, but still spread from the x set
// in BeginDrag; the marker comes back with the next update.
void csDragArrowController::BackOverField(eng::Vec3 heroPosition) {
    if (auto* icon = mCharacterDrag.get()) icon->setActive(false);
    if (auto* grid = mDragGrid.get()) {
        grid->setPosition(heroPosition);
        grid->setActive(true);
    }
    if (auto* info = mInfoObj.get()) info->setActive(true);
    mIsPlay = true;
    mLastOpenIndex = 0;
}

// Clears what either place may have left visible, so it fits a release over the field as well as
// over the bar.
void csDragArrowController::EndDrag() {
    for (auto* object :
         {mTargetObj.get(), mInfoObj.get(), mDragGrid.get(), mUnderBlackCover.get(), mCharacterDrag.get()})
        if (object) object->setActive(false);
    mIsPlay = false;
    mMoveState = false;
    RefreshList();
}

void csDragArrowController::ReleaseOverBar(eng::SceneObject* hero) {
    auto* unit = hero ? hero->getComponent<csHeroBase>() : nullptr;
    // A missing hero, an object without csHeroBase or a hero not in the alive state is ignored, so
    // the slot code receives living heroes only.
    if (unit && unit->mCurrentAliveState == csCharacterBase::AliveState_Alive)
        csHeroButtonDragDrop::InBottomSlot(*unit);
}

void csDragArrowController::ProvideLink() {
    eng::Ref<csDragArrowController> self(this);
    // The link asks for the guide on each use through a checked reference, so it yields null once
    // the guide is gone.
    links::ServiceLink<csHeroDragGuide>::Provide([self]() -> csHeroDragGuide* { return self.get(); });
}
