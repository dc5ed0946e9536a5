// The battle scene's rewarded-ad payments, ad offer tags and the three timed boosts.

#include "battle/flow/csAdRewardLinks.h"
#include "battle/flow/csBattleSceneController.h"
#include "battle/flow/csMainGameController.h"
#include "battle/flow/csStageController.h"
#include "battle/flow/csTownLinks.h"
#include "battle/units/csHeroBase.h"
#include "core/assets/csBGMManager.h"
#include "core/base/csNumberText.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "state/platform/csVexoAdsController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/server/csZavikFireBaseAnalytics.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csPlayerInfoManager.h"
#include "state/stores/csReward.h"

namespace {

// The three times are in seconds: 30 minutes, 20 minutes and one day. The two daily counts are
// what a missing stored count reads as, so a player with nothing stored starts with 5 currency ads
// and 10 chest ads.
constexpr int kAutoSkillSeconds = 1800;
constexpr int kAdSpeedUpSeconds = 1200;
constexpr int kAutoBoxSeconds = 86400;
constexpr int kCurrencyAdsADay = 5;
constexpr int kChestAdsADay = 10;

using csSecureText::SetValue;
using csSecureText::Value;

/// A stored number with its prefix ("Count_", "Time_", "Index_"); empty reads as `fallback`, and
/// a text that holds no number as `invalid`.
std::string Unprefixed(const std::string& key, const std::string& prefix);
// With the prefix "Count_", "Count_4" gives 4, a bare "Count_" or nothing at all gives `fallback`,
// and "Count_x" gives `invalid`.
int Stored(const std::string& key, const std::string& prefix, int fallback, int invalid) {
    const std::string text = Unprefixed(key, prefix);
    if (text.empty()) return fallback;
    return csNumberText::ParseInt32Or(text, invalid);
}
// A missing count is a full allowance, but an unreadable one is 0, so damaged data never hands out
// ads.
int StoredCount(const std::string& key, int fallback) {
    return Stored(key, "Count_", fallback, 0);
}
// Unlike a count, an unreadable time falls back just as a missing one does, so a clock restarts
// from its usual value.
int StoredTime(const std::string& key, int fallback) {
    return Stored(key, "Time_", fallback, fallback);
}
/// An index value; empty or not a number reads as -1, which no list holds.
int StoredIndex(const std::string& key) {
    return Stored(key, "Index_", -1, -1);
}
/// The value without its prefix.
std::string Unprefixed(const std::string& key, const std::string& prefix) {
    std::string text = Value(key);
    // Only a prefix at the very start is cut, so "4" and "Count_4" read the same.
    if (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
    return text;
}

// Replaces the first occurrence only; a text without the placeholder comes back unchanged.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
    if (auto at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

void Analytics(const std::string& event) {
    // An ad without an analytics event passes an empty name, as the auto skill ad does.
    if (event.empty()) return;
    if (auto* analytics = csZavikFireBaseAnalytics::GetInstance()) analytics->AddLoging(event);
}

/// The component of kind T on the top popup of the scene's stack, or none.
template <class T> T* TopPopupAs(csPopupController* popups) {
    auto* top = popups ? popups->mCurrentShowedObject.get() : nullptr;
    if (!top) return nullptr;
    // The link classes are plain interfaces that a popup component also implements, so a dynamic
    // cast has to find them. The first component that fits is used.
    for (const auto& component : top->components())
        if (auto* wanted = dynamic_cast<T*>(component.get())) return wanted;
    return nullptr;
}

void ShowAutoRowOn(csPopupController* popups, int row) {
    if (auto* rows = TopPopupAs<csAutoPlayRows>(popups)) rows->ShowRowOn(row);
}

} // namespace

// The first three names are those that invoke, isInvoking and cancelInvoke use for the one-second
// clocks, so they must match those strings exactly. "AutoSkillTime" is also the name of a stored
// value, which is separate from the timer.
void csBattleSceneController::BindAdRewards() {
    bind("AutoSkillTime", [this] { AutoSkillTime(); });
    bind("HeroSpeedTime", [this] { HeroSpeedTime(); });
    bind("AutoBoxOpenTimeRefresh", [this] { AutoBoxOpenTimeRefresh(); });
    bind("ButtonActionHonorPlus", [this] { ButtonActionHonorPlus(); });
    bind("ButtonActionSkillAuto", [this] { ButtonActionSkillAuto(); });
    bind("ButtonActionSkillOn", [this] { ButtonActionSkillOn(); });
    bind("ButtonActionSkillOff", [this] { ButtonActionSkillOff(); });
}

// Paying

void csBattleSceneController::ShowRewardedAd(const std::string& kind, const std::string& analyticsEvent,
                                             const csEventListener::ActionListener_BOOL& done) {
    // The kind is stored before the ad starts because VexoAddEnd takes no argument and reads from
    // here what it has to pay.
    SetValue("VexoAddState", kind);
    // The callback holds only copies and no pointer to a scene, so it can still run after the
    // scene that asked for the ad has gone.
    csVexoAdsController::GetVexoAdsController()->ShowAD([kind, analyticsEvent, done](bool watched) {
        // The scene that pays is the one current when the ad ends; the kind waits in the player data.
        auto* scene = GetBattleSceneController();
        // The town is looked up only when no battle scene is current, so at most one of the two
        // pays.
        auto* town = scene ? nullptr : csTownRoot::Current();
        if (!watched) {
            Debug::LogWarning("The ad for " + kind + " was not watched: nothing is paid");
            if (scene) scene->ToastText("Text_1_1802", 2);
            if (auto* popups = town ? town->TownPopups() : nullptr)
                popups->ShowToastMessage(LO::String("Text_1_1802"), 2);
        } else if (town) {
            // The town's bars and screens offer the same ads; the town pays them.
            Analytics(analyticsEvent);
            town->VexoAddEnd();
        } else if (!scene) {
            Debug::LogWarning("The ad for " + kind + " ended outside a battle scene: nothing is paid");
        } else {
            // The village work refill is counted before its event; every other reward after it.
            if (kind != "ArbeitCount") Analytics(analyticsEvent);
            scene->VexoAddEnd();
            if (kind == "ArbeitCount") Analytics(analyticsEvent);
        }
        // The caller hears whether the ad was watched, not whether a reward was paid: a used-up
        // daily count or an ad ending outside both scenes still reports true.
        if (done) done(watched);
    });
}

// Pays the one reward named by "VexoAddState". It is reached after a watched ad and also directly
// from the "_NoHave" tags in Listener, so the limits are checked here and not only where the ad is
// offered. An unknown kind pays nothing.
void csBattleSceneController::VexoAddEnd() {
    csTimerCheckedUtill::GetInstance()->GetServerTime();
    const std::string state = Value("VexoAddState");
    // Cleared before the branches, so the early returns below leave it at "N" too.
    SetValue("VexoAdsViewState", "N");
    if (state == "Gold") {
        PayCurrencyAd("VexoAddGoldCount", true);
    } else if (state == "Honor") {
        PayCurrencyAd("VexoAddHonorCount", false);
    } else if (state == "BoxOpen") {
        const int left = StoredCount("VexoAddBoxOpenCount", kChestAdsADay);
        if (left <= 0) {
            Debug::LogWarning("No chest ad is left today: nothing is opened");
            ToastText("Text_1_1801", 2);
            return;
        }
        // The day's count drops only when a chest really opened: "Count_10" becomes "Count_9" on
        // success and stays as it was on a failure.
        if (OpenChestForAd()) SetValue("VexoAddBoxOpenCount", "Count_" + std::to_string(left - 1));
    } else if (state == "AllRespawn") {
        AllHeroRespawn();
    } else if (state == "Skill") {
        // AutoSkillVexoAdsOn switches the heroes and the clock but not the button, so the button's
        // flag and face are set here first.
        mAutoButtonState = true;
        if (auto* face = mAutoSkillImage.get()) face->sprite = "Ui_Button_List_Popup_able";
        AutoSkillVexoAdsOn();
    } else if (state == "Respawn") {
        const int index = StoredIndex("VexoAddRespawnIndex");
        auto* heroes = mHeroButtonController.get();
        if (!heroes) {
            Debug::LogWarning("A revive ad in a scene without a hero bar revives nobody");
        } else if (index < 0 || index >= csPlayerInfoManager::GetInstance()->GetHeroCount()) {
            Debug::LogError("The revive ad's hero slot \"" + Value("VexoAddRespawnIndex") +
                            "\" is not on the hero bar: nobody is revived");
        } else {
            heroes->AllRespawn(index);
        }
    } else if (state == "ArbeitCount") {
        auto* wallet = csCashItemInfoManager::GetInstance();
        // Kept as text because it becomes the end of a wallet key: "Index_2" refills
        // "Arbeit_Count_2".
        const std::string index = Unprefixed("ArbeitChargeIndex", "Index_");
        if (wallet->GetItemCount("AddArbeitCountChargeCount") <= BigAmount(0)) {
            Debug::LogWarning("No village work refill is left today: nothing is refilled");
            ToastText("Text_1_1801", 2);
            return;
        }
        if (index.empty()) {
            Debug::LogError("The village work refill names no work: nothing is refilled");
            return;
        }
        // The refill is taken only after both checks above, so a refused request costs nothing.
        // When the payment fails, the work count is left alone.
        if (!csReward::Of("Counter", 1, "AddArbeitCountChargeCount").Pay()) return;
        // The work count is set to the stored amount, not raised by it: "Count_3" leaves 3
        // whatever was there before.
        wallet->SetItemCount("Arbeit_Count_" + index, BigAmount(csNumberText::ParseInt32Or(
                                                          Unprefixed("ArbeitChargeCount", "Count_"), 0)));
    } else if (state == "HeroSpeedUp") {
        // State and limit must be stored before RefreshHeroSpeedUp: it starts the clock only when
        // the state is "Y", and the first tick ends the boost if it finds no limit above the time
        // used.
        SetValue("HeroSpeedUpState", "Y");
        SetValue("HeroSpeedUpTime", "Time_" + std::to_string(kAdSpeedUpSeconds));
        RefreshHeroSpeedUp(true);
        SetValue("EventSlot_1", "Y");
        ShowAutoRowOn(Popups(), 1);
    }
}

// Pays one gold or badge ad out of the day's allowance. The amount is drawn once, so the popup
// shows exactly what is granted, and the grant happens even when the scene has no popup stack.
void csBattleSceneController::PayCurrencyAd(const std::string& countKey, bool gold) {
    const int left = StoredCount(countKey, kCurrencyAdsADay);
    if (left <= 0) {
        Debug::LogWarning("No " + std::string(gold ? "gold" : "badge") +
                          " ad is left today: nothing is paid");
        ToastText("Text_1_1801", 2);
        return;
    }
    const int n = left - 1;
    // With 5 ads left this stores "Count_4", and the popup then reads "( 4 / 5 )".
    SetValue(countKey, "Count_" + std::to_string(n));
    // The badge range is also written out as "50 ~ 300" in the offer of ButtonActionHonorPlus;
    // change the two together.
    const int amount = gold ? engine().random().range(1000, 4001) : engine().random().range(50, 301);
    if (auto* popups = Popups())
        popups->ShowPopup_DailyDia(LO::UILabelString(gold ? "Text_1_194" : "Text_1_197"),
                                   LO::UILabelString("Text_1_195") + "   :",
                                   "( " + std::to_string(n) + " / " + std::to_string(kCurrencyAdsADay) + " )",
                                   LO::UILabelString(gold ? "Text_1_196" : "Text_1_198") + "   :",
                                   std::to_string(amount), gold ? "Ui_Icon_Gold" : "Ui_Icon_Badge", false);
    csReward::Of(gold ? links::CashWallet::CashStateType_GOLD : links::CashWallet::CashStateType_BADGE,
                 BigAmount(amount))
        .Grant();
    OnCashChangeEventDelegate();
}

// Opens the chest chosen before the ad. Every refusal returns false, which tells VexoAddEnd to
// keep the day's count.
bool csBattleSceneController::OpenChestForAd() {
    const int index = StoredIndex("VexoAddBoxOpenListIndex");
    const std::string list = Value("VexoAddBoxType");
    const int held = static_cast<int>(csGameInfoController::GetInstance()->GetItemTypeList(list).size());
    if (list != "Box" && list != "AddBox") {
        Debug::LogError("The chest ad names no chest list (\"" + list + "\"): nothing is opened");
        return false;
    }
    // The list may have changed while the ad ran, so the index is checked against what is held
    // now: with three chests, 0 to 2 pass.
    if (index < 0 || index >= held) {
        Debug::LogError("The chest ad's index \"" + Value("VexoAddBoxOpenListIndex") +
                        "\" is not in the list " + list + ": nothing is opened");
        return false;
    }
    // Chests of "Box" are opened through the item bar and those of "AddBox" through the storage
    // popup, which must still be the top popup when the ad ends.
    if (list == "Box") {
        auto* bar = mItemButtonController.get();
        return bar && bar->OpenChestAtOnce(index);
    }
    auto* storage = TopPopupAs<csChestStorageScreen>(Popups());
    if (!storage) Debug::LogWarning("The chest storage is not on top: its chest is not opened");
    return storage && storage->OpenRowChestAtOnce(index);
}

void csBattleSceneController::OfferReviveAll() {
    // HeroDie calls this after each death. The offer appears only when this is the current main
    // controller, no popup is open and every hero in a slot has the state "Die".
    if (csMainGameController::GetInstance() != this) return;
    auto* popups = Popups();
    if (!popups || popups->IsShowingPopup()) return;
    auto* roster = csPlayerInfoManager::GetInstance();
    const auto heroes = roster->GetSlotHeroListJO();
    // With no heroes the loop below would find nobody alive and the popup would offer to revive no
    // one.
    if (heroes.empty()) return;
    for (const auto& key : heroes)
        if (roster->GetHeroInfo(key, "BattleState") != "Die") return;
    popups->ShowPopup_HeroSave();
}

// Tags

void csBattleSceneController::Listener(const std::string& tag, const csInfoMap* info, eng::SceneObject*) {
    if (tag == "ButtonActionListener") {
        // Without an info map the iterator stays unset; the test below checks `info` first, so it
        // is never compared then.
        const auto result = info ? info->find("RESULT") : csInfoMap::const_iterator();
        if (info && result != info->end() && (result->second == "Gold" || result->second == "Gem"))
            if (auto* cover = mUnderBlackCover.get()) cover->setActive(true);
    } else if (tag == "ButtonActionGoldYes") {
        SetValue("ShowItemDevelopState", "Y");
        engine().load("SceneHouse");
    } else if (tag == "VexoAddGoldYes") {
        ShowRewardedAd("Gold", "VEXO_AD_GET_GOLD");
    } else if (tag == "VexoAddHonorYes") {
        ShowRewardedAd("Honor", "VEXO_AD_GET_HONOR");
    } else if (tag == "VexoAddHonorYes_NoHave") {
        // The "_NoHave" tags pay without showing an ad: they store the kind themselves and go
        // straight to VexoAddEnd. The daily limit still applies, but no analytics event is sent.
        SetValue("VexoAddState", "Honor");
        VexoAddEnd();
    } else if (tag == "VexoAddSkillYes") {
        ShowRewardedAd("Skill", "");
    } else if (tag == "VexoAddSkillYes_NoHave") {
        AutoSkillVexoAdsOn();
    } else if (tag == "VexoAddArbeitCount") {
        // The refill is taken when it is paid, not when it is asked for.
        ShowRewardedAd("ArbeitCount", "VEXO_AD_ARBEIT_RESET");
    } else if (tag == "VexoAddArbeitCount_NoHave") {
        SetValue("VexoAddState", "ArbeitCount");
        VexoAddEnd();
    }
    // "VexoAddGoldNo", "VexoAddHonorNo", "VexoAddSkillNo" and any other tag do nothing.
}

// Only offers the ad. The count is read here for the text and the early refusal; PayCurrencyAd
// reads it again and lowers it when the ad has been watched.
void csBattleSceneController::ButtonActionHonorPlus() {
    const int left = StoredCount("VexoAddHonorCount", kCurrencyAdsADay);
    if (!csVexoAdsController::GetVexoAdsController()->IsReady()) {
        ToastText("Text_1_1800", 2);
        return;
    }
    if (left <= 0) {
        ToastText("Text_1_1801", 2);
        return;
    }
    auto* popups = Popups();
    if (!popups) return;
    popups->ShowAddGetPopup(
        [](bool yes) {
            if (yes) ShowRewardedAd("Honor", "VEXO_AD_GET_HONOR");
        },
        Replace(LO::UILabelString("Text_1_193"), "[VALUE]", LO::UILabelString("Text_1_211")),
        LO::UILabelString("Text_1_224"), "Ui_Icon_Badge",
        LO::UILabelString("Text_1_60") + " (" + std::to_string(left) + " / " +
            std::to_string(kCurrencyAdsADay) + " )",
        "50 ~ 300");
}

// Auto skill

void csBattleSceneController::ButtonActionSkillAuto() {
    // Switching on may only open the ad offer, so `mAutoButtonState` can still be false afterwards
    // and the next press offers again.
    if (!mAutoButtonState) {
        ButtonActionSkillOn();
        return;
    }
    // The pending tick goes first, so switching on again soon starts a full second instead of
    // taking over the old tick.
    cancelInvoke("AutoSkillTime");
    AutoSkillOff();
}

void csBattleSceneController::ButtonActionSkillOff() {
    cancelInvoke("AutoSkillTime");
    AutoSkillOff();
}

void csBattleSceneController::ButtonActionSkillOn() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    // With this flag at "Y" auto skill needs no ad and goes on at once; otherwise the player is
    // asked first.
    if (Value("SkillAutoVexoAds") == "Y") {
        SetValue("SkillAutoState", "Y");
        mAutoButtonState = true;
        if (auto* face = mAutoSkillImage.get()) face->sprite = "Ui_Button_List_Popup_able";
        AutoSkillVexoAdsOn();
        return;
    }
    auto* popups = Popups();
    if (!popups) return;
    // Read when the question opens and kept for the answer, so an ad that becomes ready in between
    // does not change which tag is sent.
    const bool ready = csVexoAdsController::GetVexoAdsController()->IsReady();
    // The question can be answered after the scene has gone, so the answer goes through a
    // reference that is checked first.
    eng::Ref<csBattleSceneController> self(this);
    popups->ShowPopup_Choice(
        [self, ready](bool yes) {
            if (auto* scene = self.get(); scene && yes)
                scene->Listener(ready ? "VexoAddSkillYes" : "VexoAddSkillYes_NoHave");
        },
        LO::UILabelString("Text_1_256"), LO::String("Text_1_60"), LO::String("Text_1_61"));
}

void csBattleSceneController::AutoSkillVexoAdsOn() {
    ShowAutoRowOn(Popups(), 0);
    if (auto* stage = csStageController::GetInstance())
        for (const auto& entry : stage->mHeroObj)
            if (auto* object = entry.get())
                if (auto* hero = object->getComponent<csHeroBase>()) hero->SkillAutobuttonActive();
    SetValue("SkillAutoState", "Y");
    if (Value("SkillAutoVexoAds") != "Y") {
        // A second grant while the clock runs must not make it tick twice a second.
        if (!isInvoking("AutoSkillTime")) invoke("AutoSkillTime", 1);
    } else {
        // With "SkillAutoVexoAds" at "Y" auto skill has no time limit, so a clock left from an
        // earlier ad is stopped.
        cancelInvoke("AutoSkillTime");
    }
}

// One tick of the countdown. With nothing stored it starts from 1800 and stores 1799; the tick
// that reaches 0 switches auto skill off.
void csBattleSceneController::AutoSkillTime() {
    const int left = StoredTime("AutoSkillTime", kAutoSkillSeconds) - 1;
    SetValue("AutoSkillTime", "Time_" + std::to_string(left));
    if (left <= 0) {
        AutoSkillOff();
    } else if (Value("SkillAutoState") == "Y") {
        invoke("AutoSkillTime", 1);
    } else {
        // The state was changed without AutoSkillOff: the full time is put back, and since no new
        // tick is asked for, the clock ends here.
        SetValue("AutoSkillTime", "Time_" + std::to_string(kAutoSkillSeconds));
    }
}

// Does not stop the timer itself: the buttons cancel it before calling, and the last tick simply
// asks for no further one.
void csBattleSceneController::AutoSkillOff() {
    SetValue("AutoSkillTime", "Time_" + std::to_string(kAutoSkillSeconds));
    SetValue("SkillAutoState", "N");
    mAutoButtonState = false;
    if (auto* face = mAutoSkillImage.get()) face->sprite = "Ui_Button_List_Popup_Unable";
}

// Hero speed-up

void csBattleSceneController::RefreshHeroSpeedUp(bool on) {
    if (auto* stage = csStageController::GetInstance())
        for (const auto& entry : stage->mHeroObj)
            if (auto* object = entry.get())
                if (auto* hero = object->getComponent<csHeroBase>()) hero->RefreshSpeedUp(on);
    // HeroSpeedUpTimeOut stores "N" before it calls here, which keeps this from starting the clock
    // again. A permanent speed-up needs no clock at all.
    if (Value("HeroSpeedUpState") == "Y" && Value("HeroSpeedUpState_Always") != "Y" &&
        !isInvoking("HeroSpeedTime"))
        invoke("HeroSpeedTime", 1);
    // Shown whatever `on` is, so HeroSpeedUpTimeOut has to hide the icon after this call, not
    // before it.
    if (auto* icon = mSpeedIcon.get()) icon->setActive(true);
}

// Counts used time up to a limit, where auto skill counts down. With a limit of 1200 the last
// counting tick stores "Time_1200" and the next one ends the boost. A missing limit reads as 0 and
// ends it at once.
void csBattleSceneController::HeroSpeedTime() {
    const int used = StoredTime("HeroSpeedUpIngTime", 0);
    const int limit = StoredTime("HeroSpeedUpTime", 0);
    if (used >= limit) {
        HeroSpeedUpTimeOut();
        return;
    }
    SetValue("HeroSpeedUpIngTime", "Time_" + std::to_string(used + 1));
    if (!isInvoking("HeroSpeedTime")) invoke("HeroSpeedTime", 1);
}

void csBattleSceneController::HeroSpeedUpTimeOut() {
    SetValue("HeroSpeedUpIngTime", "Time_0");
    SetValue("HeroSpeedUpState", "N");
    SetValue("EventSlot_1", "N");
    SetValue("HeroSpeedUpTime", "Time_0");
    RefreshHeroSpeedUp(false);
    if (auto* icon = mSpeedIcon.get()) icon->setActive(false);
    cancelInvoke("HeroSpeedTime");
}

// Automatic chest opening

void csBattleSceneController::AutoBoxOpenStart() {
    const auto now = csTimerCheckedUtill::GetInstance()->GetTime();
    // A clock reading of 0 means no server time is known yet, so no start is stored then.
    if (now > 0) SetValue("AutoBoxOpenStartTime", "Time_" + std::to_string(now));
    // Must come before AutoBoxOpenTimeSetting, which takes this value as the elapsed time when it
    // cannot use the clock.
    SetValue("AutoBoxOpenIngTime", "Time_0");
    AutoBoxOpenTimeSetting();
    if (auto* icon = mAutoBoxIcon.get()) icon->setActive(true);
}

// Works out how long automatic opening has been running, then starts its clock. A start of 1000
// and a time of 4600 give 3600 seconds, so time away from the game counts too.
void csBattleSceneController::AutoBoxOpenTimeSetting() {
    const std::string start = Unprefixed("AutoBoxOpenStartTime", "Time_");
    const auto now = csTimerCheckedUtill::GetInstance()->GetTime();
    if (!start.empty() && start != "0" && now > 0) {
        const int elapsed = static_cast<int>(now - csNumberText::ParseInt32Or(start, 0));
        mAutoBoxOpenIng = elapsed;
        SetValue("AutoBoxOpenIngTime", "Time_" + std::to_string(elapsed));
    } else {
        const int elapsed = StoredTime("AutoBoxOpenIngTime", 0);
        mAutoBoxOpenIng = elapsed;
        // Without a usable start, one is derived backwards from the counted time: 600 seconds
        // counted at time 5000 store a start of 4400, and later calls can measure from that.
        if (now > 0) SetValue("AutoBoxOpenStartTime", "Time_" + std::to_string(now - elapsed));
    }
    if (!isInvoking("AutoBoxOpenTimeRefresh")) invoke("AutoBoxOpenTimeRefresh", 1);
}

void csBattleSceneController::AutoBoxOpenTimeRefresh() {
    // An owner of the month package has no limit: the tick returns without asking for another, so
    // the time stops counting and the boost is not ended here.
    if (csCashItemInfoManager::GetInstance()->GetItemCount("Autobox_Month_Package") > BigAmount(0)) return;
    mAutoBoxOpenIng += 1;
    // The count rises first, so the tick that turns 86399 into 86400 is the one that ends the
    // boost.
    if (mAutoBoxOpenIng < kAutoBoxSeconds) {
        SetValue("AutoBoxOpenIngTime", "Time_" + std::to_string(mAutoBoxOpenIng));
        if (!isInvoking("AutoBoxOpenTimeRefresh")) invoke("AutoBoxOpenTimeRefresh", 1);
        return;
    }
    SetValue("EventSlot_12", "N");
    SetValue("BoxAutoOpenState", "N");
    // AutoBoxOpenTimeSetting reads a start of "0" as none, so the next run is not measured from
    // this one.
    SetValue("AutoBoxOpenStartTime", "Time_0");
    SetValue("AutoBoxOpenIngTime", "Time_0");
    if (auto* icon = mAutoBoxIcon.get()) icon->setActive(false);
}
