/*
 * Checks the stamp by which a reader of a csRecordMap knows whether a record pointer it kept still
 * holds. The first test applies one change to a fresh map and compares stamp and pointer before
 * and after. The second follows the stamps and the contents through moves between maps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "state/playerdata/csRecordJson.h"

namespace {

// A reader keeps a found record while the keys stamp stands, so the stamp must move with every
// change that can make Find give another answer, and with nothing else.
TEST(csRecordMap, TheKeysStampMovesExactlyWhenAFindCouldAnswerOtherwise) {
    // The change runs on a map holding Hero_01 and Hero_02; moves tells whether the stamp must
    // differ afterwards.
    struct Case {
        const char* name;
        std::function<void(csRecordMap&)> change;
        bool moves;
    };
    const std::vector<Case> cases{
        {"a new key stored",
         [](csRecordMap& m) {
             m.Put("Hero_07", {{"Key", "Hero_07"}});
         },
         true},
        {"a held key stored again",
         [](csRecordMap& m) {
             // Storing under a held key must refill the same record object, as the pointer check
             // below proves.
             m.Put("Hero_01", {{"BattleState", "Die"}});
         },
         false},
        {"a field of a record written", [](csRecordMap& m) { m.Find("Hero_01")->Set("BattleState", "Die"); },
         false},
        {"a held key removed", [](csRecordMap& m) { m.Remove("Hero_02"); }, true},
        {"a missing key removed", [](csRecordMap& m) { m.Remove("Hero_09"); }, false},
        {"all cleared", [](csRecordMap& m) { m.Clear(); }, true},
        {"moved away", [](csRecordMap& m) { csRecordMap taken(std::move(m)); }, true},
        {"another moved in",
         [](csRecordMap& m) {
             // Both maps hold Hero_01, but as different records, so a pointer kept from the old
             // map must count as stale.
             csRecordMap other;
             other.Put("Hero_01", {{"Key", "Hero_01"}});
             m = std::move(other);
         },
         true},
    };
    for (const Case& c : cases) {
        csRecordMap map;
        map.Put("Hero_01", {{"Key", "Hero_01"}, {"BattleState", "Ready"}});
        map.Put("Hero_02", {{"Key", "Hero_02"}});
        const csRecord* kept = map.Find("Hero_01");
        const auto before = map.KeysStamp();
        c.change(map);
        EXPECT_EQ(map.KeysStamp() != before, c.moves) << c.name;
        // The pointer is compared only where the stamp stood; after the other changes the record
        // may be gone.
        if (!c.moves) {
            EXPECT_EQ(map.Find("Hero_01"), kept) << c.name;
        }
    }
}

TEST(csRecordMap, NoTwoMapsShareAStampNotEvenAfterAMove) {
    csRecordMap a, b;
    EXPECT_NE(a.KeysStamp(), b.KeysStamp());
    a.Put("Hero_01", {});
    // The emptied source must not share the stamp that went with its records, or a reader could
    // take one map for the other.
    csRecordMap c(std::move(a));
    EXPECT_NE(c.KeysStamp(), a.KeysStamp());
    b = std::move(c);
    EXPECT_NE(b.KeysStamp(), c.KeysStamp());
    EXPECT_NE(b.KeysStamp(), a.KeysStamp());
    ASSERT_NE(b.Find("Hero_01"), nullptr);
    // A moved-from map stays usable and reads as empty.
    EXPECT_EQ(c.Find("Hero_01"), nullptr);
    EXPECT_EQ(c.size(), 0u);
}

} // namespace
