/*
 * Creates, lists and removes the enemies of a battle: ordinary monsters, ores, the tower castle
 * and gold mines. Each creator first copies the scene's values into the factory, reads its table
 * row or wave, then makes the object, fills it in, gives it a bar where needed and adds it to
 * mEnemyContainer. A local Made guard destroys an object whose set-up stops halfway. The list
 * holds references that turn empty when their enemy goes, so the getters sweep it before use.
 */
#include "battle/flow/csMonsterFactoryController.h"

#include <algorithm>
#include <optional>

#include "battle/flow/csBattleSceneController.h"
#include "battle/flow/csStageController.h"
#include "battle/flow/csStageManager.h"
#include "battle/units/csEnemyAnimation.h"
#include "battle/units/csHeroProgressBarController.h"
#include "battle/units/csUnitTemplates.h"
#include "core/assets/csBGMManager.h"
#include "core/assets/csGameObjectManager.h"
#include "core/assets/csSpriteRESManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"
#include "core/logging/Debug.h"
#include "core/text/csConvertToClickerString.h"
#include "core/text/csETCUtill.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "state/playerdata/csPlayerSecure.h"

namespace {

using Table = csTableInfoManager;

// A made object that failed its set-up goes again, so that no enemy lives outside the list.
struct Made {
    // Set as the last step of a creator; until then each early return lets the destructor clear
    // up.
    csMonsterFactoryController& factory;
    eng::SceneObject* object = nullptr;
    bool kept = false;
    // The list is searched too, because CreateMonster adds the enemy before its last step that can
    // fail. An entry left there would point to an enemy about to be destroyed.
    ~Made() {
        if (kept || !object || object->destroyed()) return;
        auto& list = factory.mEnemyContainer;
        auto* enemy = object->getComponent<csEnemyBase>();
        if (enemy) std::erase_if(list, [enemy](const auto& e) { return e.rawUnchecked() == enemy; });
        eng::Engine::current().destroy(object);
    }
};

// The row's columns that a creator needs; any missing one is a data error.
struct Row {
    // None when the table has no such row; each reader then gives none as well, so creators need
    // to test only the columns and not the row.
    const csTableRow* row = nullptr;
    std::optional<std::string> Text(const std::string& column) const {
        if (!row) return std::nullopt;
        const auto* text = row->Find(column);
        if (!text) return std::nullopt;
        return *text;
    }
    std::optional<int> Int(const std::string& column) const {
        auto text = Text(column);
        return text ? csNumberText::ParseInt32(*text) : std::nullopt;
    }
    std::optional<float> Float(const std::string& column) const {
        auto text = Text(column);
        return text ? csNumberText::ParseFloat(*text) : std::nullopt;
    }
};

// HP texts may be larger than an int holds.
std::optional<double> ParseHp(const std::string& text) {
    // Whole numbers go first through 64 bits, so "5000000000", too big for a 32-bit int, keeps all
    // its digits. Only a text that is no whole number takes the float path, which holds about
    // seven digits.
    if (auto whole = csNumberText::ParseInt64(text)) return static_cast<double>(*whole);
    if (auto real = csNumberText::ParseFloat(text)) return static_cast<double>(*real);
    return std::nullopt;
}

Row TableRow(Table::TABLEKEY table, const std::string& key) {
    return {Table::GetInstance()->GetTableData(table, key)};
}

} // namespace

// The Monster row's columns that every enemy kind reads; none when one is missing.
std::optional<csMonsterFactoryController::MonsterStats>
csMonsterFactoryController::ReadStats(const std::string& monsterKey) {
    const Row row = TableRow(Table::TABLEKEY_Monster, monsterKey);
    const auto type = row.Text("Type");
    const auto att = row.Int("Att");
    const auto maxHp = row.Int("MaxHp");
    const auto range = row.Float("Range");
    const auto moveSpeed = row.Float("MoveSpeed");
    const auto attackCount = row.Text("AttackCount");
    const auto attType = row.Text("AttType");
    // A number that cannot be parsed counts like a missing column, so the values below can be used
    // without further tests. CreateMonster_GoldMine reads its own columns instead, because its HP
    // goes through ParseHp.
    if (!type || !att || !maxHp || !range || !moveSpeed || !attackCount || !attType) return std::nullopt;
    return MonsterStats{*type, *att, *maxHp, *range, *moveSpeed, *attackCount, *attType};
}

