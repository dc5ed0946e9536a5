/*
 * Switches between the hero, item and map panels and keeps the counters on their tabs up to date.
 * Taps arrive by bound name and end in SelectTab, which changes panels, looks and the selected
 * index together. The counters are filled once in start and then follow change notices until
 * onDestroy. The tab number is the shared index into the labels and scroll views, so these lists
 * must keep the order of the Tab enum.
 */
#include "battle/hud/csBottomTapController.h"

#include "battle/flow/csMainGameController.h"
#include "battle/hud/csBottomBarCounts.h"
#include "core/assets/csBGMManager.h"
#include "engine/Engine.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csPlayerInfoManager.h"

// These texts are the ones the templates bind their buttons to, so both sides must be changed
// together.
csBottomTapController::csBottomTapController() {
    bind("ButtonActionTapHero", [this] { ButtonActionTapHero(); });
    bind("ButtonActionTapItem", [this] { ButtonActionTapItem(); });
    bind("ButtonActionTapMap", [this] { ButtonActionTapMap(); });
    bind("ButtonActionRePositionEnd", [this] { ButtonActionRePositionEnd(); });
}

void csBottomTapController::SetCount(int tab, const std::string& text) {
    // A bar built with fewer labels skips the missing counter instead of reading past the list.
    if (tab >= static_cast<int>(mListCountLabel.size())) return;
    if (auto* label = mListCountLabel[static_cast<std::size_t>(tab)].get()) label->text = text;
}

void csBottomTapController::start() {
    HeroCount();
    ItemCount();
    MapCount();
    // The listeners hold a checked reference instead of a bare this, so a notice that finds the
    // bar gone does nothing.
    eng::Ref<csBottomTapController> self(this);
    mRosterHeard = links::RosterChanged::Listen([self] {
        if (auto* tabs = self.get()) tabs->HeroCount();
    });
    mItemsHeard = links::InventoryChanged::Listen([self] {
        if (auto* tabs = self.get()) tabs->ItemCount();
    });
    // The notice's text is ignored: ItemCount reads the count afresh, whichever list changed.
    mChestsHeard = links::ChestListChanged::Listen([self](const std::string&) {
        if (auto* tabs = self.get()) tabs->ItemCount();
    });
}

void csBottomTapController::onDestroy() {
    mRosterHeard.Reset();
    mItemsHeard.Reset();
    mChestsHeard.Reset();
}

void csBottomTapController::HeroCount() {
    SetCount(Tab_Hero, csBottomBarCounts::HeroText(csPlayerInfoManager::GetInstance()->GetHeroCount()));
}

void csBottomTapController::ItemCount() {
    SetCount(Tab_Item, csBottomBarCounts::ItemText());
}

void csBottomTapController::MapCount() {
    SetCount(Tab_Map, csBottomBarCounts::MapText());
}

void csBottomTapController::TellTutorial(const char* tag) {
    auto* main = mMainController.get();
    // "Y" marks the tutorial as finished; any other value lets the tag through.
    if (!main || csPlayerSecure::GetInstance()->GetString("TutorialSate") == "Y") return;
    if (auto* listener = main->mTutorialListener.get()) listener->Listener(tag);
}

void csBottomTapController::SelectTab(int tab) {
    // Leaves before the sound and the scroll reset, so tapping the open tab keeps its scroll
    // position.
    if (tab == mSelectIndex) return;
    auto* main = mMainController.get();
    // Checked before anything changes, so a refused Map tap leaves the old tab fully in place.
    if (tab == Tab_Map && !main) return;
    if (tab == Tab_Item) {
        // Opening the items clears the "new" mark in whichever root is present, battle or town.
        if (auto* root = csBattleSceneController::GetBattleSceneController())
            if (auto* mark = root->mTapItemNewObj.get()) mark->setActive(false);
        if (auto* town = mHouseController.get())
            if (auto* mark = town->ItemNewMark()) mark->setActive(false);
    }
    csBGMManager::PlayEffect("Sound_0_01_button1");
    const eng::Ref<eng::SceneObject>* panels[] = {&mHeroObj, &mItemObj, &mMapObj};
    const eng::Ref<eng::SceneObject>* looks[] = {&mHeroTabObj, &mItemTabObj, &mMapTabObj};
    for (int i = 0; i < 3; ++i) {
        if (auto* panel = panels[i]->get()) panel->setActive(i == tab);
        if (auto* look = looks[i]->get()) look->setActive(i == tab);
    }
    // Set before the tutorial is told, so a listener that asks GetSelectIndex already gets the new
    // tab.
    mSelectIndex = tab;
    if (tab == Tab_Hero) {
        TellTutorial("HeroTapClick");
        HeroCount();
    } else if (tab == Tab_Item) {
        ItemCount();
        TellTutorial("ItemTapClick");
    } else {
        TellTutorial("TutorialGoTown");
    }
    if (tab < static_cast<int>(mScrollView.size()))
        if (auto* view = mScrollView[static_cast<std::size_t>(tab)].get())
            view->setHorizontalNormalizedPosition(0);
}

// Scrolls the open panel to its right end, the opposite of what SelectTab does.
void csBottomTapController::ButtonActionRePositionEnd() {
    if (mSelectIndex < static_cast<int>(mScrollView.size()))
        if (auto* view = mScrollView[static_cast<std::size_t>(mSelectIndex)].get())
            view->setHorizontalNormalizedPosition(1);
}
