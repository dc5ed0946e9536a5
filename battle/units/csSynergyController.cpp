/*
 * Counts the heroes of six classes and sums the bonus of each class's items, then turns a count
 * into the table row it earns. ClassIndex maps a key to 0..5, and that index picks the count, the
 * bonus, the item range and the kept row alike, so their arrays must share one order. AddHero and
 * SubHero go through Change, which tells the scene after the count has moved. TierRow keeps the
 * rows it finds until the tables or their stamp change.
 */
#include "battle/units/csSynergyController.h"

#include <string_view>

#include "battle/units/csItemBattleValue.h"
#include "core/assets/csTableInfoStamp.h"
#include "core/base/csNumberText.h"
#include "core/logging/Debug.h"
#include "engine/Engine.h"
#include "state/stores/csItemInfoManager.h"

namespace {

// Held by reference and not owned, in storage taken from the engine, so GetInstance has nothing to
// return while no engine runs.
struct Current {
    eng::Ref<csSynergyController> instance;
};

// Position i must be the key for which ClassIndex returns i; RefreshAddValues pairs these keys
// with its value pointers by position.
const char* const kClassKeys[] = {"Class_1", "Class_2", "Class_3", "Class_4", "Class_5", "Class_6"};
// The item type numbers of each class's items, first and last included, in class order.
const int kItemTypes[6][2] = {{73, 75}, {37, 39}, {64, 66}, {55, 57}, {46, 48}, {70, 72}};

} // namespace

csSynergyController* csSynergyController::GetInstance() {
    auto* engine = eng::Engine::currentOrNull();
    return engine ? engine->runScoped<Current>().instance.get() : nullptr;
}

void csSynergyController::SetInstance() {
    engine().runScoped<Current>().instance = this;
}

// The sums come before the icon refresh, so a scene that reads the bonuses while it redraws finds
// them filled in.
void csSynergyController::start() {
    SetInstance();
    RefreshAddValues();
    if (auto* scene = mBattleSceneController.get()) scene->RefreshSynergyIcon(-1);
}

int csSynergyController::ClassIndex(const std::string& classKey) {
    // Asked several times on every hit: the keys differ only in their last character.
    static constexpr std::string_view kStem = "Class_";
    // The length is checked first, so back() is never asked of an empty string. "Class_3" gives 2,
    // while "Class_7", "Class_" and "Class_10" give -1.
    if (classKey.size() != kStem.size() + 1 || classKey.compare(0, kStem.size(), kStem) != 0) return -1;
    const char last = classKey.back();
    return last >= '1' && last <= '6' ? last - '1' : -1;
}

// The writable counterpart of GetHeroCount: a pointer into this object, or null for an unknown
// key, where GetHeroCount answers 0.
int* csSynergyController::Count(const std::string& classKey) {
    int* counts[] = {&mHeroCount_Miner,  &mHeroCount_Devil,    &mHeroCount_Wizard,
                     &mHeroCount_Knight, &mHeroCount_Assassin, &mHeroCount_Shooter};
    const int index = ClassIndex(classKey);
    return index < 0 ? nullptr : counts[index];
}

int csSynergyController::GetHeroCount(const std::string& classKey) const {
    const int counts[] = {mHeroCount_Miner,  mHeroCount_Devil,    mHeroCount_Wizard,
                          mHeroCount_Knight, mHeroCount_Assassin, mHeroCount_Shooter};
    const int index = ClassIndex(classKey);
    return index < 0 ? 0 : counts[index];
}

float csSynergyController::GetSynergyAddValue(const std::string& classKey) const {
    const float values[] = {mSynergyAddValue_Miner,  mSynergyAddValue_Devil,    mSynergyAddValue_Wizard,
                            mSynergyAddValue_Knight, mSynergyAddValue_Assassin, mSynergyAddValue_Shooter};
    const int index = ClassIndex(classKey);
    return index < 0 ? 0.0f : values[index];
}

