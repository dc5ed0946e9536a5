/*
 * Fills a settings popup from saved state, applies the option presses, and sends coupons to the
 * game server. The sound option lives in the engine preferences, while the other two options, the
 * nickname and the language live in the player's secure store. An option press saves "Y" or "N"
 * where CustomOnEnable will read it again, then redraws its pair of buttons. The template builder
 * creates the controls, hands them to the popup's fields and names the handlers as text, which has
 * to match the names bound in the constructor.
 */
#include "social/csPopup_Setting.h"

#include <cmath>

#include "core/assets/csBGMManager.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/logging/Debug.h"
#include "core/popups/csTemplateParts.h"
#include "core/scene/SceneRoots.h"
#include "core/settings/csStaticGameSetting.h"
#include "core/text/LO.h"
#include "core/text/csStringUtill.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "state/platform/csAndroidPlugInManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/server/csZavikHttpManager.h"

namespace {

std::string Value(const std::string& key) {
    return csPlayerSecure::GetInstance()->GetString(key);
}

// Readers compare with "Y", so an option that was never saved as "Y" shows as off.
void Store(const std::string& key, bool state) {
    csPlayerSecure::GetInstance()->SetString(key, state ? "Y" : "N");
}

} // namespace

csPopup_Setting::csPopup_Setting() {
    // These handlers take the wanted new state, which the pressed button sends as the text "Y" or
    // "N"; any text but "Y" means off. The names are repeated in RegisterTemplate, so a rename has
    // to be made in both places.
    const std::pair<const char*, void (csPopup_Setting::*)(bool)> options[] = {
        {"ButtonActionDamageLabel", &csPopup_Setting::ButtonActionDamageLabel},
        {"ButtonActionBoxPush", &csPopup_Setting::ButtonActionBoxPush},
        {"ButtonActionBgm", &csPopup_Setting::ButtonActionBgm},
    };
    // The method pointer is captured by value because the table is local to the constructor, while
    // the callbacks run long after it has returned.
    for (const auto& [name, method] : options)
        bindText(name, [this, method](const std::string& state) { (this->*method)(state == "Y"); });
    const std::pair<const char*, void (csPopup_Setting::*)()> buttons[] = {
        {"ButtonAction_SettingLanguage", &csPopup_Setting::ButtonAction_SettingLanguage},
        {"ButtonActionUserCodePopup", &csPopup_Setting::ButtonActionUserCodePopup},
        {"ButtonActionUserCodeOk", &csPopup_Setting::ButtonActionUserCodeOk},
        {"ButtonActionCopyUID", &csPopup_Setting::ButtonActionCopyUID},
        {"ButtonAction_SaveUserCode", &csPopup_Setting::ButtonAction_SaveUserCode},
        {"ButtonActionRankPopup", &csPopup_Setting::ButtonActionRankPopup},
        {"ButtonactionAchievements", &csPopup_Setting::ButtonactionAchievements},
        {"ButtonActionFaceBook", &csPopup_Setting::ButtonActionFaceBook},
        {"ButtonActionKakao", &csPopup_Setting::ButtonActionKakao},
        {"ButtonactionRestored", &csPopup_Setting::ButtonactionRestored},
        {"ButtonActionSaveData", &csPopup_Setting::ButtonActionSaveData},
        {"ButtonActionCouponSend", &csPopup_Setting::ButtonActionCouponSend},
        {"ButtonActionCouponCancel", &csPopup_Setting::ButtonActionCouponCancel},
    };
    for (const auto& [name, method] : buttons)
        bind(name, [this, method] { (this->*method)(); });
}

// Colours the label of the child named "ValueText", the name the template gives it. A button
// without an image or that child just skips the step.
void csPopup_Setting::SetBtnState(eng::SceneObject* button, bool enabled) {
    if (!button) return;
    if (auto* image = button->getComponent<eng::Image>()) image->setEnabled(enabled);
    if (auto* text = button->find("ValueText"))
        if (auto* label = text->getComponent<eng::Label>())
            label->color = enabled ? kEnabledText : kDisabledText;
}

// Exactly one button of the pair is left active, the one for the current state. That button sends
// the opposite value, so pressing the visible "on" button turns the option off.
void csPopup_Setting::ShowOption(eng::SceneObject* on, eng::SceneObject* off, bool state) {
    SetBtnState(on, state);
    SetBtnState(off, !state);
    if (on) on->setActive(state);
    if (off) off->setActive(!state);
}

// 12345 * 0.0001 is 1.2345, shown as 2; a pay of 0 stays 0. The text between the number and the
// "G" is localized.
std::string csPopup_Setting::YearPayText(int yearPay) {
    const int tenThousands = static_cast<int>(std::ceil(static_cast<float>(yearPay) * 0.0001f));
    return std::to_string(tenThousands) + " " + LO::String("Text_1_199") + " G";
}

