/*
 * Acts as the root of the battle scene: it restores saved boosts, starts the stage, passes deaths
 * and enemy queries on to the stage and the enemy factory, files won chests and opens popups for
 * the HUD buttons. The constructor ties names to methods, and buttons and timers reach them by
 * those names. Init runs the set-up in a fixed order and starts the normal stage last. Much of the
 * state is text in the player data, flags such as "Y" or numbers behind a prefix such as "Count_",
 * and it is shared with the ad rewards. HUD parts may be absent, and the steps that need them are
 * skipped then.
 */
#include "battle/flow/csBattleSceneController.h"

#include <cmath>

#include "battle/flow/csChestButtonSetting.h"
#include "battle/flow/csHeroBattleValues.h"
#include "battle/flow/csMonsterFactoryController.h"
#include "battle/flow/csStageController.h"
#include "battle/flow/csStageManager.h"
#include "battle/units/csHeroBase.h"
#include "battle/units/csItemBattleValue.h"
#include "battle/units/csSynergyController.h"
#include "core/assets/csBGMManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/screen/csCamera.h"
#include "core/text/LO.h"
#include "core/text/csStringUtill.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "state/links/QuestStore.h"
#include "state/platform/csZavikInAppManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csRecordJson.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemInfoManager.h"
#include "state/stores/csMailController.h"
#include "state/stores/csPlayerInfoManager.h"
#include "state/stores/csReward.h"

namespace {

// Text that holds no number counts as 0, so an empty table cell or label adds nothing instead of
// failing.
int ParseInt(std::string_view text) {
    return csNumberText::ParseInt32Or(text, 0);
}

// In class order: "Class_1" is entry 0 and "Class_6" entry 5. SetSynergyIcon builds sprite names
// from these, so neither the order nor the spelling can change alone.
const char* const kSynergyNames[] = {"Miner", "Devil", "Wizard", "Knight", "Assassin", "Ranger"};

using csSecureText::SetValue;
using csSecureText::Value;

void EraseAll(std::string& text, const std::string& part) {
    // The search goes on from the spot just erased, so matches that stand side by side are all
    // removed.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

// Heroes needed for a synergy step, from a row such as "Class_1_2". A missing cell reads as 0,
// which any number of heroes reaches.
int ClassCount(const std::string& rowKey) {
    auto cell =
        csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_Class, rowKey, "Count");
    return ParseInt(cell ? *cell : std::string());
}

} // namespace

// "GetGoldOne" and "GetServerTime" are also the names their methods pass to invoke, so a renamed
// binding would stop those timers. BindAdRewards adds the clocks of the three boosts.
csBattleSceneController::csBattleSceneController() {
    bind("GetGoldOne", [this] { GetGoldOne(); });
    bind("GetServerTime", [this] { GetServerTime(); });
    BindAdRewards();
    bind("ButtonActionGoldPlus", [this] { ButtonActionGoldPlus(); });
    bind("ButtonActionGemPlus", [this] { ButtonActionGemPlus(); });
    bind("ButtonActionShowShop", [this] { ButtonActionShowShop(); });
    bind("ButtonActionEventPopup", [this] { ButtonActionEventPopup(); });
    bind("ButtonActionShowOptionPopup", [this] { ButtonActionShowOptionPopup(); });
    bind("ButtonActionShowQuestPopup", [this] { ButtonActionShowQuestPopup(); });
    bind("ButtonActionShowItemDevelop", [this] { ButtonActionShowItemDevelop(); });
    bind("ButtonActionShowArbeit", [this] { ButtonActionShowArbeit(); });
    bind("ButtonActionHouseInventory", [this] { ButtonActionHouseInventory(); });
    bind("ButtonActionMailBox", [this] { ButtonActionMailBox(); });
    bind("ButtonActionDungeonEnterPopup", [this] { ButtonActionDungeonEnterPopup(); });
    bind("ButtonActionBlackMarket", [this] { ButtonActionBlackMarket(); });
    bind("ButtonActionHousePopup", [this] { ButtonActionHousePopup(); });
    bind("ButtonActionDungeonPopup", [this] { ButtonActionDungeonPopup(); });
    bind("ButtonActionAddBox", [this] { ButtonActionAddBox(); });
    bind("ButtonActionShowAutoPopup", [this] { ButtonActionShowAutoPopup(); });
    bind("ButtonActionLeaderBoardOne", [this] { ButtonActionLeaderBoardOne(); });
    bind("ButtonActionTestBoxGet", [this] { ButtonActionTestBoxGet(); });
    // These two get their argument as text; one that is not a number arrives as 0.
    bindText("GetGoldInvoke", [this](const std::string& amount) { GetGoldInvoke(ParseInt(amount)); });
    bindText("ButtonActionShowSynergyEffect",
             [this](const std::string& index) { ButtonActionShowSynergyEffect(ParseInt(index)); });
}

