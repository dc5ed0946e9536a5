/*
 * Runs one slot of the hero bar: it draws the hero bound to it, sends that hero to the field or
 * into the town, and brings it back. The record's BattleState drives the slot; RefreshInfo turns
 * it into views, timers and mBattleState, which says whether the hero can be dragged out. Most
 * actions write the roster or the stored values first and then refresh, because a redraw reads
 * everything back from there. HP passes between the fighting unit, mCurrentHpValue and the stored
 * percent, and waiting heroes heal or revive on timers that end in Ready.
 */
#include "battle/hud/csHeroButtonDragDrop.h"

#include <optional>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "battle/flow/csBattleSceneController.h"
#include "battle/flow/csHeroBattleValues.h"
#include "battle/flow/csHeroPlacement.h"
#include "battle/flow/csStageController.h"
#include "battle/hud/csBottomBarCounts.h"
#include "battle/hud/csDragArrowController.h"
#include "battle/hud/csHeroButtonController.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroBase.h"
#include "battle/units/csSynergyController.h"
#include "core/assets/csBGMManager.h"
#include "core/assets/csGameObjectManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/scene/SceneRoots.h"
#include "core/settings/csStaticGameSetting.h"
#include "core/text/LO.h"
#include "core/text/csConvertToClickerString.h"
#include "core/text/csETCUtill.h"
#include "core/text/csStringUtill.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csRecordJson.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csPlayerInfoManager.h"
#include "state/stores/csReward.h"

namespace {

/// Pointer points at or below this world height are over the bar, not the field.
constexpr float kFieldLowerEdge = -0.2f;
// HeroBattle refuses a sixth hero on the field, and both steps of a slot purchase stop once twelve
// slots are open.
constexpr int kMaxFieldHeroes = 5;
constexpr int kMaxHeroSlots = 12;

std::string Value(const std::string& key) {
    return csPlayerSecure::GetInstance()->GetString(key);
}
void SetValue(const std::string& key, const std::string& value) {
    csPlayerSecure::GetInstance()->SetString(key, value);
}

int CountOf(const std::string& key, int fallback = 0) {
    return csBottomBarCounts::StoredCount(key, fallback);
}

// This helper and the three after it skip an unset or destroyed reference, so a slot laid out
// without some of its widgets still refreshes.
void Show(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (auto* o = object.get()) o->setActive(shown);
}
void Text(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (auto* l = label.get()) l->text = text;
}
void Sprite(const eng::Ref<eng::Image>& image, const std::string& sprite) {
    if (auto* i = image.get()) i->sprite = sprite;
}
void Fill(const eng::Ref<eng::Image>& image, float fill) {
    if (auto* i = image.get()) i->setFillAmount(fill);
}

/// An HP value as the slot shows it: whole numbers plainly, others with their decimals.
std::string HpText(double value) {
    // The 1e15 bound keeps the cast inside the range of long long. 250.0 gives "250", while 12.5
    // takes the stream below.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    // The stream's default precision keeps six significant digits, so 1234.567 is shown as
    // 1234.57.
    std::ostringstream text;
    text << value;
    return text.str();
}

// HpLabel(50, 200) gives "<Size=22>50</Size>/200", with the current value in its own size.
std::string HpLabel(double current, double max) {
    return "<Size=22>" + HpText(current) + "</Size>/" + HpText(max);
}

// Replaces the first match only; a text without the placeholder comes back unchanged.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
    const auto at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

csPopupController* BattlePopups() {
    auto* root = csBattleSceneController::GetBattleSceneController();
    return root ? root->mPopupController.get() : nullptr;
}

/// The stored HP of a hero: "CurrentHp_" key as a percent, with or without the "Hp_" prefix.
std::optional<float> StoredHpPercent(const std::string& heroKey) {
    // "Hp_62.5" and "62.5" both read as 62.5. An empty value gives nullopt, which lets callers
    // tell a hero with no stored HP from one at 0.
    std::string text = Value("CurrentHp_" + heroKey);
    if (text.empty()) return std::nullopt;
    if (text.rfind("Hp_", 0) == 0) text = text.substr(3);
    return csNumberText::ParseFloat(text);
}

// Takes a percent of the maximum, not hit points, so the stored value keeps its meaning when a
// level-up raises the maximum. 150 of 200 is stored as "Hp_75".
void StoreHpPercent(const std::string& heroKey, double percent) {
    std::ostringstream text;
    text << percent;
    SetValue("CurrentHp_" + heroKey, "Hp_" + text.str());
}

/// A stored "Time_" seconds; empty or foreign reads as 0.
int StoredTime(const std::string& key) {
    const std::string text = Value(key);
    if (text.rfind("Time_", 0) != 0) return 0;
    return csNumberText::ParseInt32Or(std::string_view(text).substr(5), 0);
}

} // namespace

// RefreshHp, HpProgressBar and RefreshBattleReady are also the strings given to invoke, isInvoking
// and cancelInvoke in this class, so a change to one of these names has to be made in each of
// those places.
csHeroButtonDragDrop::csHeroButtonDragDrop() {
    bind("RefreshBattleReady", [this] { RefreshBattleReady(); });
    bind("RefreshHp", [this] { RefreshHp(); });
    bind("HpProgressBar", [this] { HpProgressBar(); });
    bind("ButtonActionBattle", [this] { ButtonActionBattle(); });
    bind("ButtonActionHeroLevelUp", [this] { ButtonActionHeroLevelUp(); });
    bind("ButtonActionSlotOpen", [this] { ButtonActionSlotOpen(); });
    bind("ButtonActionShowInfo", [this] { ButtonActionShowInfo(); });
    bind("ButtonActionHeroBuy", [this] { ButtonActionHeroBuy(); });
    bind("ButtonActionHeal", [this] { ButtonActionHeal(); });
    bind("ButtonActionRespawn", [this] { ButtonActionRespawn(); });
    bind("ButtonActionInHouse", [this] { ButtonActionInHouse(); });
    bind("RespawnTime", [this] { RespawnTime(); });
    bind("HeroDie", [this] { HeroDie(); });
}

bool csHeroButtonDragDrop::HasRecord() const {
    return !mHeroKey.empty() && csPlayerInfoManager::GetInstance()->GetHeroInfo(mHeroKey) != nullptr;
}

namespace {
std::string PriceText(const std::optional<int>& price) {
    return price ? std::to_string(*price) : std::string("-");
}
} // namespace

