/*
 * Drives the bridge against a test engine and compares the device's call log, in order: the link
 * and the vibration are recorded, while the ad and exit popup calls leave no entry.
 */
#include "state/platform/csAndroidPlugInManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Device.h"
#include "engine/Engine.h"

TEST(csAndroidPlugInManager, OpensLinksAndVibratesThroughTheDevice) {
    eng::Engine engine;
    auto* bridge = csAndroidPlugInManager::GetInstance();
    EXPECT_EQ(engine.find("AndroidPlugInManager"), bridge->gameObject());
    bridge->MoveOtherProcess("market://details?id=com.example");
    bridge->ViberatingDevice();
    bridge->ShowAd_ADMOB();
    bridge->ShowExitPopup("app");
    EXPECT_EQ(engine.device().calls(), (std::vector<eng::DeviceCall>{
                                           {"openURL", "market://details?id=com.example"}, {"vibrate", ""}}));
}
