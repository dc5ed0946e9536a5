/*
 * Runs one slot of the item bar, which shows a chest, an item, an empty place or a slot for sale.
 * SetInfo fills it; a chest is then drawn from the OpenState of its record: Ready offers start and
 * drop, Ing counts down, End offers collecting. The record in the game info store is the
 * authority, looked up through LiveChest, while mInfo is a copy for drawing that must be renewed
 * after the record changes. The countdown is a one-second TimeRefresh that re-arms itself and
 * keeps the elapsed seconds in OpenIngTime. Most choices that cost something ask in a dialog
 * first, and its yes comes back to Listener as a tag.
 */
#include "battle/hud/csHeroItemButton.h"

#include "battle/flow/csBattleSceneController.h"
#include "battle/flow/csMainGameController.h"
#include "battle/flow/csTownLinks.h"
#include "battle/hud/csBottomBarCounts.h"
#include "battle/hud/csChestSlotParts.h"
#include "battle/hud/csItemButtonController.h"
#include "core/assets/csBGMManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/links/TutorialGuide.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/text/LO.h"
#include "core/text/csETCUtill.h"
#include "engine/Engine.h"
#include "items/csChestRules.h"
#include "items/csPopup_ChestInfo.h"
#include "state/clock/csLocalPushManager.h"
#include "state/platform/csADXManager.h"
#include "state/platform/csVexoAdsController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csReward.h"

namespace {

using namespace csChestSlotParts;
using csSecureText::SetValue;
using csSecureText::Value;

constexpr const char* kPracticeChestName = "연습용";

// Chests are not opened and item details are not shown while this scene is active. Each caller
// below has to test for it itself.
bool InCrack(eng::Engine& engine) {
    return engine.activeScene() == "SceneCrack";
}

// Listener writes this same key as "Count_" plus the number when a slot is bought.
int OpenSlots() {
    return csBottomBarCounts::StoredCount("OpenHeroItemButtonSlotCount");
}

} // namespace

// TimeRefresh is started, cancelled and queried by its bound name, so that string must stay the
// same here and in the invoke calls below.
csHeroItemButton::csHeroItemButton() {
    bind("BoxOpen", [this] { BoxOpen(); });
    bind("BoxDrop", [this] { BoxDrop(); });
    bind("ButtonActionGemOpen", [this] { ButtonActionGemOpen(); });
    bind("ButtonActionVexoOpen", [this] { ButtonActionVexoOpen(); });
    bind("RealBoxOpen", [this] { RealBoxOpen(); });
    bind("ButtonActionSlotOpen", [this] { ButtonActionSlotOpen(); });
    bind("ShowItemInfo", [this] { ShowItemInfo(); });
    bind("ButtonActionShowInfo", [this] { ButtonActionShowInfo(); });
    bind("TimeRefresh", [this] { TimeRefresh(); });
}

// Gives the stored record itself, so a Set through the pointer changes the store, and mInfo has to
// be copied again afterwards. It is null unless the slot shows a chest.
csRecord* csHeroItemButton::LiveChest() {
    if (mMode != "Box") return nullptr;
    return csGameInfoController::GetInstance()->GetRealItemInfo("Box", mIndex);
}

// Reads the copy in mInfo, not the store, so after a change to the live record mInfo must be
// renewed before this is asked. Without a record the text is empty.
std::string csHeroItemButton::ChestField(const std::string& name) const {
    return mInfo ? csRecordJson::Field(*mInfo, name) : std::string();
}

// With 5 open slots the slot at index 2 reads "(3/5)", while the slot on sale reads "(5/5)".
void csHeroItemButton::WriteCounter() {
    auto* label = mCountLabel.get();
    if (!label) return;
    const std::string n = std::to_string(OpenSlots());
    label->text =
        mMode == "Close" ? "(" + n + "/" + n + ")" : "(" + std::to_string(mSlotIndex + 1) + "/" + n + ")";
}

