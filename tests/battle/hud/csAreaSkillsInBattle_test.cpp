#include <gtest/gtest.h>

#include <string>

#include "tests/battle/ScriptedBattle.h"

namespace {

/// Heroes of the tables whose active skills stay on the field: the arrow shower, the thunder and
/// the healing field appear in a real battle on auto skills and go by themselves.
TEST(AreaSkillsInBattle, ShowersThunderAndFieldsComeAndGo) {
    battleplay::Battle battle(20261227);
    csPlayerSecure::GetInstance()->SetString("SkillAutoState", "Y");
    const struct {
        const char* hero;
        float x;
        const char* effect;
    } casts[] = {{"Hero_12", -0.3f, "Skill_ArrowShawer"},
                 {"Hero_05", 0.0f, "Skill_ThunderController"},
                 {"Hero_25", 0.3f, "Skill_HealGround"}};
    for (const auto& c : casts) {
        csPlayerInfoManager::GetInstance()->AddHeroCount(c.hero, 1);
        auto* hero = battleplay::PlaceHero(battle.engine, c.hero, c.x);
        ASSERT_NE(hero, nullptr) << c.hero;
        // Casting often, so each effect shows well before the first boss can use its skill.
        hero->mSkillPer = 50;
    }
    bool seen[3] = {};
    for (int frame = 0; frame < 90 * 60; ++frame) {
        battle.Frames(1);
        for (auto* object : battle.engine.roots())
            for (int i = 0; i < 3; ++i)
                if (!object->destroyed() && object->name() == casts[i].effect) seen[i] = true;
        if (seen[0] && seen[1] && seen[2]) break;
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(seen[i]) << casts[i].effect;
    // Each removes itself after its last round; none is left over a while after the casts end.
    csPlayerSecure::GetInstance()->SetString("SkillAutoState", "N");
    for (auto* hero : {"Hero_12", "Hero_05", "Hero_25"})
        for (const auto& object : battle.Stage()->mHeroObj)
            if (object && object->name() == hero) object->getComponent<csHeroBase>()->mSkillKey = "NULL";
    battle.Frames(10 * 60);
    for (auto* object : battle.engine.roots())
        for (const auto& c : casts)
            EXPECT_FALSE(!object->destroyed() && object->name() == c.effect) << c.effect;
}

} // namespace