// A missing column reads as an empty string, as does any column while mXml has no row yet; callers
// treat that as no match or as an unreadable number.
std::string csHeroButtonDragDrop::Cell(const char* column) const {
    const std::string* cell = mXml.Find(column);
    return cell ? *cell : std::string();
}

// The slot's own battle root comes first, then its town, and last the battle root of the running
// scene, so the result can still be null.
csPopupController* csHeroButtonDragDrop::Popups() const {
    if (auto* root = mBattleController.get()) return root->mPopupController.get();
    if (auto* town = mHouseController.get()) return town->TownPopups();
    return BattlePopups();
}

void csHeroButtonDragDrop::Toast(const std::string& key) const {
    if (auto* popups = Popups()) popups->ShowToastMessage(LO::String(key), 2);
}

// BindIndex calls this on each bind, so a timer started for the slot's former hero does not go on
// counting for the next one. RefreshInfo starts again whatever the new hero's state needs.
void csHeroButtonDragDrop::InvokeReset() {
    cancelInvoke("RefreshHp");
    cancelInvoke("HpProgressBar");
    cancelInvoke("RefreshBattleReady");
}

// In the town this only sets flags and clears none. In a battle the wanted mark wins over the
// dragon mark, and with neither set both flags keep their values. SetIndex follows this call in
// the bar's refresh, so RefreshInfo already sees the result.
void csHeroButtonDragDrop::RefreshState() {
    const bool town = links::SceneRoots::HouseRoot() != nullptr;
    const bool wanted = Value("WantedState") == "Y";
    if (town) {
        if (wanted)
            mIsWatedState = true;
        else
            mHouseState = true;
    } else if (wanted) {
        mHouseState = false;
        mIsWatedState = true;
    } else if (Value("DragonState") == "Y") {
        mHouseState = false;
        mIsWatedState = false;
    }
}

// The respawn time is drawn straight after the bind, so a dead hero's slot shows its countdown
// without waiting for the next clock tick.
void csHeroButtonDragDrop::SetIndex(int index, const std::vector<std::string>& keys,
                                    const std::vector<eng::Ref<eng::SceneObject>>& fieldHeroes, bool add) {
    BindIndex(index, keys, fieldHeroes, add);
    RefreshRespawnTime();
}

void csHeroButtonDragDrop::BindIndex(int index, const std::vector<std::string>& keys,
                                     const std::vector<eng::Ref<eng::SceneObject>>& fieldHeroes, bool add) {
    InvokeReset();
    // mListIndex is the slot's place in the bar and is set on each bind; mIndex below changes only
    // when a hero with a record is bound.
    mListIndex = index;
    // With add the unit is let go even if it is unchanged, and the search below then subscribes
    // afresh.
    if (add) UnbindUnit();
    if (index < static_cast<int>(keys.size())) {
        mHeroKey = keys[static_cast<std::size_t>(index)];
        gameObject()->setActive(true);
        if (!HasRecord()) return;
        mIndex = index;
        if (csPlayerInfoManager::GetInstance()->GetHeroInfo(mHeroKey, "BattleState") == "Battle") {
            // The unit on the field is matched by hero key. Its mIndex is written again because
            // the hero may have moved to another slot since it was placed.
            for (const auto& object : fieldHeroes) {
                auto* hero = object.get() ? object->getComponent<csHeroBase>() : nullptr;
                if (!hero || hero->mHeroKey != mHeroKey) continue;
                BindUnit(hero);
                hero->mIndex = index;
            }
        }
        RefreshInfo();
        return;
    }
    // Past the roster's end the slot is empty, on sale or hidden. With 2 heroes and 4 open slots,
    // slots 2 and 3 are marked "Y" and shown empty, slot 4 shows the price, and slots from 5 on
    // are hidden unless they carry a "Y" of their own.
    const int open = CountOf("OpenHeroButtonSlotCount");
    const std::string key = "OpenHeroButtonSlot_" + std::to_string(index);
    std::string mark = Value(key);
    if (mark.empty() || mark == "N") {
        if (index > open) {
            gameObject()->setActive(false);
            return;
        }
        if (index == open) {
            gameObject()->setActive(true);
            SlotOpen();
            return;
        }
        // A slot below the open count without a mark gets its "Y" here, so from the next bind on
        // the mark alone decides.
        SetValue(key, "Y");
        mark = "Y";
    }
    gameObject()->setActive(true);
    if (mark == "Y") EmptySlot();
}

void csHeroButtonDragDrop::EmptySlot() {
    Show(mInfoObj, false);
    Show(mDieObj, false);
    Show(mCloseObj, false);
    Show(mEmptyObj, true);
    // With mBattleState false a press on the slot starts no drag, since the pointer listener
    // checks it.
    mDragState = false;
    mBattleState = false;
}

void csHeroButtonDragDrop::SlotOpen() {
    Show(mInfoObj, false);
    Show(mDieObj, false);
    Show(mEmptyObj, false);
    Show(mCloseObj, true);
    mDragState = false;
    mBattleState = false;
    // The price depends on how many slots are open already, the same count SlotPurchase uses when
    // it charges.
    Text(mPriceLabel, std::to_string(SlotPrice(CountOf("OpenHeroButtonSlotCount"))) + " G");
}

// The table's maximum plus the bonus levels counted in the wallet for the hero's class. A MaxLevel
// of 50 with a bonus item count of 10 gives 60; an unreadable MaxLevel counts as 0.
int csHeroButtonDragDrop::LevelCap() const {
    const int plus = csRecordJson::Low32(
        csCashItemInfoManager::GetInstance()->GetItemCount("Class_" + Cell("Class") + "_MaxLevelPlus"));
    return csNumberText::ParseInt32Or(Cell("MaxLevel"), 0) + plus;
}

std::optional<int> csHeroButtonDragDrop::LevelUpPrice() const {
    // A hero row without a readable price or currency is a data fault: it levels for nothing
    // if read as 0, so the level-up is refused instead.
    const int price = csNumberText::ParseInt32Or(Cell("UpgradePrice"), -1);
    const std::string type = Cell("LevelUpType");
    // The fallback of -1 marks an unreadable price, so a real price of 0 still passes this test.
    if (price < 0 || (type != "Gold" && type != "Honor" && type != "Gem" && type != "RainBow")) {
        Debug::LogError("Hero " + mHeroKey + " has no level-up price (UpgradePrice, LevelUpType)");
        return std::nullopt;
    }
    return LevelUpPriceOf(
        price, csRecordJson::ParseInt(csPlayerInfoManager::GetInstance()->GetHeroInfo(mHeroKey, "Level")));
}