void csHeroItemButton::SetInfo(int index, int slotIndex, const csRecord* info, const std::string& mode) {
    mSlotIndex = slotIndex;
    mIndex = index;
    // Keeps its own copy, so the slot does not depend on how long the caller's record lives.
    mInfo = info ? std::optional<csRecord>(*info) : std::nullopt;
    mMode = mode;
    // An unknown mode returns with the panels, counter and timer untouched, although the fields
    // above already hold the new values.
    const bool known = mode == "Box" || mode == "Item" || mode == "Empty" || mode == "Close";
    if (!known) return;
    for (auto* panel : {mBoxObj.get(), mItemObj.get(), mEmptyObj.get(), mCloseObj.get()})
        if (panel) panel->setActive(false);
    WriteCounter();
    // A pending tick would otherwise advance the chest now at mIndex; a chest still counting
    // starts its own tick again through DrawChest. On a slot for sale a leftover tick finds no
    // live chest and stops by itself.
    if (mode != "Close") cancelInvoke("TimeRefresh");
    // RealBoxOpen refuses while mState is "Open", so new content has to clear it before it can be
    // opened.
    if (mode == "Box" || mode == "Item") mState.clear();
    auto* label = mNameLabel.get();
    if (label) label->text.clear();
    if (mode == "Box") {
        if (auto* panel = mBoxObj.get()) panel->setActive(true);
        // A chest reads by its grade and its name, as the chest list files it.
        if (label && info)
            label->text = csRecordJson::Field(*info, "Class") + " " + csRecordJson::Field(*info, "Name");
        DrawChest();
    } else if (mode == "Item") {
        if (auto* panel = mItemObj.get()) panel->setActive(true);
        if (info) {
            const std::string key = csRecordJson::Field(*info, "Key");
            auto column = [&key](const char* name) {
                return csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_Item, key,
                                                                       name);
            };
            // An item without a name in the table is shown by its key.
            if (label) label->text = LO::String(column("Name").value_or(key));
            if (auto* icon = mInfoSprite.get()) icon->sprite = column("Icon").value_or("");
            if (auto* level = mInfoCurrLevel.get()) level->text = csRecordJson::Field(*info, "Level");
            if (auto* max = mInfoMaxLevel.get()) max->text = "/" + column("MaxLevel").value_or("");
            if (auto* grade = mInfoClass.get())
                grade->text = csETCUtill::ConverterClass(column("Class").value_or(""));
        }
    } else if (mode == "Empty") {
        Show(mEmptyObj, true);
    } else {
        Show(mCloseObj, true);
        // ButtonActionSlotOpen and Listener use the same formula on the stored slot count, so the
        // price shown and the price charged agree.
        if (auto* price = mPriceLabel.get())
            price->text = std::to_string(csChestRules::SlotPrice(mSlotOpenPrice, OpenSlots()));
    }
}

void csHeroItemButton::DrawChest() {
    // The stored record wins over the one handed to SetInfo, which may be older.
    if (auto* live = LiveChest()) mInfo = *live;
    if (auto* top = mBoxTopSprite.get()) top->sprite = ChestField("Top");
    if (auto* bottom = mBoxBottomSprite.get()) bottom->sprite = ChestField("Bottom");
    const std::string state = ChestField("OpenState");
    if (state == "Ready") {
        Show(mDropButton, true);
        Show(mStartButton, true);
        for (auto* hidden : {&mVexoButton, &mGemButton, &mBigGemButton, &mCollectButton})
            Show(*hidden, false);
        if (auto* bar = mTimeBar.get()) bar->setFillAmount(1);
        // EndTime is the length of the wait in seconds, not a moment in time, so an unstarted
        // chest shows its whole wait.
        if (auto* time = mTimeLabel.get())
            time->text = csChestRules::CountdownText(Number(ChestField("EndTime")));
    } else if (state == "Ing") {
        Show(mDropButton, false);
        Show(mStartButton, false);
        Show(mVexoButton, true);
        Show(mGemButton, true);
        Show(mBigGemButton, false);
        Show(mCollectButton, false);
        TimeStart();
        ShowPrice();
    }
    // The state is read afresh because TimeStart may just have ended the chest. ShowPrice then may
    // have brought the big gem button back, so the ended look is applied once more after it.
    if (ChestField("OpenState") == "End") ShowEnded();
}