// Attack, HP and reward come from the caller, since CreateMonster scales by level while CreateOre
// takes the row's numbers and works out its own reward. The cameras and damage cuts come from the
// factory's copies, so TakeSceneValues must have run before.
void csMonsterFactoryController::Fill(csEnemyBase& enemy, const MonsterStats& stats, int attack, int hp,
                                      int reward) const {
    enemy.mRange = stats.range;
    enemy.mAttack = attack;
    enemy.SetMaxHp(hp, true);
    enemy.SetCurrentHp(hp);
    enemy.mRewardMoney = reward;
    enemy.mMoveSpeed = stats.moveSpeed;
    enemy.mUiCam = mUiCam;
    enemy.mMainCam = mMainCam;
    enemy.mAttackCount = stats.attackCount;
    enemy.mAttackType = stats.attType;
    enemy.mEnemyType = stats.type;
    // The stage keeps percents; the damage entry takes the share ignored, so 30 % must not cut
    // thirty times the hit.
    enemy.mDamageDown = static_cast<float>(mNormal_Dmg_Reduce) * 0.01f;
    enemy.mMagicDamageDown = static_cast<float>(mMagic_Dmg_Reduce) * 0.01f;
}

namespace {

std::string WithoutMonster(std::string key) {
    // Removes each "Monster" in the key, so "Monster12" gives "12". Searching from the start again
    // also catches one that forms when the parts around a removed one join; every pass shortens
    // the key, so the loop ends.
    for (auto at = key.find("Monster"); at != std::string::npos; at = key.find("Monster"))
        key.erase(at, 7);
    return key;
}

} // namespace

csMonsterFactoryController* csMonsterFactoryController::GetInstance() {
    auto& cached = eng::Engine::current().runScoped<eng::Ref<csMonsterFactoryController>>();
    // The reference is empty once the factory object is gone, for example after a scene change,
    // and the object is then looked up by name again. A failed search leaves it empty, so the next
    // call tries anew.
    if (auto* factory = cached.get()) return factory;
    auto* object = eng::Engine::current().find(kObjectName);
    auto* factory = object ? object->getComponent<csMonsterFactoryController>() : nullptr;
    cached = factory;
    return factory;
}

void csMonsterFactoryController::awake() {
    csUnitTemplates::Register(engine());
}

// Each level above the first adds 0.1 to the factor passed on: level 6 gives c = 5 and a factor of
// 0.5. Level 1 and below return the value unchanged, and the negated test sends a level that is
// not a number the same way.
int csMonsterFactoryController::ScaleByLevel(int value, double level) {
    const float c = static_cast<float>(level - 1.0);
    if (!(c > 0)) return value;
    return csETCUtill::MultiplicationInfo(value, c * 0.1f);
}

// Called at the start of every creator, because the stage's damage cuts and wave can change
// between two enemies. Without a battle root or a stage, the values copied last stay in use.
void csMonsterFactoryController::TakeSceneValues() {
    if (auto* root = csBattleSceneController::GetBattleSceneController()) {
        mDamageUITransform = root->mDamageUITransform;
        mUiCam = root->mUiCam;
        mMainCam = root->mMainCam;
    }
    if (auto* stage = csStageController::GetInstance()) {
        mNormal_Dmg_Reduce = stage->mNormal_Dmg_Reduce;
        mMagic_Dmg_Reduce = stage->mMagic_Dmg_Reduce;
        mHoldBossHpBarPosition = stage->mHoldBossHpBarPosition;
        mCurrentWaveInfo = stage->mCurrentWaveInfo;
    }
}

void csMonsterFactoryController::DropGone() {
    std::erase_if(mEnemyContainer, [](const auto& e) { return !e; });
}

// Sweeps first, so enemies that were destroyed elsewhere are not counted.
int csMonsterFactoryController::GetMonsterCount() {
    DropGone();
    return static_cast<int>(mEnemyContainer.size());
}

// Hands out the list itself and not a copy. Code that creates or deletes enemies while looping
// over it would break its own loop; the two type filters below return separate lists that do not
// have this problem.
std::vector<eng::Ref<csEnemyBase>>& csMonsterFactoryController::GetMonsterAll() {
    DropGone();
    return mEnemyContainer;
}