void csBattleSceneController::FadeOutCover() {
    if (auto* cover = mBlackCoverController.get()) cover->HideBlackCover({}, true);
}

// Order matters here: hero states, wallet display and running boosts are restored first, then the
// hero bar is set up, and the stage starts last so that it finds all of this in place.
void csBattleSceneController::Init() {
    mHeroControlState = true;
    // An item that joins, leaves or changes reaches the heroes already fighting.
    eng::Ref<csBattleSceneController> self(this);
    mItemsHeard = links::InventoryChanged::Listen([self] {
        if (auto* root = self.get()) root->HeroItemRefresh();
    });
    FadeOutCover();
    SetValue("BattleHeroCount", "Count_0");

    csBGMManager::ApplySoundOption(engine());
    auto& prefs = engine().prefs();

    csZavikInAppManager::GetInstance();
    if (Value("KakaoButtonAction") == "Y") {
        // The flag moves from "Y" to "YY" before the 50 gems are granted, so the next start of the
        // scene does not pay them again.
        SetValue("KakaoButtonAction", "YY");
        csReward::Of(links::CashWallet::CashStateType_GEM, 50).Grant();
    }
    prefs.save();
    HeroState();
    OnCashChangeEventDelegate();
    if (auto* maps = mMapButtonController.get()) maps->CustomStart();

    const bool autoBox = Value("BoxAutoOpenState") == "Y";
    if (autoBox) {
        // AutoBoxOpenTimeSetting asks for a tick only when none is pending, so the old one is
        // cancelled to let the clock begin a fresh second.
        cancelInvoke("AutoBoxOpenTimeRefresh");
        AutoBoxOpenTimeSetting();
    }
    if (auto* icon = mAutoBoxIcon.get()) icon->setActive(autoBox);

    if (Value("SkillAutoState") == "Y") {
        // The clock carries on from the time left in the player data. With "SkillAutoVexoAds" at
        // "Y" there is no limit and so no clock.
        if (Value("SkillAutoVexoAds") != "Y") invoke("AutoSkillTime", 1);
        mAutoButtonState = true;
        if (auto* face = mAutoSkillImage.get()) face->sprite = "Ui_Button_List_Popup_able";
    } else {
        mAutoButtonState = false;
        if (auto* face = mAutoSkillImage.get()) face->sprite = "Ui_Button_List_Popup_Unable";
    }

    csPlayerInfoManager::GetInstance();
    links::QuestStore::Get();
    auto* clock = csTimerCheckedUtill::GetInstance();
    if (Value("ShopFreeBoxStartTime").empty())
        SetValue("ShopFreeBoxStartTime", "Time_" + std::to_string(clock->GetTime()));
    // A time of 0 means the clock has not heard from the server yet, so it is asked now.
    if (clock->GetTime() == 0) clock->GetServerTime();
    csGameInfoController::GetInstance();
    FadeOutCover();
    CheckOnRefreshDrovel();
    if (auto* heroes = mHeroButtonController.get()) heroes->Init();

    // The crack scene starts its own stage; starting the recent normal stage there would leave
    // the normal spawn timer running beside the crack's, which never cancels it.
    if (engine().activeScene() == "SceneCrack") return;
    if (auto* stage = csStageController::GetInstance())
        stage->InitStage(csStageManager::GetRecentNormalStage());
}

// Gold that GetGoldOne has not yet counted onto the label is dropped when the gold itself changes;
// otherwise the count-up would add it to the new amount. Other currencies leave the count-up
// running.
void csBattleSceneController::OnCashChangeEventDelegate(CashStateType kind, const BigAmount&) {
    if (kind != links::CashWallet::CashStateType_GOLD) return;
    mGetGold = 0;
    cancelInvoke("GetGoldOne");
}

void csBattleSceneController::GetGoldInvoke(int amount) {
    mGetGold += amount;
    // Gold that arrives during a count-up joins the amount still to show, instead of starting a
    // second timer that would count twice as fast.
    if (!isInvoking("GetGoldOne")) invoke("GetGoldOne", 0.02f);
}

// One step of the gold count-up. The label's own text is the running number: it is read back,
// raised by the step and written again until `mGetGold` is used up.
void csBattleSceneController::GetGoldOne() {
    auto* label = mGoldLabel.get();
    if (!label) return;
    // Large amounts go faster: 120 takes one step of 50 to 70, ten steps of 3 to 40, then forty
    // steps of 1. The step never exceeds what is left, so the count ends at exactly 0.
    const int step = mGetGold > 100 ? 50 : mGetGold > 40 ? 3 : 1;
    mGetGold -= step;
    std::string shown = label->text;
    // These are the tags and blanks the label is written with below, so a colour changed there
    // must be changed here too, or the number no longer parses. What remains looks like "120/500".
    for (const char* part :
         {"</Color>", "<Color=#FEEBBDFF>", "<Color=#FF4F16FF>", "<Color=#BBAE8BB8>", " ", ","})
        EraseAll(shown, part);
    // Only the part before the slash is the gold held; the part after it is the capacity, which is
    // read afresh.
    const int number = ParseInt(shown.substr(0, shown.find('/'))) + step;
    const int capacity = csGameInfoController::GetInstance()->mMaxGoldBagValue;
    // A full bag already takes the second colour: 499 of 500 is still the first, 500 of 500 the
    // second.
    const std::string colour = number < capacity ? "<Color=#FEEBBDFF>" : "<Color=#FF4F16FF>";
    label->text = colour + std::to_string(number) + "</Color> <Color=#BBAE8BB8>/ " +
                  std::to_string(capacity) + "</Color>";
    if (mGetGold > 0) invoke("GetGoldOne", 0.02f);
}