// Integer division drops the fraction: 1000 / 365 shows 2, and a pay below 365 shows 0.
std::string csPopup_Setting::DayPayText(int yearPay) {
    return std::to_string(yearPay / 365) + " G";
}

// The codes are the game's own, "jp" and "tw" rather than the ISO codes "ja" and "zh". A new
// language needs a line here, or the popup keeps the label's earlier text.
std::string csPopup_Setting::LanguageName(const std::string& code) {
    if (code == "ko") return "한국어";
    if (code == "tw") return "中文繁體";
    if (code == "jp") return "日本語";
    if (code == "en") return "English";
    return {};
}

void csPopup_Setting::CustomOnEnable() {
    // The template builds the restore button with the others; it is hidden again each time this
    // runs.
    if (auto* restore = mBtnRestoreObject.get()) restore->setActive(false);
    // This key belongs to the engine preferences, not the player's store, and has to stay the same
    // as the one ButtonActionBgm writes.
    ShowOption(mBgmOnObj.get(), mBgmOffObj.get(), engine().prefs().getString("BGM_AudioOption") == "Y");
    ShowOption(mDamageOnObj.get(), mDamageOffObj.get(), Value("DamageLabelState") == "Y");
    ShowOption(mBoxPushOnObj.get(), mBoxPushOffObj.get(), Value("BoxPushState") == "Y");
    const auto pay = csCashItemInfoManager::GetInstance()->GetItemCount("YearDrovel").ToInt64();
    const int yearPay = static_cast<int>(pay);
    if (auto* label = mYearLabel.get()) label->text = YearPayText(yearPay);
    if (auto* label = mDayDrovel.get()) label->text = DayPayText(yearPay);
    // The nickname is stored with its non-ASCII characters escaped, so it is decoded before
    // display. The "-" for an empty name is only shown, not saved.
    const std::string nick = csStringUtill::DecodeEncodedNonAsciiCharacters(Value("UserNickName"));
    if (auto* label = mNickNameLabel.get()) label->text = nick.empty() ? "-" : nick;
    FillUserCode();
    const std::string language = LanguageName(Value("CURRENT_PLAYER_LANGUAGE"));
    // A code without a name leaves the label alone; in a freshly built popup that is the
    // template's "English".
    if (auto* label = mSelectLanguageText.get(); label && !language.empty()) label->text = language;
}

// Runs when the popup is enabled and again when the user code box opens, so the box shows the
// values of that moment.
void csPopup_Setting::FillUserCode() {
    if (auto* label = mUserCodeLabel.get()) label->text = csZavikHttpManager::GetUId();
    if (auto* label = mUserDataVersion.get())
        label->text = LO::String("Text_1_417") + " : " + csStringUtill::GetCurrentUserDataVersion();
}

void csPopup_Setting::Toast(const std::string& text) {
    if (auto* popups = GetPopupController()) popups->ShowToastMessage(text, 2);
}

void csPopup_Setting::ButtonActionDamageLabel(bool state) {
    Store("DamageLabelState", state);
    ShowOption(mDamageOnObj.get(), mDamageOffObj.get(), state);
}

void csPopup_Setting::ButtonActionBoxPush(bool state) {
    Store("BoxPushState", state);
    ShowOption(mBoxPushOnObj.get(), mBoxPushOffObj.get(), state);
}

// One option drives both the music and the sound volume. Switching off only drops both to 0 and
// returns; switching on also starts the track that fits where the player is.
void csPopup_Setting::ButtonActionBgm(bool state) {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    engine().prefs().setString("BGM_AudioOption", state ? "Y" : "N");
    ShowOption(mBgmOnObj.get(), mBgmOffObj.get(), state);
    const float volume = state ? 1.0f : 0.0f;
    engine().audio().setVolume(eng::Audio::kMusic, volume);
    engine().audio().setVolume(eng::Audio::kSound, volume);
    if (!state) return;
    // With a house root in the scene the main track plays and the saved map number is not looked
    // at.
    if (links::SceneRoots::HouseRoot()) {
        csBGMManager::PlayBGM("Main");
        return;
    }
    const std::string map = Value("MapNumber");
    const std::string prefix = "Number_";
    // "Number_3" has 7 + 1 characters and ends within 1 to 8, so it plays "Stage_3". "Number_9"
    // and "Number_12" fail the test and play "Special_Dungeon". The length is tested first, so
    // back() is never called on an empty string.
    const bool stage =
        map.size() == prefix.size() + 1 && map.starts_with(prefix) && map.back() >= '1' && map.back() <= '8';
    csBGMManager::PlayBGM(stage ? std::string("Stage_") + map.back() : "Special_Dungeon");
}