// Each level above the first adds a tenth of the base price, and the sum of these is rounded up. A
// base of 25 at level 4 adds ceil(7.5) = 8 and costs 33; level 1 costs the plain 25.
int csHeroButtonDragDrop::LevelUpPriceOf(int price, int level) {
    if (level <= 1) return price;
    return price +
           static_cast<int>(std::ceil(static_cast<float>(level - 1) * 0.1f * static_cast<float>(price)));
}

void csHeroButtonDragDrop::RefreshInfo() {
    auto* roster = csPlayerInfoManager::GetInstance();
    const csRecord* record = mHeroKey.empty() ? nullptr : roster->GetHeroInfo(mHeroKey);
    // Without a record the slot keeps what it showed before. Past this point the four views are
    // hidden, and the branch for the record's state shows the right one again.
    if (!record) return;
    Show(mInfoObj, false);
    Show(mDieObj, false);
    Show(mEmptyObj, false);
    Show(mCloseObj, false);
    const csTableRow* row =
        csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, mHeroKey);
    mXml = row ? *row : csTableRow{};
    mHeroName = LO::String(Cell("Name"));

    // The attack type picks the template HeroBattle places. Setting it on each refresh also undoes
    // the switch to a wanted template.
    const std::string attackType = Cell("AttackType");
    if (attackType == "Short" || attackType == "Sturn" || attackType == "Spear")
        mHeroObjName = "Character_Base";
    else if (attackType == "Gold")
        mHeroObjName = "CharacterGold_Base";
    else
        mHeroObjName = "CharacterArrow_Base";
    Text(mInfoNameLabel, mHeroName);

    static const std::pair<const char*, const char*> kClassIcons[] = {
        {"Class_1", "Synergy_Miner"},  {"Class_2", "Synergy_Devil"},    {"Class_3", "Synergy_Wizard"},
        {"Class_4", "Synergy_Knight"}, {"Class_5", "Synergy_Assassin"}, {"Class_6", "Synergy_Ranger"}};
    // A Type outside these six matches nothing, and both icons keep the sprite they had.
    for (const auto& [type, icon] : kClassIcons) {
        if (Cell("Type") != type) continue;
        Sprite(mCharacterTypeSprite, icon);
        Sprite(mCharacterTypeSprite_Die, icon);
    }
    const std::string levelUpType = Cell("LevelUpType");
    if (levelUpType == "Gold") Sprite(mLevelUpTypeSprite, "small_coin");
    if (levelUpType == "Honor") Sprite(mLevelUpTypeSprite, "Ui_Icon_Badge_Noline");

    const int cap = LevelCap();
    const std::string level = csRecordJson::Field(*record, "Level");
    Text(mInfoLevelLabel, "<Color=#FFD352>" + level + "</Color><Size=13>/" + std::to_string(cap) + "</Size>");
    const auto shown = csHeroBattleValues::ShownValues(*record, mXml);
    Text(mInfoAttLabel, csConvertToClickerString::DoubleToStringNumber(shown.mAttack));

    const double max = shown.mHp;
    double current = max;
    // A nonzero mCurrentHpValue is a ratio still to be stored, left by the fighting unit. With 0.5
    // and a maximum of 200, current becomes 100 and "Hp_50" is stored. It is then cleared, so
    // later refreshes read the stored percent; 0 means nothing is waiting.
    if (mCurrentHpValue != 0) {
        current = std::ceil(mCurrentHpValue * static_cast<float>(max));
        StoreHpPercent(mHeroKey, max > 0 ? current / max * 100 : 100);
        mCurrentHpValue = 0;
    } else if (auto percent = StoredHpPercent(mHeroKey)) {
        current = max * *percent / 100;
        // A stored percent above 100 is cut to the maximum and written back, so the excess does
        // not return on the next refresh.
        if (current > max) {
            current = max;
            StoreHpPercent(mHeroKey, 100);
        }
    } else {
        StoreHpPercent(mHeroKey, 100);
    }
    double shownCurrent = current, shownMax = max;
    // A bound unit's own numbers go on the label and the bar. The values above come from the
    // record and may differ from what the unit has in the fight.
    if (auto* hero = mHeroBase.get()) {
        shownCurrent = hero->mCurrHp;
        shownMax = hero->mMaxHp;
    }
    Text(mInfoHpLabel, HpLabel(shownCurrent, shownMax));
    const float ratio = shownMax > 0 ? static_cast<float>(shownCurrent / shownMax) : 0.0f;
    Fill(mInfoHpProgressbar, ratio);
    // RefreshHp measures its next step from this ratio, so the bar starts to grow from the fill
    // just drawn.
    mHpPrgressAgoValue = ratio;

    const bool town = links::SceneRoots::HouseRoot() != nullptr;
    Show(mHouseButton, town);
    Show(mLevelUpButton, !town);
    if (!town && !mHouseState)
        Text(mInfoLevelUpLabel,
             csRecordJson::ParseInt(level) >= cap ? std::string("Max") : PriceText(LevelUpPrice()));

    auto underLabel = [this](bool shown) {
        if (auto* label = mUnderStateLabel.get()) label->gameObject()->setActive(shown);
    };
    underLabel(false);
    Show(mBattleCover, false);
    Show(mRefreshCover, false);
    Sprite(mInfoCharacterSprite, Cell("SlotIcon"));
    Show(mHealButtonObj, false);

    const std::string state = csRecordJson::Field(*record, "BattleState");
    // Ready is the state that sets mBattleState, the condition for dragging the slot out or
    // sending its hero by button. A ready hero counts as healed, so a lower stored percent is
    // raised to 100.
    if (state == "Ready") {
        Show(mInfoObj, true);
        Text(mStateLabel, LO::UILabelString(mHouseState ? "Text_1_231" : "Text_1_4"));
        mBattleState = true;
        if (current < max) StoreHpPercent(mHeroKey, 100);
    } else if (state == "Refresh") {
        // A zero mMaxHp tells RefreshHp to work out the maximum again and to credit the time that
        // passed since the last stored tick.
        mMaxHp = 0;
        Show(mHealButtonObj, true);
        Show(mInfoObj, true);
        Show(mRefreshCover, true);
        Text(mStateLabel, LO::UILabelString("Text_1_126"));
        Text(mUnderStateLabel, LO::UILabelString("Text_1_126"));
        underLabel(true);
        mBattleState = false;
        // A redraw while the hero heals must not queue a second tick, or it would heal twice a
        // second.
        if (!isInvoking("RefreshHp")) {
            invoke("RefreshHp", 1);
            invoke("HpProgressBar", 1);
        }
    } else if (state == "Die") {
        // No timer starts here: RefreshRespawnTime writes the countdown, on the clock's ticks and
        // after each SetIndex.
        Show(mDieObj, true);
        Text(mNameLabel, mHeroName);
        Text(mDieClassLabel, csETCUtill::ConverterClass(Cell("Class")));
        mBattleState = false;
    } else if (state == "Battle") {
        Text(mStateLabel, LO::UILabelString("Text_1_357"));
        Show(mInfoObj, true);
        Show(mBattleCover, true);
        Text(mUnderStateLabel, LO::UILabelString("Text_1_124"));
        underLabel(true);
        mBattleState = false;
    } else if (state == "BattleReady") {
        // The seconds left are kept in the slot and not in the record. A BattleReady hero whose
        // slot has no count would wait for ever, so it becomes Ready and is drawn again through
        // that branch.
        if (mBattleReadyTime == 0) {
            roster->SetHeroInfo(mHeroKey, "BattleState", "Ready");
            RefreshInfo();
            return;
        }
        Show(mInfoObj, true);
        Show(mRefreshCover, true);
        Text(mUnderStateLabel, std::to_string(mBattleReadyTime) + LO::UILabelString("Text_1_349"));
        underLabel(true);
        mBattleState = false;
        // A redraw during the wait (a level-up) must not make the count run twice as fast.
        if (!isInvoking("RefreshBattleReady")) invoke("RefreshBattleReady", 1);
    }
}