std::vector<eng::Ref<csEnemyBase>>
csMonsterFactoryController::GetMonsterType(csEnemyBase::MonsterType _monsterType) {
    std::vector<eng::Ref<csEnemyBase>> out;
    for (const auto& e : GetMonsterAll())
        if (e->mCurrentMonsterType == _monsterType) out.push_back(e);
    return out;
}

std::vector<eng::Ref<csEnemyBase>>
csMonsterFactoryController::GetMonsterType_Exclude(csEnemyBase::MonsterType _monsterType) {
    std::vector<eng::Ref<csEnemyBase>> out;
    for (const auto& e : GetMonsterAll())
        if (e->mCurrentMonsterType != _monsterType) out.push_back(e);
    return out;
}

void csMonsterFactoryController::DeleteMonsterAll() {
    while (!mEnemyContainer.empty()) {
        auto first = mEnemyContainer.front();
        // Taken out before it is destroyed, so the loop gets shorter on every pass even if the
        // destroying itself changes the list.
        mEnemyContainer.erase(mEnemyContainer.begin());
        // An enemy whose object already went (its own death removed it) is not removed again.
        if (auto* enemy = first.get()) engine().destroy(enemy->gameObject());
    }
}

// A null or already destroyed object is ignored, so a second call for the same enemy does no harm.
// An object without an enemy unit is still destroyed, only the list is left alone.
void csMonsterFactoryController::DeleteMonsterObject(eng::SceneObject* _monsterObject) {
    if (!_monsterObject || _monsterObject->destroyed()) return;
    if (auto* enemy = _monsterObject->getComponent<csEnemyBase>()) {
        auto it = std::find_if(mEnemyContainer.begin(), mEnemyContainer.end(),
                               [enemy](const auto& e) { return e.get() == enemy; });
        if (it != mEnemyContainer.end()) mEnemyContainer.erase(it);
    }
    engine().destroy(_monsterObject);
}

// False means that the list was empty, so a caller can repeat the call until nothing is left.
bool csMonsterFactoryController::DeleteFirstEnemy(bool letItDie) {
    auto& list = GetMonsterAll();
    if (list.empty()) return false;
    const auto first = list.front();
    // Erased before Die, so code that runs during the death no longer finds this enemy in the list
    // and a change to the list cannot remove the wrong entry.
    list.erase(list.begin());
    if (letItDie && first->GetAliveState() == csCharacterBase::AliveState_Alive) first->Die(false);
    // Die may already have removed the object, so the reference is asked again.
    // DeleteMonsterObject then finds no entry and only destroys the object.
    if (auto* enemy = first.get()) DeleteMonsterObject(enemy->gameObject());
    return true;
}

// The bar hangs under the damage UI copied by TakeSceneValues, while the anchor is the place it
// follows: a point on the enemy itself or the fixed boss position. None means the template had no
// bar; an object made for it is destroyed here, and the caller has to give up the enemy.
csHeroProgressBarController*
csMonsterFactoryController::AttachHpBar(csEnemyBase& enemy, const std::string& name,
                                        const eng::Ref<eng::SceneObject>& anchor) {
    auto* object = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(
        name, mDamageUITransform.get(), "ui_new");
    auto* bar = object ? object->getComponent<csHeroProgressBarController>() : nullptr;
    if (!bar) {
        if (object) engine().destroy(object);
        return nullptr;
    }
    object->setLocalScale({1, 1, 1});
    bar->mTarget = anchor;
    // The enemy gets its bar and the bar its anchor before InitTarget, so both links are in place
    // when the bar starts.
    enemy.mHpBar = bar;
    bar->InitTarget(enemy.gameObject());
    return bar;
}

