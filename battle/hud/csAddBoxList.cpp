/*
 * Runs one row of the chest storage: it draws the chest from its record, counts the opening time
 * down each second and reacts to the row's buttons. The record in the game info store is the truth
 * and mInfo a copy, so code that changes the record copies it back before reading fields.
 * Questions go out through Ask and a yes returns to Listener as a tag, where price and balance are
 * tested again before payment. Opening ends in RealBoxOpen, which hands over list name and index
 * and has the popup redraw its rows.
 */
#include "battle/hud/csAddBoxList.h"

#include "battle/flow/csBattleSceneController.h"
#include "battle/hud/csAddBoxPopupController.h"
#include "battle/hud/csBottomBarCounts.h"
#include "battle/hud/csChestSlotParts.h"
#include "battle/hud/csItemButtonController.h"
#include "core/assets/csBGMManager.h"
#include "core/base/csNumberText.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/links/TutorialGuide.h"
#include "core/popups/csPopupController.h"
#include "core/text/LO.h"
#include "items/csChestRules.h"
#include "items/csPopup_ChestInfo.h"
#include "state/clock/csLocalPushManager.h"
#include "state/platform/csVexoAdsController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csSavePoint.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csReward.h"

namespace {

using namespace csChestSlotParts;
using csSecureText::SetValue;
using csSecureText::Value;

using Cash = links::CashWallet::CashStateType;

// Only the exact word "Honor" picks badges; any other text, even an empty one, means gems, so
// callers rule out a price of 0 first.
Cash Wallet(const std::string& currency) {
    return currency == "Honor" ? Cash::CashStateType_BADGE : Cash::CashStateType_GEM;
}

} // namespace

csAddBoxList::csAddBoxList() {
    // Timers and the popup's buttons reach these methods by name, so a name changed here must also
    // change in the invoke calls and in the row's builder.
    bind("BoxOpen", [this] { BoxOpen(); });
    bind("BoxDrop", [this] { BoxDrop(); });
    bind("ButtonActionGemOpen", [this] { ButtonActionGemOpen(); });
    bind("ButtonActionVexoOpen", [this] { ButtonActionVexoOpen(); });
    bind("ButtonActionShowInfo", [this] { ButtonActionShowInfo(); });
    bind("RealBoxOpen", [this] { RealBoxOpen(); });
    bind("ButtonActionSlotOpen", [this] { ButtonActionSlotOpen(); });
    bind("TimeRefresh", [this] { TimeRefresh(); });
}

// Fetch the pointer anew for each action: mIndex is only a position, and it stands for another
// chest once an earlier one leaves the list. Null means there is no chest to act on.
csRecord* csAddBoxList::LiveChest() {
    return csGameInfoController::GetInstance()->GetRealItemInfo("AddBox", mIndex);
}

// Reads the copy, so the answer is as old as the last assignment to mInfo; empty for a row without
// a chest.
std::string csAddBoxList::ChestField(const std::string& name) const {
    return mInfo ? csRecordJson::Field(*mInfo, name) : std::string();
}

// With 2 rows open, the third costs 250 gems. Counts outside 1 to 4 give a price of 0, which
// callers take as nothing for sale.
std::pair<std::string, int> csAddBoxList::NextRowPrice(int open) {
    switch (open) {
    case 1:
        return {"Honor", 40000};
    case 2:
        return {"Gem", 250};
    case 3:
        return {"Honor", 80000};
    case 4:
        return {"Gem", 400};
    default:
        return {"", 0};
    }
}

// Faces