// An unknown key changes nothing and refreshes nothing. The count moves even without a scene, and
// it has no floor, so each SubHero has to answer an earlier AddHero.
void csSynergyController::Change(const std::string& classKey, int step) {
    int* count = Count(classKey);
    if (!count) return;
    *count += step;
    auto* scene = mBattleSceneController.get();
    if (!scene) return;
    scene->RefreshSynergyIcon(ClassIndex(classKey));
    // The Devil tier cuts a Devil's maximum HP, so the melee heroes recompute theirs at once.
    if (classKey == "Class_2") scene->RefreshMeleeHeroHp();
}

void csSynergyController::AddHero(const std::string& classKey) {
    Change(classKey, 1);
}

void csSynergyController::SubHero(const std::string& classKey) {
    Change(classKey, -1);
}

// Assigns fresh sums and does not add to the old ones, so calling it again after the items change
// does not count them twice.
void csSynergyController::RefreshAddValues() {
    float* values[] = {&mSynergyAddValue_Miner,  &mSynergyAddValue_Devil,    &mSynergyAddValue_Wizard,
                       &mSynergyAddValue_Knight, &mSynergyAddValue_Assassin, &mSynergyAddValue_Shooter};
    for (int i = 0; i < 6; ++i)
        *values[i] = RefreshAddSysnergyValue(kClassKeys[i]);
}

float csSynergyController::RefreshAddSysnergyValue(const std::string& classKey) {
    const int index = ClassIndex(classKey);
    if (index < 0) return 0.0f;
    float sum = 0.0f;
    for (csRecord* item :
         csItemInfoManager::GetInstance()->GetItemList(csItemInfoManager::ItemState_Battle)) {
        const std::string key = csRecordJson::Field(*item, "Key");
        static const std::string kPrefix = "Item_Type_";
        // Skips keys that do not start with the prefix. For "Class_1" the range is 73 to 75, so
        // "Item_Type_74" counts and "Item_Type_76" does not; a suffix that is no number is skipped
        // as well.
        if (key.rfind(kPrefix, 0) != 0) continue;
        const auto type = csNumberText::ParseInt32(std::string_view(key).substr(kPrefix.size()));
        if (!type || *type < kItemTypes[index][0] || *type > kItemTypes[index][1]) continue;
        sum += csItemBattleValue::Value(*item);
    }
    return sum;
}

const csTableRow* csSynergyController::TierRow(const std::string& classKey, int tier2From,
                                               int tier1From) const {
    const int index = ClassIndex(classKey);
    if (index < 0) return nullptr;
    const int count = GetHeroCount(classKey);
    // The higher tier is tested first. With limits 4 and 2, a count of 5 gives tier 1 (row "_2"),
    // 3 gives tier 0 (row "_1") and 1 gives none.
    const int tier = count >= tier2From ? 1 : (tier1From > 0 && count >= tier1From ? 0 : -1);
    if (tier < 0) return nullptr;
    // Asked on most hits: the row found is kept.
    auto* tables = csTableInfoManager::GetInstance();
    // Has to run before the kept row is read: it drops rows found in tables that no longer stand.
    HoldKeptRows(tables);
    if (const csTableRow* kept = mKeptRows.rows[index][tier]) return kept;
    const std::string rowKey = classKey + (tier == 1 ? "_2" : "_1");
    const csTableRow* row = tables->GetTableData(csTableInfoManager::TABLEKEY_Class, rowKey);
    if (!row) {
        Debug::LogError("Synergy: no Class row " + rowKey);
        return nullptr;
    }
    // The lookup may have parsed the table: kept from the stamp it leaves.
    HoldKeptRows(tables);
    mKeptRows.rows[index][tier] = row;
    return row;
}

void csSynergyController::HoldKeptRows(const csTableInfoManager* tables) const {
    const std::uint64_t stamp = csTableInfoStamp();
    // A change of either the manager or the stamp replaces the whole struct, which empties all
    // twelve slots at once and keeps a stale pointer from being returned.
    if (mKeptRows.tables != tables || mKeptRows.stamp != stamp) mKeptRows = {tables, stamp, {}};
}

float csSynergyController::TierValue(const csTableRow* row, const std::string& column) {
    const std::string* cell = row ? row->Find(column) : nullptr;
    return cell ? csNumberText::ParseFloat(*cell).value_or(0.0f) : 0.0f;
}
