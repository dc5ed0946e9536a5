/*
 * Checks the plugin bridge in both directions. Outgoing calls go to a class name or an object
 * handle and are logged in order with method and arguments, while incoming messages wait for the
 * next engine step and are then matched by object name and method name. The busy indicator is
 * checked for its state and its count of starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Platform.h"

using Call = eng::PlatformPlugin::Call;

namespace {

// The name given to bindText is the one sendMessage must use. The handler keeps a pointer to this
// component, so it writes into the list of the instance that bound it.
struct Receiver : eng::Component {
    std::vector<std::string> heard;
    Receiver() {
        bindText("LanguageCode", [this](const std::string& text) { heard.push_back(text); });
    }
};

} // namespace

TEST(PlatformPlugin, StaticGetInstanceGivesAnObjectOnlyForAnInstalledClass) {
    eng::Engine engine;
    auto& plugin = engine.platform().plugin();
    // Handle 0 means no object. The call is logged even so, which is why GetInstance stands twice
    // in the expected list.
    EXPECT_EQ(plugin.callStatic("com.example.Plugin", "GetInstance"), 0);
    plugin.installClass("com.example.Plugin");
    const int object = plugin.callStatic("com.example.Plugin", "GetInstance");
    EXPECT_GT(object, eng::PlatformPlugin::kActivity);
    plugin.call(object, "MoveToLink", {"https://example.com"});
    // A call on handle 0 is dropped and leaves no entry in calls().
    plugin.call(0, "Dropped");
    plugin.call(plugin.currentActivity(), "CheckPermissionZavik");
    plugin.activityAvailable = false;
    EXPECT_EQ(plugin.currentActivity(), 0);
    EXPECT_EQ(plugin.calls(), (std::vector<Call>{{"com.example.Plugin", "GetInstance", {}},
                                                 {"com.example.Plugin", "GetInstance", {}},
                                                 {"object", "MoveToLink", {"https://example.com"}},
                                                 {"activity", "CheckPermissionZavik", {}}}));
}

TEST(PlatformPlugin, MessagesReachTheNamedMethodInTheNextFrame) {
    eng::Engine engine;
    auto* object = engine.createObject("Bridge");
    auto* receiver = object->addComponent<Receiver>();
    auto& plugin = engine.platform().plugin();
    plugin.sendMessage("Bridge", "LanguageCode", "ko");
    // A missing method and a missing object each lose their own message without holding up the
    // valid one, so "ko" arrives alone.
    plugin.sendMessage("Bridge", "NoSuchMethod", "x");
    plugin.sendMessage("Nobody", "LanguageCode", "en");
    EXPECT_TRUE(receiver->heard.empty());
    engine.step(1.0f / 60.0f);
    EXPECT_EQ(receiver->heard, std::vector<std::string>{"ko"});
}

TEST(PlatformPlugin, BusyIndicatorStartsAndStops) {
    eng::Engine engine;
    auto& plugin = engine.platform().plugin();
    plugin.startIndicator();
    EXPECT_TRUE(plugin.indicatorShown());
    plugin.stopIndicator();
    EXPECT_FALSE(plugin.indicatorShown());
    EXPECT_EQ(plugin.indicatorStarts(), 1);
}