// Binding the same unit twice keeps the one subscription. A different unit first releases the old
// one, so a slot hears a single unit at a time. The listener goes through a Ref, so a unit that
// outlives the slot calls nothing.
void csHeroButtonDragDrop::BindUnit(csHeroBase* hero) {
    if (mHeroBase.get() == hero && mHpToken != 0) return;
    UnbindUnit();
    mHeroBase = hero;
    eng::Ref<csHeroButtonDragDrop> self(this);
    mHpToken = hero->OnChangeCurrentHP.add([self](double current, double max, float ratio) {
        if (auto* slot = self.get()) slot->ShowUnitHp(current, max, ratio);
    });
}

void csHeroButtonDragDrop::UnbindUnit() {
    if (auto* hero = mHeroBase.get(); hero && mHpToken != 0) hero->OnChangeCurrentHP.remove(mHpToken);
    // Token 0 stands for no subscription, which BindUnit checks before it decides that there is
    // nothing to do.
    mHpToken = 0;
    mHeroBase = nullptr;
}

void csHeroButtonDragDrop::ShowUnitHp(double current, double max, float ratio) {
    Text(mInfoHpLabel, HpLabel(current, max));
    Fill(mInfoHpProgressbar, ratio);
    // Kept for the next RefreshInfo, which stores it as the hero's percent; until then a hit
    // changes only the label and the bar.
    mCurrentHpValue = ratio;
}

// Counts the wait after a recall at full health. From 3 the label shows 2 and then 1, a second
// apart, and the third call makes the hero Ready and redraws the slot.
void csHeroButtonDragDrop::RefreshBattleReady() {
    --mBattleReadyTime;
    Text(mUnderStateLabel, std::to_string(mBattleReadyTime) + LO::UILabelString("Text_1_349"));
    if (mBattleReadyTime > 0) {
        invoke("RefreshBattleReady", 1);
        return;
    }
    mBattleReadyTime = 0;
    if (HasRecord()) csPlayerInfoManager::GetInstance()->SetHeroInfo(mHeroKey, "BattleState", "Ready");
    RefreshInfo();
}

void csHeroButtonDragDrop::SaveHeroRecentHP(double percent) {
    StoreHpPercent(mHeroKey, percent);
}

// One second of healing for a hero in the Refresh state. It adds to the stored percent, saves the
// result and calls itself again until the hero is full, when the hero becomes Ready.
void csHeroButtonDragDrop::RefreshHp() {
    if (!HasRecord()) return;
    const float percent = StoredHpPercent(mHeroKey).value_or(100.0f);
    const int now = csTimerCheckedUtill::GetInstance()->GetTime();
    int away = 0;
    // This runs on the first tick after RefreshInfo cleared mMaxHp. A gap of more than five
    // seconds since the stored time counts as time away: last 1000 and now 1060 give 60, while
    // last 1057 gives 0.
    if (mMaxHp == 0) {
        const csRecord* record = csPlayerInfoManager::GetInstance()->GetHeroInfo(mHeroKey);
        mMaxHp = csHeroBattleValues::ShownValues(*record, mXml).mHp;
        const int last = StoredTime("HpRefreshTime_" + mHeroKey);
        if (last > 0 && last + 5 < now) away = now - last;
    }
    double amount = mRefresHp;
    const int level =
        csRecordJson::Low32(csCashItemInfoManager::GetInstance()->GetItemCount("Item_02_Level"));
    if (level > 0) {
        const int value = csNumberText::ParseInt32Or(
            csGameInfoController::GetInstance()->GetItemXmlInfo("GameItem", "Item_02", "Value"), 0);
        // This comes to value times level: a value of 5 at level 3 adds 5 + 5 * 2 = 15 to the
        // basic amount.
        amount += value + value * (level - 1);
    }
    // The time away is paid on top of this tick and the sum stops at the maximum. With a maximum
    // of 200 at 50 percent, an amount of 2 and 10 seconds away, it is 2 + 20 + 100 = 122.
    const double hp = std::min(mMaxHp, (away > 0 ? amount + away * amount : amount) + mMaxHp * percent / 100);
    Text(mInfoHpLabel, HpLabel(hp, mMaxHp));
    const float ratio = mMaxHp > 0 ? static_cast<float>(hp / mMaxHp) : 1.0f;
    // The growth of this tick, which HpProgressBar spreads over the following second. It has to be
    // taken before the old ratio is overwritten.
    mHpProgressValue = ratio - mHpPrgressAgoValue;
    mHpPrgressAgoValue = ratio;
    SaveHeroRecentHP(mMaxHp > 0 ? hp / mMaxHp * 100 : 100);
    // Written on each tick, so that after a break the next first tick can tell how long the hero
    // was away.
    SetValue("HpRefreshTime_" + mHeroKey, "Time_" + std::to_string(now));
    if (hp < mMaxHp) {
        invoke("RefreshHp", 1);
        return;
    }
    // Time_0 ends the record of healing: the next time the hero heals, last is 0 and no time away
    // is credited.
    SetValue("HpRefreshTime_" + mHeroKey, "Time_0");
    csPlayerInfoManager::GetInstance()->SetHeroInfo(mHeroKey, "BattleState", "Ready");
    RefreshInfo();
}