csEnemyBase* csMonsterFactoryController::CreateMonster(const std::string& _stageKey,
                                                       csEnemyBase::MonsterType _monsterType,
                                                       const std::string& _monsterKey, double _monsterLev) {
    TakeSceneValues();
    // Declared before the first failure test, so that each later `return fail()` also removes
    // whatever was made up to then.
    Made made{*this};
    const auto fail = [] {
        Debug::Log("Error");
        return nullptr;
    };
    const Row row = TableRow(Table::TABLEKEY_Monster, _monsterKey);
    const auto mode = csStageManager::ConverStageMode(_stageKey);
    const auto currentStage = csStageManager::GetCurrentStage();
    const auto stats = ReadStats(_monsterKey);
    const auto moveAnim = row.Text("MoveAnimTag");
    const auto attAnim = row.Text("AttAnimTag");
    if (!stats || !moveAnim || !attAnim) return fail();
    const std::string* type = &stats->type;
    // The mode follows the stage key passed in, but the gold of a normal stage is read from the
    // row of the current stage. In all other modes the monster's own "Money" is the reward.
    const auto reward = mode == csStageManager::StageMode_Normal
                            ? TableRow(Table::TABLEKEY_StageLevel, currentStage).Int("MonsterGold")
                            : row.Int("Money");
    if (!reward) return fail();

    made.object = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(
        *type == "NULL" ? "Enemy_Base" : "EnemyArrow_Base", "char");
    auto* enemy = made.object ? made.object->getComponent<csEnemyBase>() : nullptr;
    if (!enemy) return fail();
    made.object->setLocalScale({kEnemyScale, kEnemyScale, 1});

    enemy->mCurrentMonsterType = _monsterType;
    if (_monsterType == csEnemyBase::MonsterType_Boss) enemy->mSkillPer = csEnemyBase::kBossSkillPer;
    enemy->mEnemyKey = _monsterKey;
    Fill(*enemy, *stats, ScaleByLevel(stats->att, _monsterLev), ScaleByLevel(stats->maxHp, _monsterLev),
         *reward);
    if (*type == "Arrow") enemy->mIsArrow = true;

    auto& random = engine().random();
    // "NULL" monsters start at one of the two ends, x = 1.9 or x = -1.9. The three types below
    // start somewhere between -1 and 1; of these only "Arrow" may still move, and "Ent" also gets
    // its own attack flag.
    if (*type == "NULL") {
        const bool left = random.range(0, 2) == 0;
        made.object->setLocalPosition({left ? 1.9f : -1.9f, 0.02f, 0});
        enemy->SetDirection(!left);
    } else if (*type == "Arrow" || *type == "Ent" || *type == "Long") {
        const float x = random.range(-1.0f, 1.0f);
        made.object->setLocalPosition({x, 0.02f, 0});
        if (*type != "Arrow") enemy->mEnableMoving = false;
        if (*type == "Ent") enemy->mIsEntAttack = true;
        enemy->SetDirection(x >= 0);
    }

    // Default picture for a row without a move tag: key "Monster12" gives "monster_move_12_01",
    // with "medium_" in front for that type. A tag replaces the whole path, so "walk_" would give
    // "walk_01" in the same folder.
    std::string path = "images/HeroImage/Enemy/" + std::string(*type == "medium_" ? "medium_" : "") +
                       "monster_move_" + WithoutMonster(_monsterKey) + "_01";
    auto* animation = enemy->mAnimation.get();
    if (*moveAnim != "NONE") {
        if (animation) animation->mMoveString = *moveAnim;
        path = "images/HeroImage/Enemy/" + *moveAnim + "01";
    }
    if (*attAnim != "NONE" && animation) animation->mAttackString = *attAnim;
    const auto sprite = csSpriteRESManager::GetInstance()->GetSprite_Resource(path);
    // A missing picture ends the creation, since the bar's height below is worked out from the
    // sprite.
    if (!sprite) return fail();
    if (auto* body = enemy->mSprite.get()) body->sprite = sprite->name;

    // The bar's height is a third of the picture's, at 100 pixels to a unit: a sprite 300 pixels
    // high puts the anchor at y = 1. It has to be moved after the body is placed, as it takes over
    // the body's x.
    if (auto* anchor = enemy->mHpBarPos.get())
        anchor->setPosition(
            {made.object->position().x, static_cast<float>(sprite->height) * 0.01f / 3.0f, 0});
    // A boss gets no bar here, so for a boss mHpBar is not set by this method. For other monsters
    // a missing bar counts as a failure.
    if (_monsterType != csEnemyBase::MonsterType_Boss &&
        !AttachHpBar(*enemy, "Ui_Enemy_Hp", enemy->mHpBarPos))
        return fail();

    mEnemyContainer.emplace_back(enemy);
    enemy->Start();
    if (mode == csStageManager::StageMode_Dungeon_Crack) {
        // The crack dungeon's aura is a child of the monster and goes with it. When it cannot be
        // made, the monster is already listed and started, and Made takes it out again.
        auto* aura = engine().instantiate("Prefabs/skill/Dark_Aura", made.object);
        if (!aura) return fail();
        aura->setLocalPosition({0, 0, 0});
    }
    made.kept = true;
    return enemy;
}