void csBattleSceneController::RefreshFieldNoticeMark() {
    auto* maps = mMapButtonController.get();
    if (!maps) return;
    bool news = false;
    // The first map row with news ends the search. With none, the mark is switched off, so this
    // call also clears an old mark.
    for (int i = 0; i < maps->MapListButtonCount() && !news; ++i)
        news = Value("NoticeField_" + std::to_string(i)) == "Y";
    if (auto* mark = mTapMapNewObj.get()) mark->setActive(news);
}

void csBattleSceneController::RefreshSynergyIcon(int index) {
    // A negative index stands for all icons.
    if (index >= 0) {
        SetSynergyIcon(index);
        return;
    }
    for (int i = 0; i < static_cast<int>(mSynergyIconUISpriteList.size()); ++i)
        SetSynergyIcon(i);
}

void csBattleSceneController::SetSynergyIcon(int index) {
    auto* synergy = csSynergyCounts::Get();
    if (!synergy || index < 0 || index >= static_cast<int>(mSynergyIconUISpriteList.size())) return;
    auto* icon = mSynergyIconUISpriteList[static_cast<std::size_t>(index)].get();
    if (!icon) return;
    const std::string key = "Class_" + std::to_string(index + 1);
    // The icon itself stays active; whether the player sees it is decided by switching its parent
    // below.
    icon->gameObject()->setActive(true);
    const int count = synergy->GetHeroCount(key);
    const int fever = ClassCount(key + "_2");
    const int first = ClassCount(key + "_1");
    auto* parent = icon->gameObject()->parent();
    const char* name = index < 6 ? kSynergyNames[index] : nullptr;
    // If the rows asked for 2 and 4 heroes, 3 heroes would show the plain sprite, 4 the "_Fever"
    // one, and 1 would hide the parent. An icon beyond the sixth has no name and keeps its sprite.
    if (count >= fever || count >= first) {
        if (parent) parent->setActive(true);
        if (name) icon->sprite = std::string("Synergy_") + name + (count >= fever ? "_Fever" : "");
    } else if (parent) {
        parent->setActive(false);
    }
}

void csBattleSceneController::ButtonActionShowSynergyEffect(int index) {
    if (auto* popups = Popups()) popups->ShowPopup_Synergy("Class_" + std::to_string(index + 1));
}

void csBattleSceneController::SetInstance() {
    csGameController::SetInstance();
    // Every unit asks for these every frame.
    ProvideCurrentAs<csHeroBattleField, csBattleSceneController>();
    ProvideCurrentAs<csEnemyBattleField, csBattleSceneController>();
}

// Points at the stage's own list, not a copy, so it changes as heroes come and go; null while
// there is no stage.
const std::vector<eng::Ref<eng::SceneObject>>* csBattleSceneController::HeroesOnField() {
    auto* stage = csStageController::GetInstance();
    return stage ? &stage->mHeroObj : nullptr;
}

void csBattleSceneController::EnemyDie(eng::SceneObject* enemy) {
    if (auto* stage = csStageController::GetInstance()) stage->EnemyDie(enemy);
}

void csBattleSceneController::DeleteMonsterObject(eng::SceneObject* enemy) {
    // The factory keeps the list of living enemies, so the deletion goes through it when there is
    // one; without it the object is destroyed directly.
    if (auto* factory = csMonsterFactoryController::GetInstance())
        factory->DeleteMonsterObject(enemy);
    else if (enemy)
        engine().destroy(enemy);
}

eng::Animator* csBattleSceneController::MapAnimator() {
    auto* stage = csStageController::GetInstance();
    return stage ? stage->mMapAnim.get() : nullptr;
}

void csBattleSceneController::NoticeGateDestroyed() {
    // Only a crack dungeon has a gate to lose; its enemies stay on the field.
    if (!mCrackSealer) return;
    if (auto* stage = csStageController::GetInstance()) stage->NoticeGateDestroyed();
}

const std::vector<eng::Ref<csEnemyBase>>* csBattleSceneController::LivingEnemies() {
    auto* factory = csMonsterFactoryController::GetInstance();
    return factory ? &factory->GetMonsterAll() : nullptr;
}

