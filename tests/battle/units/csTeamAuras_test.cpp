/*
 * Checks how a hero's items, team auras and timed bonuses combine into its values, and how each
 * share is given back. Heroes are placed through a fixture that applies their auras and then lists
 * them. Taking one back withdraws its auras before it leaves the list. A fake scene holds the
 * stage values that auras change through pointers. Debuffs start from AttackListener and end on
 * simulated time, even when the registry has forgotten them after a death. The closing tests mix
 * these events in different orders and expect the same totals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/units/csDebuffBase.h"
#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroBase.h"
#include "battle/units/csHeroBattleLinks.h"
#include "battle/units/csTeamAuras.h"
#include "core/links/VideoBuffs.h"
#include "tests/battle/BattleTestSupport.h"
#include "tests/battle/units/HeroFixture.h"

namespace {

/// The battle around the heroes: the stage's list, the factory's enemies and the stage and
/// executor values the auras change.
struct Scene : csHeroBattleField, csTeamAuraField {
    std::vector<eng::Ref<eng::SceneObject>> heroes;
    std::vector<eng::Ref<csEnemyBase>> enemies;
    float refreshTime = 6, refreshAdd = 0, boxPer = 0, skillAdd = 0, resistDown = 0;

    const std::vector<eng::Ref<csEnemyBase>>* LivingEnemies() override { return &enemies; }
    const std::vector<eng::Ref<eng::SceneObject>>* HeroesOnField() override { return &heroes; }
    void HeroDie(eng::SceneObject* hero) override {
        std::erase_if(heroes, [hero](const eng::Ref<eng::SceneObject>& ref) { return ref.get() == hero; });
    }
    bool HeroTouchBlocked() override { return false; }
    void ShowToast(const std::string&, float) override {}

    float* HeroRefreshHpTime() override { return &refreshTime; }
    float* HeroRefreshHpAdd() override { return &refreshAdd; }
    float* BoxGetPerAdd() override { return &boxPer; }
    float* SkillAdd() override { return &skillAdd; }
    float* ResistDown() override { return &resistDown; }
};

using HpBuff = herotest::OneVideoBuff<links::VideoBuffs::VideoBuff_HP, 10>;

class Hero : public csHeroBase {};

struct AuraField : battletest::Field {
    Scene scene;
    // The links capture this fixture's address, so it has to stay in place while they are in use.
    // With stage false only the heroes and enemies are linked, as in the town.
    explicit AuraField(bool stage = true) {
        links::ServiceLink<csHeroBattleField>::Provide([this]() -> csHeroBattleField* { return &scene; });
        if (stage)
            links::ServiceLink<csTeamAuraField>::Provide([this]() -> csTeamAuraField* { return &scene; });
    }
    // The item maximum is set as well as the current one, because later recomputes start from
    // mItemMaxHp.
    Hero* MakeHero(const std::string& passive, double hp = 1000, const std::string& key = "Hero_99") {
        auto* hero = engine.createObject("Hero")->addComponent<Hero>();
        hero->mHeroKey = key;
        hero->mSkillKey_1 = passive;
        hero->mItemMaxHp = hp;
        hero->SetMaxHp(hp, true);
        return hero;
    }
    /// Placed as the hero slot does: the auras run before the hero joins the stage's list.
    Hero* Place(const std::string& passive, const std::string& key = "Hero_99") {
        auto* hero = MakeHero(passive, 1000, key);
        csTeamAuras::SkillAllTypeSetting(*hero);
        scene.heroes.emplace_back(hero->gameObject());
        return hero;
    }
    void TakeBack(Hero* hero) {
        // The hero is still in the scene's list while its auras are withdrawn, so code that
        // rebuilds a value from those who stay has to leave it out itself.
        hero->HeroOutSetting(false);
        scene.HeroDie(hero->gameObject());
        engine.destroy(hero->gameObject());
    }
    // Enemies enter the scene's list at once, so an aura placed later finds them and one placed
    // earlier does not touch them.
    csEnemyBase* MakeEnemy(int skillPer = 0) {
        auto* enemy = engine.createObject("Enemy")->addComponent<csEnemyBase>();
        enemy->mSkillPer = skillPer;
        enemy->SetMaxHp(1000, true);
        scene.enemies.emplace_back(enemy);
        return enemy;
    }
};

// --- Maximum HP and speeds ---

TEST(csHeroBaseStats, HpAurasRaiseTheMaximumFromTheItemValue) {
    struct Case {
        float allHpAdd;
        bool buff;
        double max;
        double current;
    };
    // From 600 of 1000: the item bonus heals to full, the plain recompute keeps the HP.
    const Case cases[] = {
        {0.5f, false, 1500, 1500}, {0.5f, true, 1650, 1650}, {0, false, 1000, 600}, {0, true, 1100, 600}};
    for (const auto& c : cases) {
        AuraField f;
        HpBuff buff;
        if (c.buff)
            links::ServiceLink<links::VideoBuffs>::Provide([&buff]() -> links::VideoBuffs* { return &buff; });
        auto* hero = f.MakeHero("NULL");
        // Starting from 600 tells the two outcomes apart: a heal ends at the new maximum, a plain
        // recompute stays at 600.
        hero->SetCurrentHp(600);
        hero->SetItemBonus({.mAllHpAdd = c.allHpAdd});
        hero->HeroHpItemAdd(true);
        EXPECT_DOUBLE_EQ(hero->mMaxHp, c.max) << c.allHpAdd << " " << c.buff;
        EXPECT_DOUBLE_EQ(hero->mCurrHp, c.current) << c.allHpAdd << " " << c.buff;
    }
}

TEST(csHeroBaseStats, SkillHpShareAddsToTheItemHpAndFillsOnlyWhenCharged) {
    AuraField f;
    auto* hero = f.MakeHero("Skill_58");
    hero->SetCurrentHp(500);
    // +10 % with the charge; 0.1 in single precision is a hair below, so the whole part is 99.
    csTeamAuras::SkillAllTypeSetting(*hero);
    EXPECT_DOUBLE_EQ(hero->mMaxHp, 1099);
    EXPECT_DOUBLE_EQ(hero->mCurrHp, 1099);
    hero->SetCurrentHp(500);
    // Without the charge the maximum is worked out again but the HP stays at 500.
    hero->HeroHpItemAdd(false);
    EXPECT_DOUBLE_EQ(hero->mCurrHp, 500);
}

TEST(csHeroBaseStats, SpeedsAndBagFollowTheirBonuses) {
    AuraField f;
    auto* hero = f.MakeHero("NULL");
    hero->mItemAttackSpeed = 1.0f;
    // A bonus of 2.5 would take the attack time below its floor, so it stops at 0.05, while 0.5
    // shortens 1.0 to 0.75.
    csHeroItemBonus items{.mAllAttSpeedAdd = 2.5f};
    hero->SetItemBonus(items);
    EXPECT_FLOAT_EQ(hero->mAttackSpeed, 0.05f);
    items.mAllAttSpeedAdd = 0.5f;
    hero->SetItemBonus(items);
    EXPECT_FLOAT_EQ(hero->mAttackSpeed, 0.75f);
    hero->mItemMoveSpeed = 0.4f;
    // The same struct is passed on with one more field set each time, since SetItemBonus takes the
    // whole set. The attack bonus of 0.5 therefore still holds further down, where the speed-up
    // halves 0.75 to 0.375.
    items.mAllSpeedAdd = 0.25f;
    hero->SetItemBonus(items);
    EXPECT_FLOAT_EQ(hero->mMoveSpeed, 0.5f);
    hero->mItemMaxMoney = 200;
    items.mRichMoneyAdd = 0.5f;
    hero->SetItemBonus(items);
    hero->HeroMoneyAdd();
    EXPECT_DOUBLE_EQ(hero->mMaxMoney, 300);
    hero->RefreshSpeedUp(true);
    EXPECT_FLOAT_EQ(hero->mAttackSpeed, 0.375f);
    hero->RefreshSpeedUp(false);
    EXPECT_FLOAT_EQ(hero->mAttackSpeed, 0.75f);
    hero->EditAuras([](csHeroAuraBonus& a) { a.mFriendAttAdd = 0.2f; });
    // Clears the items' share only.
    hero->ResetAddValue();
    EXPECT_EQ(hero->mAllAttSpeedAdd, 0);
    EXPECT_EQ(hero->mRichMoneyAdd, 0);
    EXPECT_FLOAT_EQ(hero->mFriendAttAdd, 0.2f); // auras stay
}

TEST(csHeroBaseStats, RegenerationAuraHealsEverySecond) {
    AuraField f;
    auto* carrier = f.Place("NULL");
    carrier->SetCurrentHp(500);
    f.Place("Skill_68"); // 1 % of 1000 a second, to the heroes already there too
    ASSERT_TRUE(carrier->mSkill_68_State);
    // The first 10 HP come at the moment the aura is placed; three further ticks then lead to 540.
    // The extra 0.05 s keeps the check clear of the third tick.
    EXPECT_DOUBLE_EQ(carrier->mCurrHp, 510);
    f.Seconds(3.05f);
    EXPECT_DOUBLE_EQ(carrier->mCurrHp, 540);
}

// --- Team auras on placing and leaving ---

TEST(csTeamAuras, FriendAttackSpreadsAndIsReceivedOnce) {
    AuraField f;
    auto* first = f.Place("Skill_25");
    EXPECT_FLOAT_EQ(first->mFriendAttAdd, 0.1f);
    // A new carrier gives 0.1 to those already there and receives 0.1 from them besides its own,
    // so both stand at 0.2.
    auto* second = f.Place("Skill_25");
    EXPECT_FLOAT_EQ(first->mFriendAttAdd, 0.2f);
    EXPECT_FLOAT_EQ(second->mFriendAttAdd, 0.2f);
    auto* plain = f.Place("NULL");
    // A hero without the aura receives 0.1 once on arrival, although two carriers are on the
    // field.
    EXPECT_FLOAT_EQ(plain->mFriendAttAdd, 0.1f);
    f.TakeBack(second);
    EXPECT_FLOAT_EQ(first->mFriendAttAdd, 0.1f);
    f.TakeBack(first);
    // Two carriers have left against the single 0.1 it received, and the result must be 0 rather
    // than -0.1.
    EXPECT_FLOAT_EQ(plain->mFriendAttAdd, 0.0f); // not below 0
}

TEST(csTeamAuras, DamageCutStaysWhileAnotherCarrierStays) {
    AuraField f;
    auto* a = f.Place("Skill_34");
    auto* b = f.Place("Skill_34");
    auto* plain = f.Place("NULL");
    f.TakeBack(a);
    // This aura does not add up: two carriers still give 0.1, and it goes only when the last of
    // them leaves.
    EXPECT_FLOAT_EQ(b->mAllDamageDown, 0.1f);
    EXPECT_FLOAT_EQ(plain->mAllDamageDown, 0.1f);
    f.TakeBack(b);
    EXPECT_FLOAT_EQ(plain->mAllDamageDown, 0.0f);
}

TEST(csTeamAuras, StageAndExecutorValuesComeBackExactly) {
    AuraField f;
    // A start other than 0 shows that leaving restores the earlier value and does not simply clear
    // it.
    f.scene.boxPer = 2;
    auto* box = f.Place("Skill_91");
    EXPECT_FLOAT_EQ(f.scene.boxPer, 7);
    auto* period = f.Place("Skill_59");
    EXPECT_FLOAT_EQ(f.scene.refreshTime, 1);
    auto* heal = f.Place("Skill_56");
    auto* heal2 = f.Place("Skill_56");
    EXPECT_FLOAT_EQ(f.scene.refreshAdd, 0.4f);
    auto* skill = f.Place("Skill_35");
    auto* skill2 = f.Place("Skill_44");
    // Two different skills share this value, 0.1 from Skill_35 and 0.15 from Skill_44, so the
    // first to leave must take only its own part.
    EXPECT_FLOAT_EQ(f.scene.skillAdd, 0.25f);
    auto* resist = f.Place("Skill_41");
    EXPECT_FLOAT_EQ(f.scene.resistDown, 0.1f);

    f.TakeBack(box);
    EXPECT_FLOAT_EQ(f.scene.boxPer, 2);
    f.TakeBack(period);
    EXPECT_FLOAT_EQ(f.scene.refreshTime, 6);
    f.TakeBack(heal);
    EXPECT_FLOAT_EQ(f.scene.refreshAdd, 0.2f);
    f.TakeBack(heal2);
    EXPECT_FLOAT_EQ(f.scene.refreshAdd, 0);
    f.TakeBack(skill);
    EXPECT_FLOAT_EQ(f.scene.skillAdd, 0.15f); // rebuilt from those who stay
    f.TakeBack(skill2);
    EXPECT_FLOAT_EQ(f.scene.skillAdd, 0);
    f.TakeBack(resist);
    EXPECT_FLOAT_EQ(f.scene.resistDown, 0);
    // A chest chance reset by a new stage meanwhile does not go below 0.
    auto* again = f.Place("Skill_91");
    // Placing raised the value from 2 to 7. With 1 written over it, taking the 5 back would give
    // -4.
    f.scene.boxPer = 1;
    f.TakeBack(again);
    EXPECT_FLOAT_EQ(f.scene.boxPer, 0);
}

TEST(csTeamAuras, HalvedSkillChanceComesBackOnlyToTheEnemiesHalved) {
    AuraField f;
    auto* early = f.MakeEnemy(40);
    auto* odd = f.MakeEnemy(5);
    auto* halver = f.Place("Skill_63");
    EXPECT_EQ(early->mSkillPer, 20);
    // Whole-number halving turns 5 into 2, and doubling that would give 4. The old chance must be
    // remembered to come back as 5.
    EXPECT_EQ(odd->mSkillPer, 2);
    auto* later = f.MakeEnemy(40);
    f.TakeBack(halver);
    EXPECT_EQ(early->mSkillPer, 40);
    EXPECT_EQ(odd->mSkillPer, 5);
    // This enemy arrived after the halving, so giving back must not raise its chance to 80.
    EXPECT_EQ(later->mSkillPer, 40);
}

TEST(csTeamAuras, TownHasNoStageValues) {
    AuraField f(false);
    // The enemy is listed even here, so its unchanged chance shows that the missing stage link
    // stops the halving, and that nothing is given back later.
    auto* enemy = f.MakeEnemy(40);
    auto* hero = f.Place("Skill_63");
    f.Place("Skill_91");
    EXPECT_EQ(enemy->mSkillPer, 40);
    f.TakeBack(hero);
    EXPECT_EQ(enemy->mSkillPer, 40);
}

TEST(csTeamAuras, PairBonusNeverLowersAndGoesWithThePartner) {
    AuraField f;
    auto* carrier = f.Place("Skill_36");
    carrier->EditAuras([](csHeroAuraBonus& a) { a.mDamageUpSkill = 0.5f; });
    auto* partner = f.Place("NULL", "Hero_70");
    // The pair is worth 0.2. It neither replaces the higher 0.5 nor adds to it.
    EXPECT_FLOAT_EQ(carrier->mDamageUpSkill, 0.5f);
    carrier->EditAuras([](csHeroAuraBonus& a) { a.mDamageUpSkill = 0; });
    // Here the carrier arrives after its partner and starts from 0, so the plain pair value
    // becomes visible.
    auto* late = f.Place("Skill_36");
    EXPECT_FLOAT_EQ(late->mDamageUpSkill, 0.2f);
    f.TakeBack(partner);
    EXPECT_EQ(late->mDamageUpSkill, 0);
}

TEST(csTeamAuras, DeathTakesTheAurasBackOnce) {
    AuraField f;
    auto* carrier = f.Place("Skill_25");
    auto* other = f.Place("Skill_25");
    EXPECT_FLOAT_EQ(other->mFriendAttAdd, 0.2f);
    carrier->Die(false);
    EXPECT_FLOAT_EQ(other->mFriendAttAdd, 0.1f);
    // A second withdrawal would bring the other hero's value down to 0.
    carrier->HeroOutSetting(false); // taken back while it falls: nothing more goes
    EXPECT_FLOAT_EQ(other->mFriendAttAdd, 0.1f);
}

// --- Timed debuffs ---

TEST(csDebuffBase, NonStackingHeroDebuffRestartsWithOneValue) {
    AuraField f;
    auto* hero = f.MakeHero("Skill_90");
    auto* enemy = f.MakeEnemy();
    hero->AttackListener(enemy, true, true); // a normal attack never triggers it
    // Null means no list has been made for this hero. After a debuff has run out the list exists
    // but is empty, as the end of the test shows.
    EXPECT_EQ(csDebuffBase::HeroDebuffs(hero), nullptr);
    hero->AttackListener(enemy, true, false);
    f.Seconds(3);
    // The hit at 3 s replaces the running bonus: its value stays 0.15 and its end moves from 5 s
    // to 8 s. The checks at 7 s and 8.2 s lie on either side of that.
    hero->AttackListener(enemy, true, false);
    ASSERT_NE(csDebuffBase::HeroDebuffs(hero), nullptr);
    EXPECT_EQ(csDebuffBase::HeroDebuffs(hero)->size(), 1u);
    EXPECT_FLOAT_EQ(hero->mAllCriValueAdd, 0.15f);
    f.Seconds(4); // 7 s: the restart waits its own 5 s
    EXPECT_FLOAT_EQ(hero->mAllCriValueAdd, 0.15f);
    f.Seconds(1.2f);
    EXPECT_FLOAT_EQ(hero->mAllCriValueAdd, 0.0f);
    EXPECT_TRUE(csDebuffBase::HeroDebuffs(hero)->empty());
}

TEST(csDebuffBase, StackingHeroDebuffEndsEachOnItsOwnTime) {
    AuraField f;
    auto* hero = f.MakeHero("Skill_92");
    auto* enemy = f.MakeEnemy();
    // Hits at 0, 1 and 2 s each bring 0.3 for 3 s, so they end at 3, 4 and 5 s. The sum is 0.9 at
    // 2 s, 0.6 at 3.5 s and 0 at 5.5 s.
    for (int i = 0; i < 3; ++i) {
        if (i > 0) f.Seconds(1);
        hero->AttackListener(enemy, false, true);
    }
    EXPECT_EQ(csDebuffBase::HeroDebuffs(hero)->size(), 3u);
    EXPECT_NEAR(hero->mAllCriAddSkill, 0.9f, 1e-6);
    f.Seconds(1.5f); // 3.5 s: the first (3 s) has ended
    EXPECT_NEAR(hero->mAllCriAddSkill, 0.6f, 1e-6);
    f.Seconds(2);
    EXPECT_NEAR(hero->mAllCriAddSkill, 0.0f, 1e-6);
}

TEST(csDebuffBase, EnemyCutIsOnOnceAndRunsToItsOwnEnd) {
    AuraField f;
    auto* hero = f.MakeHero("Skill_80");
    auto* enemy = f.MakeEnemy();
    enemy->mDamageDown = 0.3f;
    enemy->mMagicDamageDown = 0.3f;
    hero->AttackListener(enemy, false, true);
    f.Seconds(2);
    // The second hit finds the cut running and must not apply it again: both values stay at 0.3 −
    // 0.2 = 0.1 and no second mark is attached.
    hero->AttackListener(enemy, false, false);
    EXPECT_EQ(csDebuffBase::EnemyDebuffs(enemy)->size(), 1u);
    EXPECT_NEAR(enemy->mDamageDown, 0.1f, 1e-6);
    EXPECT_NEAR(enemy->mMagicDamageDown, 0.1f, 1e-6);
    int marks = 0;
    for (auto* child : enemy->gameObject()->children())
        if (child->name() == "Particle_A_Res_Down") ++marks;
    EXPECT_EQ(marks, 1);
    // This brings the time to 7.2 s, past 5 s counted from either hit.
    f.Seconds(5.2f); // "Skill_80" lasts 5 s from its last start
    EXPECT_NEAR(enemy->mDamageDown, 0.3f, 1e-6);
    EXPECT_NEAR(enemy->mMagicDamageDown, 0.3f, 1e-6);
    EXPECT_TRUE(csDebuffBase::EnemyDebuffs(enemy)->empty());
}

TEST(csDebuffBase, ACastleThatFallsAndStandsAgainKeepsEachCutToItsTimer) {
    AuraField f;
    auto* hero = f.MakeHero("Skill_80");
    auto* castle = f.MakeEnemy();
    castle->mCurrentMonsterType = csEnemyBase::MonsterType_Castle;
    castle->mDamageDown = 0.5f;
    hero->AttackListener(castle, false, true); // 0.5 − 0.2
    castle->Die(false);
    // The death forgets the list but not the timer, which still owes the castle its 0.2.
    EXPECT_EQ(csDebuffBase::EnemyDebuffs(castle), nullptr);
    EXPECT_NEAR(castle->mDamageDown, 0.3f, 1e-6); // the death gives nothing back
    f.Seconds(3);
    // Standing up is done by hand: the HP is filled and the state set back to alive, while the
    // damage cut is left as it is.
    castle->SetMaxHp(castle->mMaxHp, true);
    castle->mCurrentAliveState = csCharacterBase::AliveState_Alive; // the castle stands again
    hero->AttackListener(castle, false, true);
    // The registry no longer knows the first cut, so a second one runs beside it.
    EXPECT_EQ(csDebuffBase::EnemyDebuffs(castle)->size(), 1u);
    // Both cuts apply from 3 s: 0.5 − 0.2 − 0.2. The first is given back at 5 s and the second at
    // 8 s, so the checks at 5.2 s and 8.2 s read 0.3 and 0.5.
    EXPECT_NEAR(castle->mDamageDown, 0.1f, 1e-6);
    f.Seconds(2.2f); // the first ends 5 s after it began
    EXPECT_NEAR(castle->mDamageDown, 0.3f, 1e-6);
    f.Seconds(3);
    EXPECT_NEAR(castle->mDamageDown, 0.5f, 1e-6);
    EXPECT_TRUE(csDebuffBase::EnemyDebuffs(castle)->empty());
}

TEST(csDebuffBase, HeroDeathKeepsTheBonusToItsTimerAndANewOneStartsBeside) {
    AuraField f;
    auto* hero = f.MakeHero("Skill_90");
    auto* enemy = f.MakeEnemy();
    hero->AttackListener(enemy, true, false);
    // Only the registry is told of the death here; the hero itself stays, so its value can still
    // be read.
    csDebuffBase::NoticeHeroDie(hero);
    EXPECT_EQ(csDebuffBase::HeroDebuffs(hero), nullptr);
    EXPECT_FLOAT_EQ(hero->mAllCriValueAdd, 0.15f);
    f.Seconds(2);
    hero->AttackListener(enemy, true, false);
    EXPECT_FLOAT_EQ(hero->mAllCriValueAdd, 0.3f); // both apply until each ends
    // At 5.2 s the first bonus has ended. The second, begun at 2 s, lasts until 7 s, and the last
    // check comes at 7.2 s.
    f.Seconds(3.2f);
    EXPECT_FLOAT_EQ(hero->mAllCriValueAdd, 0.15f);
    f.Seconds(2);
    EXPECT_FLOAT_EQ(hero->mAllCriValueAdd, 0.0f);
}

TEST(csDebuffBase, AbsentTargetMakesNothing) {
    AuraField f;
    auto* hero = f.MakeHero("NULL");
    // The casts choose between the hero and the enemy overload, which a bare nullptr could not do.
    EXPECT_EQ(csDebuffBase::CreateBuff(hero, static_cast<csHeroBase*>(nullptr), "Skill_90", 1, 1, false),
              nullptr);
    EXPECT_EQ(csDebuffBase::CreateBuff(hero, static_cast<csEnemyBase*>(nullptr), "Skill_80", 1, 1, false),
              nullptr);
    EXPECT_EQ(csDebuffBase::HeroDebuffs(hero), nullptr);
    EXPECT_FLOAT_EQ(hero->mAllCriValueAdd, 0.0f);
}

// --- The shares of a hero's values ---

TEST(csHeroValues, ItemsAppliedAgainDuringACriticalBonusLeaveTheItemsShareOnceItEnds) {
    AuraField f;
    auto* hero = f.MakeHero("Skill_90");
    auto* enemy = f.MakeEnemy();
    const csHeroItemBonus items{.mAllCriValueAdd = 0.2f};
    hero->SetItemBonus(items);
    hero->AttackListener(enemy, true, false); // "Skill_90": 0.15 for 5 s
    EXPECT_FLOAT_EQ(hero->mAllCriValueAdd, 0.35f);
    // Applying the items again replaces only their own 0.2. If it overwrote the total, the bonus
    // would be lost now and its end would leave 0.05; if it added, the sum would be 0.55.
    hero->SetItemBonus(items);
    EXPECT_FLOAT_EQ(hero->mAllCriValueAdd, 0.35f);
    f.Seconds(5.2f);
    EXPECT_FLOAT_EQ(hero->mAllCriValueAdd, 0.2f);
}

TEST(csHeroValues, AnyOrderOfRefreshStartEndAndDeathGivesTheSameValues) {
    // A hero with critical items (0.2 on the multiplier), the "Skill_43" aura (5 on the chance)
    // and both timed bonuses: "Skill_90" (0.15 for 5 s) and "Skill_92" (0.3 for 3 s).
    enum Step { Refresh, Start, End, Death, Aura };
    // Each case lists its steps and the totals expected after the last one. With the bonuses
    // running these are 0.2 + 0.15 and 5 + 0.3; once they have ended, 0.2 and 5 remain.
    const struct {
        const char* name;
        std::vector<Step> steps;
        float valueAdd, chanceAdd;
    } cases[] = {
        {"start, refresh", {Start, Refresh}, 0.35f, 5.3f},
        {"refresh, start", {Refresh, Start}, 0.35f, 5.3f},
        {"start, refresh, end", {Start, Refresh, End}, 0.2f, 5},
        {"refresh, start, end", {Refresh, Start, End}, 0.2f, 5},
        {"start, end, refresh", {Start, End, Refresh}, 0.2f, 5},
        {"start, refresh twice, end", {Start, Refresh, Refresh, End}, 0.2f, 5},
        {"start, death, refresh, end", {Start, Death, Refresh, End}, 0.2f, 5},
        {"start, refresh, death", {Start, Refresh, Death}, 0.35f, 5.3f},
        {"aura during the bonus, end", {Start, Aura, Refresh, End}, 0.2f, 5},
    };
    for (const auto& c : cases) {
        AuraField f;
        auto* hero = f.MakeHero("Skill_90");
        hero->mSkillKey_2 = "Skill_92";
        auto* enemy = f.MakeEnemy();
        const csHeroItemBonus items{.mAllCriValueAdd = 0.2f};
        hero->SetItemBonus(items);
        // The aura is given beforehand unless the case has it as a step of its own, so each case
        // ends with it applied exactly once.
        if (std::find(c.steps.begin(), c.steps.end(), Aura) == c.steps.end())
            hero->EditAuras([](csHeroAuraBonus& a) { a.mAllCriAddSkill += 5; });
        for (Step step : c.steps) {
            switch (step) {
            case Refresh:
                hero->SetItemBonus(items);
                break;
            case Start:
                // This single call starts both timed bonuses, as the hero carries one skill in
                // each slot.
                hero->AttackListener(enemy, true, false);
                break;
            case End:
                // Long enough for both timers, 5 s and 3 s, whichever steps came before.
                f.Seconds(5.2f);
                break;
            case Death:
                // Forgets the running bonuses without ending them, so their values stay until an
                // End step lets the timers run out.
                csDebuffBase::NoticeHeroDie(hero);
                break;
            case Aura:
                hero->EditAuras([](csHeroAuraBonus& a) { a.mAllCriAddSkill += 5; });
                break;
            }
        }
        EXPECT_NEAR(hero->mAllCriValueAdd, c.valueAdd, 1e-6) << c.name;
        EXPECT_NEAR(hero->mAllCriAddSkill, c.chanceAdd, 1e-5) << c.name;
    }
}

} // namespace
