/*
 * Checks what a hero's active skill sets off: the action its key leads to, the values handed on
 * and the course of a whirlwind. Skills puts a Recorder behind the service link, so ActiveSkill
 * ends in a list of calls instead of real effects. The whirlwind takes another path: the hero
 * spawns it itself, and its blows are gathered by Target. Critical and extra-damage rolls draw on
 * the engine's random source, so values are scripted before a cast. The last tests read the
 * authored skill and hero tables and cast the active skills found there through the matching kind
 * of hero.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroArrowController.h"
#include "battle/units/csHeroBattleLinks.h"
#include "battle/units/csHeroController.h"
#include "battle/units/csSkillTable.h"
#include "battle/units/csWhirlwindController.h"
#include "core/assets/csTableInfoManager.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "tests/battle/BattleTestSupport.h"
#include "tests/battle/units/HeroFixture.h"

namespace {

/// One call of the skill executor as the hero made it.
struct Call {
    // An action fills in just what it receives and leaves the rest at these defaults. A null
    // target can therefore also mean that the action has no target at all, so checks have to go by
    // the action.
    std::string action, key;
    eng::SceneObject* target = nullptr;
    eng::SceneObject* hero = nullptr;
    double att = 0;
    bool cri = false, dir = false;
    float criPer = 0, criDamage = 0, skillUp = 0, healAdd = 0;
    csHeroBase* base = nullptr;
    size_t heroes = 0;
    double plus = 0; // what the hero's extra-damage callback gave
};

/// An executor that records what the hero hands it.
struct Recorder : csHeroSkillActions {
    std::vector<Call> calls;
    float skillAdd = 0;
    // The answer for the whirlwind's damage; an empty one plays a skill without its table row.
    std::optional<double> whirlwind = 1500;

    // The reference points into the vector and holds until the next Add, so an action has to fill
    // in its fields at once.
    Call& Add(const char* action, const std::string& key) {
        calls.push_back({});
        calls.back().action = action;
        calls.back().key = key;
        return calls.back();
    }
    // Runs the hero's callback while the action is still going on, with 100 as the damage dealt.
    // The extra-damage roll happens in here, which is why its scripted integers must be in place
    // before the cast.
    static double Extra(const AddDamageMethod& m) {
        double d = 100;
        return m(d);
    }
    void ActionSkillHeal(const std::string& k, eng::SceneObject* t, double att, float healAdd,
                         csHeroBase* base) override {
        auto& c = Add("Heal", k);
        c.target = t, c.att = att, c.healAdd = healAdd, c.base = base;
    }
    void ActionSkillBash(const std::string& k, bool dir, eng::SceneObject* t, eng::SceneObject* h, double att,
                         bool cri, const AddDamageMethod& m) override {
        auto& c = Add("Bash", k);
        c.dir = dir, c.target = t, c.hero = h, c.att = att, c.cri = cri, c.plus = Extra(m);
    }
    void ActionSkillSwordAura(const std::string& k, bool dir, eng::SceneObject* h, double att, float criPer,
                              float criDamage, float up, const AddDamageMethod& m) override {
        auto& c = Add("SwordAura", k);
        c.dir = dir, c.hero = h, c.att = att, c.criPer = criPer, c.criDamage = criDamage, c.skillUp = up;
        c.plus = Extra(m);
    }
    // Recorded so that a test can show the hero does not take this way.
    void ActionSkillWhirlwind(const std::string& k) override { Add("Whirlwind", k); }
    void ActionSkillArrow(const std::string& k, eng::SceneObject* t, double att, eng::SceneObject* h,
                          bool cri, bool dir, float up, const AddDamageMethod& m) override {
        auto& c = Add("Arrow", k);
        c.target = t, c.att = att, c.hero = h, c.cri = cri, c.dir = dir, c.skillUp = up, c.plus = Extra(m);
    }
    void ActionSkillHellBoom(const std::string& k, double att, bool cri, eng::SceneObject* h, float up,
                             const AddDamageMethod& m) override {
        auto& c = Add("HellBoom", k);
        c.att = att, c.cri = cri, c.hero = h, c.skillUp = up, c.plus = Extra(m);
    }
    void ActionSkillMagic(const std::string& k, double att, eng::SceneObject* h, eng::SceneObject* t,
                          bool cri, bool dir, float up, const AddDamageMethod& m) override {
        auto& c = Add("Magic", k);
        c.att = att, c.hero = h, c.target = t, c.cri = cri, c.dir = dir, c.skillUp = up, c.plus = Extra(m);
    }
    void ActionSkillAggro(const std::string& k, eng::SceneObject* h) override { Add("Aggro", k).hero = h; }
    void ActionSkillEtc(const std::string& k, double att, eng::SceneObject* h, bool cri, eng::SceneObject* t,
                        const AddDamageMethod& m) override {
        auto& c = Add("Etc", k);
        c.att = att, c.hero = h, c.cri = cri, c.target = t, c.plus = Extra(m);
    }
    void ActionShield(const std::string& k, const std::vector<eng::Ref<eng::SceneObject>>& list,
                      eng::SceneObject* h) override {
        auto& c = Add("Shield", k);
        c.heroes = list.size(), c.hero = h;
    }
    // This action is handed no key, so the one that leads here is filled in for the comparison
    // with the table of cases.
    void ActionSpeedUp(csHeroBase* base) override { Add("SpeedUp", "Skill_46").base = base; }
    float SkillAdd() const override { return skillAdd; }
    // Ignores both arguments, so whatever damage the spin carries can be traced back to this value
    // unchanged.
    std::optional<double> WhirlwindDamage(const std::string&, double) override { return whirlwind; }
};

/// The hero scene with the stage's heroes and the map's animator.
struct Scene : herotest::Scene {
    std::vector<eng::Ref<eng::SceneObject>> heroes;
    eng::Ref<eng::Animator> map;
    // The caller gets the live list, so heroes placed later are in it too.
    const std::vector<eng::Ref<eng::SceneObject>>* HeroesOnField() override { return &heroes; }
    eng::Animator* MapAnimator() override { return map.get(); }
};

/// An enemy that keeps the full hits it takes.
class Target : public herotest::RecordingEnemy {
public:
    std::vector<double> hits;

protected:
    // One entry per blow: the size tells how many rounds struck, the values how hard.
    void Record(const herotest::Blow& blow) override { hits.push_back(blow.damage); }
};

struct Skills : herotest::HeroField<Scene> {
    Recorder executor;
    eng::Animator* shake = nullptr;

    Skills() {
        // The provider captures this fixture, so it must not outlive it; the destructor takes it
        // back.
        links::ServiceLink<csHeroSkillActions>::Provide(
            [this]() -> csHeroSkillActions* { return &executor; });
        // The shake trigger is looked for on the camera's object, so the animator has to sit there
        // for a test to read it.
        shake = camera->gameObject()->addComponent<eng::Animator>();
        scene.map = engine.createObject("Map")->addComponent<eng::Animator>();
    }
    ~Skills() {
        // The links are static and stay after the test. Left in place, this one would hand the
        // next test an executor that no longer exists.
        links::ServiceLink<csHeroSkillActions>::Provide(nullptr);
        links::ServiceLink<csHeroBattleField>::Provide(nullptr);
    }
    /// A swordsman of the melee template whose swings are always critical (att 150 of 100).
    csHeroController* Hero(float x, const std::string& skill) {
        auto* hero = PlaceHero<csHeroController>("Character_Base", x);
        hero->mHeroKey = "Hero_09";
        hero->mAttack = 100;
        // A chance of 50 is what the scripted 10.0 of Critical() wins against; the multiplier of
        // 1.5 then makes 150 of the attack of 100.
        hero->mCri = 50;
        hero->mRange = 0.3f;
        hero->mAttackSpeed = 1;
        hero->mSkillKey = skill;
        hero->mAnimation->mAttackType = "Attack";
        hero->SetMaxHp(1000, true);
        // Heroes are entered in the order they are placed. The shield's count of heroes and the
        // choice among equally weak ones rest on this list.
        scene.heroes.emplace_back(hero->gameObject());
        return hero;
    }
    Target* Enemy(float x, double hp = 100000) { return PlaceEnemy<Target>(x, hp); }
    /// The critical roll wins and no extra damage turns up.
    void Critical() {
        // There is one winning float, for one critical roll, so this is called again before a
        // further cast. The 99s make the extra-damage rolls lose.
        engine.random().scriptFloats({10.0f});
        engine.random().scriptInts(std::vector<int>(16, 99));
    }
    int Count(const std::string& name) {
        int n = 0;
        // Looks at the roots alone, so an effect attached to a hero is not counted, and skips
        // objects already destroyed but still listed.
        for (auto* object : engine.roots())
            if (object->name() == name && !object->destroyed()) ++n;
        return n;
    }
};

TEST(csHeroActiveSkill, EachKeyReachesItsActionWithTheHerosValues) {
    // Inside this test the name means this enum and no longer the enemy class above.
    enum Target { kEnemy, kNone, kWeakest };
    struct Case {
        const char* key;
        const char* action;
        Target target;
        bool dirTrue;  // the direction passed is always true
        float skillUp; // the item share handed on
        bool shake;
        int again; // added to the repeat count
    };
    // Item shares told apart: dark 0.11, again 0.12, light 0.13, hell boom 0.14, meteor 0.15.
    const Case cases[] = {
        {"Skill_5", "Bash", kEnemy, false, 0, true, 0},
        {"Skill_7", "Bash", kEnemy, false, 0, true, 0},
        {"Skill_82", "Bash", kEnemy, false, 0, false, 1},
        {"Skill_8", "SwordAura", kNone, false, 0, true, 0},
        {"Skill_9", "SwordAura", kNone, false, 0.11f, true, 0},
        {"Skill_10", "SwordAura", kNone, false, 0.12f, true, 1},
        {"Skill_11", "SwordAura", kNone, false, 0.13f, true, 0},
        {"Skill_14", "Arrow", kEnemy, false, 0, false, 1},
        {"Skill_16", "Arrow", kEnemy, false, 0, false, 0},
        {"Skill_49", "Arrow", kEnemy, false, 0, false, 0},
        {"Skill_18", "Arrow", kEnemy, true, 0, false, 0},
        {"Skill_66", "Arrow", kEnemy, false, 0.14f, false, 0},
        {"Skill_20", "Magic", kEnemy, false, 0, true, 0},
        {"Skill_65", "Magic", kEnemy, false, 0, false, 0},
        {"Skill_81", "Magic", kEnemy, false, 0, false, 0},
        {"Skill_21", "Magic", kNone, true, 0, false, 0},
        {"Skill_23", "Magic", kNone, true, 0, false, 0},
        {"Skill_24", "Magic", kEnemy, true, 0.15f, true, 0},
        {"Skill_52", "Magic", kEnemy, true, 0, false, 0},
        {"Skill_32", "HellBoom", kNone, false, 0.14f, true, 0},
        {"Skill_27", "Etc", kEnemy, false, 0, true, 0},
        {"Skill_42", "Etc", kEnemy, false, 0, false, 0},
        {"Skill_1", "Heal", kWeakest, false, 0, false, 0},
        {"Skill_3", "Heal", kWeakest, false, 0, false, 0},
        {"Skill_4", "Heal", kWeakest, false, 0, false, 0},
        {"Skill_37", "Heal", kNone, false, 0, false, 0},
        {"Skill_33", "Shield", kNone, false, 0, true, 0},
        {"Skill_55", "Shield", kNone, false, 0, false, 0},
        {"Skill_40", "Aggro", kNone, false, 0, false, 0},
        {"Skill_46", "SpeedUp", kNone, false, 0, false, 0},
    };
    for (const auto& c : cases) {
        Skills f;
        auto* hero = f.Hero(0, c.key);
        auto* friendHero = f.Hero(-0.5f, "NULL");
        // At 400 of 1000 this one is weaker than the caster, so a heal aimed at the weakest must
        // name it and not the hero that casts.
        friendHero->SetCurrentHp(400);
        auto* enemy = f.Enemy(0.2f);
        hero->mSelectEnemy = enemy->gameObject();
        // Facing is false for the whole table, so a direction of true can only come from the skill
        // itself.
        hero->mCurrentDir = false;
        hero->SetItemBonus({.mLightSwordAuraAdd = 0.13f,
                            .mAgainSwordAuraAdd = 0.12f,
                            .mHellBoomAdd = 0.14f,
                            .mMeteorAdd = 0.15f,
                            .mDarkSwordAuraAdd = 0.11f,
                            .mHealerHealAdd = 0.3f});
        // Set by hand, as ActiveSkill has to clear it whichever action is reached.
        hero->mIsSkill = true;
        f.Critical();
        hero->ActiveSkill();

        ASSERT_EQ(f.executor.calls.size(), 1u) << c.key;
        const Call& call = f.executor.calls[0];
        EXPECT_EQ(call.action, c.action) << c.key;
        EXPECT_EQ(call.key, c.key);
        EXPECT_FALSE(hero->mIsSkill) << c.key;
        EXPECT_EQ(hero->mContinuityActiveSkillCount, 1) << c.key;
        EXPECT_EQ(hero->mCurrentAgainAttack, c.again) << c.key;
        EXPECT_EQ(f.shake->triggerSet("shake"), c.shake) << c.key;
        const std::string a = c.action;
        if (a == "Heal") {
            EXPECT_DOUBLE_EQ(call.att, 150) << c.key;
            EXPECT_FLOAT_EQ(call.healAdd, 0.3f);
            // Skill_37 is the heal that names no one; the other three pick the weakest hero.
            EXPECT_EQ(call.target, c.target == kWeakest ? friendHero->gameObject() : nullptr) << c.key;
            const bool keepsField = std::string(c.key) == "Skill_4";
            // Of the four heals here, Skill_4 alone also hands on the caster.
            EXPECT_EQ(call.base, keepsField ? hero : nullptr) << c.key;
        } else if (a == "SwordAura") {
            // The blade gets the plain attack value, the capped chance and the multiplier.
            EXPECT_DOUBLE_EQ(call.att, 100) << c.key;
            // Skill_9 adds 20 to the chance: 50 becomes 70.
            EXPECT_FLOAT_EQ(call.criPer, std::string(c.key) == "Skill_9" ? 70 : 50) << c.key;
            EXPECT_FLOAT_EQ(call.criDamage, 1.5f);
        } else if (a == "Shield") {
            // Both the caster and its friend are on the field, so the shield gets the whole list
            // and not just the others.
            EXPECT_EQ(call.heroes, 2u);
            EXPECT_EQ(call.hero, std::string(c.key) == "Skill_33" ? nullptr : hero->gameObject()) << c.key;
        } else if (a == "SpeedUp") {
            EXPECT_EQ(call.base, hero);
        } else if (a == "Aggro") {
            EXPECT_EQ(call.hero, hero->gameObject());
        } else {
            EXPECT_DOUBLE_EQ(call.att, 150) << c.key;
            EXPECT_TRUE(call.cri) << c.key;
            EXPECT_EQ(call.hero, hero->gameObject()) << c.key;
            // The hell boom is handed no target, so there is nothing to compare.
            if (a != "HellBoom") {
                EXPECT_EQ(call.target, c.target == kEnemy ? enemy->gameObject() : nullptr) << c.key;
            }
        }
        // The direction and, below, the item share are compared just for actions that receive
        // them; elsewhere the record holds its default.
        if (a == "Bash" || a == "SwordAura" || a == "Arrow" || a == "Magic") {
            EXPECT_EQ(call.dir, c.dirTrue) << c.key;
        }
        if (a == "SwordAura" || a == "Arrow" || a == "Magic" || a == "HellBoom") {
            EXPECT_FLOAT_EQ(call.skillUp, c.skillUp) << c.key;
        }
    }
}

TEST(csHeroActiveSkill, TheDarkAuraGetsTwentyAboveTheCappedChanceUpTo110) {
    Skills f;
    auto* hero = f.Hero(0, "Skill_9");
    hero->mCri = 80;
    // 80 and 30 would make 110, the cap cuts that to 90, and the aura's 20 then lead to 110.
    // Leaving out the cap would give 130 and capping last would give 90, so the figure settles the
    // order of the steps.
    hero->SetItemBonus({.mAllCriAdd = 30}); // capped at 90
    f.Critical();
    hero->ActiveSkill();
    ASSERT_EQ(f.executor.calls.size(), 1u);
    EXPECT_FLOAT_EQ(f.executor.calls[0].criPer, 110);
}

TEST(csHeroActiveSkill, DirectionFollowsTheHerosFacing) {
    Skills f;
    auto* hero = f.Hero(0, "Skill_16");
    hero->mSelectEnemy = f.Enemy(0.2f)->gameObject();
    // The table of cases casts this same key facing the other way and expects false, so the two
    // together show that the facing is passed through.
    hero->mCurrentDir = true;
    f.Critical();
    hero->ActiveSkill();
    ASSERT_EQ(f.executor.calls.size(), 1u);
    EXPECT_TRUE(f.executor.calls[0].dir);
}

TEST(csHeroActiveSkill, StartEffectsOnlyOnTheFirstHitOfASeries) {
    Skills f;
    auto* hero = f.Hero(0, "Skill_10");
    // No frame runs between the casts, so a second start effect would still be there to be
    // counted. Skill_10 adds one to the repeat count per cast, hence 3 at the end.
    for (int i = 0; i < 3; ++i) {
        f.Critical();
        hero->ActiveSkill();
    }
    EXPECT_EQ(hero->mCurrentAgainAttack, 3);
    EXPECT_EQ(hero->mContinuityActiveSkillCount, 3);
    EXPECT_TRUE(f.scene.map->triggerSet("Skill"));
    EXPECT_EQ(f.Count("Fx_SkillStart"), 1);
    EXPECT_EQ(f.executor.calls.size(), 3u);
}

TEST(csHeroActiveSkill, KeyWithoutActionStrikesNothingAndIsLoggedOnce) {
    for (const char* key : {"Skill_83", "NULL", "Skill_999"}) {
        Skills f;
        auto* hero = f.Hero(0, key);
        auto* enemy = f.Enemy(0.2f);
        hero->mSelectEnemy = enemy->gameObject();
        // Cast twice, because the message must come with the first and stay away with the second.
        for (int i = 0; i < 2; ++i) {
            hero->mIsSkill = true;
            f.Critical();
            hero->ActiveSkill();
            // The flag has to go even when the key leads nowhere, or the hero would be left with a
            // skill still pending.
            EXPECT_FALSE(hero->mIsSkill) << key;
        }
        EXPECT_TRUE(f.executor.calls.empty()) << key;
        EXPECT_TRUE(enemy->hits.empty()) << key;
        int logged = 0;
        for (const auto& line : f.engine.console().lines())
            if (line.text.find(std::string("no action for the skill ") + key) != std::string::npos) ++logged;
        EXPECT_EQ(logged, 1) << key;
    }
}

TEST(csHeroActiveSkill, GoneTargetIsHandedOnAsNone) {
    Skills f;
    auto* hero = f.Hero(0, "Skill_5");
    auto* enemy = f.Enemy(0.2f);
    hero->mSelectEnemy = enemy->gameObject();
    f.engine.destroy(enemy->gameObject());
    // A frame lets the destruction finish, so the cast meets a reference whose object is really
    // gone.
    f.Frames(1);
    f.Critical();
    hero->ActiveSkill();
    ASSERT_EQ(f.executor.calls.size(), 1u);
    EXPECT_EQ(f.executor.calls[0].target, nullptr);
}

TEST(csHeroActiveSkill, ExtraDamageIsTheHerosOwn) {
    Skills f;
    auto* hero = f.Hero(0, "Skill_5");
    hero->mSelectEnemy = f.Enemy(0.2f)->gameObject();
    // The critical roll, then the hero's extra-damage roll wins with its plain amount of 5.
    f.engine.random().scriptFloats({10.0f});
    f.engine.random().scriptInts({0});
    hero->ActiveSkill();
    ASSERT_EQ(f.executor.calls.size(), 1u);
    // The callback gives the extra amount alone; with the 100 it was handed included, this would
    // be 105.
    EXPECT_DOUBLE_EQ(f.executor.calls[0].plus, 5);
}

TEST(csHeroActiveSkill, WeakestFieldHero) {
    struct Case {
        const char* name;
        std::vector<double> hp; // of 1000 each
        int weakest;
    };
    const Case cases[] = {
        {"lowest share", {900, 300, 600}, 1},
        {"all full: the first", {1000, 1000, 1000}, 0},
        {"equal shares: the earliest", {500, 400, 400}, 1},
    };
    for (const auto& c : cases) {
        Skills f;
        std::vector<csHeroController*> heroes;
        for (size_t i = 0; i < c.hp.size(); ++i) {
            heroes.push_back(f.Hero(static_cast<float>(i) * 0.3f, "NULL"));
            // The maximum is 1000 for these heroes, so 300 means a share of 0.3.
            heroes.back()->SetCurrentHp(c.hp[i]);
        }
        // The hero asked is itself in the list, so with full health all round it gets itself back.
        EXPECT_EQ(heroes[0]->WeakestFieldHero(), heroes[c.weakest]->gameObject()) << c.name;
    }
}

TEST(csHeroActiveSkill, StoredDamageSkillOnlyOutsideItsWindow) {
    Skills f;
    auto* hero = f.Hero(0, "Skill_98");
    hero->mSelectEnemy = f.Enemy(0.2f)->gameObject();
    f.Critical();
    hero->ActiveSkill();
    ASSERT_EQ(f.executor.calls.size(), 1u);
    EXPECT_EQ(f.executor.calls[0].action, "Bash");
    // The first cast opens the window, and this timer is what closes it again.
    EXPECT_TRUE(hero->isInvoking("InvokeChecker_Skill_98"));
    // While the window runs, and later while damage is stored, the swing is lost.
    f.Critical();
    hero->ActiveSkill();
    // Runs past the window before any damage is stored, so the third cast is held back by the
    // stored 40 and not by the window.
    f.Seconds(10.1f);
    hero->mHitDamageTotal = 40;
    f.Critical();
    hero->ActiveSkill();
    EXPECT_EQ(f.executor.calls.size(), 1u);
}

TEST(csHeroActiveSkill, WhirlwindSpinsTheHeroWithTheSharedBonus) {
    Skills f;
    auto* hero = f.Hero(0, "Skill_12");
    hero->mSelectEnemy = f.Enemy(0.2f)->gameObject();
    // Set on purpose, since starting a spin has to clear these three; left on, the hero would walk
    // or strike while it spins.
    hero->mMoveState = hero->mRandomMoveState = hero->mIsAttack = true;
    hero->mWhirldwindPos = {1, 0, 0};
    f.executor.skillAdd = 0.1f;
    // The executor's figure already holds the bonus of 0.1 on 1500. The spin must carry it as it
    // is: adding the bonus again would make 1815.
    f.executor.whirlwind = 1650;
    f.Critical();
    hero->ActiveSkill();
    EXPECT_TRUE(f.executor.calls.empty()); // the executor's own whirlwind action is never called
    ASSERT_TRUE(hero->mWhirlwindObj);
    auto* spin = hero->mWhirlwindObj->getComponent<csWhirlwindController>();
    ASSERT_NE(spin, nullptr);
    // Hanging on the hero, the spin moves along with it.
    EXPECT_EQ(hero->mWhirlwindObj->parent(), hero->gameObject());
    EXPECT_FLOAT_EQ(hero->mWhirlwindObj->localScale().x, 3.8f);
    EXPECT_DOUBLE_EQ(spin->mAtt, 1650);
    EXPECT_TRUE(spin->mCri);
    EXPECT_EQ(spin->mHero.get(), hero->gameObject());
    EXPECT_FLOAT_EQ(hero->mAllSkillDamageUp, 0.1f);
    // The hero's own picture is hidden while the spin stands in for it, and comes back when the
    // spin ends.
    EXPECT_FALSE(hero->mHeroImageObj->activeSelf());
    EXPECT_TRUE(hero->mWhirlwindState);
    EXPECT_FALSE(hero->mMoveState || hero->mRandomMoveState || hero->mIsAttack);
    EXPECT_TRUE(spin->isInvoking("Whirlwind"));
}

TEST(csHeroActiveSkill, WhirlwindWithoutItsRowShowsNothing) {
    Skills f;
    auto* hero = f.Hero(0, "Skill_13");
    f.executor.whirlwind = std::nullopt;
    f.Critical();
    hero->ActiveSkill();
    EXPECT_FALSE(hero->mWhirlwindObj);
    EXPECT_FALSE(hero->mWhirlwindState);
    // The picture must not be hidden when no spin starts, because the end of a spin is what would
    // bring it back.
    EXPECT_TRUE(hero->mHeroImageObj->activeSelf());
}

TEST(csHeroActiveSkill, WhirlwindStrikesTenRoundsInsideTheLimitsThenEnds) {
    Skills f;
    auto* hero = f.Hero(0, "Skill_12");
    auto* near = f.Enemy(0.1f);
    f.Critical();
    hero->ActiveSkill();
    auto* spin = hero->mWhirlwindObj.get();
    ASSERT_NE(spin, nullptr);
    // Later blows roll for extra damage too; these values make them lose, so that a hit stays at
    // exactly 1500.
    f.engine.random().scriptInts(std::vector<int>(64, 99));
    // A spin at the field's edge: an enemy at 1.7 is inside its area but beyond the limits.
    auto* edgeHero = f.Hero(1.6f, "Skill_12");
    auto* edge = f.Enemy(1.7f);
    edgeHero->mSelectEnemy = edge->gameObject(); // so that it spins beside that one
    f.Critical();
    edgeHero->ActiveSkill();
    auto* edgeSpin = edgeHero->mWhirlwindObj->getComponent<csWhirlwindController>();
    f.Seconds(0.25f);
    // The first round falls within a quarter of a second.
    EXPECT_EQ(near->hits.size(), 1u);
    EXPECT_DOUBLE_EQ(near->hits[0], 1500);
    // The enemy beyond the limits was gathered all the same. That it takes no hit in the end shows
    // the limits are applied when striking, not when gathering.
    EXPECT_EQ(edgeSpin->mEnemyList.size(), 1u);
    f.Seconds(4.5f);
    // 4.75 seconds after the start the count stands at ten, and the lines below show the state
    // restored and the spin gone.
    EXPECT_EQ(near->hits.size(), 10u);
    EXPECT_TRUE(edge->hits.empty());
    EXPECT_FALSE(hero->mWhirlwindState);
    EXPECT_TRUE(hero->mHeroImageObj->activeSelf());
    EXPECT_FALSE(hero->mWhirlwindObj);
}

TEST(csHeroActiveSkill, WhirlwindGathersWallsSparesRocksAndTheFallen) {
    Skills f;
    auto* hero = f.Hero(0, "Skill_12");
    auto* wall = f.Enemy(0.1f);
    wall->gameObject()->setTag("Wall");
    auto* rock = f.Enemy(-0.1f);
    // The rock lies as near as the wall, so its type is what spares it.
    rock->mCurrentMonsterType = csEnemyBase::MonsterType_Normal_Mine;
    auto* falls = f.Enemy(0.05f);
    f.Critical();
    hero->ActiveSkill();
    f.engine.random().scriptInts(std::vector<int>(64, 99));
    f.Frames(2); // the contacts come in
    // It falls to something else after it came into the spin.
    falls->mCurrentAliveState = csCharacterBase::AliveState_Die;
    f.Seconds(0.25f);
    EXPECT_EQ(wall->hits.size(), 1u);
    EXPECT_TRUE(rock->hits.empty());
    // It was alive when gathered, so being in the list is not enough: its state has to be looked
    // at again at the strike.
    EXPECT_TRUE(falls->hits.empty());
}

TEST(csHeroActiveSkill, WhirlwindOfAFallenHeroStrikesNoMore) {
    Skills f;
    auto* hero = f.Hero(0, "Skill_12");
    auto* near = f.Enemy(0.1f);
    f.Critical();
    hero->ActiveSkill();
    f.engine.random().scriptInts(std::vector<int>(64, 99));
    f.Seconds(0.25f);
    ASSERT_EQ(near->hits.size(), 1u);
    // Falls between two rounds. With ten rounds in under five seconds the next second would bring
    // about two more, so an unchanged count shows that the spin heeds its hero's state.
    hero->mCurrentAliveState = csCharacterBase::AliveState_Die;
    f.Seconds(1.0f);
    EXPECT_EQ(near->hits.size(), 1u);
}

// A missing column reads like a slot that holds "NULL", so callers skip both in the same way.
std::string CellOf(const csTableRow& row, const char* column) {
    const std::string* cell = row.Find(column);
    return cell ? *cell : "NULL";
}

/// The authored rows of a table, read in a world of their own.
std::vector<std::pair<std::string, csTableRow>> RowsOf(csTableInfoManager::TABLEKEY table) {
    // This world closes when the function returns, which is why the rows are copied out. The casts
    // that follow build worlds of their own and never overlap with it.
    battletest::Field f;
    std::vector<std::pair<std::string, csTableRow>> out;
    // Without the table the result stays empty; the callers assert on that first, as their loops
    // would otherwise pass without checking a row.
    if (const auto* rows = csTableInfoManager::GetInstance()->GetTableDataContainer(table))
        for (const auto& key : rows->Keys())
            out.emplace_back(key, *rows->Find(key));
    return out;
}

TEST(csSkillTable, EverySkillRowOfTheDataIsKnownWithItsKind) {
    const auto rows = RowsOf(csTableInfoManager::TABLEKEY_Skill);
    ASSERT_FALSE(rows.empty());
    const std::pair<const char*, csSkillTable::Kind> kinds[] = {{"Active", csSkillTable::Kind::Active},
                                                                {"Passive", csSkillTable::Kind::Passive},
                                                                {"Debuff", csSkillTable::Kind::Debuff},
                                                                {"Buff", csSkillTable::Kind::Buff}};
    for (const auto& [key, row] : rows) {
        const auto* skill = csSkillTable::Find(key);
        ASSERT_NE(skill, nullptr) << key;
        const std::string type = CellOf(row, "Type");
        // Stays false for a type that is not among the four names, so a new kind of row in the
        // data fails here too.
        bool matched = false;
        for (const auto& [name, kind] : kinds)
            if (type == name) matched = skill->kind == kind;
        EXPECT_TRUE(matched) << key << " " << type;
        // An active row has an action; a passive one may have one too (the blood skill).
        if (skill->kind == csSkillTable::Kind::Active) {
            EXPECT_NE(skill->action, csSkillTable::Action::None) << key;
        }
    }
}

/// Casts `key` through a hero of the kind its row's "AttackType" makes; the recorded actions, or
/// none when the kind casts nothing. A spin shows as its effect object instead.
struct KindCast {
    // Needed next to the count because a whirlwind never reaches the executor: a cast may be good
    // with no action recorded.
    bool spun = false;
    size_t actions = 0;
};
KindCast CastAsKind(const std::string& attackType, const std::string& key) {
    Skills f;
    csHeroBase* hero = nullptr;
    // These three attack types share the melee hero. Whatever is neither one of them nor "Gold"
    // falls through to the ranged hero below, including a type added to the data later.
    if (attackType == "Short" || attackType == "Sturn" || attackType == "Spear")
        hero = f.Hero(0, key);
    else if (attackType == "Gold")
        return {};
    else {
        auto* ranged = f.PlaceFighter<csHeroArrowController>("CharacterArrow_Base", 0, "Hero_12", 1.2f,
                                                             attackType, "AD", "Arrow");
        ranged->mSkillKey = key;
        // Hero() enters a melee fighter in the field's list by itself; a ranged one placed this
        // way has to be added here, for skills that work on that list.
        f.scene.heroes.emplace_back(ranged->gameObject());
        hero = ranged;
    }
    hero->mSelectEnemy = f.Enemy(0.2f)->gameObject();
    hero->mIsSkill = true;
    f.Critical();
    hero->ActiveSkill();
    // Reduced to plain values, since the hero and the executor go with the fixture.
    return {static_cast<bool>(hero->mWhirlwindObj), f.executor.calls.size()};
}

TEST(csSkillTable, EveryHeroCastsItsActiveSkillThroughItsOwnKind) {
    const auto heroes = RowsOf(csTableInfoManager::TABLEKEY_TableSoldier);
    ASSERT_FALSE(heroes.empty());
    for (const auto& [heroKey, row] : heroes) {
        const std::string attackType = CellOf(row, "AttackType");
        // The active skill and its memory switch; a passive there is allowed and does nothing.
        for (const char* column : {"SkillType", "Sub_Skill_1"}) {
            const std::string key = CellOf(row, column);
            if (key == "NULL") continue;
            const auto* skill = csSkillTable::Find(key);
            ASSERT_NE(skill, nullptr) << heroKey << " " << column << " " << key;
            if (skill->kind != csSkillTable::Kind::Active) continue;
            // A ranged hero hands a sword aura on, but the aura makes no blade for it.
            const bool ranged = attackType == "Long" || attackType == "Magic" || attackType == "Bullet";
            EXPECT_FALSE(ranged && skill->action == csSkillTable::Action::SwordAura) << heroKey << " " << key;
            const KindCast cast = CastAsKind(attackType, key);
            // Exactly one action counts: none means the kind does not know the key, two would mean
            // a double cast. A spin is accepted in its place.
            EXPECT_TRUE(cast.spun || cast.actions == 1)
                << heroKey << " (" << attackType << ") casts nothing of " << key;
        }
        // The passive slots and their switches hold passives only.
        for (const char* column : {"SkillType2", "SkillType3", "Sub_Skill_2", "Sub_Skill_3"}) {
            const std::string key = CellOf(row, column);
            if (key == "NULL") continue;
            const auto* skill = csSkillTable::Find(key);
            ASSERT_NE(skill, nullptr) << heroKey << " " << column << " " << key;
            // A debuff or a buff passes here as well; what is ruled out is an active skill, which
            // belongs in the columns checked above.
            EXPECT_NE(skill->kind, csSkillTable::Kind::Active) << heroKey << " " << column << " " << key;
        }
    }
}

TEST(csSkillTable, EachKindCastsOnlyItsOwnKeys) {
    struct Case {
        const char* attackType;
        const char* key;
        bool casts;
    };
    // Skill_98 and Skill_84 are tried on both sides, as each belongs to one kind: the first casts
    // for "Short" and not for "Long", the second the other way round. Skill_16 works for both and
    // fails for "Gold", which casts nothing.
    const Case cases[] = {
        {"Short", "Skill_98", true}, {"Long", "Skill_98", false},  {"Magic", "Skill_98", false},
        {"Long", "Skill_84", true},  {"Short", "Skill_84", false}, {"Long", "Skill_16", true},
        {"Short", "Skill_16", true}, {"Gold", "Skill_16", false},  {"Long", "Skill_12", true},
    };
    for (const auto& c : cases) {
        const KindCast cast = CastAsKind(c.attackType, c.key);
        EXPECT_EQ(cast.spun || cast.actions == 1, c.casts) << c.attackType << " " << c.key;
    }
}

} // namespace
