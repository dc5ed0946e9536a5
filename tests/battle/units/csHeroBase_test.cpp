/*
 * Runs csHeroBase in a small simulated battle and checks what it leaves behind: its own fields,
 * the stored values, toasts, damage labels and effects. HeroField holds the engine and a Scene
 * that the hero reaches through a service link, so enemies a test adds to the Scene are the ones
 * the hero can find. A test builds its field first, then the units, sets the hero's fields by
 * hand, and either calls a method directly or lets simulated time pass before it looks at the
 * result. Random rolls are scripted before the call that draws them. Table tests build a new field
 * for each case, so no hero or scene state is carried from one case to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroBase.h"
#include "battle/units/csHeroBattleLinks.h"
#include "battle/units/csSkillTable.h"
#include "battle/units/csSynergyController.h"
#include "battle/units/csWhirlwindController.h"
#include "core/links/VideoBuffs.h"
#include "core/screen/csMyFollowUI.h"
#include "core/settings/csStaticGameSetting.h"
#include "core/text/LO.h"
#include "engine/Collider2D.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csPlayerInfoManager.h"
#include "tests/battle/BattleTestSupport.h"
#include "tests/battle/units/HeroFixture.h"

namespace {

using State = csCharacterBase::AliveState;

// Counts attack calls and does nothing else in them, so a test can tell that the base class
// decided to attack without an attack changing the target.
class Hero : public csHeroBase {
public:
    int attacks = 0;
    void HeroAttack(bool) override { ++attacks; }
};

/// The scene side a hero reads: the enemy list, and the synergy counts when a test sets them.
struct Scene : csHeroBattleField {
    // The hero is given the address of this vector, so a change made by a test shows at the next
    // search. MakeEnemy fills it; a test that destroys an enemy takes it out here itself.
    std::vector<eng::Ref<csEnemyBase>> enemies;
    // Kept for comparing addresses only. The object may be gone by the time a test looks, so do
    // not dereference these.
    std::vector<eng::SceneObject*> gone;
    const std::vector<eng::Ref<csEnemyBase>>* LivingEnemies() override { return &enemies; }
    void HeroDie(eng::SceneObject* hero) override { gone.push_back(hero); }
    bool HeroTouchBlocked() override { return false; }
    std::vector<std::string> toasts;
    void ShowToast(const std::string& text, float) override { toasts.push_back(text); }
    // Parent of the number labels. It is filled in the HeroField constructor, because creating an
    // object needs the engine of the base class.
    eng::Ref<eng::SceneObject> numbers;
    eng::SceneObject* DamageUi() override { return numbers.get(); }
};

using GoldBuff = herotest::OneVideoBuff<links::VideoBuffs::VideoBuff_GOLD, 50, true>;

// The base class is built before the scene and destroyed after it, so the references held in the
// scene go while the engine still exists.
struct HeroField : battletest::Field {
    Scene scene;
    HeroField() {
        // The lambda captures this field and hands out the address of its member. A copied or
        // moved field would leave the link pointing at the old one.
        links::ServiceLink<csHeroBattleField>::Provide([this]() -> csHeroBattleField* { return &scene; });
        scene.numbers = engine.createObject("DamageUi");
    }
    /// The texts of the numbers shown over heroes, as "template text".
    std::vector<std::string> Numbers() {
        // Texts come out in the order of the children, which the test with several numbers relies
        // on. A child without a label is skipped.
        std::vector<std::string> out;
        for (auto* label : scene.numbers->children())
            if (auto* text = label->getComponentInChildren<eng::Label>(true))
                out.push_back(label->name() + " " + text->text);
        return out;
    }
    // Looks at root objects only, so an effect attached under another object is not counted. An
    // object already marked destroyed is left out even if it is still listed.
    int Count(const std::string& name) {
        int n = 0;
        for (auto* object : engine.roots())
            if (object->name() == name && !object->destroyed()) ++n;
        return n;
    }
    // SetInstance comes first, so that the controller being filled is the shared one. The damage
    // table uses this with two and three heroes of the class.
    void Knights(int count) {
        auto* synergy = engine.createObject("Synergy")->addComponent<csSynergyController>();
        synergy->SetInstance();
        for (int i = 0; i < count; ++i)
            synergy->AddHero("Class_4");
    }
    // The key is assigned after the unit is made, so a test that needs set-up depending on the key
    // calls Setting itself afterwards, as the respawn test does.
    Hero* MakeHero(float x, double hp = 1000, const std::string& key = "Hero_01") {
        auto* hero = herotest::MakeUnit<Hero>(engine, "Hero", x, hp);
        hero->mHeroKey = key;
        return hero;
    }
    // Also enters the enemy in the scene list, without which the target search could not find it.
    // The default HP is high enough to survive the hits these tests deal.
    csEnemyBase* MakeEnemy(float x, double hp = 10000) {
        auto* enemy = herotest::MakeUnit<csEnemyBase>(engine, "Enemy", x, hp);
        scene.enemies.emplace_back(enemy);
        return enemy;
    }
};

// Sends a physical, non-critical hit. A test that needs a critical one calls SubHp itself.
State Hit(csHeroBase& hero, double damage, eng::SceneObject* from = nullptr, bool knockback = false,
          bool stun = false, bool reflect = false) {
    return hero.SubHp({.mDamage = damage,
                       .mAttacker = from,
                       .mPhysical = true,
                       .mKnockBack = knockback,
                       .mStun = stun,
                       .mReflect = reflect});
}

TEST(csHeroBase, RespawnWaitShortenedOnceByTheRespawnItem) {
    // Hero_40 waits 60 s; the item at level 3 cuts 10 + 2 × 5 = 20 %.
    struct Case {
        int itemLevel;
        const char* counted;
        int wait;
    };
    // The cut applies only while the stored count differs from the item level: level 3 against 0
    // gives 60 × 0.8 = 48, level 3 against 3 stays at 60, and level 0 has nothing to cut. The
    // level is then stored as the count, so the same level cannot shorten a second wait.
    const Case cases[] = {{3, "0", 48}, {3, "3", 60}, {0, "0", 60}};
    for (const auto& c : cases) {
        HeroField f;
        csPlayerInfoManager::GetInstance()->AddHeroInfoDic(
            {{"Key", "Hero_40"}, {"DieTimeAddCount", c.counted}});
        csCashItemInfoManager::GetInstance()->SetItemCount("Item_2_03_Level", BigAmount(c.itemLevel));
        auto* hero = f.MakeHero(0, 100, "Hero_40");
        // Setting enters the hero in the battle count, which the death below takes back from
        // Count_1 to Count_0.
        hero->Setting();
        EXPECT_EQ(csPlayerSecure::GetInstance()->GetString("BattleHeroCount"), "Count_1");
        Hit(*hero, 500);
        EXPECT_EQ(hero->GetAliveState(), State::AliveState_Die);
        auto* roster = csPlayerInfoManager::GetInstance();
        EXPECT_EQ(roster->GetHeroInfo("Hero_40", "RespawnLeadTime"), std::to_string(c.wait)) << c.itemLevel;
        EXPECT_EQ(roster->GetHeroInfo("Hero_40", "DieTimeAddCount"), std::to_string(c.itemLevel));
        EXPECT_EQ(roster->GetHeroInfo("Hero_40", "BattleState"), "Die");
        EXPECT_EQ(csZavikTimeSyncManager::GetInstance()->GetRestTime("Respawn_Hero_40").ToInt64(), c.wait);
        EXPECT_EQ(csPlayerSecure::GetInstance()->GetString("BattleHeroCount"), "Count_0");
        // Taken before time passes, since the hero may no longer exist when the scene's record is
        // compared.
        auto* object = hero->gameObject();
        f.Seconds(0.6f);
        ASSERT_EQ(f.scene.gone.size(), 1u);
        EXPECT_EQ(f.scene.gone[0], object);
    }
}

TEST(csHeroBase, LeavingWithNoHeroCountedStaysAtZero) {
    for (const char* stored : {"", "Count_0"}) {
        HeroField f;
        battletest::Field::SetValue("BattleHeroCount", stored);
        auto* hero = f.MakeHero(0);
        // Setting was not called, so this hero was never counted. Lowering the count must stop at
        // zero and not store a negative number.
        hero->Die(false);
        EXPECT_EQ(csPlayerSecure::GetInstance()->GetString("BattleHeroCount"), "Count_0");
    }
}

TEST(csHeroBase, TargetSearch) {
    // The cases are built before any HeroField exists, so the bound is read under a short-lived
    // engine of its own. That engine ends with the lambda, before the first field makes another.
    const float left = [] {
        eng::Engine engine;
        return csStaticGameSetting::ATTACK_FIELD_X_LEFT();
    }();
    struct Case {
        const char* name;
        float hero;
        std::vector<float> enemies;
        int chosen; // -1: none, the hero wanders
    };
    // The search radius is 2 and includes its edge: from -0.5 an enemy at 1.5 is exactly 2 away
    // and is taken, one at 1.51 is not. At equal distance the earlier list entry wins. An enemy
    // standing exactly on the left field bound is ignored although it is only 0.5 away.
    const Case cases[] = {
        {"at the radius", -0.5f, {1.5f}, 0},
        {"past the radius", -0.5f, {1.51f}, -1},
        {"tie to the earlier", 0.0f, {0.5f, -0.5f}, 0},
        {"nearest", 0.0f, {1.0f, -0.5f}, 1},
        {"on the field bound", left + 0.5f, {left}, -1},
    };
    for (const auto& c : cases) {
        HeroField f;
        auto* hero = f.MakeHero(c.hero);
        // Shorter than the smallest distance in the table, 0.5, so a chosen enemy leads to a walk
        // and not to an immediate attack.
        hero->mRange = 0.1f;
        std::vector<csEnemyBase*> enemies;
        for (float x : c.enemies)
            enemies.push_back(f.MakeEnemy(x));
        hero->StartUpdate();
        if (c.chosen < 0) {
            EXPECT_FALSE(hero->mSelectEnemy) << c.name;
            EXPECT_TRUE(hero->mRandomMoveState) << c.name;
        } else {
            EXPECT_EQ(hero->mSelectEnemy.get(), enemies[static_cast<std::size_t>(c.chosen)]->gameObject())
                << c.name;
            EXPECT_TRUE(hero->mMoveState && hero->mIsSelectEnemyMove) << c.name;
        }
    }
}

// The hero starts 1.0 from the enemy and stops at its range of 0.2, so it walks 0.8 in 0.8 s and
// has time left within the second to attack once.
TEST(csHeroBase, ChaseEndsInAnAttackInRange) {
    HeroField f;
    auto* hero = f.MakeHero(0);
    hero->mRange = 0.2f;
    hero->mMoveSpeed = 1;
    // Room in the bag keeps the walk at full speed. At the full-bag speed of 0.3 the hero would
    // not arrive within the second.
    hero->mMaxMoney = 100;
    f.MakeEnemy(1.0f);
    hero->StartUpdate();
    f.Seconds(1.0f);
    EXPECT_EQ(hero->attacks, 1);
    EXPECT_TRUE(hero->mIsAttack);
    // The tolerance covers one frame of walking, 1/60 s at speed 1, or about 0.017.
    EXPECT_NEAR(hero->gameObject()->position().x, 0.8f, 0.02f);
}

TEST(csHeroBase, WalkingSpeed) {
    struct Case {
        int money;
        bool speedUp, fullBagSpeed;
        float speed;
    };
    // Speed-up doubles the walk with an empty bag but makes it slower with a full one: 0.1 against
    // 0.3, not 0.3 × 2. The item bonus cancels the full-bag slowdown.
    const Case cases[] = {
        {0, false, false, 1.0f},  {0, true, false, 2.0f},   {100, false, false, 0.3f},
        {100, true, false, 0.1f}, {100, false, true, 1.0f},
    };
    for (const auto& c : cases) {
        HeroField f;
        auto* hero = f.MakeHero(-1.0f);
        hero->SetItemBonus({.mGoldMaxMoveSpeed = c.fullBagSpeed});
        hero->mMoveSpeed = 1;
        hero->mMaxMoney = 100;
        hero->mMoney = c.money;
        hero->mSpeedUpState = c.speedUp;
        hero->mIsPlay = true;
        hero->mMoveState = true;
        // 6 away from the start, so even at speed 2 the hero is still walking when the distance is
        // measured.
        hero->mMoveTargetPos = {5.0f, 0, 0};
        f.Frames(1); // started
        const float from = hero->gameObject()->position().x;
        // Sixty frames are one second, so the distance covered equals the speed. The frame before
        // is left out because the hero starts in it.
        f.Frames(60);
        EXPECT_NEAR(hero->gameObject()->position().x - from, c.speed, 1e-3f) << c.money << c.speedUp;
    }
}

// The push goes against mCurrentDir and takes no account of where the attacker stands. The enemy
// is at 0.5 in both rounds, so the hero facing left is pushed to 0.2, towards it.
TEST(csHeroBase, KnockBackAwayFromTheFacing) {
    for (bool right : {true, false}) {
        HeroField f;
        auto* hero = f.MakeHero(0);
        hero->mCurrentDir = right;
        auto* enemy = f.MakeEnemy(0.5f);
        Hit(*hero, 10, enemy->gameObject(), true);
        EXPECT_TRUE(hero->mIsKnockBack);
        Hit(*hero, 10, enemy->gameObject(), true); // no second push while one runs
        f.Seconds(0.25f);
        EXPECT_TRUE(hero->mIsKnockBack);
        f.Seconds(0.3f);
        EXPECT_FALSE(hero->mIsKnockBack);
        // One push moves the hero by 0.2. Had the second hit added its own, the distance would be
        // larger.
        EXPECT_NEAR(hero->gameObject()->position().x, right ? -0.2f : 0.2f, 1e-5f);
    }
}

TEST(csHeroBase, StunLastsThreeSeconds) {
    HeroField f;
    auto* hero = f.MakeHero(0);
    // Both flags start opposite to what is expected: the stun must cancel the running attack, and
    // its end must allow attacks again.
    hero->mIsAttack = true;
    hero->mIsAttackState = false;
    Hit(*hero, 10, nullptr, false, true);
    ASSERT_TRUE(hero->mStunObj);
    // The mark is its template's (with its picture), not a bare object.
    EXPECT_NE(hero->mStunObj->getComponent<eng::Image>(), nullptr);
    EXPECT_FALSE(hero->mIsAttack);
    f.Seconds(2.9f);
    EXPECT_TRUE(hero->mStunObj);
    f.Seconds(0.2f);
    EXPECT_FALSE(hero->mStunObj);
    EXPECT_TRUE(hero->mIsAttackState);
    EXPECT_TRUE(hero->mIsPlay);
}

TEST(csHeroBase, HeldHeroLetGoAfterFiveHundredthsOfGameTime) {
    HeroField f;
    auto* hero = f.MakeHero(0);
    hero->mIsPlay = true;
    auto* box = hero->gameObject()->addComponent<eng::BoxCollider2D>();
    box->size = {0.3f, 0.3f};
    hero->gameObject()->setTag("hero");
    f.Frames(2);
    // Pointer input is in screen coordinates, so the hero's world position, the origin, is
    // converted first.
    const auto screen = f.camera->worldToScreenPoint({0, 0, 0});
    f.engine.input().queuePointerDown({screen.x, screen.y});
    f.Frames(2);
    EXPECT_TRUE(hero->mClickMe);
    EXPECT_FLOAT_EQ(f.engine.time().timeScale, 0.01f);
    // Holding the hero slows time to 0.01, so a limit of 0.05 game seconds takes 5 s of frames.
    // After 4.8 s it is still held; after 5.2 s, or 0.052 game seconds, it has been let go.
    f.Seconds(4.8f); // 0.048 game seconds
    EXPECT_TRUE(hero->mClickMe);
    f.Seconds(0.4f);
    EXPECT_FALSE(hero->mClickMe);
    EXPECT_FLOAT_EQ(f.engine.time().timeScale, 1.0f);
}

TEST(csHeroBase, AttackValueAtFullHp) {
    HeroField f;
    auto* hero = f.MakeHero(0, 5000);
    hero->mAttack = 1000;
    // The bonus counts only at exactly full HP: 1000 × 1.1 = 1100 at 5000 of 5000, and plain 1000
    // once a single point is missing.
    hero->EditAuras([](csHeroAuraBonus& a) { a.mHpMaxAtkAdd = 0.1f; });
    EXPECT_DOUBLE_EQ(hero->AttackDamageSetting(1000), 1100);
    hero->SetCurrentHp(4999);
    EXPECT_DOUBLE_EQ(hero->AttackDamageSetting(1000), 1000);
}

TEST(csHeroBase, ExtraDamageRollsAtMostFive) {
    for (int roll : {5, 6}) {
        HeroField f;
        auto* hero = f.MakeHero(0);
        double att = 1000;
        f.engine.random().scriptInts({roll});
        // AddDamage returns just the extra part, not the total. A roll of 5 is the last that adds
        // anything; 6 adds nothing.
        EXPECT_DOUBLE_EQ(hero->AddDamage(att), roll == 5 ? 5.0 : 0.0) << roll;
    }
}

TEST(csHeroBase, NextAttackSkipsAGoneTarget) {
    HeroField f;
    auto* hero = f.MakeHero(0);
    auto* enemy = f.MakeEnemy(0.1f);
    hero->mIsPlay = true;
    hero->mIsAttack = true;
    hero->mSelectEnemy = enemy->gameObject();
    // The list is emptied before the enemy is destroyed, so the hero has no other target to turn
    // to and must drop the attack and wander.
    f.scene.enemies.clear();
    f.engine.destroy(enemy->gameObject());
    hero->SettingAttack();
    EXPECT_EQ(hero->attacks, 0);
    EXPECT_FALSE(hero->mIsAttack);
    EXPECT_TRUE(hero->mRandomMoveState);
}

TEST(csHeroBase, DamageIntakeOrder) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture and must work
        // through the field and hero they are given.
        void (*setup)(HeroField&, Hero&);
        double damage, lost;
    };
    // The three cuts of 0.9 would leave almost nothing of 100, but 30 still gets through. That
    // floor does not take a hit of 1 below 1. During the whirlwind 70 % is removed, so 1000 costs
    // 300. Double damage in the weak state turns 100 into 200.
    const Case cases[] = {
        {"plain", [](HeroField&, Hero&) {}, 100, 100},
        {"weak doubles", [](HeroField&, Hero& h) { h.mIsWeakState = true; }, 100, 200},
        {"three knights cut 20 %", [](HeroField& f, Hero&) { f.Knights(3); }, 100, 80},
        {"two knights cut 10 %", [](HeroField& f, Hero&) { f.Knights(2); }, 100, 90},
        {"floor of 30 %",
         [](HeroField&, Hero& h) {
             h.EditAuras([](csHeroAuraBonus& a) { a.mDamageDown = a.mAllDamageDown = 0.9f; });
             h.SetItemBonus({.mAllHitDamageSub = 0.9f});
         },
         100, 30},
        {"a hit of 1 stays 1",
         [](HeroField&, Hero& h) { h.EditAuras([](csHeroAuraBonus& a) { a.mDamageDown = 0.9f; }); }, 1, 1},
        {"whirlwind takes 70 %", [](HeroField&, Hero& h) { h.mWhirlwindState = true; }, 1000, 300},
        {"immortal loses nothing", [](HeroField&, Hero& h) { h.mImmortalityOn = true; }, 300, 0},
    };
    for (const auto& c : cases) {
        HeroField f;
        auto* hero = f.MakeHero(0, 10000);
        c.setup(f, *hero);
        EXPECT_EQ(Hit(*hero, c.damage), State::AliveState_Alive) << c.name;
        EXPECT_DOUBLE_EQ(10000 - hero->GetCurrentHP(), c.lost) << c.name;
    }
}

// The percent is cut down, not rounded: 7000 of 8000 is 87.5 and is saved as 87, 5000 is 62.5 and
// becomes 62, 3000 is 37.5 and becomes 37.
TEST(csHeroBase, AHitSavesTheHpPercentUnderTheKeyTheHeroHasThen) {
    HeroField f;
    auto* hero = f.MakeHero(0, 8000, "Hero_01");
    struct Step {
        const char* key;
        const char* saved;
    };
    // Keys of the same length, shorter and longer, and one the first key starts.
    const Step steps[] = {
        {"Hero_01", "87"}, {"Hero_01", "75"}, {"Hero_02", "62"}, {"Hero_2", "50"}, {"Hero_201", "37"}};
    for (const auto& s : steps) {
        hero->mHeroKey = s.key;
        Hit(*hero, 1000);
        EXPECT_EQ(csPlayerSecure::GetInstance()->GetString(std::string("CurrentHp_") + s.key), s.saved)
            << s.key;
    }
    // Hits taken under later keys must leave the first key's value alone. A storage name
    // remembered from the first hit would have overwritten it.
    EXPECT_EQ(csPlayerSecure::GetInstance()->GetString("CurrentHp_Hero_01"), "75");
}

TEST(csHeroBase, AbsoluteShieldSendsSeventyPercentBack) {
    HeroField f;
    auto* hero = f.MakeHero(0, 10000);
    // An object in this field is enough to count as the shield being up; its contents do not
    // matter here. The same holds for mShieldObj in other tests.
    hero->mAbsoluteObj = f.engine.createObject("Absolute");
    auto* enemy = f.MakeEnemy(0.2f, 10000);
    Hit(*hero, 1000, enemy->gameObject());
    EXPECT_DOUBLE_EQ(enemy->GetCurrentHP(), 10000 - 700);
    EXPECT_DOUBLE_EQ(hero->GetCurrentHP(), 10000 - 300);
    // Without this rule two shielded units could send one hit back and forth without end.
    Hit(*hero, 1000, enemy->gameObject(), false, false, true); // a reflected hit is not sent back
    EXPECT_DOUBLE_EQ(enemy->GetCurrentHP(), 10000 - 700);
}

TEST(csHeroBase, ImmortalHeroRaisedToItsFloor) {
    HeroField f;
    auto* hero = f.MakeHero(0, 1000);
    // Below the floor of 100 on purpose. If immortality only blocked the loss, the hero would stay
    // at 50.
    hero->SetCurrentHp(50);
    hero->mImmortalityOn = true;
    Hit(*hero, 500);
    EXPECT_DOUBLE_EQ(hero->GetCurrentHP(), 100); // "Skill_62" at 10 %
}

TEST(csHeroBase, ShieldTurnsTheHitIntoAHeal) {
    HeroField f;
    auto* hero = f.MakeHero(0, 1000);
    // Half HP leaves room for the heal to show, since healing stops at the maximum.
    hero->SetCurrentHp(500);
    hero->mShieldObj = f.engine.createObject("Shield");
    EXPECT_EQ(Hit(*hero, 100), State::AliveState_Alive);
    EXPECT_DOUBLE_EQ(hero->GetCurrentHP(), 550); // "Skill_33" at 50 %
}

TEST(csHeroBase, HitOnADeadHeroChangesNothing) {
    HeroField f;
    auto* hero = f.MakeHero(0, 100);
    hero->mWantedState = true;
    // Damage equal to the remaining HP kills: zero HP is dead.
    Hit(*hero, 100);
    EXPECT_EQ(Hit(*hero, 10, nullptr, true, true), State::AliveState_AlreadyDie);
    EXPECT_FALSE(hero->mMaterialChange && hero->mIsKnockBack);
    EXPECT_FALSE(hero->mStunObj);
}

TEST(csHeroBase, Heals) {
    HeroField f;
    auto* hero = f.MakeHero(0, 1000);
    hero->SetCurrentHp(100);
    hero->SetItemBonus({.mAllHealAdd = 0.25f});
    // The item bonus applies to the heal: 100 × 1.25 = 125, so 100 HP become 225.
    hero->SkillHeal(100);
    EXPECT_DOUBLE_EQ(hero->GetCurrentHP(), 225);
    // The gain is 1000 × 20 % = 200, with no further 25 % on top of it.
    hero->SkillBloodSucking(1000); // "Skill_28" at 15 % rounds up to 20 %
    EXPECT_DOUBLE_EQ(hero->GetCurrentHP(), 425);
    // Would lead to 1425, so this shows the stop at the maximum. The hit that follows leaves 730
    // of 1000, saved as 73.
    hero->NaturalHeal(1000, false, false);
    EXPECT_DOUBLE_EQ(hero->GetCurrentHP(), 1000);
    Hit(*hero, 270);
    EXPECT_EQ(csPlayerSecure::GetInstance()->GetString("CurrentHp_Hero_01"), "73");
}

TEST(csHeroBase, GoldFromAKillBelowTheBagCap) {
    struct Case {
        int wallet;
        bool buff;
        int after;
    };
    // The cap of 1000 limits the 50 first and the buff is added after. From 990 only 10 fit; the
    // buff adds half of those 10, so the wallet ends at 1005, above the cap. A full wallet gets
    // nothing.
    const Case cases[] = {{990, false, 1000}, {990, true, 1005}, {1000, false, 1000}, {100, false, 150}};
    for (const auto& c : cases) {
        HeroField f;
        GoldBuff buff;
        if (c.buff)
            links::ServiceLink<links::VideoBuffs>::Provide([&buff]() -> links::VideoBuffs* { return &buff; });
        csGameInfoController::GetInstance()->RefreshMaxGoldBag();
        // The table is worked out for a cap of 1000, so with any other value the test stops here.
        ASSERT_EQ(csGameInfoController::GetInstance()->GetMaxGoldBagValue(), 1000);
        auto* wallet = csCashItemInfoManager::GetInstance();
        wallet->SetItemCount_Cash(links::CashWallet::CashStateType_GOLD, BigAmount(c.wallet));
        battletest::Field::SetValue("DamageLabelState", "Y");
        auto* hero = f.MakeHero(0);
        hero->AddMoney(50);
        EXPECT_EQ(wallet->GetItemCount_Cash(links::CashWallet::CashStateType_GOLD).ToInt64(), c.after)
            << c.wallet;
        // The coin and the label show what the cap let through, before the buff; a full bag shows neither.
        const bool paid = c.after > c.wallet;
        EXPECT_EQ(f.Count("FX_Coin_get"), paid ? 1 : 0) << c.wallet;
        const std::vector<std::string> shown = f.Numbers();
        if (paid) {
            ASSERT_EQ(shown.size(), 1u) << c.wallet;
            EXPECT_EQ(shown[0], std::string("Ui_Get +") + (c.wallet == 990 ? "10" : "50")) << c.wallet;
        } else {
            EXPECT_TRUE(shown.empty()) << c.wallet;
        }
    }
}

TEST(csHeroBase, NumbersOverAHeroOnlyWithTheDamageLabelsOn) {
    for (const bool on : {true, false}) {
        HeroField f;
        battletest::Field::SetValue("DamageLabelState", on ? "Y" : "N");
        auto* hero = f.MakeHero(0, 1000);
        Hit(*hero, 100);
        hero->SubHp({.mDamage = 100, .mCri = true, .mPhysical = true});
        hero->SkillHeal(50);
        hero->NaturalHeal(20, false, false);
        // Raised only after the earlier hits, which it would otherwise have turned into heals.
        hero->mShieldObj = f.engine.createObject("Shield");
        Hit(*hero, 100); // "Skill_33" turns it into a heal of 50
        const std::vector<std::string> expected = {"Ui_Damage <Color=#FF0000FF>100</Color>",
                                                   "Ui_Damage_Cri <Color=#FF0000FF>100</Color>",
                                                   "Ui_Heal + 50", "Ui_Heal + 20", "Ui_Heal + 50"};
        EXPECT_EQ(f.Numbers(), on ? expected : std::vector<std::string>{}) << on;
        // 1000 - 100 - 100 + 50 + 20 + 50 = 920, the same with labels on or off: the setting
        // affects the display only. The critical mark picks another label but does not raise the
        // damage here.
        EXPECT_DOUBLE_EQ(hero->GetCurrentHP(), 920);
    }
}

TEST(csHeroBase, StoredDamageIsLoggedAsItGrows) {
    HeroField f;
    auto* hero = f.MakeHero(0, 1000);
    hero->mSkillKey = "Skill_98";
    // No time passes in this test, so the call stays pending through both hits and never fires.
    hero->invoke("InvokeChecker_Skill_98", 10.0f);
    Hit(*hero, 100);
    Hit(*hero, 50);
    // The total is one above the damage taken. It reads 101 after the first hit and 151 after the
    // second, so the extra 1 enters once and not with every hit.
    EXPECT_DOUBLE_EQ(hero->mHitDamageTotal, 151);
    EXPECT_TRUE(f.Logged("올랜도 데미지 누적합니다. 101"));
    EXPECT_TRUE(f.Logged("올랜도 데미지 누적합니다. 151"));
}

TEST(csHeroBase, AHeroWithoutItsRowDiesWithoutACountdown) {
    HeroField f;
    auto* hero = f.MakeHero(0, 100, "Hero_999");
    Hit(*hero, 500);
    EXPECT_EQ(hero->GetAliveState(), State::AliveState_Die);
    EXPECT_TRUE(f.Logged("Hero_999"));
    // With no row for the hero there is no wait to start, yet the death itself must finish and the
    // scene must still be told.
    EXPECT_FALSE(csZavikTimeSyncManager::GetInstance()->IsContainsKey_DestTime("Respawn_Hero_999"));
    f.Seconds(0.6f);
    EXPECT_EQ(f.scene.gone.size(), 1u);
}

TEST(csHeroBase, InstantKillOnSkillHits) {
    struct Case {
        csEnemyBase::MonsterType type;
        bool normalAttack;
        float roll;
        bool killed;
        float built; // "Skill_87" build-up afterwards, from 10
    };
    // The kill needs a roll below 3, so 3.0 already fails, and the build-up of 10 does not widen
    // that chance. A boss survives even a roll of 0 but still adds 5 to the build-up. A normal
    // attack neither kills nor builds. A kill clears the build-up to 0.
    const Case cases[] = {
        {csEnemyBase::MonsterType_MiddleBoss, false, 2.9f, true, 0},
        {csEnemyBase::MonsterType_MiddleBoss, false, 3.0f, false, 15},
        {csEnemyBase::MonsterType_Boss, false, 0.0f, false, 15},
        {csEnemyBase::MonsterType_Normal, true, 0.0f, false, 10},
    };
    for (const auto& c : cases) {
        HeroField f;
        csGameInfoController::GetInstance()->RefreshMaxGoldBag();
        auto* hero = f.MakeHero(0);
        hero->mSkillKey_1 = "Skill_86"; // 3 %
        hero->mSkillKey_2 = "Skill_87"; // 5 % a skill hit
        hero->mSkill_87_Value = 10;
        auto* enemy = f.MakeEnemy(0.2f);
        enemy->mCurrentMonsterType = c.type;
        // A kill this way pays ten times the reward: 7 becomes 70 gold.
        enemy->mRewardMoney = 7;
        f.engine.random().scriptFloats({c.roll});
        hero->AttackListener(enemy, false, c.normalAttack);
        EXPECT_EQ(enemy->GetAliveState() == State::AliveState_Die, c.killed) << c.roll;
        EXPECT_FLOAT_EQ(hero->mSkill_87_Value, c.built) << c.roll;
        const auto gold =
            csCashItemInfoManager::GetInstance()->GetItemCount_Cash(links::CashWallet::CashStateType_GOLD);
        EXPECT_EQ(gold.ToInt64(), c.killed ? 70 : 0);
        EXPECT_EQ(f.Count("Skill_blood"), c.killed ? 1 : 0) << c.roll;
    }
    HeroField f;
    auto* hero = f.MakeHero(0);
    hero->mSkillKey_1 = "Skill_86";
    hero->mSkillKey_2 = "Skill_87";
    // 98 + 5 would be 103, so the build-up stops at 100. A boss is used because a kill would clear
    // the value.
    hero->mSkill_87_Value = 98;
    auto* boss = f.MakeEnemy(0.2f);
    boss->mCurrentMonsterType = csEnemyBase::MonsterType_Boss;
    hero->AttackListener(boss, false, false);
    EXPECT_FLOAT_EQ(hero->mSkill_87_Value, 100);
}

TEST(csHeroBase, SkillButtonPress) {
    struct Case {
        const char* skill;
        float enemyX; // the hero stands at 0 with a range of 0.3
        bool bossLock, absolute;
        const char* toast; // "" when the skill is cast
    };
    // A toast of "-" stands for a press that is refused without any message. The boss lock refuses
    // Skill_5 that way, while Skill_55 still goes through under the lock because the absolute
    // shield is up. Without the lock, Skill_55 is refused when the enemy is 1.0 away and the range
    // is 0.3.
    const Case cases[] = {
        {"Skill_55", 1.0f, false, true, "Text_1_118"},
        {"Skill_55", 0.2f, false, true, ""},
        {"Skill_33", 1.0f, false, false, ""},
        {"Skill_46", 0.2f, false, false, "Text_1_156"},
        {"Skill_55", 0.2f, true, true, ""},
        {"Skill_5", 0.2f, true, false, "-"},
    };
    for (const auto& c : cases) {
        HeroField f;
        battletest::Field::SetValue("Boss_Skill_7", c.bossLock ? "Y" : "");
        auto* hero = f.MakeHero(0);
        hero->mRange = 0.3f;
        hero->mSkillKey = c.skill;
        // The speed-up counts as not ready, as during its cooldown. This is why Skill_46 is
        // refused even with an enemy in reach.
        hero->mSkillSpeedUpState = false;
        if (c.absolute) hero->mAbsoluteObj = f.engine.createObject("Absolute");
        hero->mSelectEnemy = f.MakeEnemy(c.enemyX)->gameObject();
        hero->mSkillButtonObj = f.engine.createObject("SkillButton");
        hero->Listener("ActionSkill");
        const std::string toast = c.toast;
        EXPECT_EQ(hero->mIsSkill, toast.empty()) << c.skill;
        // An accepted press uses up the button; a refused one leaves it for another try.
        EXPECT_EQ(!hero->mSkillButtonObj, toast.empty()) << c.skill;
        if (toast.empty() || toast == "-") {
            EXPECT_TRUE(f.scene.toasts.empty()) << c.skill;
        } else {
            ASSERT_EQ(f.scene.toasts.size(), 1u) << c.skill;
            EXPECT_EQ(f.scene.toasts[0], LO::UILabelString(c.toast));
        }
    }
}

TEST(csHeroBase, SkillButtonWithNoEnemyInReachCastsOnlyTheSkillsThatNeedNone) {
    // The skills a press casts with no enemy in reach; every other active skill asks for one.
    const char* const kWithoutTarget[] = {"Skill_1",  "Skill_2",  "Skill_3",  "Skill_4",  "Skill_8",
                                          "Skill_9",  "Skill_10", "Skill_11", "Skill_16", "Skill_17",
                                          "Skill_21", "Skill_22", "Skill_23", "Skill_32", "Skill_33",
                                          "Skill_37", "Skill_40", "Skill_42", "Skill_46", "Skill_57"};
    // Goes through the whole table, so an active skill added later must ask for an enemy or be
    // entered in the list above.
    for (const auto& skill : csSkillTable::All()) {
        // The whirlwind starts at the press and leaves mIsSkill false, so the check below would
        // not fit it; it has its own test.
        if (skill.kind != csSkillTable::Kind::Active || skill.action == csSkillTable::Action::Whirlwind)
            continue;
        const std::string key(skill.key);
        const bool free =
            std::find_if(std::begin(kWithoutTarget), std::end(kWithoutTarget),
                         [&key](const char* k) { return key == k; }) != std::end(kWithoutTarget);
        HeroField f;
        battletest::Field::SetValue("Boss_Skill_7", "");
        auto* hero = f.MakeHero(0);
        hero->mRange = 0.3f;
        hero->mSkillKey = key;
        // An enemy is chosen but stands at 1.0, beyond the range of 0.3. Having a target is not
        // enough; it must be in reach.
        hero->mSelectEnemy = f.MakeEnemy(1.0f)->gameObject();
        hero->mSkillButtonObj = f.engine.createObject("SkillButton");
        hero->Listener("ActionSkill");
        EXPECT_EQ(hero->mIsSkill, free) << key;
        if (!free) {
            ASSERT_EQ(f.scene.toasts.size(), 1u) << key;
            EXPECT_EQ(f.scene.toasts[0], LO::UILabelString("Text_1_118")) << key;
        }
    }
}

TEST(csHeroBase, WhirlwindButtonSpinsAtThePressWithOrWithoutAnEnemyNear) {
    struct Case {
        float enemyX; // the hero stands at 0 with a range of 0.3; 0: no enemy chosen
        float roll;
        double tick; // "Skill_12" at 150 % of 1000, critical × 1.5
    };
    // A critical needs a roll below mCri, here 20: 95 leaves 1000 × 1.5 = 1500, and 10 gives 1500
    // × 1.5 = 2250.
    const Case cases[] = {{0, 95, 1500}, {0.2f, 95, 1500}, {0.2f, 10, 2250}};
    for (const auto& c : cases) {
        HeroField f;
        auto* hero = f.MakeHero(0);
        hero->mRange = 0.3f;
        hero->mAttack = 1000;
        hero->mCri = 20;
        hero->mSkillKey = "Skill_12";
        if (c.enemyX != 0) hero->mSelectEnemy = f.MakeEnemy(c.enemyX)->gameObject();
        hero->mSkillButtonObj = f.engine.createObject("SkillButton");
        // Both rolls are drawn during the press, so they are queued before it. The 99 is well
        // above 5, the last roll that adds extra damage.
        f.engine.random().scriptFloats({c.roll});
        f.engine.random().scriptInts({99}); // no extra damage
        hero->Listener("ActionSkill");
        EXPECT_TRUE(f.scene.toasts.empty()) << c.enemyX;
        EXPECT_FALSE(hero->mSkillButtonObj) << c.enemyX;
        EXPECT_FALSE(hero->mIsSkill) << c.enemyX; // no wait for the next hit frame
        EXPECT_TRUE(hero->mWhirlwindState) << c.enemyX;
        ASSERT_TRUE(hero->mWhirlwindObj) << c.enemyX;
        auto* spin = hero->mWhirlwindObj->getComponent<csWhirlwindController>();
        ASSERT_NE(spin, nullptr);
        EXPECT_DOUBLE_EQ(spin->mAtt, c.tick) << c.enemyX << " " << c.roll;
        EXPECT_EQ(spin->mCri, c.roll < 20) << c.enemyX;
        EXPECT_EQ(f.Count("Fx_SkillStart"), 1) << c.enemyX;
    }
}

TEST(csHeroBase, SpeedUpRunsThenCoolsDownThreeSeconds) {
    HeroField f;
    auto* hero = f.MakeHero(0);
    hero->mSkillSpeedUp = true;
    hero->mSkillSpeedUpState = false;
    hero->SpeedUpSkillInvoke(5);
    f.Seconds(4.9f);
    EXPECT_TRUE(hero->mSkillSpeedUp);
    f.Seconds(0.2f);
    EXPECT_FALSE(hero->mSkillSpeedUp);
    EXPECT_FALSE(hero->mSkillSpeedUpState);
    // 8.1 s in total, just past the 5 s of speed-up and the 3 s of cooldown. Until then the skill
    // is neither running nor ready.
    f.Seconds(3.0f);
    EXPECT_TRUE(hero->mSkillSpeedUpState);
}

TEST(csHeroBase, SilenceTakesTheSkillButtonUntilItEnds) {
    HeroField f;
    auto* hero = f.MakeHero(0);
    hero->mSkillButtonObj = f.engine.createObject("SkillButton");
    hero->mDamagePosition = f.engine.createObject("DamagePos", hero->gameObject());
    hero->HeroSilence();
    EXPECT_FALSE(hero->mSkillButtonObj);
    ASSERT_TRUE(hero->mSilenceObj);
    // The icon is its template's and follows the hero's damage anchor.
    auto* follow = hero->mSilenceObj->getComponent<csMyFollowUI>();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->mTarget.get(), hero->mDamagePosition.get());
    EXPECT_FALSE(follow->mOnecFollow);
    hero->HeroSilenceEndTimeSet(2);
    // The first end time stands. If this later call replaced it, the icon would still be there
    // after 2.1 s.
    hero->HeroSilenceEndTimeSet(10); // one end only
    f.Seconds(2.1f);
    EXPECT_FALSE(hero->mSilenceObj);
}

} // namespace