// Moves the bar by a tenth of the last step each tenth of a second, so ten calls cover one
// RefreshHp tick. A step of 0.05 moves it by 0.005 a call. It stops once the bar is full, and
// RefreshInfo starts it again with the next healing.
void csHeroButtonDragDrop::HpProgressBar() {
    auto* bar = mInfoHpProgressbar.get();
    if (!bar || bar->fillAmount() >= 1) return;
    bar->setFillAmount(bar->fillAmount() + mHpProgressValue * 0.1f);
    invoke("HpProgressBar", 0.1f);
}

// Runs on the clock's ticks and after each bind. For a hero that is not dead it does nothing, so
// living heroes' labels are left alone.
void csHeroButtonDragDrop::RefreshRespawnTime() {
    if (mHeroKey.empty() || GetCharacterState() != "Die") return;
    const int rest =
        csRecordJson::Low32(csZavikTimeSyncManager::GetInstance()->GetRestTime("Respawn_" + mHeroKey));
    if (rest <= 0) {
        Text(mTimeLabel, "00:00");
        Fill(mTimeSlider, 0);
        SetValue("CurrentHp_" + mHeroKey, "Hp_100");
        SetValue("DieTimeIng_" + mHeroKey, "Time_0");
        // Ready has to be stored before the bar refresh: that refresh binds this slot again and
        // comes back here, and only the changed state stops it from going round again.
        csPlayerInfoManager::GetInstance()->SetHeroInfo(mHeroKey, "BattleState", "Ready");
        RefreshBar(false);
        return;
    }
    Text(mTimeLabel, csStringUtill::GetChangeToTimeString(rest));
    const int lead =
        csRecordJson::ParseInt(csPlayerInfoManager::GetInstance()->GetHeroInfo(mHeroKey, "RespawnLeadTime"));
    // The slider shows the share still to wait: 30 left of a lead time of 120 fills a quarter.
    // Without a lead time it stays as it was, which also avoids a division by zero.
    if (lead > 0) Fill(mTimeSlider, static_cast<float>(rest) / static_cast<float>(lead));
}

// Changes the slot's view and drag flag only; the record's BattleState is not written here.
void csHeroButtonDragDrop::HeroDie() {
    Show(mInfoObj, false);
    Show(mDieObj, true);
    mDragState = false;
    Text(mStateLabel, LO::UILabelString("Text_1_126"));
}

// A countdown that advances by one with each call and keeps its count in the stored values, apart
// from the clock's respawn entry. With 40 counted and a length of 60, this call stores 41 and
// shows 19 left. A length of 0 ends the wait on the first call.
void csHeroButtonDragDrop::RespawnTime() {
    if (!HasRecord()) return;
    const int counted = StoredTime("DieTimeIng_" + mHeroKey) + 1;
    SetValue("DieTimeIng_" + mHeroKey, "Time_" + std::to_string(counted));
    auto* roster = csPlayerInfoManager::GetInstance();
    const int length = csRecordJson::ParseInt(roster->GetHeroInfo(mHeroKey, "CurrentDieTime"));
    const int rest = length - counted;
    if (rest > 0) {
        Text(mTimeLabel, csStringUtill::GetChangeToTimeString(rest));
        Fill(mTimeSlider, static_cast<float>(rest) / static_cast<float>(length));
        return;
    }
    StoreHpPercent(mHeroKey, 100);
    SetValue("DieTimeIng_" + mHeroKey, "Time_0");
    roster->SetHeroInfo(mHeroKey, "BattleState", "Ready");
    roster->SetHeroInfo(mHeroKey, "DieServerTime", "0");
    RefreshBar(true);
}

void csHeroButtonDragDrop::RespawnTimerDone(const std::string& key) {
    // The clock reports each finished key, so the slot answers only to its own hero's. The refresh
    // leads through SetIndex to RefreshRespawnTime, and there the hero becomes Ready.
    if (!mHeroKey.empty() && key == "Respawn_" + mHeroKey) RefreshBar(false);
}

void csHeroButtonDragDrop::onEnable() {
    csEventReceiver::onEnable();
    auto* clock = csZavikTimeSyncManager::GetInstance();
    clock->AddTimeTableDelegator(
        {this, "RespawnTimerDone", [this](const std::string& key) { RespawnTimerDone(key); }});
    clock->AddFlowTimeDelegator({this, "RefreshRespawnTime", [this] { RefreshRespawnTime(); }});
}

void csHeroButtonDragDrop::onDisable() {
    if (auto* clock = csZavikTimeSyncManager::GetInstance()) {
        // The removals carry no callback, so the owner and the name are what ties them to the
        // entries made in onEnable; both have to stay the same in the two places.
        clock->RemoveTimeTableDelegator({this, "RespawnTimerDone", {}});
        clock->RemoveFlowTimeDelegator({this, "RefreshRespawnTime", {}});
    }
    csEventReceiver::onDisable();
}

eng::Vec3 csHeroButtonDragDrop::WorldPoint(eng::Vec2 screen) const {
    auto* camera = eng::Camera::main(engine());
    // Without a camera the point lies exactly on the edge, which OnDrag and OnPress count as over
    // the bar, so no hero is placed.
    if (!camera) return {0, kFieldLowerEdge, 0};
    return camera->screenToWorldPoint({screen.x, screen.y, 0});
}

void csHeroButtonDragDrop::HideDrag() {
    Show(mBlackPanel, false);
    Show(mCharacterDrag, false);
}

