#pragma once
#include <optional>
#include <string>
#include <vector>

#include "battle/flow/csBattleLinks.h"
#include "battle/units/csEnemyBase.h"
#include "core/assets/csTableInfoManager.h"
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Ref.h"

/// The enemy factory of a battle scene, on its object "MonsterFactoryController": the only place
/// where enemies come into being, and the owner of the enemy list that the stage counts and every
/// hero, skill and projectile searches. A dead enemy stays listed until its object is deleted.
class csMonsterFactoryController : public eng::Component, public csEnemyField {
public:
    static inline const std::string kObjectName = "MonsterFactoryController";
    /// Local scale of a table enemy and of the ore.
    static constexpr float kEnemyScale = 0.28f;
    static constexpr float kOreScale = 0.3f;

    /// The factory of the current battle scene, or none.
    static csMonsterFactoryController* GetInstance();

    /// In order of creation. Handles of enemies whose objects went without the factory read as
    /// none and are dropped by the next query.
    std::vector<eng::Ref<csEnemyBase>> mEnemyContainer;

    // What the factory takes from its battle scene before each creation: the layer of the HP bars
    // and the two cameras of the battle root, the stage's resistances in percent, its boss-bar
    // position and wave row. Without a root or a stage the values set here stay.
    eng::Ref<eng::SceneObject> mDamageUITransform;
    eng::Ref<eng::Camera> mUiCam;
    eng::Ref<eng::Camera> mMainCam;
    int mNormal_Dmg_Reduce = 0;
    int mMagic_Dmg_Reduce = 0;
    /// Where the castle's and the gold-mine rock's bars stay.
    eng::Ref<eng::SceneObject> mHoldBossHpBarPosition;
    /// The tower's current wave row ("Hp").
    csTableRow mCurrentWaveInfo;

    void awake() override;

    int GetMonsterCount();
    std::vector<eng::Ref<csEnemyBase>>& GetMonsterAll();
    std::vector<eng::Ref<csEnemyBase>> GetMonsterType(csEnemyBase::MonsterType _monsterType);
    std::vector<eng::Ref<csEnemyBase>> GetMonsterType_Exclude(csEnemyBase::MonsterType _monsterType);
    /// Empties the list and destroys each enemy's object once, reporting no deaths.
    void DeleteMonsterAll() override;
    void DeleteMonsterObject(eng::SceneObject* _monsterObject);
    /// The stage's clearing of the field, one enemy at a time: takes the first enemy out of the
    /// list; with `letItDie` a living one dies first (and reports it); then its object is deleted.
    /// False when the list was empty.
    bool DeleteFirstEnemy(bool letItDie) override;

    /// Builds, places and starts a table enemy; none (and the log line "Error") when any step
    /// fails, in which case nothing it made is left on the field.
    csEnemyBase* CreateMonster(const std::string& _stageKey, csEnemyBase::MonsterType _monsterType,
                               const std::string& _monsterKey, double _monsterLev);
    /// The stage's mine rock, unless a rock is on the field already (that one is returned).
    csEnemyBase* CreateOre(const std::string& _stageKey);
    /// The tower castle of the current wave, made once and re-used (revived) for the next waves;
    /// it starts at the stored castle HP, and the stored value then holds the wave's HP.
    csEnemyBase* Create_Tower();
    /// The gold-mine rock "Gold_" + level.
    csEnemyBase* CreateMonster_GoldMine(const std::string& _level);

    // Kept for the callers that name them; they make nothing.
    void EnemyCreate_Crack(const std::vector<std::string>&, double, const std::string&) {}
    void MiddleEnemyCreate(const std::string&, bool) {}
    void BossCreate(bool, bool) {}
    void CheckCreateChristmasPixie() {}
    void WaveBossCreate(const std::string&, double) {}
    void WaveCreateEnemy() {}
    void CreateEnemy() {}
    bool EventBossCreate() { return false; }

    /// v + ceil(v × (L − 1) × 0.1) in single precision for a level above 1; v otherwise.
    static int ScaleByLevel(int value, double level);

private:
    struct MonsterStats {
        std::string type;
        int att = 0;
        int maxHp = 0;
        float range = 0;
        float moveSpeed = 0;
        std::string attackCount;
        std::string attType;
    };
    static std::optional<MonsterStats> ReadStats(const std::string& monsterKey);
    /// The values every enemy kind takes from its row and from the scene.
    void Fill(csEnemyBase& enemy, const MonsterStats& stats, int attack, int hp, int reward) const;
    void DropGone();
    void TakeSceneValues();
    csHeroProgressBarController* AttachHpBar(csEnemyBase& enemy, const std::string& name,
                                             const eng::Ref<eng::SceneObject>& anchor);
};