// Heroes ignore touches while control is switched off or a popup is open, so a tap meant for the
// popup does not also reach the field.
bool csBattleSceneController::HeroTouchBlocked() {
    auto* popups = mPopupController.get();
    return !mHeroControlState || (popups && popups->IsShowingPopup());
}

// Takes finished text, while ToastText takes a text key and looks it up.
void csBattleSceneController::ShowToast(const std::string& text, float seconds) {
    if (auto* popups = mPopupController.get()) popups->ShowToastMessage(text, seconds);
}

namespace {

// One row per chest grade: its two pictures, the ending of its chest key and its opening time.
// FileChest, SettingImage and BoxOpenSeconds read the same row, so a new grade needs one entry
// here.
struct ChestGrade {
    const char* grade;
    const char* bottom;
    const char* top;
    const char* suffix;
    int seconds; // -1: opens at once whatever the items say
};

// "D_E" opens after 7200 s like the other "D_" grades.
const ChestGrade kChestGrades[] = {
    {"C", "box_D_1", "box_D_2", "_4", 60},     {"B", "box_C_1", "box_C_2", "_4", 300},
    {"A", "box_B_1", "box_B_2", "_4", 1800},   {"S", "box_A_1", "box_A_2", "_4", 6000},
    {"SS", "box_S_1", "box_S_2", "_5", 7200},  {"W", "box_W_1", "box_W_2", "_5", 7200},
    {"X", "box_X_1", "box_X_2", "_5", 7200},   {"XX", "box_XX_1", "box_XX_2", "_6", 7200},
    {"Y", "box_Y_1", "box_Y_2", "_7", 7200},   {"Q", "box_Y_1", "box_Y_2", "_5", 7200},
    {"D_R", "box_R_1", "box_R_2", "_1", 7200}, {"D_B", "box_DB_1", "box_DB_2", "_2", 7200},
    {"D_G", "box_G_1", "box_G_2", "_3", 7200}, {"D_W", "box_DW_1", "box_DW_2", "_4", 7200},
    {"DDR", "box_R_1", "box_R_2", "_6", 7200}, {"D_E", "box_A_1", "box_A_2", "_7", 7200},
    {"J_E", "box_J_1", "box_J_2", "_1", -1},   {"J_D", "box_J_1", "box_J_2", "_2", -1},
    {"PVP", "box_P_1", "box_P_2", "_1", -1},   {"Christmas", "box_X_1", "box_X_2", "_1", -1},
};

// Grades must match exactly, including case. Null means an unknown grade, which each caller has to
// handle.
const ChestGrade* FindGrade(const std::string& grade) {
    for (const auto& entry : kChestGrades)
        if (grade == entry.grade) return &entry;
    return nullptr;
}

/// A "Count_" value as a number; empty (or not a number) reads as `fallback`.
int CountValue(const std::string& key, int fallback) {
    std::string text = Value(key);
    if (text.rfind("Count_", 0) == 0) text.erase(0, 6);
    return text.empty() ? fallback : csNumberText::ParseInt32Or(text, fallback);
}

// A missing or unreadable cell gives 0, so it adds nothing to the chance worked out in FileChest.
float GameItemFloat(const std::string& key, const char* column) {
    const std::string cell = csGameInfoController::GetInstance()->GetItemXmlInfo("GameItem", key, column);
    return csNumberText::ParseFloat(cell).value_or(0.0f);
}

} // namespace

// Six grades have a fixed key. The others return an empty text, and FileChest then builds the key
// from the map number: grade "X" on map 3 gives "Box_3_5".
std::string csBattleSceneController::CreateBoxKey(const std::string& grade) {
    static const std::pair<const char*, const char*> kKeys[] = {{"C", "Box_1_4"},  {"B", "Box_2_4"},
                                                                {"A", "Box_3_4"},  {"S", "Box_4_4"},
                                                                {"SS", "Box_7_5"}, {"W", "Box_8_5"}};
    for (const auto& [name, key] : kKeys)
        if (grade == name) return key;
    return "";
}

std::vector<std::string> csBattleSceneController::SettingImage(const std::string& grade) {
    const ChestGrade* entry = FindGrade(grade);
    if (!entry) return {};
    // Callers depend on this order: bottom picture, top picture, key ending. An unknown grade
    // gives an empty list, so check the size before indexing.
    return {entry->bottom, entry->top, entry->suffix};
}

std::optional<int> csBattleSceneController::BoxOpenSeconds(const std::string& grade) {
    const ChestGrade* entry = FindGrade(grade);
    if (!entry) return std::nullopt;
    // The -1 of the table becomes 0 seconds, which keeps "opens at once" apart from the empty
    // result for an unknown grade.
    return entry->seconds < 0 ? 0 : entry->seconds;
}

