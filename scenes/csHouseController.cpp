/*
 * Runs the town scene: it builds the walking heroes, fills the labels, opens popups for the
 * buttons and pays out daily, monthly and ad rewards. Nearly all lasting state sits in the secure
 * text store as strings such as "Y" or "Count_4", so the methods work together through shared keys
 * rather than fields. An ad reward first stores its kind, and VexoAddEnd later reads that kind to
 * choose the payment. Won chests take another path, from a grade table into one of two lists.
 * Callbacks that may come back late hold a Ref to the town and do nothing once it is gone.
 */
#include "scenes/csHouseController.h"

#include <algorithm>
#include <cmath>

#include "battle/flow/csAdRewardLinks.h"
#include "battle/flow/csBuffVideoManager.h"
#include "battle/flow/csChestButtonSetting.h"
#include "core/assets/csBGMManager.h"
#include "core/assets/csGameObjectManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/events/csSingleton.h"
#include "core/links/ChangeNotices.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/settings/csStaticGameSetting.h"
#include "core/text/LO.h"
#include "core/text/csStringNumberConverter.h"
#include "core/text/csStringUtill.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "scenes/csArbeitController.h"
#include "scenes/csHouseHeroController.h"
#include "scenes/csRankSeasonCheck.h"
#include "scenes/csTutorialController.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/links/QuestStore.h"
#include "state/platform/csAndroidPlugInManager.h"
#include "state/platform/csVexoAdsController.h"
#include "state/platform/csZavikInAppManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/server/csZavikFireBaseAnalytics.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemInfoManager.h"
#include "state/stores/csMailController.h"
#include "state/stores/csPlayerInfoManager.h"
#include "state/stores/csReward.h"

namespace {

using Wallet = links::CashWallet;

using csSecureText::SetValue;
using csSecureText::Value;

/// The start-of-run event pages were shown in this run.
struct FirstEventState {
    // Kept in run-scoped state rather than in the controller, so building the town scene again in
    // the same run does not show the pages again.
    bool mIsShowFirstEvent = false;
};

// Goes through the amount's text, so a large value is never narrowed to an int before it is
// formatted.
std::string Digits(const BigAmount& amount) {
    return csStringNumberConverter::CreateDigitString(amount.ToString());
}

/// The six leader backgrounds; any other code, in any other letter case, is the default.
eng::Color LeaderBackground(const std::string& code) {
    // Only a code from this list or the default reaches the hex parser, so a stored value that is
    // empty or malformed cannot make stoi throw.
    static const char* const kCodes[] = {"3CB3FF", "1e1b1a", "c4dc73", "c81c91", "FFBC0E", "5c050c"};
    std::string chosen = "CECABC";
    for (const char* known : kCodes)
        if (code == known) chosen = known;
    // Reads two hex digits as a 0 to 1 channel: "FFBC0E" gives 255, 188 and 14, so about 1.0, 0.74
    // and 0.05.
    const auto byte = [&](std::size_t at) {
        return static_cast<float>(std::stoi(chosen.substr(at, 2), nullptr, 16)) / 255.0f;
    };
    return {byte(0), byte(2), byte(4), 1};
}

} // namespace

// Registers the methods that are reached by name, both from the scene's buttons and from invoke. A
// name here must match the text used by the caller; renaming only one side breaks the link.
csHouseController::csHouseController() {
    bind("RefreshMailMarkState", [this] { RefreshMailMarkState(); });
    struct Entry {
        const char* name;
        void (csHouseController::*method)();
    };
    // All entries share one signature, void with no arguments, which is why ShowOneDayReward,
    // returning an int, is bound separately below.
    static const Entry kButtons[] = {
        {"ButtonActionMainMove", &csHouseController::ButtonActionMainMove},
        {"MovePlayScene", &csHouseController::MovePlayScene},
        {"ButtonActionShowArbeit", &csHouseController::ButtonActionShowArbeit},
        {"ButtonActionHousePopup", &csHouseController::ButtonActionHousePopup},
        {"ButtonActionGoldPlus", &csHouseController::ButtonActionGoldPlus},
        {"ButtonActionShowItemDevelop", &csHouseController::ButtonActionShowItemDevelop},
        {"ButtonActionGemPlus", &csHouseController::ButtonActionGemPlus},
        {"ButtonActionShowShop", &csHouseController::ButtonActionShowShop},
        {"ButtonActionHonorPlus", &csHouseController::ButtonActionHonorPlus},
        {"ButtonActionBlackMarket", &csHouseController::ButtonActionBlackMarket},
        {"ButtonActionHouseInventory", &csHouseController::ButtonActionHouseInventory},
        {"ButtonActionAddBox", &csHouseController::ButtonActionAddBox},
        {"ButtonActionDungeonPopup", &csHouseController::ButtonActionDungeonPopup},
        {"ButtonActionMailBox", &csHouseController::ButtonActionMailBox},
        {"ButtonActionShowQuestPopup", &csHouseController::ButtonActionShowQuestPopup},
        {"ButtonActionShowOptionPopup", &csHouseController::ButtonActionShowOptionPopup},
        {"ButtonActionEventPopup", &csHouseController::ButtonActionEventPopup},
        {"ButtonActionOpenEvent", &csHouseController::ButtonActionOpenEvent},
        {"ButtonActionOpenEvent_NewYear", &csHouseController::ButtonActionOpenEvent_NewYear},
        {"ButtonAction_Event_Insurance2", &csHouseController::ButtonAction_Event_Insurance2},
        {"ButtonAction_Event_20191120", &csHouseController::ButtonAction_Event_20191120},
        {"ButtonAction_Share_SNS", &csHouseController::ButtonAction_Share_SNS},
        {"MoveSceneCrack", &csHouseController::MoveSceneCrack},
    };
    // The method pointer is copied into the lambda, so the binding does not depend on the loop
    // variable.
    for (const auto& entry : kButtons)
        bind(entry.name, [this, method = entry.method] { (this->*method)(); });
    // AutoSkillTime re-arms itself through invoke under this very name, so the countdown needs the
    // binding to go on.
    bind("AutoSkillTime", [this] { AutoSkillTime(); });
    bind("ShowOneDayReward", [this] { ShowOneDayReward(); });
}

// Start-up

