/*
 * Follows the default sprite load frame by frame and then looks sprites up by name.
 * LoadDefaultResource only begins the work; each engine step finishes one of two packs and reports
 * the count so far with the total. Lookups come after two steps, when the atlases are in place.
 */
#include <gtest/gtest.h>

#include "core/assets/csSpriteRESManager.h"
#include "engine/Engine.h"

namespace {

struct Progress {
    std::vector<std::pair<int, int>> calls;
    // The returned callback captures this, so the Progress object must stay in place and outlive
    // the load.
    csSpriteRESManager::DefaultRESLoadState callback() {
        return csSpriteRESManager::DefaultRESLoadState([this](int a, int b) { calls.emplace_back(a, b); });
    }
};

void addFixtureSprites(eng::Engine& e) {
    auto& r = e.resources();
    r.addSprite("images/Images_Pack/SpriteAtlasPack_Icon", "Shared", 1, 1);
    // The same name sits in both atlases with different widths, so the width found tells which
    // atlas answered.
    r.addSprite("images/ImagesPacks/AtlasA", "InBoth", 10, 10);
    r.addSprite("images/ImagesPacks/AtlasB", "InBoth", 20, 20);
}

} // namespace

TEST(csSpriteRESManager, DefaultPacksLoadOnePerFrameThenTheAtlases) {
    eng::Engine e;
    addFixtureSprites(e);
    auto* m = csSpriteRESManager::GetInstance();
    Progress p;
    bool atlasesAtLastCall = false;
    p.calls.reserve(4);
    m->LoadDefaultResource(csSpriteRESManager::DefaultRESLoadState([&](int done, int total) {
        p.calls.emplace_back(done, total);
        if (done == total) atlasesAtLastCall = true;
    }));
    // Nothing is reported inside the call itself; the first report needs a step.
    EXPECT_TRUE(p.calls.empty());
    e.step(0.016f);
    EXPECT_EQ(p.calls, (std::vector<std::pair<int, int>>{{1, 2}}));
    // Despite its name the flag is false after one of two packs and true once both are in, so true
    // means the load is finished.
    EXPECT_FALSE(csSpriteRESManager::isLoadingDefaultRes());
    e.step(0.016f);
    EXPECT_EQ(p.calls, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
    EXPECT_TRUE(atlasesAtLastCall);
    EXPECT_TRUE(csSpriteRESManager::isLoadingDefaultRes());
    ASSERT_NE(m->GetSprite("Shared"), nullptr);

    Progress again;
    m->LoadDefaultResource(again.callback()); // loaded already: reports at once
    EXPECT_EQ(again.calls, (std::vector<std::pair<int, int>>{{2, 2}}));
}

TEST(csSpriteRESManager, LookupTakesTheFirstAtlasAndKeepsIt) {
    eng::Engine e;
    addFixtureSprites(e);
    auto* m = csSpriteRESManager::GetInstance();
    // A null callback is accepted, and the load still needs its two steps.
    m->LoadDefaultResource(nullptr);
    e.step(0.016f);
    e.step(0.016f);
    ASSERT_GE(m->mAtlasContainer.size(), 2u);
    const auto* first = m->GetSprite("InBoth");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 10);
    EXPECT_EQ(m->GetSprite("InBoth"), first);
    EXPECT_EQ(m->GetSprite("Nowhere"), nullptr);
    // Asking twice checks that a miss gives the same answer when repeated.
    EXPECT_EQ(m->GetSprite("Nowhere"), nullptr);
    EXPECT_EQ(m->GetSprite(""), nullptr);
}

TEST(csSpriteRESManager, ASecondCallDuringTheLoadJoinsIt) {
    eng::Engine e;
    auto* m = csSpriteRESManager::GetInstance();
    Progress a, b;
    m->LoadDefaultResource(a.callback());
    m->LoadDefaultResource(b.callback());
    e.step(0.016f);
    e.step(0.016f);
    // The count is 2 and not 4: the second call adds its callback to the running load instead of
    // loading the packs again, and both callbacks get the final report.
    EXPECT_EQ(m->mCountLoad, 2);
    EXPECT_EQ(a.calls.back(), (std::pair<int, int>{2, 2}));
    EXPECT_EQ(b.calls.back(), (std::pair<int, int>{2, 2}));
}
