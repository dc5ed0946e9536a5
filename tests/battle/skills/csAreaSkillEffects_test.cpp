/*
 * Runs three area skills over simulated seconds and counts what each unit received. The effects
 * are made from their templates, placed, given their values and started; after that they act on
 * their own timers and remove themselves after the last round. Most checks sit just before and
 * just after a due time, so a shift in the interval or in the number of rounds shows up. Random
 * draws are scripted where the choice of target matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/skills/csArrowShawerController.h"
#include "battle/skills/csHealingFieldController.h"
#include "battle/skills/csThunderController.h"
#include "core/assets/csGameObjectManager.h"
#include "engine/Audio.h"
#include "engine/Random.h"
#include "tests/battle/skills/SkillFixture.h"

namespace {

using skilltest::Enemy;
using skilltest::Hero;
using skilltest::SkillField;

// The effect is placed before its start call, because some effects act within that call and need
// their position by then. Callers must check for null, since a failed expectation here does not
// stop the test.
template <class T> T* Made(const std::string& name, eng::Vec3 at) {
    auto* object = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(name, "skill");
    EXPECT_NE(object, nullptr) << name;
    if (!object) return nullptr;
    object->setPosition(at);
    return object->getComponent<T>();
}

// The arrow shower finds its targets by contact, so an enemy without a trigger body would go
// unnoticed.
Enemy* Touchable(SkillField& f, float x) {
    auto* enemy = f.MakeEnemy(x);
    SkillField::Body(enemy->gameObject(), "enemy");
    return enemy;
}

TEST(csArrowShawerController, SixteenRoundsOfASixteenthToThoseInside) {
    SkillField f;
    auto* hero = f.MakeHero(0);
    auto* stays = Touchable(f, 0.3f);
    auto* leaves = Touchable(f, 0.4f);
    auto* falls = Touchable(f, 0.2f);
    auto* rock = Touchable(f, 0.35f);
    // A mine type is passed over even though it stands inside the area with the enemy tag.
    rock->mCurrentMonsterType = csEnemyBase::MonsterType_Normal_Mine;
    auto* wall = Touchable(f, 0.25f);
    // Replaces the "enemy" tag that Touchable gave it; a "Wall" is struck in all sixteen rounds
    // too.
    wall->gameObject()->setTag("Wall");
    auto* far = Touchable(f, 1.2f);
    auto* shower = Made<csArrowShawerController>("Skill_ArrowShawer", {0.3f, 0.02f, 0});
    ASSERT_NE(shower, nullptr);
    // 1600 is the total over all rounds, so each of the sixteen deals 100.
    shower->ShowArrowShawer(1600, hero->gameObject(), true, 5, 0.1f);

    f.Seconds(0.3f); // the first round at 0.2 s
    ASSERT_EQ(stays->hits.size(), 1u);
    const auto& hit = stays->hits[0];
    EXPECT_DOUBLE_EQ(hit.damage, 100);
    EXPECT_TRUE(hit.cri);
    EXPECT_EQ(hit.attacker, hero->gameObject());
    EXPECT_TRUE(hit.physical);
    EXPECT_DOUBLE_EQ(hit.plus, 5);
    EXPECT_FLOAT_EQ(hit.down, 0.1f);
    // Fallen to something else after it came in: no further rounds for it.
    falls->mCurrentAliveState = csCharacterBase::AliveState_Die;
    f.Seconds(1.5f); // rounds at 0.7, 1.2 and 1.7 s
    // Moved out at 1.8 s, after the rounds at 0.2, 0.7, 1.2 and 1.7 s, hence its four hits.
    leaves->gameObject()->setPosition({1.5f, 0.02f, 0});
    f.Seconds(5.8f); // to 7.6 s: fifteen rounds
    EXPECT_EQ(stays->hits.size(), 15u);
    EXPECT_EQ(f.Count("Skill_ArrowShawer"), 1);
    // The last round falls at 0.2 + 15 * 0.5 = 7.7 s, and the shower goes with it.
    f.Seconds(0.2f); // the last round at 7.7 s
    EXPECT_EQ(stays->hits.size(), 16u);
    EXPECT_EQ(wall->hits.size(), 16u);
    EXPECT_EQ(leaves->hits.size(), 4u);
    EXPECT_EQ(falls->hits.size(), 1u);
    EXPECT_TRUE(rock->hits.empty());
    EXPECT_TRUE(far->hits.empty());
    EXPECT_EQ(f.Count("Skill_ArrowShawer"), 0);
}

TEST(csThunderController, StrikesItsCountOverTheSnapshotThenGoes) {
    SkillField f;
    auto* hero = f.MakeHero(0);
    auto* struck = f.MakeEnemy(0.2f);
    auto* outside = f.MakeEnemy(2.5f);
    auto* fallen = f.MakeEnemy(0.3f);
    fallen->mCurrentAliveState = csCharacterBase::AliveState_Die;
    auto* gone = f.MakeEnemy(0.4f)->gameObject();
    auto* thunder = Made<csThunderController>("Skill_ThunderController", {0, 0, 0});
    ASSERT_NE(thunder, nullptr);
    // The list is handed over before the start and is not cleaned: the destroyed object keeps its
    // place at index 3, so the controller has to cope with it when drawn.
    thunder->mEnemyObj = {struck->gameObject(), outside->gameObject(), fallen->gameObject(), gone};
    f.engine.destroy(gone);
    // Draws: the struck one, then each spared one, then the struck one again.
    f.engine.random().scriptInts({0, 1, 2, 3, 0, 0, 0, 0});
    thunder->SettingThunder(8, 100.7, 0.2f, hero->gameObject(), true, 3, "Skill_Thunder");
    ASSERT_EQ(struck->hits.size(), 1u); // the first strike at once
    // The fraction is cut off, so 100.7 lands as 100.
    EXPECT_DOUBLE_EQ(struck->hits[0].damage, 100);
    EXPECT_FALSE(struck->hits[0].physical);
    EXPECT_DOUBLE_EQ(struck->hits[0].plus, 3);
    EXPECT_FLOAT_EQ(struck->hits[0].down, 0.2f);
    EXPECT_TRUE(struck->hits[0].cri);
    EXPECT_EQ(f.Count("Skill_Thunder"), 1);
    f.Seconds(3.4f);
    EXPECT_EQ(f.Count("Skill_ThunderController"), 1);
    // The first strike comes at 0 s and the others every half second, so the eighth is due at 7 *
    // 0.5 = 3.5 s.
    f.Seconds(0.2f); // the eighth strike at 3.5 s
    EXPECT_EQ(struck->hits.size(), 5u);
    EXPECT_TRUE(outside->hits.empty());
    EXPECT_TRUE(fallen->hits.empty());
    EXPECT_EQ(f.Count("Skill_ThunderController"), 0);
    const auto played = f.engine.audio().played();
    // The sound belongs to the strike and not to the hit, so the three spared draws are heard as
    // well.
    EXPECT_EQ(std::count(played.begin(), played.end(), "Sound_1_12_skill_thunder"), 8);
}

TEST(csThunderController, WithNoEnemiesOnlyCounts) {
    SkillField f;
    auto* thunder = Made<csThunderController>("Skill_ThunderController", {0, 0, 0});
    ASSERT_NE(thunder, nullptr);
    thunder->SettingThunder(8, 100, 0, f.MakeHero(0)->gameObject(), false, 0, "Skill_Thunder");
    f.Seconds(3.45f);
    // At 3.45 s the strikes due at 0 to 3.0 s have been counted; the one at 3.5 s ends the effect.
    EXPECT_EQ(thunder->mThunderCount, 7);
    f.Seconds(0.1f);
    EXPECT_EQ(f.Count("Skill_ThunderController"), 0);
    EXPECT_TRUE(f.engine.audio().played().empty());
}

TEST(csHealingFieldController, HealsAThirdOfTheWholeMultipleEachTickToThoseInside) {
    struct Case {
        const char* per;
        double perTick;
    };
    // The whole part of 1.5 is 1; of 0.9 it is 0.
    for (const Case c : {Case{"150", 100}, Case{"90", 0}}) {
        SkillField f;
        SkillField::SetSkill("Skill_4", c.per);
        auto* stays = f.MakeHero(0.1f, 10000);
        auto* leaves = f.MakeHero(-0.1f, 10000);
        auto* outside = f.MakeHero(1.2f, 10000);
        for (auto* h : {stays, leaves, outside}) {
            // Lowered far below the maximum of 10000, so that nine ticks of 100 are not cut short
            // by a full bar.
            h->SetCurrentHp(1000);
            SkillField::Body(h->gameObject(), "hero");
        }
        auto* field = Made<csHealingFieldController>("Skill_HealGround", {0, 0, 0});
        ASSERT_NE(field, nullptr);
        // Has to be set before the start, which already gives the first tick.
        field->mHeal = 300;
        field->StartHealingField();
        // The first tick at once reaches those already standing inside.
        EXPECT_DOUBLE_EQ(stays->GetCurrentHP(), 1000 + c.perTick) << c.per;
        f.Seconds(2.5f); // ticks at 1 and 2 s
        // Moved out after the ticks at 0, 1 and 2 s, so this hero keeps three of the nine.
        leaves->gameObject()->setPosition({1.6f, 0, 0});
        f.Seconds(5.4f);
        EXPECT_EQ(f.Count("Skill_HealGround"), 1) << c.per;
        f.Seconds(0.2f); // the ninth tick at 8 s
        EXPECT_DOUBLE_EQ(stays->GetCurrentHP(), 1000 + 9 * c.perTick) << c.per;
        EXPECT_DOUBLE_EQ(leaves->GetCurrentHP(), 1000 + 3 * c.perTick) << c.per;
        EXPECT_DOUBLE_EQ(outside->GetCurrentHP(), 1000) << c.per;
        EXPECT_EQ(f.Count("Skill_HealGround"), 0) << c.per;
    }
}

} // namespace