void csHouseController::SetInstance() {
    csGameController::SetInstance();
    // Hands out a function instead of a pointer, so each user of the link gets the instance as it
    // is at that moment.
    links::ServiceLink<csTownRoot>::Provide([]() -> csTownRoot* { return csHouseController::GetInstance(); });
}

// The order matters: stores come up first, then heroes, then the popups and labels that read them,
// and the black cover is lifted last.
void csHouseController::Init() {
    csGameController::Init();
    csZavikInAppManager::GetInstance();
    // The town's item bar and payouts read the inventory; it loads with the scene.
    csItemInfoManager::GetInstance();

    csBGMManager::ApplySoundOption(engine());
    csBGMManager::PlayBGM("Main");

    auto* roster = csPlayerInfoManager::GetInstance();
    links::QuestStore::Get();
    auto* clock = csTimerCheckedUtill::GetInstance();
    const auto now = clock->GetTime();
    if (now == 0) clock->GetServerTime();
    // Written only while empty, so entering the town again does not restart the free box wait.
    if (Value("ShopFreeBoxStartTime").empty())
        SetValue("ShopFreeBoxStartTime", "Time_" + std::to_string(now));

    // The stored count has the form "Count_4". The prefix is removed wherever it occurs, the rest
    // is parsed, and the value is written back only when it differs from the roster's count.
    mHouseCount = roster->GetHouseHeroCount();
    std::string stored = Value("HouseHeroCount");
    for (auto at = stored.find("Count_"); at != std::string::npos; at = stored.find("Count_", at))
        stored.erase(at, 6);
    if (csNumberText::ParseInt32Or(stored, 0) != mHouseCount)
        SetValue("HouseHeroCount", "Count_" + std::to_string(mHouseCount));
    // The buff clock runs in the town too; it is fetched with the town heroes, made by the first.
    csBuffVideoManager::ProvideLink();
    // The loop index doubles as the hero's order, so figures keep the sequence of the roster's
    // keys.
    for (int i = 0; i < mHouseCount; ++i) {
        CreateHouseHero(roster->GetHouseHeroKey(i), i);
        csBuffVideoManager::GetInstance();
    }

    // The lock object stays visible until the map state reads exactly "Y"; an empty value counts
    // as locked.
    if (auto* lock = mDungeonLockObj.get()) lock->setActive(Value("Map_6_1_State") != "Y");
    HeroState();
    RefreshOneDayButton();
    CheckRankReward();

    // The tutorial and the start-up popups exclude each other, so they never overlap. The flag is
    // stored before the tutorial starts, which makes it a one-time branch; the monthly gems and
    // event pages then wait for the next time the town is set up.
    if (Value("HeavenStage_1_Claer") == "Y" && Value("CrackTutorialSate").empty()) {
        SetValue("CrackTutorialSate", "Y");
        StartCrackTutorial();
    } else {
        CheckOnRefreshDrovel();
        ShowEventPage_AT_Start();
    }
    RefreshLeaderCharacterImage();

    if (auto* label = mNickNameLabel.get())
        label->text = csStringUtill::DecodeEncodedNonAsciiCharacters(Value("UserNickName"));
    if (auto* label = mYearDrovelLabel.get())
        label->text = csCashItemInfoManager::GetInstance()->GetItemCount("YearDrovel").ToString();
    if (auto* label = mHeroCountLabel.get()) label->text = std::to_string(roster->GetJsonHeroInfo().size());

    if (auto* cover = mBlackCoverController.get()) cover->HideBlackCover({}, true);
}

// Builds one walking figure from the soldier table and adds it to the town's list. Returns null
// for an empty key, or when the prefab cannot be made or lacks the hero component; nothing is
// listed in those cases.
csHouseHeroController* csHouseController::CreateHouseHero(const std::string& key, int order) {
    if (key.empty()) return nullptr;
    auto* tables = csTableInfoManager::GetInstance();
    // A missing cell reads as empty text, so an incomplete table row still yields a figure.
    const auto cell = [&](const char* column) {
        auto value = tables->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, key, column);
        return value ? *value : std::string();
    };
    std::string imageIndex = cell("ImageIndex");
    // Pads a single digit, so "7" becomes "07"; longer indexes and an empty one stay as they are.
    if (imageIndex.size() == 1) imageIndex = "0" + imageIndex;
    auto* figure = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("HouseHeroBase", "char");
    auto* hero = figure ? figure->getComponent<csHouseHeroController>() : nullptr;
    if (!hero) return nullptr;
    // Each hero starts at a random spot along the walking range, so the figures do not all stand
    // on one point.
    figure->setLocalPosition(
        {engine().random().range(-csHouseHeroController::kWalkRange, csHouseHeroController::kWalkRange), 0,
         0});
    // The hero gets its data before RefreshArbeitState runs below, as that refresh concerns the
    // hero just described.
    hero->SetInfo(cell("Class"), imageIndex, this, cell("Icon"), key, order);
    // The list holds refs, not owning pointers, and is what the work screen receives when its jobs
    // are refreshed.
    mHouseHeroList.push_back(figure->ref());
    hero->RefreshArbeitState();
    return hero;
}

void csHouseController::AddHouseHero(const std::string& heroKey, int order) {
    CreateHouseHero(heroKey, order);
}

// Heroes still marked as fighting are moved to "Refresh" on entering the town. The button list is
// redrawn afterwards, so it shows the changed states.
void csHouseController::HeroState() {
    auto* roster = csPlayerInfoManager::GetInstance();
    std::vector<std::string> fighting;
    // The keys are gathered first and changed in a second loop, so no record is altered while the
    // roster is being walked.
    for (const auto& key : roster->GetHeroInfo().Keys())
        if (roster->GetHeroInfo(key, "BattleState") == "Battle") fighting.push_back(key);
    for (const auto& key : fighting)
        roster->SetHeroInfo(key, "BattleState", "Refresh");
    if (auto* heroes = mHeroButtonController.get()) heroes->RefreshList(false);
}

// Derives the button only from the stored claim state, so it can be called at any time: on start,
// after a claim and on a new day.
void csHouseController::RefreshOneDayButton() {
    if (auto* button = mOneDayButtonBase.get()) button->setActive(Value("OneDayRewardState") != "Y");
}