void csAddBoxList::RefreshInfo(const std::string& state) {
    // Everything is hidden first, so a chest that has vanished leaves no old face behind. Clearing
    // mState lifts the block that RealBoxOpen sets, and cancelling the tick keeps an old countdown
    // from running on under a new chest.
    Show(mLockObj, false);
    Show(mBoxObj, false);
    Show(mEmptyObj, false);
    mState.clear();
    cancelInvoke("TimeRefresh");
    if (state != "Box") return;
    auto* live = LiveChest();
    if (!live) return;
    Show(mBoxObj, true);
    mInfo = *live;
    if (auto* top = mTopSprite.get()) top->sprite = ChestField("Top");
    if (auto* bottom = mBottomSprite.get()) bottom->sprite = ChestField("Bottom");
    const std::string open = ChestField("OpenState");
    if (open == "Ready") {
        HideChestButtons();
        Show(mDropButton, true);
        Show(mOpenButton, true);
        // 1 of 1 fills the bar; the label text it writes is replaced just below by the chest's
        // full opening time.
        DrawTime(1, 1);
        if (auto* time = mTimeLabel.get())
            time->text = csChestRules::CountdownText(Number(ChestField("EndTime")));
    } else if (open == "Ing") {
        HideChestButtons();
        Show(mVexoButton, true);
        Show(mGemButton, true);
        TimeStart();
        ShowPrice();
    }
    // The state is read again because TimeStart may have just moved the chest from "Ing" to "End".
    // ShowPrice may then have put a gem button back, which ShowEnded hides again.
    if (ChestField("OpenState") == "End") ShowEnded();
}

void csAddBoxList::EmptySlot() {
    Show(mBoxObj, false);
    Show(mLockObj, false);
    Show(mEmptyObj, true);
    mInfo.reset();
    cancelInvoke("TimeRefresh");
}

void csAddBoxList::OpenSlot() {
    Show(mBoxObj, false);
    Show(mEmptyObj, true);
    Show(mLockObj, true);
    mInfo.reset();
    // The price follows the number of open rows, not this row's place, so all locked rows show the
    // same one: with 2 open, the third, fourth and fifth each show 250 gems.
    const auto [currency, price] = NextRowPrice(csBottomBarCounts::OpenStorageRows());
    if (price == 0) return;
    if (auto* label = mSlotPriceLabel.get()) label->text = std::to_string(price);
    if (auto* icon = mSlotPriceType.get())
        icon->sprite = currency == "Honor" ? "Ui_Icon_Badge" : "Ui_Icon_Dia";
}

void csAddBoxList::HideChestButtons() {
    for (auto* button :
         {&mOpenButton, &mGemButton, &mBigGemButton, &mDropButton, &mVexoButton, &mItemGetButton})
        Show(*button, false);
}

// Classes C, B and A keep the small gem button beside the ad. The big gem classes swap both for
// the big button, so this must run after the caller has shown those two.
void csAddBoxList::ShowPrice() {
    const std::string chestClass = ChestField("Class");
    const std::string price = std::to_string(csChestRules::OpenPrice(chestClass));
    if (chestClass == "C" || chestClass == "B" || chestClass == "A") {
        if (auto* label = mBoxGemOpenPriceLabel.get()) label->text = price;
    } else if (csChestRules::BigGemClass(chestClass)) {
        if (auto* label = mBigBoxGetOpenPriceLabel.get()) label->text = price;
        Show(mVexoButton, false);
        Show(mGemButton, false);
        Show(mBigGemButton, true);
    }
}

// Callers copy the new state into mInfo first, since the info popup is told from it whether the
// chest is done. A riddle chest stays "Ing" when its time is up and gets no collect button.
void csAddBoxList::ShowEnded() {
    HideChestButtons();
    Show(mItemGetButton, !csChestRules::RiddleClass(ChestField("Class")));
    if (auto* time = mTimeLabel.get()) time->text = "00:00:00";
    if (auto* bar = mTimeProgress.get()) bar->setFillAmount(0);
    if (auto* info = mBoxInfo.get()) info->TimeSetting("00:00:00", ChestField("OpenState") == "End");
}

// Countdown

void csAddBoxList::DrawTime(long long total, long long left) {
    // With 900 of 3600 seconds left the bar is a quarter full. A total of 0 draws an empty bar
    // instead of dividing by zero.
    if (auto* bar = mTimeProgress.get())
        bar->setFillAmount(total > 0 ? static_cast<float>(left) / static_cast<float>(total) : 0);
    const std::string text = csChestRules::CountdownText(left);
    if (auto* time = mTimeLabel.get()) time->text = text;
    if (auto* info = mBoxInfo.get()) info->TimeSetting(text, false);
}

void csAddBoxList::TimeStart() {
    auto* live = LiveChest();
    if (!live) return;
    const long long counted =
        csChestRules::ResumeCountdown(*live, csTimerCheckedUtill::GetInstance()->GetTime());
    // Copied only after ResumeCountdown, so that mInfo holds anything that call wrote to the
    // record.
    mInfo = *live;
    const csRecord kept = *live;
    csGameInfoController::GetInstance()->SetItemInfo("AddBox", mIndex, kept);
    TimeSetting(Number(ChestField("EndTime")), counted);
}