csEnemyBase* csMonsterFactoryController::CreateOre(const std::string& _stageKey) {
    TakeSceneValues();
    // Only one rock stands at a time: an ore or gold mine that is still listed is returned as it
    // is, without being filled again from the stage row.
    for (const auto& e : GetMonsterAll())
        if (e->mCurrentMonsterType == csEnemyBase::MonsterType_Normal_Mine ||
            e->mCurrentMonsterType == csEnemyBase::MonsterType_Gold_Mine)
            return e.get();

    Made made{*this};
    const auto fail = [&_stageKey] {
        Debug::LogError("The ore of stage " + _stageKey + " could not be made");
        return nullptr;
    };
    const Row stage = TableRow(Table::TABLEKEY_StageLevel, _stageKey);
    const auto stoneMob = stage.Text("StoneMob");
    const auto gold = stage.Int("MonsterGold");
    if (!stoneMob || !gold) return fail();
    const auto stats = ReadStats(*stoneMob);
    if (!stats) return fail();

    made.object = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("EnemyOre_Base", "char");
    auto* ore = made.object ? made.object->getComponent<csEnemyBase>() : nullptr;
    if (!ore) return fail();
    made.object->setLocalPosition({engine().random().range(-1.4f, 1.4f), 0, 0});
    made.object->setLocalScale({kOreScale, kOreScale, 1});
    // No level scaling here; the reward is five times the stage's gold plus 100, so a MonsterGold
    // of 20 gives 200.
    Fill(*ore, *stats, stats->att, stats->maxHp, *gold * 5 + 100);
    ore->mCurrentMonsterType = csEnemyBase::MonsterType_Normal_Mine;
    if (!AttachHpBar(*ore, "Ui_Enemy_Hp", ore->mHpBarPos)) return fail();
    mEnemyContainer.emplace_back(ore);
    made.kept = true;
    return ore;
}

csEnemyBase* csMonsterFactoryController::Create_Tower() {
    TakeSceneValues();
    csBGMManager::PlayBGM("Special_Dungeon");
    const auto* waveText = mCurrentWaveInfo.Find("Hp");
    const auto waveHp = waveText ? csNumberText::ParseInt32(*waveText) : std::nullopt;
    // Checked before anything is made or changed, so a wave without a readable "Hp" leaves a
    // standing castle as it was.
    if (!waveHp) {
        Debug::LogError("The tower wave has no HP");
        return nullptr;
    }
    std::string stored = csPlayerSecure::GetInstance()->GetString("CastleCurrentHp");
    // The saved text carries a prefix: "Hp_1500" becomes "1500". A text without it is read as it
    // stands.
    if (stored.rfind("Hp_", 0) == 0) stored.erase(0, 3);
    // Nothing saved, a saved "0" and a text that is no number all mean full wave HP, so the castle
    // does not start out dead or with a broken value.
    const double storedHp = stored.empty() || stored == "0" ? *waveHp : ParseHp(stored).value_or(*waveHp);

    csEnemyBase* castle = nullptr;
    for (const auto& e : GetMonsterAll())
        if (e->mCurrentMonsterType == csEnemyBase::MonsterType_Castle) {
            castle = e.get();
            break;
        }
    // Remembers whether the castle was there before, because only a new one may be listed, given a
    // bar and opened; doing that twice would put the same castle in the list twice.
    const bool reused = castle != nullptr;
    Made made{*this};
    if (!castle) {
        made.object = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("CastleBase", "char");
        castle = made.object ? made.object->getComponent<csEnemyBase>() : nullptr;
        if (!castle) {
            Debug::LogError("The tower castle could not be made");
            return nullptr;
        }
        made.object->setLocalPosition({0, 0, 0});
    }
    castle->mAttack = 0;
    castle->mRange = 0;
    castle->SetMaxHp(*waveHp, true);
    castle->SetCurrentHp(storedHp);
    castle->mRewardMoney = 0;
    castle->mMoveSpeed = 0;
    castle->mUiCam = mUiCam;
    castle->mMainCam = mMainCam;
    castle->mIsWaveStage = true;
    castle->mAttackCount = "0";
    castle->mCurrentMonsterType = csEnemyBase::MonsterType_Castle;
    const std::string label = csConvertToClickerString::DoubleToStringNumber(storedHp);
    if (!reused) {
        castle->mDamageDown = 0;
        castle->mMagicDamageDown = 0;
        // The castle's bar follows the stage's fixed boss position and not a point on the unit.
        // The castle is listed only once the bar exists, so a failure here leaves no entry behind.
        auto* bar = AttachHpBar(*castle, "Ui_Boss_Hp", mHoldBossHpBarPosition);
        if (!bar) {
            Debug::LogError("The tower castle's bar could not be made");
            return nullptr;
        }
        if (auto* text = bar->mHpLabel.get()) text->text = label;
        if (auto* icon = bar->mIconImage.get()) icon->sprite = "Ui_Icon_Tower";
        mEnemyContainer.emplace_back(castle);
        if (auto* animator = castle->mCastleAnim.get()) animator->setTrigger("Open");
        made.kept = true;
    } else {
        castle->Character_Revive(1.0);
        // The bar made with the castle is used again, as another AttachHpBar would put a second
        // one on the screen. It is skipped if it has gone.
        if (auto* bar = castle->mHpBar.get()) {
            if (auto* fill = bar->mHpBar.get()) fill->setFillAmount(1);
            if (auto* text = bar->mHpLabel.get()) text->text = label;
        }
    }
    csPlayerSecure::GetInstance()->SetString("CastleCurrentHp", "Hp_" + std::to_string(*waveHp));
    return castle;
}