// The guide must know its house controller before Init, and must be initialised before it receives
// the tag that starts the tutorial.
void csHouseController::StartCrackTutorial() {
    auto* base = mTutorialBase.get();
    auto* guide = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(
        "Popup_Tuto_Npc", base, csPopupController::kTemplateFolder);
    if (!guide) return;
    guide->setLocalScale({1, 1, 1});
    guide->setLocalPosition({});
    mTutorialListener = guide->getComponent<csTutorialController>();
    if (auto* tutorial = mTutorialListener.get()) {
        tutorial->SetHouseController(this);
        tutorial->Init();
        tutorial->Listener("StartCrackTutorial");
    }
}

// An event is open while its own flag is "Y", or during its delay for those who bought the pass.
// With the flag "N" and the pass "Y", the event is open only if the delay is "Y" too.
bool csHouseController::IsEventOpen(const std::string& flag, const std::string& pass,
                                    const std::string& delay) {
    return Value(flag) == "Y" || (Value(pass) == "Y" && Value(delay) == "Y");
}

bool csHouseController::ChristmasOpen() {
    return IsEventOpen("GAME_EVENT_XMAS", "IsBuyXMasEventPass", "GAME_EVENT_XMAS_DELAY");
}

// Shows the pages at most once per run. The popups the player muted for today are skipped here,
// but the flag is set even if every page was skipped.
void csHouseController::ShowEventPage_AT_Start() {
    const bool christmas = ChristmasOpen();
    auto& state = engine().runScoped<FirstEventState>();
    if (state.mIsShowFirstEvent) return;
    // Set before the first popup opens, so a second call during the run stops at the check above.
    state.mIsShowFirstEvent = true;
    if (Value("Popup_Attendance_New_NotShowToday") != "Y")
        if (auto* popups = Popups()) popups->ShowPopup_Attendance_New();
    if (Value("Popup_Attendance_NotShowToday") != "Y")
        if (auto* popups = Popups()) popups->ShowPopup_Attendance();
    if (christmas)
        if (auto* popups = Popups()) popups->ShowPopup_Event_Pixie();
}

void csHouseController::RefreshLeaderCharacterImage() {
    std::string leader = Value("LeaderCharacter");
    // Without a chosen leader the portrait falls back to this hero; a key with no table row leaves
    // the sprite name empty.
    if (leader.empty()) leader = "Hero_30";
    if (auto* portrait = mLeaderCharacterImage.get()) {
        auto icon = csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier,
                                                                    leader, "User_Icon");
        portrait->sprite = icon ? *icon : std::string();
    }
    if (auto* background = mLeaderCharacterBgImage.get())
        background->color = LeaderBackground(Value("LeaderCharacterBg"));
}

// Enable and disable

void csHouseController::MyOnEnable() {
    // The owner and the name "TimerDoneMethod" identify this entry. MyOnDisable removes it with
    // the same pair and no function, so both places must change together.
    if (auto* sync = csZavikTimeSyncManager::GetInstance())
        sync->AddTimeTableDelegator(
            {this, "TimerDoneMethod", [this](const std::string& key) { TimerDoneMethod(key); }});
    // Mail may have arrived while the town was disabled and not listening, so the mark is loaded
    // afresh here.
    RefreshMailMarkState();
    // A claim of all deletes its mails one by one: the mark reloads once, at the next timer phase.
    eng::Ref<csHouseController> self(this);
    // The subscription lives in mMailboxHeard until MyOnDisable resets it. The isInvoking check is
    // what merges a burst of notices into a single reload.
    mMailboxHeard = links::MailboxChanged::Listen([self] {
        if (auto* town = self.get(); town && !town->isInvoking("RefreshMailMarkState"))
            town->invoke("RefreshMailMarkState", 0);
    });
}

void csHouseController::MyOnDisable() {
    mMailboxHeard.Reset();
    // The town goes with its scene or the run; neither may make the clock again.
    if (auto* sync = csSingletonExisting<csZavikTimeSyncManager>())
        sync->RemoveTimeTableDelegator({this, "TimerDoneMethod", nullptr});
}

// The day's claim state is read again on this key, which brings the reward button back once the
// state is no longer "Y". Other timer keys are ignored.
void csHouseController::TimerDoneMethod(const std::string& key) {
    if (key == "OnNewDay") RefreshOneDayButton();
}

// Hides the mark first and shows it again only if the loaded mail list is not empty, so it never
// shows a stale state while loading.
void csHouseController::RefreshMailMarkState() {
    auto* mark = mMailNotiMarkObj.get();
    if (!mark) return;
    mark->setActive(false);
    // The callback holds only a ref to the mark, so an answer that arrives after the mark is gone
    // has no effect.
    eng::Ref<eng::SceneObject> markRef = mark->ref();
    csMailController::LoadMailData([markRef](const std::vector<csRecord>& mails) {
        if (auto* shown = markRef.get()) shown->setActive(!mails.empty());
    });
}

void csHouseController::TapCountRefresh(const std::string& type) {
    if (auto* tabs = mBottomTapController.get()) tabs->RefreshCount(type);
}

// Currency labels

void csHouseController::RefreshGoldLabel() {
    // Shows the gold held against the bag's capacity. The colour changes as soon as the bag is
    // full, not only beyond it: with a capacity of 5000, 4999 has the first colour and 5000 the
    // second.
    auto* label = mGoldLabel.get();
    if (!label) return;
    const BigAmount gold =
        csCashItemInfoManager::GetInstance()->GetItemCount_Cash(Wallet::CashStateType_GOLD);
    const int capacity = csGameInfoController::GetInstance()->mMaxGoldBagValue;
    const std::string colour = gold < BigAmount(capacity) ? "<Color=#FEEBBDFF>" : "<Color=#FF4F16FF>";
    label->text = colour + Digits(gold) + "</Color> <Color=#BBAE8BB8>/ " +
                  csStringNumberConverter::CreateDigitString(std::to_string(capacity)) + "</Color>";
}

// Gold ignores the amount passed in and reads the wallet again, because its label also needs
// capacity and colour. The other kinds print the given amount, and a kind without a label here
// returns early.
void csHouseController::OnCashChangeEventDelegate(CashStateType kind, const BigAmount& amount) {
    csGameController::OnCashChangeEventDelegate(kind, amount);
    eng::Label* label = nullptr;
    switch (kind) {
    case Wallet::CashStateType_GOLD:
        RefreshGoldLabel();
        return;
    case Wallet::CashStateType_BADGE:
        label = mHonorLabel.get();
        break;
    case Wallet::CashStateType_GEM:
        label = mGemLabel.get();
        break;
    case Wallet::CashStateType_RAINBOW_GEM:
        label = mRainbowGemLabel.get();
        break;
    default:
        return;
    }
    if (label) label->text = Digits(amount);
}