// With a total of 3600 and 3000 counted, 600 seconds are left to draw. At zero or below, which
// includes a chest with no opening time, the record takes its final state at once and no tick is
// set.
void csAddBoxList::TimeSetting(long long total, long long counted) {
    const long long left = total - counted;
    if (left <= 0) {
        if (auto* live = LiveChest()) {
            live->Set("OpenState", csChestRules::RiddleClass(ChestField("Class")) ? "Ing" : "End");
            mInfo = *live;
        }
        ShowEnded();
        return;
    }
    DrawTime(total, left);
    // A tick still pending is dropped first; two chains side by side would count two seconds for
    // each one that passes.
    cancelInvoke("TimeRefresh");
    invoke("TimeRefresh", 1);
}

void csAddBoxList::TimeRefresh() {
    auto* live = LiveChest();
    if (!live) return;
    // The count is kept in the record, not in the row, so a redraw does not lose it. With a total
    // of 3600 and 3598 stored, this tick writes 3599 and draws 1 second; the next reaches 3600 and
    // ends the countdown.
    const long long counted = Number(csRecordJson::Field(*live, "OpenIngTime")) + 1;
    live->Set("OpenIngTime", std::to_string(counted));
    mInfo = *live;
    const long long total = Number(ChestField("EndTime"));
    if (total - counted > 0) {
        DrawTime(total, total - counted);
        invoke("TimeRefresh", 1);
        return;
    }
    live->Set("OpenState", csChestRules::RiddleClass(ChestField("Class")) ? "Ing" : "End");
    mInfo = *live;
    ShowEnded();
}

void csAddBoxList::onApplicationPause(bool paused) {
    // Ticks do not cover the time spent paused, so a running countdown is taken up again from the
    // clock on return. A row with no tick pending has nothing to catch up.
    if (paused || !isInvoking("TimeRefresh")) return;
    cancelInvoke("TimeRefresh");
    TimeStart();
}

// Buttons

void csAddBoxList::BoxOpen() {
    if (!LiveChest()) return;
    HideChestButtons();
    Show(mVexoButton, true);
    Show(mGemButton, true);
    TimeStart();
    ShowPrice();
    // TimeStart has already ended a chest with no opening time, but ShowPrice may have changed the
    // buttons since, so the collect button is set once more.
    if (Number(ChestField("EndTime")) == 0 && !csChestRules::RiddleClass(ChestField("Class"))) {
        HideChestButtons();
        Show(mItemGetButton, true);
    }
    // Push numbers run from 0 to 39: a stored 40 becomes 0, and "Count_1" is stored for the next
    // chest. The number is also written into the chest, where RealBoxOpen finds it to cancel the
    // push.
    int id = csBottomBarCounts::StoredCount("BoxOpenPunsCount");
    if (id == 40) id = 0;
    if (Value("BoxPushState") == "Y") {
        csLocalPushManager::GetInstance()->RegistPush(LO::UILabelString("Text_1_2237"),
                                                      LO::UILabelString("Text_1_271"),
                                                      static_cast<float>(Number(ChestField("EndTime"))), id);
        if (LiveChest())
            csGameInfoController::GetInstance()->SetItemInfo("AddBox", mIndex, "OpenBoxPushIndex",
                                                             std::to_string(id));
        SetValue("BoxOpenPunsCount", "Count_" + std::to_string(id + 1));
    }
}

void csAddBoxList::Ask(const std::string& question, const char* tag) {
    auto* popups = ScenePopups();
    if (!popups) return;
    // The answer can come after the row is gone, so the callback holds a checked reference and its
    // own copy of the tag. A no does nothing.
    eng::Ref<csAddBoxList> self(this, liveness());
    popups->ShowPopup_Choice(
        [self, tag = std::string(tag)](bool yes) {
            if (yes && self) self->Listener(tag);
        },
        LO::UILabelString(question), LO::UILabelString("Text_1_60"), LO::UILabelString("Text_1_61"));
}