csEnemyBase* csMonsterFactoryController::CreateMonster_GoldMine(const std::string& _level) {
    TakeSceneValues();
    const Row row = TableRow(Table::TABLEKEY_Monster, "Gold_" + _level);
    const auto range = row.Float("Range");
    const auto att = row.Int("Att");
    // Kept as text as well, because the label shows the table's own spelling of the number while
    // ParseHp supplies the value to fight with.
    const auto maxHpText = row.Text("MaxHp");
    const std::optional<double> maxHp = maxHpText ? ParseHp(*maxHpText) : std::optional<double>();
    const auto money = row.Int("Money");
    const auto moveSpeed = row.Float("MoveSpeed");
    const auto attackCount = row.Text("AttackCount");
    // All columns are tested before the object is made, so a bad row costs only a log entry and
    // the values below can be read directly.
    if (!range || !att || !maxHp || !money || !moveSpeed || !attackCount) {
        Debug::LogError("The gold mine of level " + _level + " has no usable row");
        return nullptr;
    }
    Made made{*this};
    made.object =
        csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("GoldBase_" + _level, "char");
    auto* rock = made.object ? made.object->getComponent<csEnemyBase>() : nullptr;
    if (!rock) {
        Debug::LogError("The gold mine of level " + _level + " could not be made");
        return nullptr;
    }
    rock->mRange = *range;
    rock->mAttack = *att;
    const double hp = maxHp.value_or(0);
    rock->SetMaxHp(hp, true);
    rock->SetCurrentHp(hp);
    rock->mRewardMoney = *money;
    rock->mMoveSpeed = *moveSpeed;
    rock->mUiCam = mUiCam;
    rock->mMainCam = mMainCam;
    rock->mAttackCount = *attackCount;
    // The stage's damage cuts are not applied to a gold mine, which is one reason it is filled in
    // by hand and not through Fill.
    rock->mDamageDown = 0;
    rock->mMagicDamageDown = 0;
    rock->mIsPlay = false;
    rock->mCurrentMonsterType = csEnemyBase::MonsterType_Gold_Mine;
    made.object->setLocalPosition({0, 0.02f, 0});
    rock->SetDirection(false);
    auto* bar = AttachHpBar(*rock, "Ui_GoldMine_Hp", mHoldBossHpBarPosition);
    if (!bar) {
        Debug::LogError("The gold mine's bar could not be made");
        return nullptr;
    }
    // Current and full HP are equal at the start, so the same text is written twice, the second
    // one smaller: "500" shows as 500/500.
    if (auto* text = bar->mHpLabel.get()) text->text = *maxHpText + "<Size=18>/" + *maxHpText + "</Size>";
    mEnemyContainer.emplace_back(rock);
    made.kept = true;
    return rock;
}
