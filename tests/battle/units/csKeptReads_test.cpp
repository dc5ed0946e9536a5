/*
 * Compares fast repeated reads of item levels, player flags, hero classes, item cells, skills and
 * components with the plain lookups they stand for. Each test changes the source, reads through
 * both ways and expects the same answer, including the same log lines for bad data. Several tests
 * run twice with a new field while the reader objects or static reads carry on, so an answer kept
 * from the first world would show up in the second. The last tests cover the skill table's lookup
 * and a component lookup that must survive adds and destroys.
 */
#include "battle/units/csKeptReads.h"

#include <gtest/gtest.h>

#include <string>

#include "battle/units/csKeptComponent.h"
#include "battle/units/csSkillTable.h"
#include "core/assets/csTableInfoManager.h"
#include "engine/Engine.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csRecordJson.h"
#include "state/stores/csGameInfoController.h"
#include "tests/battle/BattleTestSupport.h"

namespace {

// Counts matching console lines so far. The tests compare counts before and after a read, so lines
// logged earlier do no harm.
int LinesWith(eng::Engine& engine, const std::string& text) {
    int n = 0;
    for (const auto& line : engine.console().lines())
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

// The reference answer for a level: the wallet's count cut to 32 bits. For example, 4294967299 is
// 2^32 + 3, so its low 32 bits are 3.
int PlainLevel(const std::string& counter) {
    return csRecordJson::Low32(csCashItemInfoManager::GetInstance()->GetItemCount(counter));
}

} // namespace

TEST(csKeptReads, AnItemLevelFollowsEveryChangeOfItsCounterInEveryWorld) {
    // Both readers are made outside the loop on purpose: they outlive the first field and must
    // notice that the second one has other data behind the same keys.
    csKeptReads::ItemLevel item03("Item_03_Level");
    csKeptReads::ItemLevel item12("Item_12_Level");
    // Two counters written in turn: plain numbers, a repeat, the wallet's prefixes, a count past
    // 32 bits and a broken text.
    const char* const kTexts[] = {"", "3", "3", "12", "Count_4", "4294967299", "7", "x1", "7", "0", "5"};
    for (int world = 0; world < 2; ++world) {
        battletest::Field f;
        EXPECT_EQ(item03.Get(), 0) << "a new player has no item, whatever the last world had";
        // A broken counter is the wallet's to report, on every read as before.
        battletest::Field::SetValue("Item_03_Level", "x1");
        // The count is taken after the write and before the reads, so the two reads below must add
        // exactly two lines. A kept answer that skipped the wallet would add fewer.
        const int before = LinesWith(f.engine, "Counter Item_03_Level is not a whole number");
        item03.Get();
        item03.Get();
        EXPECT_EQ(LinesWith(f.engine, "Counter Item_03_Level is not a whole number"), before + 2);
        for (const char* text : kTexts) {
            battletest::Field::SetValue("Item_03_Level", text);
            EXPECT_EQ(item03.Get(), PlainLevel("Item_03_Level")) << text;
            // The added "1" makes the second counter's text differ from the first's at each step,
            // for instance "3" and "31", so an answer mixed up between the two readers is noticed.
            battletest::Field::SetValue("Item_12_Level", std::string(text) + "1");
            EXPECT_EQ(item12.Get(), PlainLevel("Item_12_Level")) << text;
            // Read again after the other counter's write, which must leave this level as it was.
            EXPECT_EQ(item03.Get(), PlainLevel("Item_03_Level")) << text;
        }
        EXPECT_EQ(item03.Get(), 5);
    }
}

TEST(csKeptReads, APlayerFlagFollowsEveryWriteOfItsValueInEveryWorld) {
    // Only the exact text "Y" counts as on, so "y" and "Y " in the list below must both read as
    // off.
    auto plain = [](const std::string& key) { return csPlayerSecure::GetInstance()->GetString(key) == "Y"; };
    csKeptReads::PlayerFlag pet("Pet_2_EquipState");
    csKeptReads::PlayerFlag labels("DamageLabelState");
    for (int world = 0; world < 2; ++world) {
        battletest::Field f;
        EXPECT_FALSE(pet.On()) << world;
        // The repeated "Y" covers a write that changes nothing, and the last "Y" leaves the flag
        // on, so the next world's first check fails if the old answer is carried over.
        for (const char* text : {"Y", "Y", "N", "", "y", "Y ", "Y"}) {
            battletest::Field::SetValue("Pet_2_EquipState", text);
            EXPECT_EQ(pet.On(), plain("Pet_2_EquipState")) << text;
            // A write of another value in between leaves it as it is.
            battletest::Field::SetValue("DamageLabelState", text);
            EXPECT_EQ(pet.On(), plain("Pet_2_EquipState")) << text;
            EXPECT_EQ(labels.On(), plain("DamageLabelState")) << text;
        }
        EXPECT_TRUE(pet.On()) << world;
    }
}

TEST(csKeptReads, AHeroClassIsItsRowsTypeInEveryWorld) {
    const char* const kHeroes[] = {"Hero_02", "Hero_67", "Hero_78", "Hero_84", "Hero_999", ""};
    auto plain = [](const std::string& hero) {
        return csTableInfoManager::GetInstance()
            ->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, hero, "Type")
            .value_or("");
    };
    for (int world = 0; world < 2; ++world) {
        battletest::Field f;
        for (const char* hero : kHeroes) {
            EXPECT_EQ(csKeptReads::HeroClass(hero), plain(hero)) << hero << " " << world;
            // The second read may be answered from what the first one kept, and it must not
            // differ, also for a hero whose lookup gives nothing.
            EXPECT_EQ(csKeptReads::HeroClass(hero), plain(hero)) << hero << " " << world;
        }
    }
    // Before the tables are read a hero has no class; once they are, it has its own.
    eng::Engine engine;
    engine.http().useScripted();
    // This empty answer must not be kept: if it were, the read after the load would still return
    // "" for Hero_02.
    EXPECT_EQ(csKeptReads::HeroClass("Hero_02"), "");
    csTableInfoManager::GetInstance()->LoadDataFromServer(nullptr);
    EXPECT_EQ(csKeptReads::HeroClass("Hero_02"), plain("Hero_02"));
    // Without this check, two empty answers would satisfy the comparison above.
    EXPECT_NE(plain("Hero_02"), "");
}