void csAddBoxList::BoxDrop() {
    Click();
    if (LiveChest()) Ask("Text_1_387", "BoxDropYes");
}

void csAddBoxList::ButtonActionGemOpen() {
    if (!LiveChest() || !Online()) return;
    Click();
    if (csChestRules::ItemBarFull()) {
        Toast("Text_1_122");
        return;
    }
    const int price = csChestRules::OpenPrice(ChestField("Class"));
    auto* wallet = csCashItemInfoManager::GetInstance();
    if (wallet->GetItemCount_Cash(Cash::CashStateType_GEM) < BigAmount(price)) {
        Toast("Text_1_127");
        return;
    }
    // The tutorial skips the question. The item bar and the connection had to be tested above,
    // because the gems are paid before RealBoxOpen runs and it refuses on either.
    if (TutorialRunning()) {
        csSavePoint save;
        csReward::Of(Cash::CashStateType_GEM, BigAmount(price)).Pay();
        RealBoxOpen();
        return;
    }
    Ask("Text_1_360", "GemOpenYes");
}

void csAddBoxList::ButtonActionVexoOpen() {
    Click();
    if (!LiveChest()) return;
    if (csChestRules::ItemBarFull()) {
        Toast("Text_1_122");
        return;
    }
    if (!Online()) {
        Toast("Text_1_388");
        return;
    }
    auto* ads = csVexoAdsController::GetVexoAdsController();
    if (ads && ads->IsReady()) {
        Ask("Text_1_200", "BoxOpenYes");
    } else if (auto* popups = ScenePopups()) {
        popups->ShowPopup_MessageDefault(LO::UILabelString("Text_1_1800"), {});
    }
}

void csAddBoxList::ButtonActionShowInfo() {
    Click();
    auto* popups = ScenePopups();
    if (!popups || !LiveChest()) return;
    auto* info = dynamic_cast<csPopup_ChestInfo*>(popups->ShowPopup_ChestInfo());
    if (!info) return;
    // Kept so that each tick can pass its text to the info popup while that is open.
    mBoxInfo = eng::Ref<csPopup_ChestInfo>(info, info->liveness());
    info->ShowBoxInfo("AddBox", mIndex);
    // Starts the popup with the text already on the row, which would otherwise wait for the next
    // tick.
    const auto* time = mTimeLabel.get();
    info->TimeSetting(time ? time->text : std::string(), ChestField("OpenState") == "End");
    info->mAddBoxPopup = true;
}

// With false, the storage's CloseObject does nothing until the flag is true again.
void csAddBoxList::SetCloseGuard(bool closes) {
    if (auto* storage = mController.get()) storage->mCloseStat = closes;
}

void csAddBoxList::RedrawStorage() {
    if (auto* storage = mController.get()) storage->RefreshList();
}

bool csAddBoxList::RealBoxOpen() {
    csSavePoint save;
    // Lifted ahead of the tests below, so that a refused opening does not leave the storage unable
    // to close.
    SetCloseGuard(true);
    if (!LiveChest()) return false;
    if (csChestRules::ItemBarFull()) {
        Toast("Text_1_122");
        return false;
    }
    if (!Online()) {
        Toast("Text_1_388");
        return false;
    }
    // Keeps a second tap from handing the same chest over twice; the mark lasts until RefreshInfo
    // draws the row again.
    if (mState == "Open") return false;
    // The push was timed for the end of the countdown and would otherwise announce a chest that is
    // already open.
    if (Value("BoxPushState") == "Y")
        csLocalPushManager::GetInstance()->ClearPush(static_cast<int>(
            Number(csGameInfoController::GetInstance()->GetItemInfo("AddBox", mIndex, "OpenBoxPushIndex"))));
    if (csChestRules::RiddleClass(ChestField("Class"))) {
        // Steps the riddle count down by one, from "Count_3" to "Count_2" for instance, and stops
        // at 0.
        const int left = csBottomBarCounts::StoredCount("RiddleBoxNoTimeCount", 3);
        if (left > 0) SetValue("RiddleBoxNoTimeCount", "Count_" + std::to_string(left - 1));
    }
    cancelInvoke("TimeRefresh");
    mState = "Open";
    auto* popups = ScenePopups();
    if (!popups) return false;
    // Read before the opening screen and the redraw, after which the same mIndex may stand for
    // another chest.
    const std::string key = csGameInfoController::GetInstance()->GetItemInfo("AddBox", mIndex, "Key");
    popups->ShowPopup_ChestOpen(key, mIndex, "AddBox");
    if (TutorialRunning() && csBattleSceneController::GetBattleSceneController())
        if (auto* guide = links::TutorialGuide::Get()) guide->HideGuideArrow();
    save.UploadWhole();
    RedrawStorage();
    return true;
}

