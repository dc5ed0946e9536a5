#pragma once
#include <string>

#include "core/popups/csPopupBase.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// "Popup_Setting", opened from the menu: the sound, damage-number and chest-notification options,
/// the year and day pay, the nickname, the user code and data version, the chosen language, the
/// ranking, the forum links and the coupon exchange.
class csPopup_Setting : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_Setting";
    static constexpr eng::Color kEnabledText{1, 1, 1, 1};
    static constexpr eng::Color kDisabledText{0.6f, 0.5568628f, 0.43137255f, 1};

    eng::Ref<eng::SceneObject> mBgmOnObj, mBgmOffObj;
    eng::Ref<eng::SceneObject> mDamageOnObj, mDamageOffObj;
    eng::Ref<eng::SceneObject> mBoxPushOnObj, mBoxPushOffObj;
    eng::Ref<eng::Label> mYearLabel;
    eng::Ref<eng::Label> mDayDrovel;
    eng::Ref<eng::Label> mNickNameLabel;
    eng::Ref<eng::SceneObject> mUserCodeObj;
    eng::Ref<eng::Label> mUserCodeLabel;
    eng::Ref<eng::Label> mUserDataVersion;
    eng::Ref<eng::Label> mSelectLanguageText;
    eng::Ref<eng::SceneObject> mBtnRestoreObject;
    eng::Ref<eng::InputField> mCouponInput;
    std::string mCouponNumber;
    std::string mCouponType;

    csPopup_Setting();

    void CustomOnEnable() override;
    static void SetBtnState(eng::SceneObject* button, bool enabled);
    /// The year pay's two labels: whole ten-thousands rounded up, and the pay of one day.
    static std::string YearPayText(int yearPay);
    static std::string DayPayText(int yearPay);
    /// The shown name of a language code; empty for a code without one.
    static std::string LanguageName(const std::string& code);

    void ButtonActionDamageLabel(bool state);
    void ButtonActionBoxPush(bool state);
    void ButtonActionBgm(bool state);
    void ButtonAction_SettingLanguage();
    void ButtonActionUserCodePopup();
    void ButtonActionUserCodeOk();
    void ButtonActionCopyUID();
    void ButtonAction_SaveUserCode();
    void ButtonActionRankPopup();
    void ButtonactionAchievements();
    void ButtonActionFaceBook();
    void ButtonActionKakao();
    void ButtonactionRestored();
    void ButtonActionSaveData();
    void ButtonactionLeaderBoard() {}
    /// Sends the typed coupon number.
    void ButtonActionCouponSend();
    void ButtonActionCouponCancel();
    void ButtonActionCouponMsgOk() {}
    void ButtonActionEscape() override;
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* sender = nullptr) override;
    using csEventReceiver::Listener;
    bool CheckNetwork();
    void CouponStateFromServer();

    static void RegisterTemplate(eng::Engine& engine);

private:
    void ShowOption(eng::SceneObject* on, eng::SceneObject* off, bool state);
    void FillUserCode();
    void Toast(const std::string& text);
};