// Classes C, B and A only get their price written. The big gem classes also swap the ad and gem
// buttons for the big gem button, so this must run after the caller has set the usual buttons.
void csHeroItemButton::ShowPrice() {
    const std::string chestClass = ChestField("Class");
    const std::string price = std::to_string(csChestRules::OpenPrice(chestClass));
    if (chestClass == "C" || chestClass == "B" || chestClass == "A") {
        if (auto* label = mGemPriceLabel.get()) label->text = price;
    } else if (csChestRules::BigGemClass(chestClass)) {
        if (auto* label = mBigGemPriceLabel.get()) label->text = price;
        Show(mVexoButton, false);
        Show(mGemButton, false);
        Show(mBigGemButton, true);
    }
}

// A riddle chest whose time runs out here keeps the state Ing, so it gets no collect button and
// the info popup is not told that it ended.
void csHeroItemButton::ShowEnded() {
    for (auto* hidden : {&mDropButton, &mStartButton, &mVexoButton, &mGemButton, &mBigGemButton})
        Show(*hidden, false);
    Show(mCollectButton, !csChestRules::RiddleClass(ChestField("Class")));
    if (auto* time = mTimeLabel.get()) time->text = "00:00:00";
    if (auto* bar = mTimeBar.get()) bar->setFillAmount(0);
    FeedInfo("00:00:00", ChestField("OpenState") == "End");
}

// Does nothing unless the info popup was opened from this slot and still exists.
void csHeroItemButton::FeedInfo(const std::string& time, bool end) {
    if (auto* info = mBoxInfo.get()) info->TimeSetting(time, end);
}

void csHeroItemButton::ButtonActionShowInfo() {
    Click();
    auto* popups = ScenePopups();
    if (!popups || !LiveChest()) return;
    auto* info = dynamic_cast<csPopup_ChestInfo*>(popups->ShowPopup_ChestInfo());
    if (!info) return;
    mBoxInfo = eng::Ref<csPopup_ChestInfo>(info, info->liveness());
    info->ShowBoxInfo("Box", mIndex);
    // The popup gets its time at once, since the next tick can be a second away and a Ready or
    // ended chest has no tick at all.
    const auto* time = mTimeLabel.get();
    info->TimeSetting(time ? time->text : std::string(), ChestField("OpenState") == "End");
}

// Starts or resumes the countdown, working out the elapsed seconds from the timer's clock instead
// of trusting the ticks. It serves a redraw, a fresh start and the return from a pause alike.
void csHeroItemButton::TimeStart() {
    auto* live = LiveChest();
    if (!live) return;
    const long long counted =
        csChestRules::ResumeCountdown(*live, csTimerCheckedUtill::GetInstance()->GetTime());
    const long long total = Number(csRecordJson::Field(*live, "EndTime"));
    mInfo = *live;
    TimeSetting(total, counted);
    // Fetched again after TimeSetting, which may have changed the state, and copied so that the
    // store is not handed its own record to write over itself.
    const csRecord kept = *LiveChest();
    csGameInfoController::GetInstance()->SetItemInfo("Box", mIndex, kept);
}

// With a total of 3600 and 900 counted, 2700 seconds are left and the bar stands at 0.75. A total
// of 0 takes the ended branch and so never reaches the division.
void csHeroItemButton::TimeSetting(long long total, long long counted) {
    const long long left = total - counted;
    if (left <= 0) {
        if (auto* live = LiveChest()) {
            // Only chests outside the riddle class move on to End; a riddle chest stays Ing even
            // with no time left.
            live->Set("OpenState", csChestRules::RiddleClass(ChestField("Class")) ? "Ing" : "End");
            mInfo = *live;
        }
        ShowEnded();
        return;
    }
    if (auto* bar = mTimeBar.get()) bar->setFillAmount(static_cast<float>(left) / static_cast<float>(total));
    if (auto* time = mTimeLabel.get()) time->text = csChestRules::CountdownText(left);
    FeedInfo(csChestRules::CountdownText(left), false);
    // Cancelling first keeps a single chain of ticks. Two chains would count two seconds for each
    // real one.
    cancelInvoke("TimeRefresh");
    invoke("TimeRefresh", 1);
}