// Redraws from the wallet's present counts, for callers that have just granted something and have
// no single kind and amount to report.
void csHouseController::OnCashChangeEventDelegate() {
    RefreshGoldLabel();
    auto* wallet = csCashItemInfoManager::GetInstance();
    if (auto* label = mGemLabel.get())
        label->text = Digits(wallet->GetItemCount_Cash(Wallet::CashStateType_GEM));
    if (auto* label = mHonorLabel.get())
        label->text = Digits(wallet->GetItemCount_Cash(Wallet::CashStateType_BADGE));
}

// Tags

void csHouseController::AdThenPay(const std::string& kind, const std::string& analyticsEvent, bool payFirst) {
    // The kind is stored before the ad starts because VexoAddEnd takes no argument and reads it
    // back from this key. Nothing is paid when the ad was not watched or the town has gone
    // meanwhile.
    SetValue("VexoAddState", kind);
    auto* ads = csVexoAdsController::GetVexoAdsController();
    if (!ads) return;
    eng::Ref<csHouseController> self(this);
    ads->ShowAD([self, analyticsEvent, payFirst](bool watched) {
        auto* town = self.get();
        if (!watched || !town) return;
        auto* analytics = csZavikFireBaseAnalytics::GetInstance();
        // payFirst only decides whether the payment comes before or after the analytics entry;
        // either way each runs once, and a missing analytics object does not stop the payment.
        if (payFirst) town->VexoAddEnd();
        if (analytics) analytics->AddLoging(analyticsEvent);
        if (!payFirst) town->VexoAddEnd();
    });
}

// Maps popup answers to actions. Tags ending in "Yes" play an ad before paying, while those ending
// in "_NoHave" pay straight away. Unknown tags are ignored.
void csHouseController::Listener(const std::string& tag, const csInfoMap* info, eng::SceneObject*) {
    // Uses up one refill but never goes below zero: 1 becomes 0, and 0 is left alone.
    const auto takeArbeitCharge = [] {
        auto* wallet = csCashItemInfoManager::GetInstance();
        const BigAmount left = wallet->GetItemCount("AddArbeitCountChargeCount");
        if (left > BigAmount(0)) wallet->SetItemCount("AddArbeitCountChargeCount", left - BigAmount(1));
    };
    if (tag == "ButtonActionListener") {
        // Without an info map this iterator is only a placeholder; the test below checks info
        // first, so it is never compared.
        const auto result = info ? info->find("RESULT") : csInfoMap::const_iterator{};
        if (info && result != info->end() && (result->second == "Gold" || result->second == "Gem"))
            if (auto* cover = mUnderBlackCover.get()) cover->setActive(true);
    } else if (tag == "VexoAddGoldYes") {
        AdThenPay("Gold", "VEXO_AD_GET_GOLD", false);
    } else if (tag == "VexoAddHonorYes") {
        AdThenPay("Honor", "VEXO_AD_GET_HONOR", false);
    } else if (tag == "VexoAddHonorYes_NoHave") {
        SetValue("VexoAddState", "Honor");
        VexoAddEnd();
    } else if (tag == "VexoAddSkillYes") {
        AdThenPay("Skill", "VEXO_AD_AUTO_SKILL", false);
    } else if (tag == "VexoAddSkillYes_NoHave") {
        // Switches auto skill on directly, without going through VexoAddEnd, so the stored reward
        // kind stays unchanged.
        AutoSkillVexoAdsOn();
    } else if (tag == "VexoAddArbeitCount") {
        // The day's refill goes with the ad shown, watched to the end or not.
        SetValue("VexoAddState", "ArbeitCount");
        // Checked before the charge is taken, so a missing ads controller costs the player
        // nothing.
        auto* ads = csVexoAdsController::GetVexoAdsController();
        if (!ads) return;
        takeArbeitCharge();
        eng::Ref<csHouseController> self(this);
        ads->ShowAD([self](bool watched) {
            auto* town = self.get();
            if (!watched || !town) return;
            town->VexoAddEnd();
            if (auto* analytics = csZavikFireBaseAnalytics::GetInstance())
                analytics->AddLoging("VEXO_AD_ARBEIT_RESET");
        });
    } else if (tag == "VexoAddArbeitCount_NoHave") {
        SetValue("VexoAddState", "ArbeitCount");
        takeArbeitCharge();
        VexoAddEnd();
    } else if (tag == "ButtonActionGoldYes") {
        // Stored before the load so that the flag is already set when the town scene comes up
        // again.
        SetValue("ShowItemDevelopState", "Y");
        engine().load("SceneHouse");
    }
}

// Daily payouts

int csHouseController::DayPay(int yearPay) {
    // Whole-number division drops the remainder: 36500 a year gives 100 a day, and anything below
    // 365 gives 0 before the bonus.
    int day = yearPay / 365;
    float bonus = 0;
    auto* info = csGameInfoController::GetInstance();
    for (const auto* item :
         csItemInfoManager::GetInstance()->GetItemList(csItemInfoManager::ItemState_Battle)) {
        // Only battle items whose key ends in type number 82 add to the bonus; the 10 is the
        // length of "Item_Type_". Several such items add up.
        const std::string* key = item->Find("Key");
        if (!key || key->rfind("Item_Type_", 0) != 0 || csNumberText::ParseInt32Or(key->substr(10), 0) != 82)
            continue;
        // A missing or unreadable level counts as 1, which yields the base value without any
        // increase.
        const std::string* levelText = item->Find("Level");
        const int level = levelText ? csNumberText::ParseInt32Or(*levelText, 1) : 1;
        const float value =
            csNumberText::ParseFloat(info->GetItemXmlInfo("Item", *key, "Value")).value_or(0.0f);
        const float add =
            csNumberText::ParseFloat(info->GetItemXmlInfo("Item", *key, "ValueAdd")).value_or(0.0f);
        const float percent = level < 2 ? value : value + add * static_cast<float>(level - 1);
        // Rounds the percentage up to a whole percent and turns it into a fraction. A value of 5
        // with 0.5 added per level gives 6.5 at level 4, which becomes 7 percent, or 0.07.
        bonus += std::ceil(percent * 0.01f / 0.01f) * 0.01f;
    }
    // The bonus is rounded up once more as an amount: 100 a day with 0.07 gives 107.
    if (bonus > 0) day += static_cast<int>(std::ceil(bonus * static_cast<float>(day)));
    return day;
}

