/*
 * Runs the demo game's components without a display and checks them through their console lines
 * and public state. Demo registers the templates with a fresh engine, and its steps() advances the
 * game by whole fixed steps, so a step count stands for a definite length of play. Tests place
 * objects by hand, step, then count log lines by substring. Many expectations are therefore tied
 * to the exact log texts, colour tags included.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/logging/Debug.h"
#include "core/logging/MCommandItem.h"
#include "core/logging/MWatchItem.h"
#include "devtools/demo/DemoShooter.h"
#include "devtools/demo/csDemoShooterScene.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace {

/// An engine with the demo's templates, stepped one fixed step a frame.
struct Demo {
    // Declared first so that it exists when the constructor registers the templates with it.
    eng::Engine engine;
    Demo() { csDemoShooterScene::Register(engine); }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.step(engine.time().fixedDeltaTime);
    }
    int lines(const std::string& text) {
        int n = 0;
        for (const auto& line : engine.console().lines())
            if (line.text.find(text) != std::string::npos) ++n;
        return n;
    }
    // Damage is set right after the template is instantiated and before any step, so the ball
    // cannot hit with the template's own value.
    eng::SceneObject* fireBall(eng::Vec3 at, float damage) {
        auto* ball = engine.instantiate("FileBall");
        ball->setPosition(at);
        ball->getComponent<MTiskel::FireBall>()->SetDamage(damage);
        return ball;
    }
};

} // namespace

TEST(DemoShooter, ASlimeOfTwoHitPointsTakesTwoFireBallsAndUsesBothUp) {
    Demo d;
    auto* slime = d.engine.instantiate("Slime");
    slime->setPosition({0, 0, -1});
    const auto slimeRef = slime->ref();
    // Both balls start below the slime on its x and z, the second twice as far away, so the hits
    // arrive one after the other. Refs are kept because all three objects are destroyed during the
    // steps.
    const auto first = d.fireBall({0, -30, -1}, 1)->ref();
    const auto second = d.fireBall({0, -60, -1}, 1)->ref();
    d.steps(40);
    EXPECT_EQ(d.lines("Slime <color=yellow>Hit</color>   damage : 1"), 2);
    EXPECT_EQ(d.lines("Slime <color=red>Dead</color>"), 1);
    EXPECT_FALSE(slimeRef.get());
    EXPECT_FALSE(first.get());
    EXPECT_FALSE(second.get());
}

TEST(DemoShooter, AttackSpeedStopsAtATenthOfASecond) {
    Demo d;
    auto* player = d.engine.createObject("Player")->addComponent<MTiskel::Player>();
    // Ten increases are more than the range allows, so the delay is held at 0.1. The single
    // decrease that follows gives 0.2, which shows that the surplus presses were not stored up.
    for (int i = 0; i < 10; ++i)
        player->IncreaseAttackSpeed();
    EXPECT_FLOAT_EQ(player->_attackDelay, 0.1f);
    player->DecreaseAttackSpeed();
    EXPECT_FLOAT_EQ(player->_attackDelay, 0.2f);
}

TEST(DemoShooter, SlimesComeFasterAfterCreateRateUp) {
    struct Case {
        bool rateUp;
        int created;
    };
    for (const Case c : {Case{false, 3}, Case{true, 10}}) {
        Demo d;
        // The map has to be in the scene before the creater runs, since the slimes are looked up
        // below as children of "Map".
        d.engine.createObject("Map")->addComponent<MTiskel::MapContainer>()->map = "MTiskel/Map";
        auto* creater = d.engine.createObject("Creater")->addComponent<MTiskel::MonsterCreater>();
        if (c.rateUp) creater->CreateRateUp();
        d.steps(260); // 5.2 s of physics time
        EXPECT_EQ(d.lines(" created"), c.created) << c.rateUp;
        // The space after the 1 matters: "Slime_10 created" does not contain this text, so the
        // faster case with ten slimes still counts one.
        EXPECT_EQ(d.lines("Slime_1 created"), 1);
        auto* slime = d.engine.find("Map/Slime_1");
        ASSERT_NE(slime, nullptr) << "spawned onto the map";
    }
}

TEST(DemoShooter, TheMapScrollsReportsItsDistanceAndMovesTheScreenThatLeavesUp) {
    Demo d;
    auto* map = d.engine.createObject("Map")->addComponent<MTiskel::MapContainer>();
    map->map = "MTiskel/Map";
    // One step lets the map component set up its screens, so that the lower one can be remembered
    // before scrolling begins.
    d.steps(1);
    auto* lower = map->_currentMap.get();
    d.steps(402);
    EXPECT_EQ(d.lines("Play Distance : 100"), 1);
    EXPECT_EQ(d.lines("Play Distance : 200"), 1);
    // The screen that was current is now the next one, moved up to y 400: the two screens are
    // reused in turn, not created anew.
    EXPECT_EQ(map->_nextMap.get(), lower);
    EXPECT_EQ(lower->localPosition().y, 400);
    bool watched = false;
    for (const auto& item : Debug::watchItemList())
        watched = watched || item->variableName == "mapPosition";
    EXPECT_TRUE(watched);
}

TEST(DemoShooter, TheGameManagerStartsItsRunAndItsCommandsReachIt) {
    Demo d;
    auto& manager = MTiskel::GameManager::Instance();
    EXPECT_EQ(manager.Life, 3);
    EXPECT_EQ(manager.Stage, 10);
    // No step has run yet, so the first Instance() call itself must have started the run and
    // logged it.
    EXPECT_EQ(d.lines("<color=green>Game Start</color>"), 1);
    EXPECT_EQ(d.lines("stage : 10"), 1);
    EXPECT_EQ(&MTiskel::GameManager::Instance(), &manager);
    int found = 0;
    for (const auto& command : Debug::commandItemList()) {
        if (command->methodName == "Nothing") {
            EXPECT_FALSE(command->hasMethod);
        }
        if (command->methodName == "AddLife") {
            EXPECT_TRUE(command->Invoke());
            ++found;
        }
    }
    // Exactly one match also shows that the command was not registered twice. The single Invoke()
    // raises Life from 3 to 4, which the label shows below.
    EXPECT_EQ(found, 1);
    auto* indicator = d.engine.createObject("Indicator")->addComponent<MTiskel::Indicator>();
    indicator->textMesh = d.engine.createObject("Life")->addComponent<eng::Label>();
    d.steps(1);
    EXPECT_EQ(indicator->textMesh->text, "x 4");
}

TEST(DemoShooter, ThePlayerBobsAndFiresOnItsDelay) {
    Demo d;
    auto* object = d.engine.createObject("Player");
    auto* player = object->addComponent<MTiskel::Player>();
    player->body = d.engine.createObject("Body", object);
    int turns = 0;
    // Both start at 0, the body's resting height, so low stays 0 unless the body really dips below
    // it.
    float low = 0, high = 0;
    for (int i = 0; i < 100; ++i) { // 2 s
        const bool up = player->isBodyUpside();
        d.steps(1);
        // The comparison adds 1 for each step in which the direction flips and 0 otherwise.
        turns += up != player->isBodyUpside();
        low = std::min(low, player->body->localPosition().y);
        high = std::max(high, player->body->localPosition().y);
    }
    EXPECT_EQ(d.lines("Player Attack !!! <color=orange>(Fire ball)</color>"), 3);
    EXPECT_EQ(turns, 2) << "down at the top, up again at the bottom";
    EXPECT_GT(high, 7.0f);
    EXPECT_LT(high, 7.5f);
    EXPECT_GT(low, -0.5f);
}
