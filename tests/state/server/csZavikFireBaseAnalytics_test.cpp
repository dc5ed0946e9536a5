/*
 * Checks that the singleton turns a plain analytics event into one console line, by counting the
 * lines that contain a given text.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "state/server/csZavikFireBaseAnalytics.h"

namespace {

int LinesWith(eng::Engine& engine, const std::string& text) {
    int n = 0;
    for (auto& line : engine.console().lines())
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

} // namespace

TEST(csZavikFireBaseAnalytics, EventsOnlyBecomeLogLines) {
    eng::Engine engine; // the game's own log settings write to the console
    auto* analytics = csZavikFireBaseAnalytics::GetInstance();
    EXPECT_EQ(analytics, csZavikFireBaseAnalytics::GetInstance());
    EXPECT_NE(engine.find("ZavikFireBaseAnalytics"), nullptr);

    analytics->AddLoging("START_APPLICATION_Android");
    EXPECT_EQ(LinesWith(engine, "ZavikFireBaseAnalytics : START_APPLICATION_Android"), 1);
    // The form with a name and a value leaves no console line holding the event name, so the count
    // is 0 and not 1.
    analytics->AddLoging("VEXO_AD_GET_GOLD", "amount", "100");
    EXPECT_EQ(LinesWith(engine, "VEXO_AD_GET_GOLD"), 0);
}