// Pays the daily gold once and returns the amount, or -1 when it was already taken. The gold
// travels as a local mail, so the wallet does not change here.
int csHouseController::ShowOneDayReward() {
    if (Value("OneDayRewardState") == "Y") {
        RefreshOneDayButton();
        return -1;
    }
    // Marked as taken before the payment is made, so a repeated call ends at the check above.
    SetValue("OneDayRewardState", "Y");
    const BigAmount stored = csCashItemInfoManager::GetInstance()->GetItemCount("YearDrovel");
    const int year = csNumberText::ParseInt32Or(stored.ToString(), 0);
    // The popup shows the yearly figure in units of ten thousand, rounded up: 25000 is shown as 3.
    // The payment uses the exact figure.
    const int shownYear = static_cast<int>(std::ceil(static_cast<float>(year) * 0.0001f));
    const int day = DayPay(year);
    if (auto* popups = Popups()) popups->ShowPopup_GetDayDrovel(day, shownYear);
    csMailController::CreateLocalMail(LO::String("Text_1_524"), LO::String("Text_1_320"), "Gold", "",
                                      std::to_string(day));
    if (auto* popups = Popups()) popups->ShowToastMessage(LO::String("Text_1_701"), 2);
    RefreshOneDayButton();
    return day;
}

void csHouseController::CheckRankReward() {
    csRankSeasonCheck::Start(mPopupController);
}

// Hands out the monthly gems first and the offline reward second. At most one of the two popups is
// opened directly from here.
void csHouseController::CheckOnRefreshDrovel() {
    auto* wallet = csCashItemInfoManager::GetInstance();
    if (Value("GetMonthGemState") != "Y") {
        const int left = csNumberText::ParseInt32Or(wallet->GetItemCount("GemMonthCount").ToString(), 0);
        if (left > 0) {
            // The day is deducted and marked before the mail is made, so running this again does
            // not send a second one. With 30 days left, 29 is both stored and shown in the popup.
            wallet->SetItemCount("GemMonthCount", BigAmount(left - 1));
            SetValue("GetMonthGemState", "Y");
            csMailController::CreateLocalMail(LO::String("Text_1_2239"), LO::String("Text_1_2240"), "Gem", "",
                                              "100");
            OnCashChangeEventDelegate();
            std::string days = LO::UILabelString("Text_1_297");
            // The 7 is the length of "[VALUE]"; a translation without that marker is shown
            // unchanged.
            const auto at = days.find("[VALUE]");
            if (at != std::string::npos) days.replace(at, 7, std::to_string(left - 1));
            if (auto* popups = Popups()) {
                // Closing it opens the offline reward when one waits.
                popups->ShowPopup_DailyDia(LO::UILabelString("Text_1_295"), LO::UILabelString("Text_1_296"),
                                           days, LO::UILabelString("Text_1_298"), "100", "Ui_Icon_Dia", true);
                popups->ShowToastMessage(LO::String("Text_1_701"), 2);
            }
            // Leaves before the offline reward check below, since the popup opened above takes
            // over that step when it closes.
            return;
        }
        // Reached with no days left, or with a count that cannot be read as a number; both end the
        // monthly state and leave a clean zero.
        SetValue("GemMonthState", "N");
        wallet->SetItemCount("GemMonthCount", BigAmount(0));
    }
    if (Value("QuitRewardState") == "Y")
        if (auto* popups = Popups()) popups->ShowPopup_TimeReward();
}

// Ad rewards