// Stores a won chest in the player's lists and returns the name of the list used. An empty result
// means nothing was stored, either because the grade is unknown or because there is no room.
std::string csBattleSceneController::FileChest(const std::string& grade, int mapNumber,
                                               const std::string& name, bool noWait) {
    const ChestGrade* entry = FindGrade(grade);
    if (!entry) {
        Debug::LogError("A chest of the unknown grade " + grade + " was refused");
        return {};
    }
    auto* lists = csGameInfoController::GetInstance();
    std::string list;
    // The extra storage is filled first, but only once "GetIncentiveState_12" is "Y"; without a
    // stored slot count it has room for one chest.
    if (static_cast<int>(lists->mAddBoxContainer.size()) < CountValue("OpenAddBoxSlotCount", 1) &&
        Value("GetIncentiveState_12") == "Y") {
        list = "AddBox";
    } else {
        const int slots = CountValue("OpenHeroItemButtonSlotCount", 0);
        // Chests and battle items share the slots of the item bar: of 4 slots, 2 chests and 1 item
        // leave room for one more chest, while 2 chests and 2 items leave none.
        const int used = static_cast<int>(lists->mBoxContainer.size()) +
                         csItemInfoManager::GetInstance()->GetItemCount(csItemInfoManager::ItemState_Battle);
        if (used < slots) list = "Box";
    }
    if (list.empty()) return {};

    std::string key = CreateBoxKey(grade);
    if (key.empty()) key = "Box_" + std::to_string(mapNumber) + entry->suffix;
    std::string endTime = std::to_string(entry->seconds);
    if (entry->seconds < 0 || noWait) {
        endTime = "0";
    } else if (const int level =
                   csRecordJson::Low32(csCashItemInfoManager::GetInstance()->GetItemCount("Item_10_Level"));
               level != 0) {
        // Level 1 gives the base chance and each further level adds once: a Value of 10 and a
        // Value_Add of 2 make 14 percent at level 3. A level of 0 skips the draw.
        const float chance = GameItemFloat("Item_10", "Value") +
                             GameItemFloat("Item_10", "Value_Add") * static_cast<float>(level - 1);
        if (eng::Engine::current().random().range(0.0f, 100.0f) <= chance) endTime = "0";
    }
    std::string start = "0";
    std::string state = "Ready";
    // With automatic opening on, the chest starts opening as it is filed. If the server time is
    // not known yet, the start stays "0".
    if (Value("BoxAutoOpenState") == "Y") {
        state = "Ing";
        if (const auto now = csTimerCheckedUtill::GetInstance()->GetTime(); now > 0)
            start = std::to_string(now);
    }
    // Every field is text. "EndTime" is the length of the wait in seconds, not a moment in time;
    // "0" means no wait.
    const csRecord record{{"Key", key},
                          {"Top", entry->top},
                          {"Bottom", entry->bottom},
                          {"StartServerTime", start},
                          {"OpenIngTime", "0"},
                          {"OpenBoxPushIndex", "100"},
                          {"EndTime", endTime},
                          {"OpenState", state},
                          {"Name", name},
                          {"Class", grade}};
    lists->AddItemInfo(list, record, false);
    return list;
}

bool csBattleSceneController::BoxGet(eng::SceneObject* chest, const std::string& grade, int mapNumber,
                                     const std::string& name, bool noWait) {
    // FileChest refuses an unknown grade too, but its empty result looks the same as a lack of
    // room. Checking first keeps the player from being shown the message for that.
    if (!FindGrade(grade)) {
        Debug::LogError("A chest of the unknown grade " + grade + " was refused");
        return false;
    }
    if (FileChest(grade, mapNumber, name, noWait).empty()) {
        ToastText("Text_1_122", 2);
        return false;
    }
    // The field chest plays its animation only after the chest has been stored, so a refused one
    // does not look collected.
    if (chest)
        if (auto* field = chest->getComponent<csChestButtonSetting>())
            if (auto* animator = field->mAnim.get()) animator->setTrigger("Get");
    if (auto* bar = mItemButtonController.get()) bar->RefreshList();
    auto* tabs = mBottomTapController.get();
    // The mark for a new item is needed only while the item tab, number 1, is not open. A bar that
    // does not report its tab returns -1 and gets the mark.
    if (!tabs || tabs->GetSelectIndex() != 1)
        if (auto* mark = mTapItemNewObj.get()) mark->setActive(true);
    return true;
}

// The stage hears of the death first, then the bar is redrawn. OfferReviveAll comes last because
// it reads the battle state of all the heroes.
void csBattleSceneController::HeroDie(eng::SceneObject* hero) {
    if (auto* stage = csStageController::GetInstance()) stage->HeroDie(hero);
    if (auto* heroes = mHeroButtonController.get()) heroes->RefreshList(false);
    OfferReviveAll();
}

void csBattleSceneController::AllHeroRespawn() {
    auto* heroes = mHeroButtonController.get();
    if (!heroes) return;
    const int count = csPlayerInfoManager::GetInstance()->GetHeroCount();
    for (int i = 0; i < count; ++i)
        heroes->AllRespawn(i);
    // Drawn once after all slots have been revived, rather than once for each hero.
    heroes->RefreshList(false);
}

