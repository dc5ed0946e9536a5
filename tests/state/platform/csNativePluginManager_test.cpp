/*
 * Checks both directions of the bridge to the Android plugin. Outgoing calls are compared with the
 * plugin's call log, which names the target: the plugin object fetched when the bridge is created,
 * or the activity. Incoming permission answers arrive as text, by message or by direct call, are
 * parsed and go to the listeners of PerMissionDelegate as two enum values.
 */
#include "state/platform/csNativePluginManager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Platform.h"

namespace {

using Call = eng::PlatformPlugin::Call;
using M = csNativePluginManager;

class csNativePluginManagerTest : public ::testing::Test {
protected:
    // Declared before plugin, which refers into it: members are built in this order.
    eng::Engine engine;
    eng::PlatformPlugin& plugin = engine.platform().plugin();
};

TEST_F(csNativePluginManagerTest, PluginCallsGoToThePluginObjectAndTheActivity) {
    // Must come before GetInstance: the bridge fetches its plugin object there, and javaObject is
    // 0 when the class is not installed.
    plugin.installClass(M::kPluginClass);
    auto* bridge = M::GetInstance();
    ASSERT_NE(bridge->javaObject, 0);
    bridge->MoveOtherProcess("https://example.com/page");
    bridge->GetLanguageCode();
    bridge->CheckPermission();
    bridge->CheckPermission(M::AndroidPermission_ReadPhoneState);
    bridge->AskPermissionAndroid(M::AndroidPermission_GetAccount);
    bridge->AskPermissionAndroid(M::AndroidPermission_ReadWrite);
    bridge->CheckPermission(M::AndroidPermission_Default);              // nothing to ask for
    bridge->AskPermissionAndroid(static_cast<M::AndroidPermission>(9)); // nor for an unknown value
    bridge->MoveSettingActivityAndroid();
    // Nine bridge calls leave seven entries after the initial GetInstance, as the Default and
    // unknown permissions send nothing.
    EXPECT_EQ(plugin.calls(), (std::vector<Call>{
                                  {M::kPluginClass, "GetInstance", {}},
                                  {"object", "MoveToLink", {"https://example.com/page"}},
                                  {"object", "GetLanguageCode", {}},
                                  {"activity", "CheckPermissionZavik", {}},
                                  {"activity", "CheckPermissionSingle", {"READ_PHONE_STATE"}},
                                  {"activity", "AskPermissionMainThread", {"GET_ACCOUNTS"}},
                                  {"activity", "AskPermissionMainThread", {"EXTERNAL_READ_WRITE"}},
                                  {"activity", "MoveToPermissionSettingActivity", {}},
                              }));
}

TEST_F(csNativePluginManagerTest, WithoutThePluginItsCallsAreDropped) {
    auto* bridge = M::GetInstance();
    EXPECT_EQ(bridge->javaObject, 0);
    bridge->MoveOtherProcess("https://example.com");
    // Permission calls go to the activity and not to the plugin object, so the activity is
    // switched off on its own.
    plugin.activityAvailable = false;
    bridge->CheckPermission(M::AndroidPermission_ReadPhoneState);
    EXPECT_EQ(plugin.calls(), (std::vector<Call>{{M::kPluginClass, "GetInstance", {}}}));
}

// One answer text, "permission:state", and what listeners should hear. permission and state are
// not compared when fires is false.
struct Answer {
    std::string text;
    bool fires;
    M::AndroidPermission permission;
    M::AndroidPermissionState state;
};

// An unknown permission still fires, as Default, and a third part is ignored; a state that is
// missing or not in capitals, such as "true", fires nothing. SETTING arrives as Denied.
TEST_F(csNativePluginManagerTest, PermissionAnswersBecomeTheTypedEvent) {
    const std::vector<Answer> answers = {
        {"READ_PHONE_STATE:TRUE", true, M::AndroidPermission_ReadPhoneState, M::AndroidPermissionState_True},
        {"GET_ACCOUNTS:SETTING", true, M::AndroidPermission_GetAccount, M::AndroidPermissionState_Denied},
        {"EXTERNAL_READ_WRITE:FALSE", true, M::AndroidPermission_ReadWrite, M::AndroidPermissionState_False},
        {"CAMERA:TRUE", true, M::AndroidPermission_Default, M::AndroidPermissionState_True},
        {"GET_ACCOUNTS:TRUE:later", true, M::AndroidPermission_GetAccount, M::AndroidPermissionState_True},
        {"READ_PHONE_STATE:true", false, {}, {}},
        {"READ_PHONE_STATE:", false, {}, {}},
        {"READ_PHONE_STATE", false, {}, {}},
        {"", false, {}, {}},
    };
    auto* bridge = M::GetInstance();
    std::vector<std::pair<M::AndroidPermission, M::AndroidPermissionState>> heard;
    bridge->PerMissionDelegate.add([&](M::AndroidPermission p, M::AndroidPermissionState s) {
        heard.push_back({p, s});
    });
    for (const auto& answer : answers) {
        heard.clear();
        // As the Android side sends it: to the bridge's object, by method name.
        plugin.sendMessage("NativePluginManager", "PermissionResultSingle", answer.text);
        // A frame is given to deliver the message before heard is read.
        engine.step(1.0f / 60.0f);
        if (!answer.fires) {
            EXPECT_TRUE(heard.empty()) << answer.text;
            continue;
        }
        // Stops the test unless there is exactly one event, since heard[0] is read next.
        ASSERT_EQ(heard.size(), 1u) << answer.text;
        EXPECT_EQ(heard[0].first, answer.permission) << answer.text;
        EXPECT_EQ(heard[0].second, answer.state) << answer.text;
    }
}

TEST_F(csNativePluginManagerTest, AListenerThatLeftHearsNoMoreAnswers) {
    auto* bridge = M::GetInstance();
    int heard = 0;
    auto token =
        bridge->PerMissionDelegate.add([&](M::AndroidPermission, M::AndroidPermissionState) { ++heard; });
    // Called directly, the answer reaches the listener within the call, so no frame is stepped
    // here.
    bridge->PermissionResultSingle("READ_PHONE_STATE:TRUE");
    bridge->PerMissionDelegate.remove(token);
    bridge->PermissionResultSingle("READ_PHONE_STATE:TRUE"); // nobody listens: no call, no fault
    EXPECT_EQ(heard, 1);
}

} // namespace