namespace {

/// A value with its prefix taken off; empty stays empty.
std::string Stripped(const std::string& key, const std::string& prefix) {
    // The prefix is removed only at the start of the text, so "Index_7" gives "7" and a bare "7"
    // passes through.
    std::string text = Value(key);
    if (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
    return text;
}

} // namespace

namespace {

/// The component of kind T on the popup on top of the town's stack, or none.
template <class T> T* TopPopupAs(csPopupController* popups) {
    // Looks for the wanted type among the top popup's components by dynamic cast, so T may be an
    // interface that a screen implements. The pointer is not owned and is meant for immediate use.
    auto* top = popups ? popups->mCurrentShowedObject.get() : nullptr;
    if (!top) return nullptr;
    for (const auto& component : top->components())
        if (auto* wanted = dynamic_cast<T*>(component.get())) return wanted;
    return nullptr;
}

} // namespace

// Lowers a stored ad counter and returns what is left. An empty counter starts from the given
// value, so with 5 the first call stores "Count_4". At "Count_0" it stays 0, so the result does
// not tell the last ad from one after it.
int csHouseController::TakeAdCount(const std::string& key, int empty) {
    const std::string text = Stripped(key, "Count_");
    // The popup shows what is left; it never counts below nothing.
    const int left = std::max(0, (text.empty() ? empty : csNumberText::ParseInt32Or(text, empty)) - 1);
    SetValue(key, "Count_" + std::to_string(left));
    return left;
}

// Pays the reward whose kind was left in VexoAddState. Callers must store that kind first, and
// some kinds also read an index or count from further keys. An unknown kind pays nothing.
void csHouseController::VexoAddEnd() {
    csTimerCheckedUtill::GetInstance()->GetServerTime();
    const std::string state = Value("VexoAddState");
    SetValue("VexoAdsViewState", "N");
    auto* wallet = csCashItemInfoManager::GetInstance();
    // Shared by gold and honor: it lowers the counter, draws an amount, shows it in a popup and
    // then grants that same amount, so the text and the payment agree. The labels are redrawn
    // last, after the wallet has changed.
    const auto payCurrency = [&](const std::string& counter, int low, int high, const char* title,
                                 const char* secondName, const char* picture, const char* currency) {
        const int left = TakeAdCount(counter, 5);
        // The upper limit is raised by one so that the stated maximum can be drawn as well,
        // provided the integer range leaves out its end.
        const int amount = engine().random().range(low, high + 1);
        if (auto* popups = Popups())
            popups->ShowPopup_DailyDia(LO::UILabelString(title), LO::UILabelString("Text_1_195") + "   :",
                                       "( " + std::to_string(left) + " / 5 )",
                                       LO::UILabelString(secondName) + "   :", std::to_string(amount),
                                       picture, false);
        csReward{currency, "", std::to_string(amount), ""}.Grant();
        OnCashChangeEventDelegate();
    };
    if (state == "Gold") {
        payCurrency("VexoAddGoldCount", 1000, 4000, "Text_1_194", "Text_1_196", "Ui_Icon_Gold", "Gold");
    } else if (state == "Honor") {
        payCurrency("VexoAddHonorCount", 50, 300, "Text_1_197", "Text_1_198", "Ui_Icon_Badge", "Honor");
    } else if (state == "BoxOpen") {
        TakeAdCount("VexoAddBoxOpenCount", 10);
        // A missing or unreadable index becomes -1 rather than 0, so it is not mistaken for the
        // first chest.
        const int index = csNumberText::ParseInt32Or(Stripped("VexoAddBoxOpenListIndex", "Index_"), -1);
        const std::string list = Value("VexoAddBoxType");
        if (list == "Box") {
            if (auto* items = mItemButtonController.get()) items->OpenChestAtOnce(index);
        } else if (list == "AddBox") {
            // Storage chests are opened through the popup that lists them, so this has an effect
            // only while that popup is still on top.
            if (auto* storage = TopPopupAs<csChestStorageScreen>(Popups()))
                storage->OpenRowChestAtOnce(index);
        }
    } else if (state == "Skill") {
        AutoSkillVexoAdsOn();
    } else if (state == "Respawn") {
        const int index = csNumberText::ParseInt32Or(Stripped("VexoAddRespawnIndex", "Index_"), -1);
        // The -1 of an unreadable index is filtered out here, so no respawn is asked for without a
        // real position.
        if (auto* heroes = mHeroButtonController.get(); heroes && index >= 0) heroes->AllRespawn(index);
    } else if (state == "ArbeitCount") {
        const std::string job = Stripped("ArbeitChargeIndex", "Index_");
        const std::string count = Stripped("ArbeitChargeCount", "Count_");
        BigAmount amount;
        // Both the job and the count must have been stored beforehand; with either one missing
        // there is nothing to refill.
        if (job.empty() || count.empty()) return;
        // The count is checked as a whole number before it is written, so bad text is logged and
        // the job keeps its old count.
        if (!BigAmount::TryParse(count, amount)) {
            Debug::LogError("The village work refill count is not a whole number: " + count);
            return;
        }
        wallet->SetItemCount("Arbeit_Count_" + job, amount);
        if (auto* jobs = mArbeitController.get()) jobs->RefreshArbeit(mHouseHeroList);
    } else if (state == "HeroSpeedUp") {
        // State and time are stored before the refresh, which is to pick up the new values. The
        // last step turns on row 1 of the auto-play popup, where auto skill uses row 0.
        SetValue("HeroSpeedUpState", "Y");
        SetValue("HeroSpeedUpTime", "Time_1200");
        RefreshHeroSpeedUp(false);
        SetValue("EventSlot_1", "Y");
        if (auto* rows = TopPopupAs<csAutoPlayRows>(Popups())) rows->ShowRowOn(1);
    }
}

// Turns auto skill on without touching the remaining time, so a running countdown carries on from
// where it is.
void csHouseController::AutoSkillVexoAdsOn() {
    if (auto* rows = TopPopupAs<csAutoPlayRows>(Popups())) rows->ShowRowOn(0);
    SetValue("SkillAutoState", "Y");
    // Only one tick may be pending; a second one would take off two seconds for every one that
    // passes.
    if (!isInvoking("AutoSkillTime")) invoke("AutoSkillTime", 1.0f);
}

// One tick of the auto skill countdown. An empty time starts at 1800, so with one tick a second a
// full run lasts 30 minutes. "Time_2" becomes "Time_1", and the next tick reaches 0 and switches
// the skill off.
void csHouseController::AutoSkillTime() {
    const std::string text = Stripped("AutoSkillTime", "Time_");
    const int left = (text.empty() ? 1800 : csNumberText::ParseInt32Or(text, 1800)) - 1;
    SetValue("AutoSkillTime", "Time_" + std::to_string(left));
    if (left <= 0) {
        AutoSkillOff();
    } else if (Value("SkillAutoState") == "Y") {
        // Each invoke fires once, so the tick has to schedule its successor; leaving this out
        // would stop the countdown after one second.
        invoke("AutoSkillTime", 1.0f);
    } else {
        // Auto skill was switched off in the meantime: the time is reset to full and no further
        // tick follows.
        SetValue("AutoSkillTime", "Time_1800");
    }
}

// A tick that is already waiting is not cancelled. It stores "Time_1799", finds the state at "N",
// and puts the time back to "Time_1800" before it ends.
void csHouseController::AutoSkillOff() {
    SetValue("AutoSkillTime", "Time_1800");
    SetValue("SkillAutoState", "N");
}

// Scene moves

void csHouseController::MoveBehindCover(const std::string& scene) {
    auto* cover = mBlackCoverController.get();
    if (!cover) {
        engine().load(scene);
        return;
    }
    eng::Ref<csHouseController> self(this);
    cover->ShowBlackCover([self, scene] {
        if (auto* town = self.get()) town->engine().load(scene);
    });
}

void csHouseController::ButtonActionMainMove() {
    MoveBehindCover("SceneBattle");
}

void csHouseController::MoveSceneCrack() {
    MoveBehindCover("SceneCrack");
}

// Goes to the same scene as ButtonActionMainMove, but at once and without the cover.
void csHouseController::MovePlayScene() {
    engine().load("SceneBattle");
}

// Buttons

void csHouseController::Toast(const std::string& text) {
    if (auto* popups = Popups()) popups->ShowToastMessage(text, 2);
}

void csHouseController::ButtonActionShowArbeit() {
    if (auto* popups = Popups()) popups->ArbeitPopupCreate();
}

void csHouseController::ButtonActionHousePopup() {
    if (auto* popups = Popups()) popups->ShowPopup_HeroBook();
}

void csHouseController::ButtonActionGoldPlus() {
    // The toast accompanies the item popup, which opens right after it; no gold is given here.
    Toast(LO::UILabelString("Text_1_1820"));
    ButtonActionShowItemDevelop();
}

void csHouseController::ButtonActionShowItemDevelop() {
    if (auto* popups = Popups()) popups->ShowcsPopup_ItemDevelop();
}

void csHouseController::ButtonActionGemPlus() {
    if (auto* popups = Popups()) popups->ShowPopup_Shop(csPopupController::ShopTab_Package, "");
}

// There is no popup behind this button; the player only gets a hint.
void csHouseController::ButtonActionHonorPlus() {
    Toast(LO::UILabelString("Text_1_384"));
}

void csHouseController::ButtonActionBlackMarket() {
    if (auto* popups = Popups()) popups->ShowPopup_BlackMarket();
}

void csHouseController::ButtonActionHouseInventory() {
    if (auto* popups = Popups()) popups->HouseItemPopupCreate();
}

void csHouseController::ButtonActionAddBox() {
    // The same key decides in BoxGet whether chests may go to the storage, so the popup and the
    // filing open up together.
    if (Value("GetIncentiveState_12") == "Y") {
        if (auto* popups = Popups())
            popups->CreateAddBoxPopup(dynamic_cast<eng::Component*>(mItemButtonController.get()));
    } else {
        Toast(LO::UILabelString("Text_1_385"));
    }
}

void csHouseController::ButtonActionDungeonPopup() {
    if (auto* popups = Popups()) popups->ShowPopup_DnSEnter();
}

void csHouseController::ButtonActionMailBox() {
    if (auto* popups = Popups()) popups->ShowPopup_Mail();
}

void csHouseController::ButtonActionShowQuestPopup() {
    if (auto* popups = Popups()) popups->ShowPopup_QuestBook();
}

void csHouseController::ButtonActionShowOptionPopup() {
    if (auto* popups = Popups()) popups->ShowPopup_Menu();
}

// Opens the pages on demand, so it neither checks the "not today" answers nor touches the
// once-per-run flag used at start-up.
void csHouseController::ButtonActionEventPopup() {
    if (auto* popups = Popups()) popups->ShowPopup_Attendance_New();
    if (auto* popups = Popups()) popups->ShowPopup_Attendance();
    if (ChristmasOpen())
        if (auto* popups = Popups()) popups->ShowPopup_Event_Pixie();
}

void csHouseController::ButtonActionOpenEvent() {
    // Uses the same test as the start-up pages, so the button and the automatic page agree on
    // whether the event is open.
    if (ChristmasOpen()) {
        if (auto* popups = Popups()) popups->ShowPopup_Event_Xmas();
    } else {
        Toast(LO::String("Text_1_1843"));
    }
}

void csHouseController::ButtonActionOpenEvent_NewYear() {
    if (IsEventOpen("GAME_EVENT_NEWYEAR", "IsBuyNewYearEventPass", "GAME_EVENT_NEWYEAR_DELAY")) {
        if (auto* popups = Popups()) popups->ShowPopup_Event_NewYear();
    } else {
        Toast(LO::String("Text_1_1843"));
    }
}

void csHouseController::ButtonAction_Event_Insurance2() {
    if (IsEventOpen("GAME_EVENT_INSURANCE_3", "IsBuyInsuranceEventPass3", "GAME_EVENT_INSURANCE_3_DELAY")) {
        if (auto* popups = Popups()) popups->ShowPopup_Event_Insurance_2();
    } else {
        Toast(LO::String("Text_1_1843"));
    }
}

void csHouseController::ButtonAction_Event_20191120() {
    // The page opens while at least one of the two keys is not "Y"; once both are, the button does
    // nothing and gives no message.
    if (Value("vozuvored_package_limitedhero_20191120_key") != "Y" ||
        Value("vozuvored_package_normalhero_20191120_key") != "Y")
        if (auto* popups = Popups()) popups->ShowPopup_Event_1120();
}

void csHouseController::ButtonAction_Share_SNS() {
    // Only "DONE" blocks the button. The "WAIT" written below does not, so the share can be
    // started again until it is done.
    if (Value("SHARE_SNS_STATE") == "DONE") return;
    auto* popups = Popups();
    if (!popups) return;
    // The callback captures nothing from the town and finds the engine through Engine::current, so
    // it still works if the town has gone by the time the player answers.
    popups->ShowPopup_Event_Sharing([](bool yes) {
        if (!yes) return;
        // Stored before the player is sent out of the game, so the pending share is on record when
        // the game loses focus.
        SetValue("SHARE_SNS_STATE", "WAIT");
        const auto& settings = csStaticGameSetting::Settings();
        const bool japanese = eng::Engine::current().device().systemLanguage == "Japanese";
        if (auto* device = csAndroidPlugInManager::GetInstance())
            device->MoveOtherProcess(japanese ? settings.shareLinkJapanese : settings.shareLinkOther);
    });
}

// Chest filing

namespace {

// One chest grade with its two pictures, its key ending and its opening time.
struct TownChest {
    const char* grade;
    const char* bottom;
    const char* top;
    const char* suffix;
    /// Seconds to open; 0 opens at once, -1 writes no open time.
    int seconds;
};

// Looked up by grade, which must be unique because the first match wins. Pictures and endings may
// repeat: "SS", "W" and "X" all end in "_5", so a chest's key alone does not reveal its grade.
const TownChest kTownChests[] = {
    {"C", "box_D_1", "box_D_2", "_1", 60},     {"B", "box_C_1", "box_C_2", "_2", 300},
    {"A", "box_B_1", "box_B_2", "_3", 1800},   {"S", "box_A_1", "box_A_2", "_4", 6000},
    {"SS", "box_S_1", "box_S_2", "_5", 7200},  {"W", "box_W_1", "box_W_2", "_5", 7200},
    {"X", "box_X_1", "box_X_2", "_5", 7200},   {"XX", "box_XX_1", "box_XX_2", "_6", 7200},
    {"Y", "box_Y_1", "box_Y_2", "_7", 7200},   {"Q", "box_Y_1", "box_Y_2", "_5", 7200},
    {"D_R", "box_R_1", "box_R_2", "_1", 7200}, {"D_B", "box_DB_1", "box_DB_2", "_2", 7200},
    {"D_G", "box_G_1", "box_G_2", "_3", 7200}, {"D_W", "box_DW_1", "box_DW_2", "_4", 7200},
    {"DDR", "box_R_1", "box_R_2", "_6", 7200}, {"D_E", "box_A_1", "box_A_2", "_7", -1},
    {"J_E", "box_J_1", "box_J_2", "_1", 0},    {"J_D", "box_J_1", "box_J_2", "_2", 0},
    {"PVP", "box_P_1", "box_P_2", "_1", 0},    {"Christmas", "box_X_1", "box_X_2", "_1", 0},
};

// The comparison is exact, including case. The pointer refers to the static table, so it stays
// valid; null means an unknown grade.
const TownChest* FindTownChest(const std::string& grade) {
    for (const auto& chest : kTownChests)
        if (grade == chest.grade) return &chest;
    return nullptr;
}

/// A "Count_" value; empty (or not a number) reads as `empty`.
int CountOf(const std::string& key, int empty) {
    std::string text = Value(key);
    if (text.rfind("Count_", 0) == 0) text.erase(0, 6);
    return text.empty() ? empty : csNumberText::ParseInt32Or(text, empty);
}

} // namespace

// The order is bottom, top, suffix. An unknown grade gives an empty list, so callers must check
// the size before indexing.
std::vector<std::string> csHouseController::SettingImage(const std::string& grade) {
    const TownChest* chest = FindTownChest(grade);
    if (!chest) return {};
    return {chest->bottom, chest->top, chest->suffix};
}

// Files a won chest in the first list with room and returns whether it was kept. On false nothing
// has been recorded and no animation has played.
bool csHouseController::BoxGet(eng::SceneObject* chest, const std::string& grade, int mapNumber,
                               const std::string& mapName, bool noTime) {
    const TownChest* entry = FindTownChest(grade);
    if (!entry) {
        Debug::LogError("A chest of the class " + grade + " has no pictures and was not filed");
        return false;
    }
    auto* lists = csGameInfoController::GetInstance();
    std::string list;
    // The bar's slots are shared by waiting chests and battle items, so three chests and two items
    // fill a bar of five.
    const int stored = static_cast<int>(lists->mAddBoxContainer.size());
    const int onBar = static_cast<int>(lists->mBoxContainer.size()) +
                      csItemInfoManager::GetInstance()->GetItemCount(csItemInfoManager::ItemState_Battle);
    // The storage is tried first, but only once it is unlocked; it has one slot by default. The
    // bar has none until its slot count is stored.
    if (stored < CountOf("OpenAddBoxSlotCount", 1) && Value("GetIncentiveState_12") == "Y") {
        list = "AddBox";
    } else if (onBar < CountOf("OpenHeroItemButtonSlotCount", 0)) {
        list = "Box";
    } else {
        Toast(LO::UILabelString("Text_1_122"));
        return false;
    }
    // Triggered only now that a place is certain, so a chest that is turned away does not play its
    // pickup animation.
    if (chest)
        if (auto* field = chest->getComponent<csChestButtonSetting>())
            if (auto* animator = field->mAnim.get()) animator->setTrigger("Get");

    // The key joins map number and ending: map 12 with grade "A" gives "Box_12_3".
    csRecord record{{"Key", "Box_" + std::to_string(mapNumber) + entry->suffix},
                    {"Top", entry->top},
                    {"Bottom", entry->bottom},
                    {"StartServerTime", "0"},
                    {"OpenIngTime", "0"},
                    {"OpenBoxPushIndex", "100"}};
    // The first rule that fits sets the opening time: no wait at all, then the chance from
    // Item_10, then the table's seconds. Grade "D_E" has -1, so it gets no EndTime unless one of
    // the first two rules applies.
    if (entry->seconds == 0 || noTime) {
        record.Set("EndTime", "0");
    } else if (const int level = csNumberText::ParseInt32Or(
                   csCashItemInfoManager::GetInstance()->GetItemCount("Item_10_Level").ToString(), 0);
               level != 0 && InstantChest(level)) {
        record.Set("EndTime", "0");
    } else if (entry->seconds > 0) {
        record.Set("EndTime", std::to_string(entry->seconds));
    }
    record.Set("OpenState", "Ready");
    // With auto-open on, the chest starts opening as it is filed. The start time replaces "0" only
    // when the clock already has a time.
    if (Value("BoxAutoOpenState") == "Y") {
        record.Set("OpenState", "Ing");
        if (const auto now = csTimerCheckedUtill::GetInstance()->GetTime(); now > 0)
            record.Set("StartServerTime", std::to_string(now));
    }
    record.Set("Name", mapName);
    // The grade is kept in the record because the key's ending does not identify it.
    record.Set("Class", grade);
    lists->AddItemInfo(list, record, false);

    // Redrawn after the record has been added, so the new chest is included.
    if (auto* bar = mItemButtonController.get()) bar->RefreshList();
    auto* tabs = mBottomTapController.get();
    // The "new" mark is lit unless tab 1 is already selected; without a tab bar it counts as not
    // selected.
    if (!tabs || tabs->GetSelectIndex() != 1)
        if (auto* mark = mTapItemNewObj.get()) mark->setActive(true);
    return true;
}

// Rolls the chance that a chest needs no waiting. The level must be at least 1, and the caller
// skips this for level 0. With a value of 5 and 2 added per level, level 3 gives 5 + 2 * 2 = 9
// percent.
bool csHouseController::InstantChest(int level) {
    auto* info = csGameInfoController::GetInstance();
    const float value =
        csNumberText::ParseFloat(info->GetItemXmlInfo("GameItem", "Item_10", "Value")).value_or(0.0f);
    const float add =
        csNumberText::ParseFloat(info->GetItemXmlInfo("GameItem", "Item_10", "Value_Add")).value_or(0.0f);
    return engine().random().range(0.0f, 100.0f) <= value + add * static_cast<float>(level - 1);
}

// Starts the auto-open period: the elapsed time is set back to zero in any case, while the start
// time is replaced only when the clock has a time.
void csHouseController::AutoBoxOpenStart() {
    const auto now = csTimerCheckedUtill::GetInstance()->GetTime();
    if (now > 0) SetValue("AutoBoxOpenStartTime", "Time_" + std::to_string(now));
    SetValue("AutoBoxOpenIngTime", "Time_0");
}
