/*
 * Opens the settings popup and checks that it shows stored values, writes back what is pressed and
 * sends the player on to the right screen. Options live in two places: some in the player's data,
 * the sound option in the device preferences. Values are set before the screen opens or is enabled
 * again, since that is when it reads them. The ranking and coupon tests also depend on the user
 * id, the connection and the scripted server answers.
 */
#include "ScreenTestSupport.h"

#include "core/assets/csBGMManager.h"
#include "core/text/LO.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Preferences.h"
#include "state/playerdata/csCashItemInfoManager.h"

namespace social_test {
namespace {

class SettingTest : public ScreenTest {
protected:
    csPopup_Setting* Open() {
        popups->ShowPopup_Setting();
        return Top<csPopup_Setting>();
    }
};

TEST_F(SettingTest, YearPayShowsWholeTenThousandsRoundedUpAndTheDaysPay) {
    const std::string unit = LO::String("Text_1_199");
    // The year's pay is divided by 10000 and rounded up, the day's pay divided by 365 and rounded
    // down. So 12345 gives 2 and 33, while 364 gives 1 and 0. An exact 20000 stays at 2 and is not
    // pushed up to 3.
    struct Case {
        int pay;
        std::string year, day;
    } cases[] = {
        {12345, "2 " + unit + " G", "33 G"},
        {364, "1 " + unit + " G", "0 G"},
        {0, "0 " + unit + " G", "0 G"},
        {20000, "2 " + unit + " G", "54 G"},
    };
    for (const auto& c : cases) {
        csCashItemInfoManager::GetInstance()->SetItemCount("YearDrovel", BigAmount(c.pay));
        auto* screen = Open();
        EXPECT_EQ(screen->mYearLabel->text, c.year) << c.pay;
        EXPECT_EQ(screen->mDayDrovel->text, c.day) << c.pay;
        screen->CloseObject();
    }
}

TEST_F(SettingTest, TheLanguageLabelNamesTheFourLanguagesAndKeepsItsTextForAnyOther) {
    const std::pair<const char*, const char*> cases[] = {{"ko", "한국어"}, {"tw", "中文繁體"},
                                                         {"jp", "日本語"}, {"en", "English"},
                                                         {"fr", "kept"},   {"", "kept"}};
    auto* screen = Open();
    for (const auto& [code, shown] : cases) {
        SetValue("CURRENT_PLAYER_LANGUAGE", code);
        // Reset for each code; otherwise an unknown language would show the name left by the case
        // before it, and the test could not tell whether the label was left alone.
        screen->mSelectLanguageText->text = "kept";
        // Enabling the screen again makes it read the stored language without being closed.
        screen->CustomOnEnable();
        EXPECT_EQ(screen->mSelectLanguageText->text, shown) << code;
    }
}

TEST_F(SettingTest, OptionsShowWhatIsStoredAndStoreWhatIsPressed) {
    SetValue("DamageLabelState", "Y");
    SetValue("BoxPushState", "yes"); // only "Y" counts as on
    engine.prefs().setString("BGM_AudioOption", "Y");
    SetValue("UserNickName", "");
    auto* screen = Open();
    EXPECT_TRUE(screen->mDamageOnObj->activeSelf());
    EXPECT_FALSE(screen->mDamageOffObj->activeSelf());
    EXPECT_FALSE(screen->mBoxPushOnObj->activeSelf());
    EXPECT_TRUE(screen->mBoxPushOffObj->activeSelf());
    // The off button is the visible one and carries the enabled colour. The hidden on button gets
    // the disabled colour, so both change together with the option.
    EXPECT_EQ(screen->mBoxPushOffObj->find("ValueText")->getComponent<eng::Label>()->color,
              csPopup_Setting::kEnabledText);
    EXPECT_EQ(screen->mBoxPushOnObj->find("ValueText")->getComponent<eng::Label>()->color,
              csPopup_Setting::kDisabledText);
    EXPECT_EQ(screen->mNickNameLabel->text, "-");

    Press(screen, "Options/Button_DamageOn"); // the shown "on" button turns it off
    EXPECT_EQ(Value("DamageLabelState"), "N");
    EXPECT_TRUE(screen->mDamageOffObj->activeSelf());
    Press(screen, "Options/Button_BoxPushOff");
    EXPECT_EQ(Value("BoxPushState"), "Y");

    Press(screen, "Options/Button_BgmOn");
    EXPECT_EQ(engine.prefs().getString("BGM_AudioOption"), "N");
    // One option governs both channels: turning it off silences the sound effects along with the
    // music.
    EXPECT_EQ(engine.audio().volume(eng::Audio::kMusic), 0);
    EXPECT_EQ(engine.audio().volume(eng::Audio::kSound), 0);
    EXPECT_TRUE(screen->mBgmOffObj->activeSelf());
}

TEST_F(SettingTest, SoundOnOutsideTheTownPlaysTheMapsMusic) {
    // Maps 3 and 8 have their own stage music. Maps 9 and 10 and a missing map number share the
    // dungeon's.
    const std::pair<const char*, const char*> cases[] = {{"Number_3", "Stage_3"},
                                                         {"Number_8", "Stage_8"},
                                                         {"Number_9", "Special_Dungeon"},
                                                         {"Number_10", "Special_Dungeon"},
                                                         {"", "Special_Dungeon"}};
    auto* screen = Open();
    for (const auto& [map, music] : cases) {
        SetValue("MapNumber", map);
        // Switching off first makes the next call a real change to on, so each map's music is
        // chosen afresh.
        screen->ButtonActionBgm(false);
        screen->ButtonActionBgm(true);
        EXPECT_EQ(csBGMManager::GetCurrentBgmKey(), music) << map;
        EXPECT_EQ(engine.audio().volume(eng::Audio::kMusic), 1);
    }
}

TEST_F(SettingTest, RankingAsksForANicknameOnlyWhenTheServerKnowsThePlayer) {
    // A known user id together with the name "NoName" leads to the nickname screen. Clearing the
    // id below leaves the name as it is and opens the ranking at once.
    engine.prefs().setString(csZavikHttpManager::kUserIdPref, "u-77");
    SetValue("UserNickName", "NoName");
    auto* screen = Open();
    Press(screen, "Buttons/Button_Rank");
    EXPECT_NE(Top<csPopup_NickNameSet>(), nullptr);
    Top<csPopup_NickNameSet>()->CloseObject();

    engine.prefs().setString(csZavikHttpManager::kUserIdPref, "");
    Press(screen, "Buttons/Button_Rank");
    EXPECT_EQ(popups->StackNames().back(), "Popup_Rank");
    popups->CloseObject(popups->mCurrentShowedObject.get(), false);

    engine.device().internetReachability = eng::Reachability::NotReachable;
    Press(screen, "Buttons/Button_Rank");
    // Without a connection nothing is opened on top of the settings; the toast is the only
    // reaction.
    EXPECT_EQ(popups->StackNames().back(), "Popup_Setting");
    EXPECT_EQ(Toast(), LO::String("Text_1_388"));
}

TEST_F(SettingTest, TheUserCodeIsShownAndCopied) {
    engine.prefs().setString(csZavikHttpManager::kUserIdPref, "u-77");
    auto* screen = Open();
    Press(screen, "Buttons/Button_UserCode");
    EXPECT_TRUE(screen->mUserCodeObj->activeSelf());
    EXPECT_EQ(screen->mUserCodeLabel->text, "u-77");
    // Only the text before the version is compared, so the test holds for any data version.
    EXPECT_TRUE(screen->mUserDataVersion->text.starts_with(LO::String("Text_1_417") + " : "));
    Press(screen, "UserCode/Button_Copy");
    EXPECT_EQ(engine.device().clipboard(), "u-77");
    EXPECT_EQ(Toast(), LO::String("Text_1_1791"));
}

TEST_F(SettingTest, TheCouponGoesWithTheAccessTokenAndSaysWhetherItWasTaken) {
    replies["coupon/use"] = R"({"status":"1","result":{"COUPON_ID":"SPRING","MAIL_NO":"4"}})";
    auto* screen = Open();
    screen->mCouponInput->type("SPRING");
    Press(screen, "Coupon/Button_CouponSend");
    ASSERT_EQ(Sent("coupon/use"), 1);
    const auto& request = engine.http().scripted().last();
    // The token travels in a header, while the coupon code goes into the form body.
    EXPECT_EQ(request.header("accesstoken"), "test-token");
    EXPECT_NE(request.body.find("couponId=SPRING"), std::string::npos) << request.body;
    EXPECT_EQ(Toast(), LO::String("Coupon_Used"));
    // An accepted coupon clears the entered code, so the code has to be typed again for the second
    // attempt.
    EXPECT_EQ(screen->mCouponNumber, "");

    replies["coupon/use"] = R"({"status":"-1","message":"coupon already used"})";
    screen->mCouponInput->type("SPRING");
    Press(screen, "Coupon/Button_CouponSend");
    // The player sees the game's own refusal text, not the message from the server's answer.
    EXPECT_EQ(Toast(), LO::String("Coupon_Refused"));
}

} // namespace
} // namespace social_test
