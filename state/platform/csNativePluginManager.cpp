/*
 * Sends calls to the Android plugin object or the current activity, and turns the text answers
 * into enum values for the listeners of PerMissionDelegate. CustomInit has to run before
 * MoveOtherProcess and GetLanguageCode, as both call through the handle it stores. The permission
 * calls ask for the current activity each time and do not use that handle. Answers come in by name
 * through the messages bound in the constructor.
 */
#include "state/platform/csNativePluginManager.h"

#include <vector>

#include "core/events/csSingleton.h"
#include "core/logging/Debug.h"
#include "engine/Engine.h"
#include "engine/Platform.h"

namespace {

eng::PlatformPlugin& Plugin() {
    return eng::Engine::current().platform().plugin();
}

// Empty parts are kept, so "A::B" gives "A", "" and "B"; text without a colon comes back as a
// single part.
std::vector<std::string> SplitAtColons(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(':', start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace

csNativePluginManager::csNativePluginManager() {
    // These names are the contract with the Android side: an answer is matched by this text, so
    // renaming the method alone changes nothing there.
    bindText("PermissionResultSingle", [this](const std::string& answer) { PermissionResultSingle(answer); });
    bindText("LanguageCode", [this](const std::string& code) { LanguageCode(code); });
}

csNativePluginManager* csNativePluginManager::GetInstance() {
    return csSingletonInstance<csNativePluginManager>("NativePluginManager");
}

void csNativePluginManager::CustomInit() {
    javaObject = Plugin().callStatic(kPluginClass, "GetInstance");
}

void csNativePluginManager::MoveOtherProcess(const std::string& url) {
    Plugin().call(javaObject, "MoveToLink", {url});
}

void csNativePluginManager::GetLanguageCode() {
    Plugin().call(javaObject, "GetLanguageCode");
}

void csNativePluginManager::CheckPermission() {
    Plugin().call(Plugin().currentActivity(), "CheckPermissionZavik");
}

void csNativePluginManager::CheckPermission(AndroidPermission permission) {
    CallActivityWithPermission("CheckPermissionSingle", permission);
}

void csNativePluginManager::AskPermissionAndroid(AndroidPermission permission) {
    CallActivityWithPermission("AskPermissionMainThread", permission);
}

void csNativePluginManager::MoveSettingActivityAndroid() {
    Plugin().call(Plugin().currentActivity(), "MoveToPermissionSettingActivity");
}

std::string csNativePluginManager::PermissionName(AndroidPermission permission) {
    switch (permission) {
    case AndroidPermission_ReadWrite:
        return "EXTERNAL_READ_WRITE";
    case AndroidPermission_ReadPhoneState:
        return "READ_PHONE_STATE";
    case AndroidPermission_GetAccount:
        return "GET_ACCOUNTS";
    default:
        return "";
    }
}

void csNativePluginManager::CallActivityWithPermission(const std::string& method,
                                                       AndroidPermission permission) {
    const int activity = Plugin().currentActivity();
    Debug::Log(activity != 0 ? "jo is Not Null" : "jo is Null");
    const std::string name = PermissionName(permission);
    // The Default permission has no name, so it ends here without a call and no answer will
    // follow.
    if (name.empty()) return;
    Plugin().call(activity, method, {name});
}

void csNativePluginManager::PermissionResultSingle(const std::string& answer) {
    Debug::Log("PermissionResultSingle:" + answer);
    // A colon guarantees at least two parts, which makes parts[1] valid below; even
    // "GET_ACCOUNTS:" yields an empty second part.
    if (answer.find(':') == std::string::npos) return;
    const std::vector<std::string> parts = SplitAtColons(answer);
    Debug::Log("PermissionResultSingle:" + std::to_string(parts.size()));

    // An unknown permission name still reaches the listeners, as Default, while an unknown state
    // further down ends the method silently.
    AndroidPermission permission = AndroidPermission_Default;
    if (parts[0] == "GET_ACCOUNTS")
        permission = AndroidPermission_GetAccount;
    else if (parts[0] == "READ_PHONE_STATE")
        permission = AndroidPermission_ReadPhoneState;
    else if (parts[0] == "EXTERNAL_READ_WRITE")
        permission = AndroidPermission_ReadWrite;

    AndroidPermissionState state;
    // "READ_PHONE_STATE:SETTING" is reported as ReadPhoneState with Denied. Parts after the second
    // are ignored.
    if (parts[1] == "SETTING")
        state = AndroidPermissionState_Denied;
    else if (parts[1] == "FALSE")
        state = AndroidPermissionState_False;
    else if (parts[1] == "TRUE")
        state = AndroidPermissionState_True;
    else
        return;

    if (PerMissionDelegate) PerMissionDelegate(permission, state);
}