void csPopup_Setting::ButtonAction_SettingLanguage() {
    // The controller is taken before closing, since the popup should not be asked for it
    // afterwards. Holding it in a Ref lets the next step check that it is still there.
    eng::Ref<csPopupController> popups(GetPopupController());
    CloseObject();
    if (auto* manager = popups.get()) manager->ShowPopup_Language();
}

void csPopup_Setting::ButtonActionUserCodePopup() {
    if (auto* box = mUserCodeObj.get()) box->setActive(true);
    FillUserCode();
}

void csPopup_Setting::ButtonActionUserCodeOk() {
    if (auto* box = mUserCodeObj.get()) box->setActive(false);
}

// Copies the id itself rather than the label's text, so it does not depend on the label being
// filled.
void csPopup_Setting::ButtonActionCopyUID() {
    engine().device().setClipboard(csZavikHttpManager::GetUId());
    Toast(LO::String("Text_1_1791"));
}

void csPopup_Setting::ButtonAction_SaveUserCode() {
    engine().device().setClipboard(csZavikHttpManager::GetUId());
    Toast("Copied");
}

void csPopup_Setting::ButtonActionRankPopup() {
    if (!CheckNetwork()) {
        Toast(LO::String("Text_1_388"));
        return;
    }
    auto* popups = GetPopupController();
    if (!popups) return;
    const std::string nick = Value("UserNickName");
    // A player counts as unnamed with an empty name, "-" or "NoName", and is then sent to choose
    // one instead of the ranking. Without a cloud key that step is skipped and the ranking opens
    // even for an unnamed player.
    if ((nick.empty() || nick == "-" || nick == "NoName") && !csStringUtill::GetUniqueKeyCloud().empty()) {
        popups->ShowPopup_NickNameSet();
        return;
    }
    popups->ShowRankPopup("M");
}

void csPopup_Setting::ButtonactionAchievements() {
    // The device has no achievements screen to open; the press is only heard.
    csBGMManager::PlayEffect("Sound_0_01_button1");
}

void csPopup_Setting::ButtonActionFaceBook() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    csAndroidPlugInManager::GetInstance()->MoveOtherProcess(csStaticGameSetting::Settings().forumLink);
}

void csPopup_Setting::ButtonActionKakao() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
}

void csPopup_Setting::ButtonactionRestored() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
}

void csPopup_Setting::ButtonActionSaveData() {
    Debug::Log("Data Server Save Start");
}

// The number is read from the input at each send. An empty input ends here without a message or a
// request.
void csPopup_Setting::ButtonActionCouponSend() {
    mCouponNumber = mCouponInput ? mCouponInput->text() : std::string();
    if (mCouponNumber.empty()) return;
    CouponStateFromServer();
}

// Clears only the typed text; a request already sent is not called back.
void csPopup_Setting::ButtonActionCouponCancel() {
    if (auto* input = mCouponInput.get()) input->setText({});
}

void csPopup_Setting::CouponStateFromServer() {
    // The reply can arrive after the popup is gone, so the callback holds a Ref and tests it
    // instead of using this.
    eng::Ref<csPopup_Setting> self(this);
    // Through the game server's own route, so the coupon goes with the player's access token.
    csZavikHttpManager::GetInstance()->UseCoupon(
        [self](Raradivav::JSON::JSONObject& reply, csZavikHttpManager::ResponseStatus) {
            auto* popup = self.get();
            if (!popup) return;
            popup->mCouponNumber.clear();
            // Only a JSON object whose "status" reads "1" counts as used. Any other reply,
            // including one that is no object or has no status, shows the refused message; the
            // response status argument is not consulted.
            const auto* status = reply.IsObject() ? reply.GetField("status") : nullptr;
            const bool used = status && status->Text() == "1";
            popup->Toast(LO::String(used ? "Coupon_Used" : "Coupon_Refused"));
            // A refused number stays in the input, where it can be corrected and sent again.
            if (used)
                if (auto* input = popup->mCouponInput.get()) input->setText({});
        },
        mCouponNumber);
}

void csPopup_Setting::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    CloseObject();
}

void csPopup_Setting::Listener(const std::string&, const csInfoMap*, eng::SceneObject*) {
    // "LogOut" and "CouponEnter" arrive here and change nothing.
}

bool csPopup_Setting::CheckNetwork() {
    return csTimerCheckedUtill::GetInstance()->CheckNetwork();
}