void csHeroButtonDragDrop::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    // SlotPurchase runs from here once the dialog opened by ButtonActionSlotOpen is answered with
    // yes.
    if (tag == "ButtonActionYes") SlotPurchase();
}

void csHeroButtonDragDrop::Listener(const std::string& tag, const eng::PointerEventData&) {
    if (tag != "OnPointerDown") return;
    // In the town a press only redraws the bar. In a battle it makes this slot the bar's current
    // dragging item, and the bar's update then calls OnDrag and OnPress.
    if (links::SceneRoots::HouseRoot()) {
        RefreshBar(true);
        return;
    }
    if (!mBattleState) return;
    if (auto* bar = mHeroButtonController.get()) bar->SetCurrentDragingItem(this);
}

// Over the field the hero's icon follows the finger on the z = 0 plane and the dark panel shows.
// Back over the bar both are hidden, so the drag can still be called off.
void csHeroButtonDragDrop::OnDrag(eng::Vec2 screen) {
    if (!mBattleState) return;
    const eng::Vec3 point = WorldPoint(screen);
    if (point.y > kFieldLowerEdge) {
        if (auto* drag = mCharacterDrag.get()) {
            if (!drag->activeSelf()) drag->setActive(true);
            drag->setPosition({point.x, point.y, 0});
            if (auto* image = drag->getComponent<eng::Image>()) image->sprite = Cell("Icon");
        }
        Show(mBlackPanel, true);
        mDragState = true;
    } else {
        HideDrag();
        mDragState = false;
    }
}

void csHeroButtonDragDrop::OnPress(bool down) {
    if (down) return;
    const eng::Vec3 point = WorldPoint(engine().input().mousePosition());
    // A release over the bar cancels, which also covers a simple tap on the slot.
    if (point.y <= kFieldLowerEdge) {
        HideDrag();
        return;
    }
    if (mHouseState) {
        mDragState = false;
        mBattleState = false;
        HideDrag();
        ButtonActionInHouse();
        return;
    }
    if (!mIsWatedState) {
        // The height of the release only decides between bar and field; the hero is placed by its
        // x alone.
        if (mBattleController.get()) HeroBattle(point.x, false);
        return;
    }
    if (WantedHeroSelectState()) {
        // The template is switched after the check and before HeroBattle, which places whatever
        // mHeroObjName holds at that moment.
        SwitchToWantedTemplates();
        HeroBattle(point.x, false);
        return;
    }
    HideDrag();
    if (mBattleController.get()) Toast("Text_1_562");
}

// True lets the hero go out, and the callers refuse on false. A WantedKey that is not listed
// leaves the word empty, and then a hero with any Type passes.
bool csHeroButtonDragDrop::WantedHeroSelectState() const {
    static const std::pair<const char*, const char*> kWords[] = {{"Hero_78", "공격형"},
                                                                 {"Hero_81", "방어형"},
                                                                 {"Hero_80", "만능형"},
                                                                 {"Hero_77", "회복형"},
                                                                 {"Hero_79", "부자형"}};
    const std::string wanted = Value("WantedKey");
    std::string word;
    for (const auto& [key, type] : kWords)
        if (wanted == key) word = type;
    return word != Cell("Type");
}

void csHeroButtonDragDrop::SwitchToWantedTemplates() {
    // A name already switched matches neither test, so a second call changes nothing.
    // CharacterGold_Base has no wanted form here and stays.
    if (mHeroObjName == "Character_Base")
        mHeroObjName = "WantedCharacter_Base";
    else if (mHeroObjName == "CharacterArrow_Base")
        mHeroObjName = "WantedCharacterArrow_Base";
}

void csHeroButtonDragDrop::ButtonActionBattle() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    if (mBattleState) {
        if (mIsWatedState) {
            if (!WantedHeroSelectState()) {
                Toast("Text_1_562");
                return;
            }
            SwitchToWantedTemplates();
        }
        // A tap gives no point on the field, so the hero is placed at x = 0.
        HeroBattle(0, false);
        return;
    }
    // When the slot is not ready the same button calls the hero back. Either HP above zero or the
    // alive state is enough, so a dead unit is not recalled.
    auto* hero = mHeroBase.get();
    if (hero && (hero->mCurrHp > 0 || hero->mCurrentAliveState == csCharacterBase::AliveState_Alive))
        InBottomSlot(*hero);
}

std::string csHeroButtonDragDrop::HeroValueSetting(csHeroBase& hero) {
    return csHeroPlacement::SetValues(hero, mHeroKey, mIndex);
}

void csHeroButtonDragDrop::HeroBattle(float x, bool dragon) {
    const int onField = CountOf("BattleHeroCount");
    auto* stage = csStageController::GetInstance();
    // The stage is asked first, so a hero already fighting is not placed a second time.
    if (mBattleController.get() && stage && stage->IsHeroBattleState(mHeroKey)) return;
    if (onField >= kMaxFieldHeroes) {
        Toast("Text_1_125");
        HideDrag();
        return;
    }
    // Both flags drop before the placing, so the slot offers nothing to drag while it runs; the
    // failure branch below puts mBattleState back.
    mDragState = false;
    mBattleState = false;
    if (auto* synergy = csSynergyController::GetInstance()) synergy->AddHero(Cell("Type"));
    Text(mStateLabel, LO::UILabelString("Text_1_124"));

    // The unit is bound in the callback, while Place is still at work, and not from the returned
    // pointer. Only a slot that belongs to a battle controller has its unit listed on the stage.
    auto* hero = csHeroPlacement::Place({.mTemplate = mHeroObjName,
                                         .mHeroKey = mHeroKey,
                                         .mX = x,
                                         .mSlotIndex = mIndex,
                                         .mHpBarPanel = mHeroHpbarPanel.get(),
                                         .mHideGold = dragon,
                                         .mListOnStage = mBattleController.get() != nullptr,
                                         .mOnCreated = [this](csHeroBase& unit) { BindUnit(&unit); }});
    HideDrag();
    if (!hero) {
        // A template without its unit places nothing; the slot stays ready.
        if (auto* synergy = csSynergyController::GetInstance()) synergy->SubHero(Cell("Type"));
        mBattleState = true;
        return;
    }
    Text(mInfoHpLabel, HpLabel(hero->mCurrHp, hero->mMaxHp));
    // A ratio of 1 makes the RefreshInfo below store 100 percent for the hero that has just gone
    // out.
    mCurrentHpValue = 1;
    Fill(mInfoHpProgressbar, 1);
    RefreshBar(true);
}

