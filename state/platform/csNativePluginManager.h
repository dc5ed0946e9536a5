#pragma once
#include <string>

#include "core/events/csMulticast.h"
#include "engine/Component.h"

/// Talks to the app's own Android plugin and the current activity: permission checks and requests,
/// the permission settings, the device language and links. The Android side answers a permission
/// request with the message "PermissionResultSingle" ("READ_PHONE_STATE:TRUE"), which becomes
/// `PerMissionDelegate`. A manager on the kept scene object "NativePluginManager".
class csNativePluginManager : public eng::Component {
public:
    enum AndroidPermission {
        AndroidPermission_Default = 0,
        AndroidPermission_ReadWrite = 1,
        AndroidPermission_ReadPhoneState = 2,
        AndroidPermission_GetAccount = 3,
    };
    enum AndroidPermissionState {
        AndroidPermissionState_Default = 0,
        AndroidPermissionState_True = 1,
        AndroidPermissionState_False = 2,
        /// Refused for good: only the settings can grant it now.
        AndroidPermissionState_Denied = 3,
    };
    using AndroidPermissionResult = csMulticast<AndroidPermission, AndroidPermissionState>;

    static inline const std::string kPluginClass = "com.zavik.zaviksoftlib.AndroidPluginManager";

    /// The plugin's manager object; 0 when the plugin is missing.
    int javaObject = 0;
    AndroidPermissionResult PerMissionDelegate;

    csNativePluginManager();
    static csNativePluginManager* GetInstance();
    void CustomInit();

    void MoveOtherProcess(const std::string& url);
    /// The answer comes back as the message "LanguageCode".
    void GetLanguageCode();
    void CheckPermission();
    void CheckPermission(AndroidPermission permission);
    void AskPermissionAndroid(AndroidPermission permission);
    void MoveSettingActivityAndroid();

    /// The name the Android side uses for the permission; "" for none.
    static std::string PermissionName(AndroidPermission permission);

    // Messages from the Android side.
    void PermissionResultSingle(const std::string& answer);
    void LanguageCode(const std::string&) {}

private:
    /// Calls the activity's method with the permission's name, after logging the activity handle.
    void CallActivityWithPermission(const std::string& method, AndroidPermission permission);
};
