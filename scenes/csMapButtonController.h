#pragma once
#include <string>
#include <vector>

#include "battle/flow/csBattleLinks.h"
#include "core/events/csEventReceiver.h"
#include "engine/Animator.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
class SceneObject;
} // namespace eng

class csMainGameController;
class csMapButtonController;

/// One row of the battle scene's map list: whether its map is the current one, ready, cooling
/// down (with its countdown) or locked, and its presses.
class csMapButtonList : public csEventReceiver {
public:
    eng::Ref<csMapButtonController> mController;
    eng::Ref<eng::SceneObject> mBattleStateObj;
    eng::Ref<eng::SceneObject> mWaitStateObj;
    eng::Ref<eng::SceneObject> mReadyStateObj;
    eng::Ref<eng::SceneObject> mLockStateObj;
    eng::Ref<eng::SceneObject> mMapInfoObj;
    eng::Ref<eng::Label> mNameLabel;
    eng::Ref<eng::Image> mMapImage;
    eng::Ref<eng::Label> mTimeLabel;
    eng::Ref<eng::SceneObject> mNoticeMark;
    int mIndex = -1;
    int mWaitTime = 0;
    int mMaxWaitTime = 120;
    int mStartTime = 0;

    csMapButtonList();

    /// Binds the row to a map index and draws it.
    void SetIndex(int index);
    void TimeStart();
    void TimeRefresh();
    void RefreshNoticeMark();
    void onEnable() override;

    void ButtonActionReady();
    void ButtonActionWait();
    void ButtonActionSelectCurrentMap();
    void ButtonActionLockedMap();
    void ButtonActionShowMapInfo();
    void InitDate() {}

    /// "mm:ss" of a number of seconds, two digits each.
    static std::string MinutesSeconds(int seconds);

private:
    void ShowOnly(eng::SceneObject* state, bool mapInfo);
    void BecomeReady();
};

/// The battle scene's map list: the map rows, the field move, the gold mine entry, the town
/// button and the map progress keys they move.
class csMapButtonController : public csEventReceiver, public csMapButtons {
public:
    eng::Ref<csMainGameController> mMainController;
    eng::Ref<eng::SceneObject> mBlackCover;
    eng::Ref<eng::SceneObject> mLoadingObj;
    eng::Ref<eng::Animator> mSceneMoveAnimator;
    std::vector<eng::Ref<csMapButtonList>> mMapListButton;
    /// The lucky box's row after the maps' rows, always of its own index.
    eng::Ref<csMapButtonList> mLuckyBoxRow;
    static constexpr int kLuckyBoxIndex = 30;
    eng::Ref<eng::ScrollView> mScrollView;
    int mCurrentMapIndex = 1;
    int mCurrentStageIndex = 1;
    int mSelectMapIndex = 0;
    bool mIsSceneMove = false;

    csMapButtonController();

    void CustomStart() override;
    int MapListButtonCount() override { return int(mMapListButton.size()); }
    void RefreshList();
    void OnButtonReady(int index);
    void OnButtonWait(int index);
    void MapMove();
    void GoldMineMapEnter(const std::string& level);
    void ButtonActionHouseMove();
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    int GetCurrentMapIndex() const { return mCurrentMapIndex; }
    void SetCurrentMapIndex(int number) { mCurrentMapIndex = number; }
    void onEnable() override;

    /// Builds the list with its rows under the parent and hands it to the battle root.
    static csMapButtonController* Create(eng::Engine& engine, eng::SceneObject* parent,
                                         csMainGameController* root);

    /// The map the battle is on: the current map number, or the gold mine (11), the tower (12) or
    /// the tree (20) while the stage runs one.
    int CurrentMapNumber() const;

private:
    void Refuse();
    /// The gold mine entry, whose chosen level starts the stage's gold mine.
    void OpenGoldMineEntry();
    /// Every hero on the field goes back to its slot on the bar.
    static void HeroesBackToBar();
    bool mStarted = false;
};