// Registers the builder under the template path made from kTemplateName. The builder returns the
// root object, with the popup component and its controls already in place.
void csPopup_Setting::RegisterTemplate(eng::Engine& engine) {
    engine.registerTemplate(
        csPopupController::TemplatePath(kTemplateName), [](eng::Engine& e, eng::SceneObject* parent) {
            using namespace csTemplateParts;
            auto* root = FillRoot(e, parent, kTemplateName);
            // Created before the controls because they are bound to it and stored in its fields. A
            // field left unset raises no error later: the code that uses it tests the Ref and
            // skips that control.
            auto* popup = root->addComponent<csPopup_Setting>();
            auto* options = e.createObject("Options", root);
            // The button for the "on" state sends "N" and the one for "off" sends "Y", since a
            // press asks for the other state. The image and the "ValueText" label are the parts
            // SetBtnState looks for.
            auto option = [&](const char* name, const char* method, bool on) {
                auto* button = Button(e, options, name, popup, method, on ? "N" : "Y")->gameObject();
                button->addComponent<eng::Image>();
                KeyLabel(e, button, "ValueText", on ? "Setting_On" : "Setting_Off");
                return button;
            };
            KeyLabel(e, options, "Label_Bgm", "Setting_Sound");
            popup->mBgmOnObj = option("Button_BgmOn", "ButtonActionBgm", true);
            popup->mBgmOffObj = option("Button_BgmOff", "ButtonActionBgm", false);
            KeyLabel(e, options, "Label_Damage", "Setting_Damage");
            popup->mDamageOnObj = option("Button_DamageOn", "ButtonActionDamageLabel", true);
            popup->mDamageOffObj = option("Button_DamageOff", "ButtonActionDamageLabel", false);
            KeyLabel(e, options, "Label_BoxPush", "Setting_BoxPush");
            popup->mBoxPushOnObj = option("Button_BoxPushOn", "ButtonActionBoxPush", true);
            popup->mBoxPushOffObj = option("Button_BoxPushOff", "ButtonActionBoxPush", false);
            Place(options, {0, 1}, {500, 600}, {220, 70}, {0, -80});

            auto* info = e.createObject("Info", root);
            popup->mYearLabel = Label(e, info, "YearPay");
            popup->mDayDrovel = Label(e, info, "DayPay");
            popup->mNickNameLabel = Label(e, info, "NickName");
            popup->mSelectLanguageText = Label(e, info, "Language", "English");
            Place(info, {1, 1}, {400, 320}, {380, 60}, {0, -70});

            auto* buttons = e.createObject("Buttons", root);
            // CloseObject is the one handler here that this class's constructor does not bind.
            const std::pair<const char*, const char*> rows[] = {
                {"Button_Language", "ButtonAction_SettingLanguage"},
                {"Button_Rank", "ButtonActionRankPopup"},
                {"Button_UserCode", "ButtonActionUserCodePopup"},
                {"Button_Achievements", "ButtonactionAchievements"},
                {"Button_Forum", "ButtonActionFaceBook"},
                {"Button_Close", "CloseObject"},
            };
            // Adding 7 skips "Button_", so "Button_Rank" gets the text key "Setting_Rank". Each
            // name in the table therefore needs that prefix, and a matching text key.
            for (const auto& [name, method] : rows)
                KeyLabel(e, Button(e, buttons, name, popup, method)->gameObject(), "Label",
                         std::string("Setting_") + (name + 7));
            popup->mBtnRestoreObject =
                Button(e, buttons, "Button_Restore", popup, "ButtonactionRestored")->gameObject();
            Place(buttons, {0.5f, 0}, {1200, 90}, {180, 80}, {195, 0});

            auto* coupon = e.createObject("Coupon", root);
            popup->mCouponInput = e.createObject("CouponInput", coupon)->addComponent<eng::InputField>();
            // Caps what can be typed, and so the length of the number sent to the server, at 64
            // characters.
            popup->mCouponInput->characterLimit = 64;
            KeyLabel(e, Button(e, coupon, "Button_CouponSend", popup, "ButtonActionCouponSend")->gameObject(),
                     "Label", "Setting_CouponSend");
            Place(coupon, {1, 0.3f}, {400, 80}, {190, 80}, {200, 0});

            // The box starts hidden; ButtonActionUserCodePopup shows it and ButtonActionUserCodeOk
            // hides it again.
            auto* code = Hidden(e, root, "UserCode");
            popup->mUserCodeObj = code;
            popup->mUserCodeLabel = Label(e, code, "UserCode");
            popup->mUserDataVersion = Label(e, code, "DataVersion");
            Button(e, code, "Button_Copy", popup, "ButtonActionCopyUID");
            Button(e, code, "Button_Ok", popup, "ButtonActionUserCodeOk");
            Place(code, {0.5f, 0.5f}, {500, 300}, {480, 60}, {0, -70});
            return root;
        });
}