namespace {

const std::vector<eng::Ref<eng::SceneObject>>& StageHeroes() {
    // An empty list that lives as long as the program, so a reference can be returned even without
    // a stage. Otherwise the reference is to the stage's live list.
    static const std::vector<eng::Ref<eng::SceneObject>> kNone;
    auto* stage = csStageController::GetInstance();
    return stage ? stage->mHeroObj : kNone;
}

} // namespace

void csBattleSceneController::HeroSynergyRefresh(const std::string& classKey) {
    // Only a change in "Class_2" leads to an HP refresh of the heroes on the field; other classes
    // need nothing here.
    if (classKey != "Class_2") return;
    for (const auto& ref : StageHeroes())
        if (auto* hero = ref ? ref->getComponent<csHeroBase>() : nullptr) hero->HeroHpItemAdd(false);
}

// Runs when the inventory changes, through the listener set in Init. The item bonuses are renewed
// before the synergy values.
void csBattleSceneController::HeroItemRefresh() {
    ItemValueAdd(StageHeroes());
    if (auto* synergy = csSynergyController::GetInstance()) synergy->RefreshAddValues();
}

void csBattleSceneController::ItemValueAdd(const std::vector<eng::Ref<eng::SceneObject>>& heroes) {
    // A copy: a hero's HP refresh must not see the list change under it.
    const std::vector<eng::Ref<eng::SceneObject>> listed = heroes;
    for (const auto& ref : listed) {
        auto* hero = ref ? ref->getComponent<csHeroBase>() : nullptr;
        if (!hero) continue;
        const std::string type = hero->ClassKey();
        if (type.empty()) {
            // Without a class key the bonus cannot be looked up, so this hero keeps its old one
            // and the loop goes on with the others.
            Debug::LogError("Hero " + hero->mHeroKey + " has no row: its items stay as they were");
            continue;
        }
        // The new bonus is set before the HP and money refreshes, so both run with it in place.
        hero->SetItemBonus(csHeroBattleValues::ItemValueAdd(type, hero->mClass));
        hero->HeroHpItemAdd(false);
        hero->HeroMoneyAdd();
    }
}

void csBattleSceneController::TapCountRefresh(const std::string& tab) {
    if (auto* tabs = mBottomTapController.get()) tabs->RefreshCount(tab);
}

void csBattleSceneController::ShowHeroInfo(int index) {
    if (auto* popups = Popups()) popups->ShowPopup_HeroBook(index, false);
}

void csBattleSceneController::ShowHeroBuyPopup() {
    if (auto* popups = Popups()) popups->ShowPopup_HeroRecruit_New();
}

void csBattleSceneController::ToastText(const std::string& key, float seconds) {
    if (auto* popups = Popups()) popups->ShowToastMessage(LO::String(key), seconds);
}

// Pays the monthly gems if they are due, and otherwise may open the time reward. Init calls it
// before the hero bar and the stage are set up.
void csBattleSceneController::CheckOnRefreshDrovel() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    OnCashChangeEventDelegate();
    if (Value("GetMonthGemState") != "Y") {
        auto* wallet = csCashItemInfoManager::GetInstance();
        const int months = csRecordJson::Low32(wallet->GetItemCount("GemMonthCount"));
        if (months > 0) {
            // The month count and the paid flag are stored before the mail is made, so a repeated
            // call pays nothing more. With 30 left, 29 remain and the mail brings 100 gems.
            wallet->SetItemCount("GemMonthCount", BigAmount(months - 1));
            SetValue("GetMonthGemState", "Y");
            csMailController::CreateLocalMail(LO::String("Text_1_2239"), LO::String("Text_1_2240"), "Gem", "",
                                              "100");
            OnCashChangeEventDelegate();
            std::string left = LO::UILabelString("Text_1_297");
            // The 7 is the length of "[VALUE]", so the number takes the place of the whole marker.
            if (auto at = left.find("[VALUE]"); at != std::string::npos)
                left.replace(at, 7, std::to_string(months - 1));
            if (auto* popups = Popups())
                popups->ShowPopup_DailyDia(LO::UILabelString("Text_1_295"), LO::UILabelString("Text_1_296"),
                                           left, LO::UILabelString("Text_1_298"), "100", "Ui_Icon_Dia", true);
            ToastText("Text_1_701", 2);
            // Leaving here keeps the time reward popup from opening on top of the gem popup.
            return;
        }
        // Nothing is left of the monthly gems, so their state is closed and the count is put to
        // exactly 0.
        SetValue("GemMonthState", "N");
        wallet->SetItemCount("GemMonthCount", BigAmount(0));
    }
    if (Value("QuitRewardState") == "Y")
        if (auto* popups = Popups()) popups->ShowPopup_TimeReward();
}