// Adds one second to the live record and redraws. With EndTime 10 and OpenIngTime 9, this tick
// writes 10, nothing is left, and the chest ends without arming another tick.
void csHeroItemButton::TimeRefresh() {
    auto* live = LiveChest();
    if (!live) return;
    long long counted = Number(csRecordJson::Field(*live, "OpenIngTime"));
    // The practice chest never counts down: it opens for gems only.
    if (csRecordJson::Field(*live, "Name") != kPracticeChestName) ++counted;
    live->Set("OpenIngTime", std::to_string(counted));
    mInfo = *live;
    const long long total = Number(csRecordJson::Field(*live, "EndTime"));
    const long long left = total - counted;
    if (left > 0) {
        if (auto* bar = mTimeBar.get())
            bar->setFillAmount(static_cast<float>(left) / static_cast<float>(total));
        if (auto* time = mTimeLabel.get()) time->text = csChestRules::CountdownText(left);
        FeedInfo(csChestRules::CountdownText(left), false);
        // Each tick arms the next one, so the chain ends by itself when the time is up or the
        // chest is gone.
        invoke("TimeRefresh", 1);
        return;
    }
    live->Set("OpenState", csChestRules::RiddleClass(ChestField("Class")) ? "Ing" : "End");
    mInfo = *live;
    ShowEnded();
}

// Acts only on the return to the app, and only while a countdown runs, to bring the elapsed time
// in line with the clock.
void csHeroItemButton::onApplicationPause(bool paused) {
    if (paused || !isInvoking("TimeRefresh")) return;
    // TimeSetting cancels the tick only when time is left, so without this a chest that ended
    // during the pause would be ticked once more.
    cancelInvoke("TimeRefresh");
    TimeStart();
}

// Starts the chest's waiting time; showing its contents is left to RealBoxOpen.
void csHeroItemButton::BoxOpen() {
    if (!LiveChest()) return;
    Show(mDropButton, false);
    Show(mStartButton, false);
    Show(mVexoButton, true);
    Show(mGemButton, true);
    Show(mBigGemButton, false);
    Show(mCollectButton, false);
    TimeStart();
    ShowPrice();
    // A chest without a waiting time has already ended inside TimeStart, but ShowPrice may have
    // shown gem buttons again, so they are hidden and collecting is offered.
    if (Number(ChestField("EndTime")) == 0 && !csChestRules::RiddleClass(ChestField("Class"))) {
        for (auto* hidden : {&mDropButton, &mStartButton, &mVexoButton, &mGemButton, &mBigGemButton})
            Show(*hidden, false);
        Show(mCollectButton, true);
    }
    int id = static_cast<int>(csBottomBarCounts::StoredCount("BoxOpenPunsCount"));
    // Notification ids run from 0 to 39: after 39 the stored count becomes 40, which is read back
    // here as 0.
    if (id == 40) id = 0;
    if (Value("BoxPushState") == "Y") {
        csLocalPushManager::GetInstance()->RegistPush(LO::UILabelString("Text_1_2237"),
                                                      LO::UILabelString("Text_1_271"),
                                                      static_cast<float>(Number(ChestField("EndTime"))), id);
        Debug::Log("BoxOpenPush -----" + std::to_string(id));
        // The id is kept with the chest so that RealBoxOpen can clear this very notification when
        // the chest is opened early.
        if (LiveChest())
            csGameInfoController::GetInstance()->SetItemInfo("Box", mIndex, "OpenBoxPushIndex",
                                                             std::to_string(id));
        SetValue("BoxOpenPunsCount", "Count_" + std::to_string(id + 1));
    }
    if (csBattleSceneController::GetBattleSceneController()) links::TutorialGuide::Send("BoxOpen");
}