bool csAddBoxList::VexoAddEnd() {
    // An empty or locked row has no copy, so an ad result that reaches such a row opens nothing.
    if (!mInfo) return false;
    return RealBoxOpen();
}

void csAddBoxList::ButtonActionSlotOpen() {
    Click();
    // This test only spares the player a useless question; Listener looks price and balance up
    // again before it pays.
    const auto [currency, price] = NextRowPrice(csBottomBarCounts::OpenStorageRows());
    if (price == 0) return;
    if (csCashItemInfoManager::GetInstance()->GetItemCount_Cash(Wallet(currency)) < BigAmount(price)) {
        Toast(currency == "Honor" ? "Text_1_128" : "Text_1_127");
        return;
    }
    Ask("Text_1_111", "ButtonActionYes");
}

void csAddBoxList::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    auto* wallet = csCashItemInfoManager::GetInstance();
    if (tag == "ButtonActionYes") {
        if (!Online()) return;
        // Counted anew, so that the price paid and the count stored belong together: with 3 rows
        // open, 80000 badges are paid and "Count_4" is stored.
        const int open = csBottomBarCounts::OpenStorageRows();
        const auto [currency, price] = NextRowPrice(open);
        if (price == 0) return;
        // The balance may have changed while the dialog stood open.
        if (wallet->GetItemCount_Cash(Wallet(currency)) < BigAmount(price)) {
            Toast(currency == "Honor" ? "Text_1_128" : "Text_1_127");
            return;
        }
        csReward::Of(Wallet(currency), BigAmount(price)).Pay();
        SetValue("OpenAddBoxSlotCount", "Count_" + std::to_string(open + 1));
        RedrawStorage();
    } else if (tag == "GemOpenYes") {
        if (!Online()) {
            Toast("Text_1_388");
            return;
        }
        // RealBoxOpen would also refuse a chest already handed over, but only after the gems were
        // paid, so the mark is tested here first.
        if (!LiveChest() || mState == "Open") return;
        // The bar and the balance may have changed while the dialog stood open; nothing is charged
        // for a chest that cannot be opened.
        if (csChestRules::ItemBarFull()) {
            Toast("Text_1_122");
            return;
        }
        const int price = csChestRules::OpenPrice(ChestField("Class"));
        if (wallet->GetItemCount_Cash(Cash::CashStateType_GEM) < BigAmount(price)) {
            Toast("Text_1_127");
            return;
        }
        csSavePoint save;
        csReward::Of(Cash::CashStateType_GEM, BigAmount(price)).Pay();
        RealBoxOpen();
    } else if (tag == "BoxOpenYes") {
        // Stored before the ad starts, because the reward is paid afterwards from these values:
        // the row, the kind of reward and the list.
        SetValue("VexoAddBoxOpenListIndex", "Index_" + std::to_string(mIndex));
        SetValue("VexoAddState", "BoxOpen");
        SetValue("VexoAddBoxType", "AddBox");
        SetCloseGuard(false);
        // The callback holds the storage popup rather than this row, and does nothing if the popup
        // is gone by then.
        eng::Ref<csAddBoxPopupController> storage = mController;
        csBattleSceneController::ShowRewardedAd("BoxOpen", "VEXO_AD_BOX_OPEN", [storage](bool) {
            // Once the ad is over nothing is pending, so the storage may close again, also when it
            // was not watched and no chest was handed over.
            if (auto* popup = storage.get()) popup->mCloseStat = true;
        });
    } else if (tag == "BoxDropYes") {
        // A chest that leaves the list moves those behind it to lower indexes, so the rows must be
        // drawn again before another button is used.
        if (auto* live = LiveChest()) csGameInfoController::GetInstance()->SellItem("AddBox", live);
        RedrawStorage();
        if (auto* bar = mItemController.get()) bar->RefreshList();
    }
}