// Takes a unit off the field and sets its hero to rest: the count and the record change first,
// then the slot gets the last HP, and the unit is destroyed near the end.
void csHeroButtonDragDrop::InBottomSlot(csHeroBase& hero) {
    const bool tower = Value("MapState_6") == "Battle";
    // While either of these maps is in battle the hero stays out, and the toast names which one
    // with the text put in place of [VALUE].
    if (tower || Value("MapState_7") == "Battle") {
        const std::string text =
            Replace(LO::String("Text_1_380"), "[VALUE]", LO::String(tower ? "Text_1_381" : "Text_1_382"));
        if (auto* popups = BattlePopups()) popups->ShowToastMessage(text, 2);
        return;
    }
    auto& values = *csPlayerSecure::GetInstance();
    // The count is kept at zero or above, so a count that is already 0 cannot turn negative and
    // let extra heroes onto the field.
    values.SetString("BattleHeroCount",
                     "Count_" + std::to_string(std::max(0, CountOf("BattleHeroCount") - 1)));
    auto* roster = csPlayerInfoManager::GetInstance();
    // The slot is found through its bound unit, so this has to happen before the unit is
    // destroyed. It can be null, and each use below checks for that.
    auto* slot = csHeroButtonController::SlotOf(hero);
    // A hurt hero goes to Refresh and heals by the second, while an unhurt one waits three seconds
    // as BattleReady.
    if (hero.mCurrHp < hero.mMaxHp) {
        roster->SetHeroInfo(hero.mHeroKey, "BattleState", "Refresh");
    } else {
        roster->SetHeroInfo(hero.mHeroKey, "BattleState", "BattleReady");
        if (slot) slot->mBattleReadyTime = 3;
    }
    // The recalled hero's HP goes to the slot as a ratio: 50 of 200 is 0.25, and a maximum of 0
    // gives 0 instead of a division by zero.
    if (slot) slot->SetCurrentHp(hero.mMaxHp > 0 ? static_cast<float>(hero.mCurrHp / hero.mMaxHp) : 0.0f);
    hero.HeroOutSetting(false);
    auto* object = hero.gameObject();
    // The class key is copied now because the synergy is reduced after the unit has been handed to
    // destroy.
    const std::string type = hero.ClassKey();
    if (auto* root = csBattleSceneController::GetBattleSceneController()) root->HeroDie(object);
    object->engine().destroy(object);
    if (auto* synergy = csSynergyController::GetInstance()) synergy->SubHero(type);
}

void csHeroButtonDragDrop::RefreshBar(bool add) {
    if (auto* bar = mHeroButtonController.get()) bar->RefreshList(add);
}

// The checks here only decide whether to ask the player; nothing is paid or stored before the
// answer.
void csHeroButtonDragDrop::ButtonActionSlotOpen() {
    const BigAmount gold =
        csCashItemInfoManager::GetInstance()->GetItemCount_Cash(links::CashWallet::CashStateType_GOLD);
    const int open = CountOf("OpenHeroButtonSlotCount");
    csBGMManager::PlayEffect("Sound_0_01_button1");
    if (open >= kMaxHeroSlots) {
        Toast("Text_1_123");
        return;
    }
    if (gold < BigAmount(SlotPrice(open))) {
        Toast("Text_1_121");
        return;
    }
    auto* popups = Popups();
    if (!popups) return;
    // The dialog may outlast the slot, so its answer goes through a Ref and is dropped if the slot
    // is gone.
    eng::Ref<csHeroButtonDragDrop> self(this);
    popups->ShowPopup_Choice(
        [self](bool yes) {
            if (auto* slot = self.get(); slot && yes) slot->Listener("ButtonActionYes");
        },
        LO::UILabelString("Text_1_111"), LO::String("Text_1_60"), LO::String("Text_1_61"));
}

void csHeroButtonDragDrop::SlotPurchase() {
    const int open = CountOf("OpenHeroButtonSlotCount");
    if (open >= kMaxHeroSlots) {
        Toast("Text_1_123");
        return;
    }
    // The gold may have gone while the dialog was open: it is checked again on yes.
    auto* wallet = csCashItemInfoManager::GetInstance();
    const BigAmount price(SlotPrice(open));
    if (wallet->GetItemCount_Cash(links::CashWallet::CashStateType_GOLD) < price) {
        Toast("Text_1_121");
        return;
    }
    csReward::Of(links::CashWallet::CashStateType_GOLD, price).Pay();
    // The mark and the count go together: BindIndex reads the mark to show this slot as empty and
    // the count to put the next one on sale. Buying slot 4 with 4 open stores "Y" for it and a
    // count of 5, so slot 5 shows the new price.
    SetValue("OpenHeroButtonSlot_" + std::to_string(mListIndex), "Y");
    SetValue("OpenHeroButtonSlotCount", "Count_" + std::to_string(open + 1));
    RefreshBar(true);
    if (auto* root = mBattleController.get()) root->TapCountRefresh("Hero");
    if (auto* town = mHouseController.get()) town->TapCountRefresh("Hero");
}

void csHeroButtonDragDrop::ButtonActionHeroLevelUp() {
    if (!HasRecord()) return;
    // Without a network nothing is charged and no message is shown from here.
    if (!csTimerCheckedUtill::GetInstance()->CheckNetwork()) return;
    auto* roster = csPlayerInfoManager::GetInstance();
    const int level = csRecordJson::ParseInt(roster->GetHeroInfo(mHeroKey, "Level"));
    if (level >= LevelCap()) {
        csBGMManager::PlayEffect("Sound_0_01_button1");
        Toast("Text_1_129");
        return;
    }
    const auto known = LevelUpPrice();
    if (!known) {
        csBGMManager::PlayEffect("Sound_0_01_button1");
        return;
    }
    const int price = *known;
    const std::string type = Cell("LevelUpType");
    auto* wallet = csCashItemInfoManager::GetInstance();
    const auto currency = wallet->UtillConvertCash(type);
    // The whole price must be there before anything is paid. A shortage of Gold or Honor has its
    // own toast; with the other currencies only the button sound is heard.
    if (wallet->GetItemCount_Cash(currency) < BigAmount(price)) {
        csBGMManager::PlayEffect("Sound_0_01_button1");
        if (type == "Gold") Toast("Text_1_121");
        if (type == "Honor") Toast("Text_1_128");
        return;
    }
    csBGMManager::PlayEffect("Sound_0_09_level_up");
    csReward::Of(currency, BigAmount(price)).Pay();
    if (auto* effect = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("Lvup", "ui"))
        effect->setPosition(gameObject()->position());
    roster->SetHeroInfo(mHeroKey, "Level", std::to_string(level + 1));
    if (auto* hero = mHeroBase.get()) {
        // The level is stored before the unit's values are set again, and the item and money
        // bonuses follow, since the basic values have just been renewed.
        HeroValueSetting(*hero);
        hero->HeroHpItemAdd(true);
        hero->HeroMoneyAdd();
        if (Value("HeroSpeedUpState") == "Y") hero->RefreshSpeedUp(true);
        RefreshInfo();
    } else {
        // A hero without a unit on the field has its stored HP raised to full by the level-up.
        LevelUpHpMax();
    }
}

