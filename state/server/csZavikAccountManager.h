#pragma once
#include <optional>
#include <string>

#include "core/events/csMulticast.h"
#include "core/json/JSONObject.h"
#include "engine/Component.h"

/// Which account the player logs in with, remembered on the device: a platform game-service
/// sign-in with a fall-back to a guest identity made from the device identifier. The login is
/// kept in the file "accountInfo" of the persistent data folder, keys and values enciphered with
/// the shared text cipher.
class csZavikAccountManager : public eng::Component {
public:
    enum LoginType {
        LoginType_Guest = 0,
        LoginType_GoogleGameService = 1,
        LoginType_AppleGameCenter = 2,
    };
    /// The sign-in answer: type ("guest", "G" or "A"), user id, e-mail.
    using RequestUserLoginDone = csMulticast<const std::string&, const std::string&, const std::string&>;

    static inline const std::string GAME_INFO_LOGIN_TYPE = "GAME_INFO_LOGIN_TYPE";
    static inline const std::string GAME_INFO_LOGIN_ID = "GAME_INFO_LOGIN_ID";
    static inline const std::string GAME_INFO_USER_EMAIL = "GAME_INFO_USER_EMAIL";
    static inline const std::string kFileName = "accountInfo";

    static csZavikAccountManager* GetInstance();
    /// Sets the file path and loads the account file.
    void CustomInit();

    /// The stored value, or "" when the key is not stored.
    std::string GetLoginAccountInfo(const std::string& key) const;
    /// None when no login type is stored; else "TYPE", "UID" and "EMAIL".
    std::optional<Raradivav::JSON::StringMap> GetLoginInfo() const;
    /// Stores the three values and rewrites the file.
    void SetUserLoginInfo(const std::string& type, const std::string& userId, const std::string& email);

    /// Starts a sign-in of that kind; the listener (when given) is answered once. A platform
    /// that gives no answer within `mSignInTimeoutSeconds` of real time gets the guest answer.
    void LoginAccount(LoginType type, RequestUserLoginDone listener);

    std::string mFilePath;
    Raradivav::JSON::StringMap mAccountInfo;
    float mSignInTimeoutSeconds = 15;

private:
    void LoadFile();
    void SaveFile() const;
    void RegisterFileSecrets(const std::string& fileText) const;
};