void csBattleSceneController::ShowOneDayReward() {
    SetValue("OneDayRewardState", "Y");
    const int pay = csRecordJson::Low32(csCashItemInfoManager::GetInstance()->GetItemCount("YearDrovel"));
    // The yearly pay gives two numbers: 36500 makes a `year` of 4, which is 3.65 rounded up, and a
    // `day` of 100, a whole-number division by 365.
    const int year = static_cast<int>(std::ceil(static_cast<float>(pay) * 0.0001f));
    int day = pay / 365;
    float bonus = 0;
    auto* tables = csTableInfoManager::GetInstance();
    for (const csRecord* item :
         csItemInfoManager::GetInstance()->GetItemList(csItemInfoManager::ItemState_Battle)) {
        const std::string key = csRecordJson::Field(*item, "Key");
        // Only this one item type raises the daily pay, and each one held adds its own share.
        if (key != "Item_Type_82") continue;
        auto value = tables->GetTableData(csTableInfoManager::TABLEKEY_Item, key, "Value");
        auto valueAdd = tables->GetTableData(csTableInfoManager::TABLEKEY_Item, key, "ValueAdd");
        const int level = ParseInt(csRecordJson::Field(*item, "Level"));
        float v = static_cast<float>(ParseInt(value ? *value : std::string()));
        // The base value covers level 1 and each further level adds once: Value 5 with ValueAdd 2
        // gives 9 at level 3.
        if (level >= 2) v += static_cast<float>(ParseInt(valueAdd ? *valueAdd : std::string()) * (level - 1));
        bonus += csItemBattleValue::Fraction(v);
    }
    // The extra is rounded up to whole gold: a bonus of 0.25 on 101 is 25.25, counted as 26, and
    // the day pays 127.
    if (bonus > 0) day += static_cast<int>(std::ceil(bonus * static_cast<float>(day)));
    if (auto* popups = Popups()) popups->ShowPopup_GetDayDrovel(day, year);
    // The popup only shows the amount; the gold itself is sent by mail.
    csMailController::CreateLocalMail(LO::String("Text_1_524"), LO::String("Text_1_320"), "Gold", "",
                                      std::to_string(day));
    ToastText("Text_1_701", 2);
    OnCashChangeEventDelegate();
}

// A hero still marked "Battle" in the saved data becomes "Refresh". Other states, such as "Die",
// are kept.
void csBattleSceneController::HeroState() {
    auto* roster = csPlayerInfoManager::GetInstance();
    for (const auto& key : roster->GetSlotHeroListJO())
        if (roster->GetHeroInfo(key, "BattleState") == "Battle")
            roster->SetHeroInfo(key, "BattleState", "Refresh");
    if (auto* heroes = mHeroButtonController.get()) heroes->RefreshList(false);
}

float csBattleSceneController::GetCurrentCameraSize() const {
    return csCamera::FittedSize(engine());
}

void csBattleSceneController::SetUiCamSize() {
    if (auto* camera = mUiCam.get()) camera->orthographicSize = GetCurrentCameraSize();
}

void csBattleSceneController::GetServerTime() {
    auto* clock = csTimerCheckedUtill::GetInstance();
    // Asks the server every 10 seconds until the clock reports an update; from then on no further
    // call is scheduled.
    if (clock->mUpdate) return;
    clock->GetServerTime();
    invoke("GetServerTime", 10);
}

// Gives current / max as a float for numbers of any length by dividing only their leading digits.
// `max` must be above 0.
float csBattleSceneController::GetFloatFromBigintegerBase(const BigAmount& max, const BigAmount& current) {
    const std::string maxDigits = max.ToString();
    const std::string currentDigits = current.ToString();
    const int difference = static_cast<int>(maxDigits.size()) - static_cast<int>(currentDigits.size());
    // Four or more digits fewer means less than a thousandth, which counts as 0.
    if (difference > 3) return 0;
    if (maxDigits.size() < 5)
        return static_cast<float>(current.ToDouble()) / static_cast<float>(max.ToDouble());
    const auto head = [](const std::string& digits, int count) {
        return static_cast<float>(std::stod(digits.substr(0, static_cast<std::size_t>(std::max(count, 1)))));
    };
    // The maximum keeps as many extra digits as it is longer, so both heads have the same scale.
    // For 2345678 of 12345678 the difference is 1 and the result is 23 / 123, about 0.187, where
    // the exact value is 0.190.
    return head(currentDigits, 2) / head(maxDigits, difference + 2);
}

void csBattleSceneController::MovePlayScene() {
    engine().load("SceneBattle");
}

eng::Routine csBattleSceneController::LoadBattleScene() {
    auto loading = engine().loadAsync("SceneBattle");
    // Looks once a frame whether the load has finished, so the game keeps running in the meantime.
    while (!loading->isDone)
        co_await eng::nextFrame();
}