void csHeroButtonDragDrop::LevelUpHpMax() {
    StoreHpPercent(mHeroKey, 100);
    RefreshInfo();
}

void csHeroButtonDragDrop::ButtonActionShowInfo() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    if (auto* root = mBattleController.get())
        root->ShowHeroInfo(mIndex);
    else if (auto* town = mHouseController.get())
        ShowInfoInTown(*town);
}

void csHeroButtonDragDrop::ShowInfoInTown(csTownRoot& town) {
    if (auto* popups = town.TownPopups()) popups->ShowPopup_HeroBook(mIndex, false);
}

void csHeroButtonDragDrop::ButtonActionHeroBuy() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    if (auto* root = mBattleController.get())
        root->ShowHeroBuyPopup();
    else if (auto* town = mHouseController.get())
        HeroBuyInTown(*town);
}

void csHeroButtonDragDrop::HeroBuyInTown(csTownRoot& town) {
    if (auto* popups = town.TownPopups()) popups->ShowPopup_HeroRecruit();
}

void csHeroButtonDragDrop::ButtonActionHeal() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    // Healing costs 2000 Gold for the classes S and SS and 1000 for the others. The popup gets
    // mListIndex, the slot's place in the bar, which is also the index the bar's AllRespawn takes.
    const std::string grade = Cell("Class");
    if (auto* popups = Popups())
        popups->ShowPopup_Respawn(this, std::to_string(mListIndex), "Gold",
                                  grade == "S" || grade == "SS" ? "2000" : "1000");
}

void csHeroButtonDragDrop::ButtonActionRespawn() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    auto* popups = Popups();
    if (!popups) return;
    // With a stage running a revive costs 2 Gem for any class; without one it is 2 for S and SS
    // and 1 for the rest.
    if (csStageController::GetInstance()) {
        popups->ShowPopup_Respawn(this, std::to_string(mListIndex), "Gem", "2");
        return;
    }
    const std::string grade = Cell("Class");
    popups->ShowPopup_Respawn(this, std::to_string(mListIndex), "Gem",
                              grade == "S" || grade == "SS" ? "2" : "1");
}

void csHeroButtonDragDrop::ButtonActionInHouse() {
    auto* town = mHouseController.get();
    // Only the town's slots move heroes into it; a battle's acts as its battle button.
    if (!town) {
        ButtonActionBattle();
        return;
    }
    if (!HasRecord()) return;
    const int inHouse = CountOf("HouseHeroCount");
    // Without a stored maximum the town holds two heroes.
    const int cap = CountOf("HouseMaxHeroCount", 2);
    if (inHouse >= cap) {
        // OnPress cleared both flags before it called this, so a full town sets them again and the
        // hero can be dragged once more.
        mDragState = true;
        mBattleState = true;
        Toast("Text_1_257");
        return;
    }
    SetValue("HouseHeroCount", "Count_" + std::to_string(inHouse + 1));
    auto* roster = csPlayerInfoManager::GetInstance();
    roster->SetHeroInfo(mHeroKey, "State", "House");
    // The hero enters with no work assigned: its work index, state and times are reset, so nothing
    // from an earlier stay carries over.
    roster->SetHeroInfo(mHeroKey, "ArbeitIndex", "0");
    roster->SetHeroInfo(mHeroKey, "ArbeitState", "N");
    roster->SetHeroInfo(mHeroKey, "ArbeitServerStartTime", "0");
    roster->SetHeroInfo(mHeroKey, "ArbeitIngTime", "0");
    // Removed before it is added, so a key that is already in the house list is not entered twice.
    roster->RemoveHeroInHouse(mHeroKey);
    roster->AddHeroInHouse(mHeroKey);
    MoveIntoTown(*town, inHouse + 1);
    RefreshBar(false);
}

void csHeroButtonDragDrop::MoveIntoTown(csTownRoot& town, int order) {
    town.AddHouseHero(mHeroKey, order);
    // A move of State is no roster notice: the Hero tab counts again here.
    town.TapCountRefresh("Hero");
}

void csHeroButtonDragDrop::AllRespawn() {
    // A hero fighting on the field needs no revive; marking it ready would offer it a second time.
    if (!HasRecord() || GetCharacterState() == "Battle") return;
    csBGMManager::PlayEffect("Sound_0_01_button1");
    csPlayerInfoManager::GetInstance()->SetHeroInfo(mHeroKey, "BattleState", "Ready");
    // The clock's entry goes as well, or the old countdown would still be running for a hero that
    // is already back.
    csZavikTimeSyncManager::GetInstance()->RemoveTimeTableItem("Respawn_" + mHeroKey);
    StoreHpPercent(mHeroKey, 100);
    // Both stored times return to 0, so a later wait or healing starts without time left over from
    // this one. The refresh comes last because it reads all of these values.
    SetValue("HpRefreshTime_" + mHeroKey, "Time_0");
    SetValue("DieTimeIng_" + mHeroKey, "Time_0");
    RefreshBar(false);
}

// A hero without a record gives an empty string, which equals none of the states callers compare
// it with.
std::string csHeroButtonDragDrop::GetCharacterState() const {
    if (mHeroKey.empty() || !csPlayerInfoManager::GetInstance()->GetHeroInfo(mHeroKey)) return "";
    return csPlayerInfoManager::GetInstance()->GetHeroInfo(mHeroKey, "BattleState");
}