TEST(csKeptReads, AnItemCellIsTheViewsCellAndAMissingOneIsLoggedOnEveryRead) {
    struct Case {
        const char *view, *row, *column;
        bool present;
    };
    // The last case asks for a row that exists in GameItem but under GameItem_2, so a cell must be
    // told apart by its view as well as by row and column.
    const Case kCases[] = {
        {"GameItem", "Item_03", "Value", true},         {"GameItem", "Item_03", "Value_Add", true},
        {"GameItem", "Item_12", "Value", true},         {"GameItem_2", "Item_2_02", "Value", true},
        {"GameItem_2", "Item_2_02", "Value_Add", true}, {"GameItem", "Item_999", "Value", false},
        {"GameItem", "Item_03", "NoSuchColumn", false}, {"GameItem_2", "Item_03", "Value", false},
    };
    for (int world = 0; world < 2; ++world) {
        battletest::Field f;
        auto* info = csGameInfoController::GetInstance();
        for (const Case& c : kCases) {
            const std::string cell = info->GetItemXmlInfo(c.view, c.row, c.column);
            EXPECT_EQ(!cell.empty(), c.present) << c.view << " " << c.row << " " << c.column;
            const std::string missing = std::string("no ") + c.view + " " + c.row + " " + c.column;
            // Counted after the direct read, so whatever that read logged is already included. Two
            // ItemInt reads of a missing cell must then add two lines, and two reads of a present
            // cell none.
            const int logged = LinesWith(f.engine, missing);
            for (int read = 0; read < 2; ++read)
                EXPECT_EQ(csKeptReads::ItemInt(c.view, c.row, c.column), csRecordJson::ParseInt(cell))
                    << c.view << " " << c.row << " " << c.column;
            EXPECT_EQ(LinesWith(f.engine, missing), logged + (c.present ? 0 : 2)) << missing;
        }
    }
}

TEST(csSkillTable, FindAnswersWithTheFirstRowOfEachKeyAndNothingForOthers) {
    const auto& rows = csSkillTable::All();
    for (const auto& skill : rows) {
        // A plain scan gives the expected row. Addresses are compared, so for a repeated key Find
        // must return the earliest row itself, not a later one with equal contents.
        const csSkillTable::Skill* first = nullptr;
        for (const auto& row : rows)
            if (row.key == skill.key) {
                first = &row;
                break;
            }
        EXPECT_EQ(csSkillTable::Find(skill.key), first) << skill.key;
    }
    // Near misses: the bare prefix, a number without a row, another letter case and a trailing
    // space. Matching is exact, and a miss gives null.
    for (const char* key : {"", "NULL", "Skill_", "Skill_1000", "skill_1", "Skill_1 "})
        EXPECT_EQ(csSkillTable::Find(key), nullptr) << key;
}

namespace {
struct KeptUnit : eng::Component {};
struct KeptUnitKind : KeptUnit {};
struct NotAUnit : eng::Component {};
} // namespace

TEST(csKeptComponent, AnswersAsTheObjectsOwnLookupThroughAddsDestroysAndOtherObjects) {
    eng::Engine e;
    auto* a = e.createObject("a");
    auto* b = e.createObject("b");
    csKeptComponent<KeptUnit> kept;
    // The object's own getComponent is asked afresh at each step and is the standard; a null
    // object must give null.
    auto same = [&](eng::SceneObject* object, const char* step) {
        EXPECT_EQ(kept.Of(object), object ? object->getComponent<KeptUnit>() : nullptr) << step;
    };
    same(nullptr, "no object");
    same(a, "no unit yet");
    a->addComponent<NotAUnit>();
    // A derived kind counts as a KeptUnit, while the NotAUnit added before it must be passed over.
    auto* first = a->addComponent<KeptUnitKind>();
    same(a, "the first unit, of a derived kind");
    auto* second = a->addComponent<KeptUnit>();
    same(a, "a second unit added after it");
    b->addComponent<KeptUnit>();
    same(b, "another object");
    same(a, "back to the first object");
    // Destruction takes effect in two stages: the component is still listed until the next step
    // and is then freed. The kept pointer has to match the object's answer in both, since after
    // the step it would point at freed memory.
    e.destroy(first);
    same(a, "the first destroyed, still listed this frame");
    e.step(0.02f);
    same(a, "the first freed");
    e.destroy(second);
    same(a, "none left");
    a->addComponent<KeptUnit>();
    same(a, "a new one");
    e.destroy(b);
    same(b, "a destroyed object");
    same(a, "after a destroyed object");
}