void csHeroItemButton::ButtonActionGemOpen() {
    if (!LiveChest() || InCrack(engine()) || !Online()) return;
    Click();
    const int price = csChestRules::OpenPrice(ChestField("Class"));
    auto* wallet = csCashItemInfoManager::GetInstance();
    if (wallet->GetItemCount_Cash(links::CashWallet::CashStateType_GEM) < BigAmount(price)) {
        Toast("Text_1_127");
        return;
    }
    // The tutorial skips the dialog: the gems are paid and the chest opens at once.
    if (TutorialRunning()) {
        if (csBattleSceneController::GetBattleSceneController()) links::TutorialGuide::Send("");
        csReward::Of(links::CashWallet::CashStateType_GEM, BigAmount(price)).Pay();
        RealBoxOpen();
        return;
    }
    auto* popups = ScenePopups();
    if (!popups) return;
    // The dialog may outlive this slot, so the callback holds a checked reference instead of a
    // bare pointer.
    eng::Ref<csHeroItemButton> self(this, liveness());
    popups->ShowPopup_Choice(
        [self](bool yes) {
            if (yes && self) self->Listener("GemOpenYes");
        },
        LO::UILabelString("Text_1_360"), LO::UILabelString("Text_1_60"), LO::UILabelString("Text_1_61"));
}

void csHeroItemButton::ButtonActionVexoOpen() {
    Click();
    if (!LiveChest() || InCrack(engine())) return;
    if (!Online()) return;
    auto* popups = ScenePopups();
    if (!popups) return;
    // The question is asked only when a rewarded ad is ready to play; otherwise a message takes
    // its place.
    if (csADXManager::GetInstance()->IsReady_Rewarded()) {
        eng::Ref<csHeroItemButton> self(this, liveness());
        popups->ShowPopup_Choice(
            [self](bool yes) {
                if (yes && self) self->Listener("BoxOpenYes");
            },
            LO::UILabelString("Text_1_200"), LO::UILabelString("Text_1_60"), LO::UILabelString("Text_1_61"));
    } else {
        popups->ShowPopup_MessageDefault(LO::UILabelString("Text_1_1800"), {});
    }
}

// Opens the chest screen without charging anything, so payment is the caller's part. It returns
// true only once the screen has been requested.
bool csHeroItemButton::RealBoxOpen() {
    if (!LiveChest() || InCrack(engine())) return false;
    if (!Online()) return false;
    // Stops a second opening of the same chest; SetInfo lifts the block when it fills the slot
    // with a chest or an item.
    if (mState == "Open") return false;
    if (Value("BoxPushState") == "Y")
        csLocalPushManager::GetInstance()->ClearPush(static_cast<int>(
            Number(csGameInfoController::GetInstance()->GetItemInfo("Box", mIndex, "OpenBoxPushIndex"))));
    if (csChestRules::RiddleClass(ChestField("Class"))) {
        const int left = csBottomBarCounts::StoredCount("RiddleBoxNoTimeCount", 3);
        // The count stops at 0: 3 becomes 2, while 0 is left alone.
        if (left > 0) SetValue("RiddleBoxNoTimeCount", "Count_" + std::to_string(left - 1));
    }
    cancelInvoke("TimeRefresh");
    mState = "Open";
    auto* popups = ScenePopups();
    if (!popups) return false;
    popups->ShowPopup_ChestOpen(ChestField("Key"), mIndex, "Box");
    if (!csBattleSceneController::GetBattleSceneController()) return true;
    // The screen stands with the guide, above its dim cover, so the tutorial's own chest opens.
    if (auto* battle = csMainGameController::GetInstance())
        if (auto* layer = battle->mTutorialBase.get())
            if (auto* top = popups->mCurrentShowedObject.get()) top->setParent(layer, true);
    if (auto* manager = popups->gameObject()) {
        manager->setLocalPosition({});
        manager->setLocalScale({1, 1, 1});
        if (auto* rect = manager->getComponent<eng::UiRect>()) {
            rect->anchoredPosition = {};
            // With stretched anchors sizeDelta is the difference from the anchored area, so zero
            // fills the parent. With anchors at one point it is the size itself, and zero would
            // collapse the panel.
            if (rect->anchorMin.x != rect->anchorMax.x || rect->anchorMin.y != rect->anchorMax.y)
                rect->sizeDelta = {};
        }
    }
    if (TutorialRunning())
        if (auto* guide = links::TutorialGuide::Get()) guide->HideGuideArrow();
    return true;
}

bool csHeroItemButton::VexoAddEnd() {
    if (mMode != "Box" || !mInfo) return false;
    return RealBoxOpen();
}

