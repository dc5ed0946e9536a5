/*
 * Checks the receiver of the Android side's messages: they are addressed by object name and method
 * name, and within two frames the language message reloads the intro scene while the popup answer
 * loads nothing. A second test checks the language table on its own, without an engine.
 */
#include "state/platform/csAndroidEventListener.h"

#include <gtest/gtest.h>

#include "engine/Platform.h"
#include "tests/state/StoreTestSupport.h"

namespace {

class csAndroidEventListenerTest : public store_test::StoreTest {};

TEST_F(csAndroidEventListenerTest, LanguageMessageRestartsTheIntroAndKeepsTheKnownLanguage) {
    int introLoads = 0;
    engine->registerScene("SceneIntro", [&](eng::Engine&) { ++introLoads; });
    // The object's name must equal the first argument of sendMessage, which finds its receiver by
    // it.
    engine->createObject("AndroidEventListener")->addComponent<csAndroidEventListener>();
    engine->platform().plugin().sendMessage("AndroidEventListener", "Result_Recommand_Popup", "OK");
    Frames(2);
    EXPECT_EQ(introLoads, 0);

    engine->platform().plugin().sendMessage("AndroidEventListener", "LanguageCode", "ja");
    Frames(2);
    EXPECT_EQ(introLoads, 1);
    EXPECT_EQ(engine->activeScene(), "SceneIntro");
    // The language lookup always answers (the system language at worst), so nothing is stored.
    EXPECT_EQ(Secure().GetString("CURRENT_PLAYER_LANGUAGE"), "");
}

TEST(csAndroidEventListener, DeviceCodesMapToGameLanguages) {
    EXPECT_EQ(csAndroidEventListener::GameLanguageOf("ko"), "ko");
    EXPECT_EQ(csAndroidEventListener::GameLanguageOf("en"), "en");
    EXPECT_EQ(csAndroidEventListener::GameLanguageOf("ja"), "jp");
    EXPECT_EQ(csAndroidEventListener::GameLanguageOf("zh"), "ch");
    // French has no game language of its own here and falls back to English.
    EXPECT_EQ(csAndroidEventListener::GameLanguageOf("fr"), "en");
}

} // namespace