void csBattleSceneController::ButtonActionGoldPlus() {
    auto* popups = Popups();
    if (!popups || !csStageController::GetInstance()) return;
    // Its offer leaves for the town, which would cut the guide's walk short: the guide's own end
    // at the world map's town button is the tutorial's only way out.
    if (Value("TutorialSate") != "Y") return;
    eng::Ref<csBattleSceneController> self(this);
    popups->ShowPopup_Choice(
        [self](bool yes) {
            // The answer may come after this scene has gone, so the reference is tested before the
            // engine is reached through it.
            if (!yes || !self) return;
            // Stored before the load, because this scene is left behind and only the player data
            // carries the wish over to the next one.
            SetValue("ShowItemDevelopState", "Y");
            self->engine().load("SceneHouse");
        },
        LO::UILabelString("Text_1_317"), LO::UILabelString("Text_1_316"), LO::UILabelString("Text_1_61"));
}

void csBattleSceneController::ButtonActionGemPlus() {
    if (auto* popups = Popups()) popups->ShowPopup_Shop(csPopupController::ShopTab_Package, "");
}

void csBattleSceneController::ButtonActionShowShop() {
    ButtonActionGemPlus();
}

void csBattleSceneController::ButtonActionEventPopup() {
    // Without an event hero in the player data there is nothing to show, so the button does
    // nothing.
    if (!Value("EventHeroKey").empty())
        if (auto* popups = Popups()) popups->EventPopupCreate();
}

void csBattleSceneController::ButtonActionShowOptionPopup() {
    if (auto* popups = Popups()) popups->ShowPopup_Menu();
}
void csBattleSceneController::ButtonActionShowQuestPopup() {
    if (auto* popups = Popups()) popups->ShowPopup_QuestBook();
}
void csBattleSceneController::ButtonActionShowItemDevelop() {
    if (auto* popups = Popups()) popups->ShowcsPopup_ItemDevelop();
}
void csBattleSceneController::ButtonActionShowArbeit() {
    if (auto* popups = Popups()) popups->ArbeitPopupCreate();
}
void csBattleSceneController::ButtonActionHouseInventory() {
    if (auto* popups = Popups()) popups->HouseItemPopupCreate();
}
void csBattleSceneController::ButtonActionMailBox() {
    if (auto* popups = Popups()) popups->ShowPopup_Mail();
}
void csBattleSceneController::ButtonActionDungeonEnterPopup() {
    if (auto* popups = Popups()) popups->CreateDungeonPopup();
}
void csBattleSceneController::ButtonActionBlackMarket() {
    if (auto* popups = Popups()) popups->ShowPopup_BlackMarket();
}
void csBattleSceneController::ButtonActionHousePopup() {
    if (auto* popups = Popups()) popups->ShowPopup_HeroHouse();
}

void csBattleSceneController::ButtonActionDungeonPopup() {
    // The dungeon opens once map 6-1 has the state "Y". Until then a short message starting with
    // "6-1" tells the player which map is needed.
    if (Value("Map_6_1_State") == "Y") {
        if (auto* popups = Popups()) popups->ShowPopup_DnSEnter();
        return;
    }
    if (auto* popups = Popups()) popups->ShowToastMessage("6-1 " + LO::String("Text_1_262"), 2);
}

void csBattleSceneController::ButtonActionAddBox() {
    // The same flag lets FileChest put chests into the extra storage, so the popup and the storage
    // become available together.
    if (Value("GetIncentiveState_12") == "Y") {
        if (auto* popups = Popups())
            popups->CreateAddBoxPopup(nullptr); // opened without the item bar, as the town opens it
        return;
    }
    ToastText("Text_1_385", 2);
}

void csBattleSceneController::ButtonActionShowAutoPopup() {
    if (auto* popups = Popups()) popups->ShowPopup_Auto();
}

void csBattleSceneController::MacroPopupCreate() {
    if (auto* popups = Popups()) popups->MacroPopupCreate();
}

void csBattleSceneController::DontClosePopupCreate() {
    if (auto* popups = Popups()) popups->DontClosePoopupCreate();
}

void csBattleSceneController::ButtonActionLeaderBoardOne() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    // The leader board is the ranking the settings open, on its first tab.
    if (auto* popups = Popups()) popups->ShowRankPopup("M");
}

void csBattleSceneController::onApplicationPause(bool paused) {
    // Only going to the background is recorded; coming back changes nothing here.
    if (!paused) return;
    // The moment is kept twice: by the device's clock in this object, which is lost with it, and
    // by the server clock in the player data, which outlasts it.
    mPauseStartTime = engine().device().localNow().epochSeconds();
    SetValue("QuitServerTime", "Time_" + std::to_string(csTimerCheckedUtill::GetInstance()->GetTime()));
}

void csBattleSceneController::onApplicationFocus(bool) {
    // The returned key is not used. The call is made both when the game gains focus and when it
    // loses it.
    csStringUtill::GetUniqueKey();
}