// Only asks; the chest is given up in Listener after a yes.
void csHeroItemButton::BoxDrop() {
    Click();
    auto* popups = ScenePopups();
    if (!popups || !LiveChest()) return;
    eng::Ref<csHeroItemButton> self(this, liveness());
    popups->ShowPopup_Choice(
        [self](bool yes) {
            if (yes && self) self->Listener("BoxDropYes");
        },
        LO::UILabelString("Text_1_387"), LO::UILabelString("Text_1_60"), LO::UILabelString("Text_1_61"));
}

void csHeroItemButton::ShowItemInfo() {
    if (InCrack(engine())) {
        Toast("Text_1_1964");
        return;
    }
    if (auto* popups = ScenePopups(); popups && mInfo)
        popups->ShowPopup_ItemInfo(csRecordJson::Field(*mInfo, "PID"), false);
}

void csHeroItemButton::ButtonActionSlotOpen() {
    if (!Online()) return;
    Click();
    const int open = OpenSlots();
    // Fifteen slots are the limit: with 14 open one more can be bought, with 15 none.
    if (open > 14) {
        Toast("Text_1_123");
        return;
    }
    const int price = csChestRules::SlotPrice(mSlotOpenPrice, open);
    if (csCashItemInfoManager::GetInstance()->GetItemCount_Cash(links::CashWallet::CashStateType_GEM) <
        BigAmount(price)) {
        Toast("Text_1_127");
        return;
    }
    auto* popups = ScenePopups();
    if (!popups) return;
    eng::Ref<csHeroItemButton> self(this, liveness());
    popups->ShowPopup_Choice(
        [self](bool yes) {
            if (yes && self) self->Listener("ButtonActionYes");
        },
        LO::UILabelString("Text_1_111"), LO::UILabelString("Text_1_60"), LO::UILabelString("Text_1_61"));
}

// Carries out what the dialogs confirmed. The gem branches repeat the online and balance checks,
// because time has passed since the button was pressed.
void csHeroItemButton::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    auto* wallet = csCashItemInfoManager::GetInstance();
    const auto gem = links::CashWallet::CashStateType_GEM;
    if (tag == "ButtonActionYes") {
        if (!Online()) return;
        const int open = OpenSlots();
        const int price = csChestRules::SlotPrice(mSlotOpenPrice, open);
        // The balance may have changed while the dialog stood open.
        if (open > 14 || wallet->GetItemCount_Cash(gem) < BigAmount(price)) {
            Toast(open > 14 ? "Text_1_123" : "Text_1_127");
            return;
        }
        csReward::Of(gem, BigAmount(price)).Pay();
        SetValue("OpenHeroItemButtonSlotCount", "Count_" + std::to_string(open + 1));
        // The bar and the tab count are refreshed only after the new slot count has been stored.
        if (auto* bar = mItemController.get()) bar->RefreshList();
        if (auto* battle = csBattleSceneController::GetBattleSceneController())
            battle->TapCountRefresh("Item");
        else if (auto* town = csTownRoot::Current())
            town->TapCountRefresh("Item");
    } else if (tag == "GemOpenYes") {
        if (!Online()) return;
        const int price = csChestRules::OpenPrice(ChestField("Class"));
        if (wallet->GetItemCount_Cash(gem) < BigAmount(price)) {
            Toast("Text_1_127");
            return;
        }
        // Tested before paying, so a chest that is gone or already opening costs no gems.
        if (!LiveChest() || mState == "Open") return;
        csReward::Of(gem, BigAmount(price)).Pay();
        RealBoxOpen();
    } else if (tag == "BoxOpenYes") {
        // The chest's index and kind are stored before the ad starts, so the place the reward
        // belongs to is on record while it plays.
        SetValue("VexoAddBoxOpenListIndex", "Index_" + std::to_string(mIndex));
        SetValue("VexoAddState", "BoxOpen");
        SetValue("VexoAddBoxType", "Box");
        csBattleSceneController::ShowRewardedAd("BoxOpen", "VEXO_AD_BOX_OPEN");
    } else if (tag == "BoxDropYes") {
        // Looked up at the moment of the answer, as the chest may have gone while the dialog was
        // open. The pointer is not used again after the sale.
        auto* live = LiveChest();
        if (!live) return;
        csGameInfoController::GetInstance()->SellItem("Box", live);
        if (auto* bar = mItemController.get()) bar->RefreshList();
    }
}
