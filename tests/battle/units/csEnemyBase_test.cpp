/*
 * Puts enemies through hits, deaths, regeneration, stuns, knock-back and their animation on a
 * simulated stage. Most tests set an enemy's kind and flags, strike it with the shared Hit helper
 * or call a step such as FindTarget directly, then advance time past a timer. The outcome is read
 * from the HP and state, and from what the stage was told: a kill is reported at once, while
 * removal follows later when the death has played out. Rewards and the castle's HP go to
 * singletons, so those are checked through the wallet and the player data.
 */
#include <gtest/gtest.h>

#include <vector>

#include "battle/units/csEnemyAnimation.h"
#include "battle/units/csEnemyController.h"
#include "battle/units/csHeroProgressBarController.h"
#include "core/links/VideoBuffs.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Widgets.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/stores/csGameInfoController.h"
#include "tests/battle/units/EnemyFixture.h"

namespace {

using State = csCharacterBase::AliveState;
using Type = csEnemyBase::MonsterType;
using enemytest::Hit;

TEST(csEnemyBase, ARegularBossWithNothingToAttackRegainsFivePercentEveryThreeSeconds) {
    enemytest::Field f;
    auto* boss = f.Enemy("Enemy_Base", 0, 1000);
    boss->mCurrentMonsterType = Type::MonsterType_Boss;
    boss->SetCurrentHp(400);
    // FindTarget is called by hand here, so the boss is first kept from walking.
    boss->mIsMove = false;
    boss->FindTarget(); // nobody on the field: it falls idle and waits to regain
    ASSERT_TRUE(boss->isInvoking("RefreshHp"));
    boss->mIsPlay = false; // it stays idle from here on
    // The step is 5 % of the maximum and not of what is left, so it stays at 50 for a maximum of
    // 1000.
    const double expected[] = {450, 500, 550};
    for (double hp : expected) {
        f.Seconds(3);
        EXPECT_NEAR(boss->GetCurrentHP(), hp, 1e-4); // 0.05 is taken in single precision
    }
    // 98 % only reaches the maximum, and the event reports it twice on that step.
    boss->SetCurrentHp(980);
    std::vector<double> told;
    boss->OnChangeCurrentHP.add([&](double current, double, float) { told.push_back(current); });
    f.Seconds(3);
    EXPECT_DOUBLE_EQ(boss->GetCurrentHP(), 1000);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_DOUBLE_EQ(told[1], 1000);
    // The step that fills the HP leaves the timer running; the following one finds nothing to add
    // and cancels it.
    f.Seconds(3);
    EXPECT_FALSE(boss->isInvoking("RefreshHp")); // full: the timer stops
}

TEST(csEnemyBase, EventBossesAndOtherKindsNeverRegenerate) {
    struct Case {
        const char* name;
        Type type;
        // A pointer to the member flag lets one table cover the four event bosses. It is null for
        // the kinds that are excluded by their type alone.
        bool csEnemyBase::*flag;
    };
    const Case cases[] = {{"christmas", Type::MonsterType_Boss, &csEnemyBase::mChristmasBoss},
                          {"new year", Type::MonsterType_Boss, &csEnemyBase::mNewYearBoss},
                          {"valentine", Type::MonsterType_Boss, &csEnemyBase::mValentineBoss},
                          {"goblin", Type::MonsterType_Boss, &csEnemyBase::mGoblinBoss},
                          {"normal", Type::MonsterType_Normal, nullptr},
                          {"middle boss", Type::MonsterType_MiddleBoss, nullptr}};
    for (const auto& c : cases) {
        enemytest::Field f;
        auto* enemy = f.Enemy("Enemy_Base", 0, 1000);
        enemy->mCurrentMonsterType = c.type;
        if (c.flag) enemy->*c.flag = true;
        enemy->SetCurrentHp(400);
        enemy->mIsMove = false;
        enemy->FindTarget();
        // Ten seconds would hold three regeneration steps of a regular boss, so unchanged HP means
        // the timer was not started or did nothing.
        f.Seconds(10);
        EXPECT_DOUBLE_EQ(enemy->GetCurrentHP(), 400) << c.name;
    }
}

TEST(csEnemyBase, ABossStopsRegainingWhenItAttacks) {
    enemytest::Field f;
    auto* boss = f.Enemy("Enemy_Base", 0, 1000, 0.3f);
    boss->mCurrentMonsterType = Type::MonsterType_Boss;
    boss->SetCurrentHp(400);
    boss->mIsMove = false;
    boss->FindTarget();
    ASSERT_TRUE(boss->isInvoking("RefreshHp"));
    // The hero arrives only after the regeneration has begun, because its presence would otherwise
    // have led to an attack straight away.
    f.Hero(0.1f);
    boss->FindTarget(); // the hero is within reach: the attack cancels the regeneration
    EXPECT_TRUE(boss->mIsAttack);
    EXPECT_FALSE(boss->isInvoking("RefreshHp"));
}

TEST(csEnemyBase, DevilStageRegainsQuietlyUntilFull) {
    struct Case {
        bool heaven;
        double gained;
    };
    // From 500 of 1000 the first step brings 30, or 10 with the heaven flag set.
    for (const Case c : {Case{false, 30}, Case{true, 10}}) {
        enemytest::Field f;
        auto* enemy = f.Enemy("Enemy_Base", 0, 1000);
        enemy->mIsDevilStage = true;
        enemy->mIsHeaven = c.heaven;
        enemy->SetCurrentHp(500);
        int events = 0;
        enemy->OnChangeCurrentHP.add([&](double, double, float) { ++events; });
        f.Seconds(5.05f); // its start hook ran the start-up
        EXPECT_NEAR(enemy->GetCurrentHP(), 500 + c.gained, 1e-6);
        EXPECT_EQ(events, 0);
        enemy->SetCurrentHp(1000);
        // SetCurrentHp raises an event of its own, so the count starts again here. The single
        // event that follows comes from the one step that falls within the next five seconds.
        events = 0;
        f.Seconds(5);
        EXPECT_EQ(events, 1); // full: each step reports the full value
    }
}

TEST(csEnemyBase, AKillIsReportedAndTheDeathClipRemovesTheEnemy) {
    enemytest::Field f;
    auto* enemy = f.Enemy("Enemy_Base", 0, 100);
    auto* object = enemy->gameObject();
    // The damage is more than the HP, and the answer is Die because this is the hit that kills.
    EXPECT_EQ(Hit(*enemy, 150), State::AliveState_Die);
    ASSERT_EQ(f.scene.kills.size(), 1u);
    EXPECT_EQ(f.scene.kills[0], object);
    EXPECT_TRUE(f.scene.removed.empty()); // it stays while it dies
    // The death clip decides when the enemy goes: it is still there after 0.3 s and has been
    // removed by 0.7 s. Reporting the kill early lets the stage count it without waiting for the
    // clip.
    f.Seconds(0.3f);
    EXPECT_TRUE(f.scene.removed.empty());
    f.Seconds(0.4f);
    ASSERT_EQ(f.scene.removed.size(), 1u);
    EXPECT_EQ(f.scene.removed[0], object);
}

TEST(csEnemyBase, WithoutAnAnimationDriverTheEnemyGoesHalfASecondLater) {
    enemytest::Field f;
    auto* enemy = f.Enemy("Enemy_Base", 0, 100);
    // With no driver there is no clip whose end could remove the enemy, so Die has to fall back on
    // a timer. Without that, the dead enemy would stay on the stage.
    enemy->mAnimation = nullptr;
    enemy->Die(false);
    f.Seconds(0.45f);
    EXPECT_TRUE(f.scene.removed.empty());
    f.Seconds(0.1f);
    EXPECT_EQ(f.scene.removed.size(), 1u);
}

TEST(csEnemyBase, DeathByKindAndState) {
    enemytest::Field f;
    auto* normal = f.Enemy("Enemy_Base", 0, 100);
    // The flag suppresses the kill report but not the death itself, and the enemy is still removed
    // later on.
    normal->Die(true); // the stage's own clearing is not counted
    EXPECT_EQ(normal->GetAliveState(), State::AliveState_Die);
    EXPECT_TRUE(f.scene.kills.empty());
    normal->Die(false); // dead already: nothing more
    EXPECT_TRUE(f.scene.kills.empty());

    auto* castle = f.Enemy("CastleBase", 0, 100);
    castle->mCurrentMonsterType = Type::MonsterType_Castle;
    castle->Die(false);
    castle->Die(false); // a dead castle tells the stage again, and is not removed
    EXPECT_EQ(f.scene.kills.size(), 2u);
    f.Seconds(1);
    EXPECT_EQ(f.scene.removed.size(), 1u); // only the normal one

    auto* dragon = f.Enemy("Enemy_Base", 0, 100);
    dragon->mCurrentMonsterType = Type::MonsterType_Dragon;
    // A dragon does not die at 0 HP. It stays alive so that further hits are still accepted, and
    // the HP remains at 0.
    EXPECT_EQ(Hit(*dragon, 500), State::AliveState_Alive);
    EXPECT_DOUBLE_EQ(dragon->GetCurrentHP(), 0);
    EXPECT_EQ(Hit(*dragon, 5), State::AliveState_Alive); // still answers hits
}

TEST(csEnemyBase, AnyDeathEndsABossSilence) {
    enemytest::Field f;
    battletest::Field::SetValue("Boss_Skill_7", "Y");
    auto* hero = f.Hero(0.5f);
    hero->HeroSilence();
    ASSERT_TRUE(hero->mSilenceObj);
    // The dying enemy is an ordinary one and not the boss that cast the silence. The stored value
    // and the hero's mark are cleared all the same.
    f.Enemy("Enemy_Base", 0, 100)->Die(false);
    EXPECT_EQ(csPlayerSecure::GetInstance()->GetString("Boss_Skill_7"), "N");
    EXPECT_FALSE(hero->mSilenceObj);
}

TEST(csEnemyBase, ResistancesCutTheHitInOrder) {
    struct Case {
        const char* name;
        float physical, magic;
        bool isPhysical;
        double damage;
        float down;
        bool ignore;
        double taken;
    };
    // The hit's own cut is taken off the resistance first: 0.3 - 0.1 leaves 0.2, so 1000 becomes
    // 800. A cut of 0.5 would leave less than nothing and is held at zero, so the hit is not
    // raised above 1000. A quarter off 999 is 749.25 and 750 is taken, so the fraction goes to the
    // damage.
    const Case cases[] = {
        {"a quarter of 999", 0.25f, 0, true, 999, 0, false, 750},
        {"the hit's cut lowers it", 0.3f, 0, true, 1000, 0.1f, false, 800},
        {"a cut past it leaves none", 0.3f, 0, true, 1000, 0.5f, false, 1000},
        {"ignored", 0.3f, 0, true, 1000, 0, true, 1000},
        {"magic takes the magic one", 0.3f, 0.5f, false, 1000, 0, false, 500},
        {"no resistance, no cut", 0, 0, true, 1000, 0.2f, false, 1000},
    };
    for (const auto& c : cases) {
        enemytest::Field f;
        auto* enemy = f.Enemy("Enemy_Base", 0, 5000);
        enemy->mDamageDown = c.physical;
        enemy->mMagicDamageDown = c.magic;
        // The arguments after the physical flag are the extra damage, the resistance cut and the
        // flag that ignores resistance; further on come stun and knock-back.
        Hit(*enemy, c.damage, nullptr, c.isPhysical, 0, c.down, c.ignore);
        EXPECT_DOUBLE_EQ(5000 - enemy->GetCurrentHP(), c.taken) << c.name;
    }
}

TEST(csEnemyBase, TheAttackBuffRaisesTheHitAndTheExtraIsShownApart) {
    enemytest::Field f;
    enemytest::AttackBuff buff;
    links::ServiceLink<links::VideoBuffs>::Provide([&]() -> links::VideoBuffs* { return &buff; });
    battletest::Field::SetValue("DamageLabelState", "Y");
    auto* enemy = f.Enemy("Enemy_Base", 0, 5000);
    Hit(*enemy, 500, nullptr, true, 100);
    // The buff raises the 500 to 600 and leaves the extra 100 alone, so 700 is lost. The label
    // keeps the two parts apart for the same reason.
    EXPECT_DOUBLE_EQ(enemy->GetCurrentHP(), 4300);
    ASSERT_EQ(f.scene.layer->childCount(), 1);
    auto* label = f.scene.layer->child(0);
    EXPECT_EQ(label->name(), "Ui_Damage");
    EXPECT_EQ(label->getComponentInChildren<eng::Label>(true)->text, "600 <Color=#FEEBBDFF>+100</Color>");

    // Under a boss shield the same hit heals, up to the maximum, and shows as a heal.
    enemy->mShieldObj = f.engine.createObject("Shield");
    Hit(*enemy, 500, nullptr, true, 100);
    EXPECT_DOUBLE_EQ(enemy->GetCurrentHP(), 5000);
    EXPECT_EQ(f.scene.layer->child(1)->name(), "Ui_Heal");
}

TEST(csEnemyBase, NoNumberAndNoBarChangeOutsideTheView) {
    enemytest::Field f;
    battletest::Field::SetValue("DamageLabelState", "Y");
    // At 1.7 the enemy is outside the view but can still be struck: the HP falls by 100 while its
    // display stays untouched.
    auto* enemy = f.Enemy("Enemy_Base", 1.7f, 1000);
    auto* bar = f.engine.instantiate("Prefabs/ui_new/Ui_Enemy_Hp", f.scene.layer);
    bar->setActive(false);
    enemy->mHpBar = bar->getComponent<csHeroProgressBarController>();
    Hit(*enemy, 100);
    EXPECT_DOUBLE_EQ(enemy->GetCurrentHP(), 900);
    EXPECT_EQ(f.scene.layer->childCount(), 1); // the bar alone
    EXPECT_FALSE(bar->activeSelf());
}

TEST(csEnemyBase, TheHalloweenBossTakesByTheStrikersGrade) {
    struct Case {
        const char* grade;
        double taken;
    };
    // What a hit of 100 costs depends on the hero's grade: nothing for SS, 10 for S, 80 for A,
    // 1000 for B and 5000 for C. A grade outside the table, such as X, takes the hit as it is.
    const Case cases[] = {{"SS", 0}, {"S", 10}, {"A", 80}, {"B", 1000}, {"C", 5000}, {"X", 100}};
    for (const auto& c : cases) {
        enemytest::Field f;
        // The HP is far above the largest row's 5000, so no case ends in a death that would cut
        // the loss short.
        auto* boss = f.Enemy("Enemy_Base", 0, 100000);
        boss->mHalloweenBoss = true;
        auto* hero = f.Hero(0.5f, 100, c.grade);
        Hit(*boss, 100, hero->gameObject(), true, 50); // the extra never counts
        EXPECT_DOUBLE_EQ(100000 - boss->GetCurrentHP(), c.taken) << c.grade;
    }
}

TEST(csEnemyBase, AKillPaysItsRewardThroughTheStrikingHero) {
    enemytest::Field f;
    auto* wallet = csCashItemInfoManager::GetInstance();
    // The test compares with the amount held at the start, so it does not depend on what a new
    // wallet contains.
    const auto before = wallet->GetItemCount_Cash(links::CashWallet::CashStateType_GOLD);
    auto* hero = f.Hero(0.5f);
    auto* enemy = f.Enemy("Enemy_Base", 0, 100);
    enemy->mRewardMoney = 12;
    // The first 60 leaves 40 and pays nothing. The second one kills, and the full 12 is paid once.
    Hit(*enemy, 60, hero->gameObject());
    EXPECT_EQ(wallet->GetItemCount_Cash(links::CashWallet::CashStateType_GOLD), before);
    Hit(*enemy, 60, hero->gameObject());
    EXPECT_EQ(wallet->GetItemCount_Cash(links::CashWallet::CashStateType_GOLD).ToInt64(),
              before.ToInt64() + 12);
    // Without a striker nobody is paid.
    auto* other = f.Enemy("Enemy_Base", 0, 10);
    other->mRewardMoney = 50;
    Hit(*other, 60);
    EXPECT_EQ(wallet->GetItemCount_Cash(links::CashWallet::CashStateType_GOLD).ToInt64(),
              before.ToInt64() + 12);
}

TEST(csEnemyBase, AMineRockPaysItsItemBonus) {
    enemytest::Field f;
    auto* wallet = csCashItemInfoManager::GetInstance();
    wallet->SetItemCount("Item_04_Level", BigAmount(3));
    auto* info = csGameInfoController::GetInstance();
    // The expected values are read from the game's item data, so the test follows the formula and
    // not the present numbers.
    const int value = std::stoi(info->GetItemXmlInfo("GameItem", "Item_04", "Value"));
    const int add = std::stoi(info->GetItemXmlInfo("GameItem", "Item_04", "Value_Add"));
    auto* ore = f.Enemy("EnemyOre_Base", 0, 100);
    ore->mCurrentMonsterType = Type::MonsterType_Normal_Mine;
    ore->mRewardMoney = 150;
    Hit(*ore, 200);
    // Level 3 adds the base value once and the increase twice, since the first level has no
    // increase. The bonus is written into the reward even though no hero struck the blow.
    EXPECT_EQ(ore->mRewardMoney, 150 + value + add * 2);
    EXPECT_EQ(wallet->GetItemCount("Event_Insurance_GoldMineAmount_3").ToInt64(), 1);
}

TEST(csEnemyBase, TheCastleKeepsItsHpInThePlayerData) {
    enemytest::Field f;
    auto* castle = f.Enemy("CastleBase", 0, 1000);
    castle->mCurrentMonsterType = Type::MonsterType_Castle;
    Hit(*castle, 250);
    EXPECT_EQ(csPlayerSecure::GetInstance()->GetString("CastleCurrentHp"), "Hp_750");
    // The stored text follows the clamped HP, so overkill writes 0 and not a negative number.
    Hit(*castle, 2000);
    EXPECT_EQ(csPlayerSecure::GetInstance()->GetString("CastleCurrentHp"), "Hp_0");
}

TEST(csEnemyBase, ADeadEnemyOnlyStartsTheExtraDamageState) {
    enemytest::Field f;
    auto* enemy = f.Enemy("Enemy_Base", 0, 100);
    enemy->Die(true);
    const auto state =
        enemy->SubHp({.mDamage = 50, .mPhysical = true, .mDamageUp = true, .mNormalAttack = true});
    // An enemy answers Die to a hit after its death, where the base class would answer AlreadyDie.
    // The extra-damage state is started nevertheless, and the HP stays at 100 because Die does not
    // empty it.
    EXPECT_EQ(state, State::AliveState_Die);
    EXPECT_TRUE(enemy->mDamageUpState);
    EXPECT_DOUBLE_EQ(enemy->GetCurrentHP(), 100);
}

TEST(csEnemyBase, StunsFreezeForThreeSecondsWhateverTheKind) {
    struct Case {
        const char* name;
        Type type;
        float refusedFor; // how long a new stun is refused after the first ends
    };
    const Case cases[] = {{"normal", Type::MonsterType_Normal, 0},
                          {"middle boss", Type::MonsterType_MiddleBoss, 0},
                          {"boss", Type::MonsterType_Boss, 3}};
    for (const auto& c : cases) {
        enemytest::Field f;
        auto* enemy = f.Enemy("Enemy_Base", 0, 100000);
        enemy->mCurrentMonsterType = c.type;
        Hit(*enemy, 1, nullptr, true, 0, 0, false, true);
        EXPECT_TRUE(enemy->mIsStun) << c.name;
        // The stun works on all three kinds, but the mark object is made for the normal enemy
        // alone.
        EXPECT_EQ(static_cast<bool>(enemy->mStunObj), c.type == Type::MonsterType_Normal) << c.name;
        f.Seconds(1);
        Hit(*enemy, 1, nullptr, true, 0, 0, false, true); // refused while the first runs
        // This is 3.05 s after the first stun. Had the second one been accepted a second in, the
        // enemy would still be frozen until 4 s.
        f.Seconds(2.05f);
        EXPECT_FALSE(enemy->mIsStun) << c.name; // 3 s after the first
        EXPECT_FALSE(enemy->mStunObj) << c.name;
        // A boss enters a pause after its stun in which a new one is refused; for the other two
        // kinds the next stun is taken at once.
        EXPECT_EQ(enemy->mStunDelay, c.refusedFor > 0) << c.name;
        f.Seconds(c.refusedFor + 0.05f);
        Hit(*enemy, 1, nullptr, true, 0, 0, false, true);
        EXPECT_TRUE(enemy->mIsStun) << c.name; // taken again
    }
}

TEST(csEnemyBase, AStunnedMeleeEnemyNeitherMovesNorAttacksThenLooksForATarget) {
    enemytest::Field f;
    auto* enemy = f.Enemy("Enemy_Base", 0.5f, 1000);
    enemy->mIsMove = true;
    Hit(*enemy, 1, nullptr, true, 0, 0, false, true);
    const float x = enemy->gameObject()->position().x;
    f.Seconds(2.9f);
    EXPECT_FLOAT_EQ(enemy->gameObject()->position().x, x);
    // The hero is placed shortly before the stun ends, within reach. The attack seen afterwards
    // shows that the end of the stun starts a new search for a target by itself.
    f.Hero(0.6f);
    f.Seconds(0.2f); // the stun ends and the hero within reach is attacked
    EXPECT_TRUE(enemy->mIsAttack);
    EXPECT_TRUE(enemy->mTargetObj);
}

TEST(csEnemyBase, KnockBackPushesAgainstTheFacingThenTheChaseGoesOn) {
    enemytest::Field f;
    auto* hero = f.Hero(1.0f);
    auto* enemy = f.Enemy("Enemy_Base", 0, 1000);
    enemy->mMoveSpeed = 0; // it stays where the push leaves it
    enemy->SetDirection(true);
    // The target has to be set before the push, because the chase that resumes afterwards is aimed
    // at it.
    enemy->mTargetObj = hero->gameObject();
    Hit(*enemy, 1, nullptr, true, 0, 0, false, false, true);
    EXPECT_TRUE(enemy->mIsKnockBack);
    Hit(*enemy, 1, nullptr, true, 0, 0, false, false, true); // ignored while it runs
    f.Seconds(0.55f);
    // The enemy faces right and is pushed 0.2 to the left. If the second hit had counted as well,
    // it would stand further back.
    EXPECT_NEAR(enemy->gameObject()->position().x, -0.2f, 1e-4);
    EXPECT_FALSE(enemy->mIsKnockBack);
    EXPECT_TRUE(enemy->mIsTargetMove);
    EXPECT_EQ(enemy->mMoveTargetObj.get(), hero->gameObject());

    // Bosses and mine rocks take the damage but are not moved.
    for (Type steady : {Type::MonsterType_Boss, Type::MonsterType_Normal_Mine}) {
        auto* other = f.Enemy("Enemy_Base", 0.5f, 1000);
        other->mCurrentMonsterType = steady;
        Hit(*other, 1, nullptr, true, 0, 0, false, false, true);
        EXPECT_FALSE(other->mIsKnockBack);
    }
}

TEST(csEnemyAnimation, TriggersByAttackCountAndNoneOnTheDead) {
    struct Case {
        const char* count;
        const char* trigger;
    };
    // The count 7 uses the plain trigger, while 6, 14 and 21 have their own. An unlisted count
    // such as 9 sets no trigger, yet the state still becomes "Attack".
    const Case cases[] = {
        {"7", "Attack"}, {"6", "Attack_6"}, {"14", "Attack_14"}, {"21", "Attack_21"}, {"9", ""}};
    for (const auto& c : cases) {
        enemytest::Field f;
        auto* enemy = f.Enemy("Enemy_Base", 0, 100);
        auto* animation = enemy->mAnimation.get();
        auto* animator = animation->mAnimator.get();
        animation->PlayAttack(c.count);
        EXPECT_EQ(animation->mState, "Attack") << c.count;
        for (const char* t : {"Attack", "Attack_6", "Attack_14", "Attack_21"})
            EXPECT_EQ(animator->triggerSet(t), std::string(t) == c.trigger) << c.count << " " << t;
    }
    enemytest::Field f;
    auto* enemy = f.Enemy("Enemy_Base", 0, 100);
    enemy->Die(true);
    auto* animation = enemy->mAnimation.get();
    // Clearing the state first makes a later write visible: it stays empty only if both calls
    // return early on a dead enemy.
    animation->mState.clear();
    animation->PlayMove();
    animation->PlayAttack("7");
    EXPECT_EQ(animation->mState, "");
    EXPECT_FALSE(animation->mAnimator->triggerSet("Move"));
}

TEST(csEnemyAnimation, FramesCountUpFromTheFirst) {
    enemytest::Field f;
    auto* enemy = f.Enemy("Enemy_Base", 0, 100);
    auto* animation = enemy->mAnimation.get();
    f.engine.resources().addSprite("images/HeroImage/Enemy", "walk_10", 10, 10);
    animation->mMoveString = "walk_";
    animation->MoveAnimationStart();
    // The index starts at 1, so nine steps lead to 10. The frame's name is the prefix and the
    // plain number, which gives "walk_10" for the sprite registered above.
    for (int i = 0; i < 9; ++i)
        animation->MoveAnimation();
    EXPECT_EQ(animation->mMoveIndex, 10);
    EXPECT_EQ(animation->mSpriteRenderer->sprite, "walk_10");
    // Walking again while the walk plays changes nothing.
    f.Frames(1);
    animation->PlayMove();
    f.Frames(1);
    ASSERT_TRUE(animation->mAnimator->isInState("Base Layer.Enemy_Move"));
    // The state is set to something other than the walk on purpose. The animator is already in its
    // move state, so PlayMove must return before it writes the state again.
    animation->mState = "Attack";
    animation->PlayMove();
    EXPECT_EQ(animation->mState, "Attack");
}

} // namespace

namespace {

TEST(csEnemyBase, ItsMarksGoWithIt) {
    enemytest::Field f;
    auto* enemy = f.Enemy("Enemy_Base", 0, 1000);
    enemy->StunSetting(true);
    enemy->EnemySilence();
    // These references follow the mark objects themselves and can still be asked once the enemy
    // that owned them is gone.
    eng::Ref<eng::SceneObject> stun = enemy->mStunObj, silence = enemy->mSilenceObj;
    ASSERT_TRUE(stun);
    ASSERT_TRUE(silence);
    // The object is destroyed without Die being called, so the marks have to be cleaned up by the
    // enemy's destruction and not by its death. Otherwise they would be left on the stage with
    // nothing to follow.
    f.engine.destroy(enemy->gameObject()); // as the stage's clearing deletes it
    EXPECT_FALSE(stun);
    EXPECT_FALSE(silence);
}

} // namespace
