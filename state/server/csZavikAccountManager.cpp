/*
 * Keeps the player's login in an enciphered local file and runs the guest, Google and Apple
 * sign-ins. `CustomInit` fixes the path and loads the file into a map in memory, which the getters
 * read and `SetUserLoginInfo` changes and writes back. `LoginAccount` shares one attempt between
 * the platform callbacks and a timeout, and the first answer goes to the listener. Here only the
 * guest case stores its result; a Google or Apple answer is passed to the listener without being
 * saved.
 */
#include "state/server/csZavikAccountManager.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/events/csSingleton.h"
#include "core/logging/Debug.h"
#include "core/text/csStringUtill.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/PrivateFiles.h"

using Raradivav::JSON::JSONObject;
using Raradivav::JSON::StringMap;

namespace {

// Also marks a stored login that may be replaced: `LoginAccount` answers from the file for other
// kinds only.
const std::string kGuest = "guest";
// A literal text that stands for no email, both in the file and in answers; it is not an empty
// value.
const std::string kNoEmail = "NULL";

// One sign-in: the listener hears exactly one answer, whichever comes first.
struct SignInAttempt {
    bool answered = false;
    csZavikAccountManager::RequestUserLoginDone listener;

    void Answer(const std::string& type, const std::string& id, const std::string& email) {
        // A late result is dropped, for example a silent sign-in that succeeds after the timeout
        // has already answered as a guest.
        if (answered) return;
        answered = true;
        if (listener) listener(type, id, email);
    }
};

// The parameters are taken by value because the routine outlives the call that starts it; the
// shared pointer keeps the attempt alive until it wakes.
eng::Routine GuestAfterTimeout(std::shared_ptr<SignInAttempt> attempt, float seconds, std::string deviceId) {
    co_await eng::waitRealSeconds(seconds);
    // Nothing cancels the timer when the platform answers, so it wakes anyway and has to check.
    if (attempt->answered) co_return;
    Debug::LogWarning("SignIn gave no answer, going on as a guest");
    attempt->Answer(kGuest, deviceId, kNoEmail);
}

} // namespace

csZavikAccountManager* csZavikAccountManager::GetInstance() {
    return csSingletonInstance<csZavikAccountManager>("ZavikAccountManager");
}

void csZavikAccountManager::CustomInit() {
    // The path must be set before loading, and `SaveFile` writes to the same one.
    mFilePath = engine().device().persistentDataPath() + "/" + kFileName;
    LoadFile();
}

// ---- the account file ----

void csZavikAccountManager::LoadFile() {
    // With an error code `exists` reports a failure as false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::exists(mFilePath, ec)) {
        std::ofstream(mFilePath, std::ios::binary | std::ios::trunc);
        eng::makeFilePrivate(mFilePath);
        return;
    }
    // A file an older build left readable to others becomes the user's alone.
    eng::makeFilePrivate(mFilePath);
    std::ifstream in(mFilePath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const JSONObject parsed = JSONObject::Parse(text.str());
    if (!parsed.IsObject()) return;

    // All or nothing: a damaged file reads as no stored login, so the next start signs in again
    // instead of logging in with half an account.
    StringMap read;
    // Entries are gathered in a local map, so a failure halfway leaves `mAccountInfo` untouched:
    // two good entries and one bad give no login, not two fields.
    for (int i = 0; i < parsed.Count(); ++i) {
        const JSONObject* value = parsed[i];
        auto key = csStringUtill::TrySimpleDecrypt(std::string(parsed.KeyAt(i)));
        auto plain = value && value->IsString() ? csStringUtill::TrySimpleDecrypt(std::string(value->str()))
                                                : std::nullopt;
        if (!key || !plain) {
            Debug::LogWarning("accountInfo could not be read; no login is stored");
            return;
        }
        read.Set(*key, *plain);
    }
    mAccountInfo = std::move(read);
    // Comes after the assignment because the registration walks `mAccountInfo`.
    RegisterFileSecrets(text.str());
}

// What the account file holds never reaches a log: its text, the enciphered entries and the
// stored ids. The login kind ("guest", "G", "A") is no secret and stays readable.
void csZavikAccountManager::RegisterFileSecrets(const std::string& fileText) const {
    Debug::RegisterSecret(fileText);
    for (const auto& [key, value] : mAccountInfo) {
        Debug::RegisterSecret(csStringUtill::SimpleEncrypt(key));
        Debug::RegisterSecret(csStringUtill::SimpleEncrypt(value));
        // The no-email text is a placeholder shared by guests, so it is not registered as a
        // secret.
        if (key != GAME_INFO_LOGIN_TYPE && value != kNoEmail) Debug::RegisterSecret(value);
    }
}

void csZavikAccountManager::SaveFile() const {
    JSONObject object(JSONObject::Type::OBJECT);
    for (const auto& [key, value] : mAccountInfo)
        object.AddField(csStringUtill::SimpleEncrypt(key), csStringUtill::SimpleEncrypt(value));
    // Whole or not at all, so a crash or a full disk mid-write keeps the old login.
    std::string why;
    if (!eng::writeFileWhole(mFilePath, object.ToString(), &why))
        Debug::LogError("accountInfo could not be written: " + why);
    // Runs even when the write failed, since the new ids are in memory and could still be logged.
    RegisterFileSecrets(object.ToString());
}

// A missing key and an empty value look the same to the caller.
std::string csZavikAccountManager::GetLoginAccountInfo(const std::string& key) const {
    const std::string* value = mAccountInfo.Find(key);
    return value ? *value : std::string();
}

// The login kind alone decides whether a login exists; the id may still be "" and a guest's email
// is "NULL".
std::optional<StringMap> csZavikAccountManager::GetLoginInfo() const {
    const std::string type = GetLoginAccountInfo(GAME_INFO_LOGIN_TYPE);
    if (type.empty()) return std::nullopt;
    StringMap info;
    info.Set("TYPE", type);
    info.Set("UID", GetLoginAccountInfo(GAME_INFO_LOGIN_ID));
    info.Set("EMAIL", GetLoginAccountInfo(GAME_INFO_USER_EMAIL));
    return info;
}

// The three values are replaced together, then written once. A failed write is logged and not
// reported to the caller, so the new login still holds for this run.
void csZavikAccountManager::SetUserLoginInfo(const std::string& type, const std::string& userId,
                                             const std::string& email) {
    mAccountInfo.Set(GAME_INFO_LOGIN_TYPE, type);
    mAccountInfo.Set(GAME_INFO_LOGIN_ID, userId);
    mAccountInfo.Set(GAME_INFO_USER_EMAIL, email);
    SaveFile();
}

// ---- sign-in ----

void csZavikAccountManager::LoginAccount(LoginType type, RequestUserLoginDone listener) {
    Debug::Log("LoginAccount 1");
    const std::string deviceId = engine().device().deviceId;
    // Held jointly by the timeout and the platform callbacks, which run after this method has
    // returned.
    auto attempt = std::make_shared<SignInAttempt>();
    attempt->listener = std::move(listener);
    // Callbacks below capture this by reference, so the platform object must outlive a running
    // sign-in.
    eng::PlatformSignIn& platform = engine().platform().signIn();

    switch (type) {
    case LoginType_Guest:
        // Stored before answering, so a listener that reads the login back already finds the
        // guest.
        SetUserLoginInfo(kGuest, deviceId, kNoEmail);
        attempt->Answer(kGuest, deviceId, kNoEmail);
        return;

    case LoginType_GoogleGameService: {
        const std::string stored = GetLoginAccountInfo(GAME_INFO_LOGIN_TYPE);
        // A stored login of another kind is answered at once, without the platform or a timer, and
        // keeps its own type: a stored "A" is answered as "A" here too. A stored guest goes on to
        // try the platform again.
        if (!stored.empty() && stored != kGuest) {
            attempt->Answer(stored, GetLoginAccountInfo(GAME_INFO_LOGIN_ID),
                            GetLoginAccountInfo(GAME_INFO_USER_EMAIL));
            return;
        }
        // One timer covers the silent and the interactive attempt together; it is not restarted
        // between them.
        startRoutine(GuestAfterTimeout(attempt, mSignInTimeoutSeconds, deviceId));
        // Affects the log only: the silent sign-in is tried either way.
        if (!platform.hasLastSignedInAccount) Debug::Log("Let's try Silent SignIn first 2");
        platform.silentSignIn([attempt, deviceId, &platform](const eng::PlatformAnswer& silent) {
            if (silent.succeeded()) {
                attempt->Answer("G", silent.account.id, silent.account.email);
                return;
            }
            Debug::Log("SilentSignIn Failed: " + silent.error);
            // If the timeout has already answered as a guest, no sign-in window is opened for a
            // result that would be dropped.
            if (attempt->answered) return;
            platform.signIn([attempt, deviceId](const eng::PlatformAnswer& interactive) {
                if (interactive.succeeded()) {
                    attempt->Answer("G", interactive.account.id, interactive.account.email);
                    return;
                }
                Debug::Log("SignIn filed: " + interactive.error);
                // A refused or failed interactive sign-in still ends in an answer, without waiting
                // for the timer.
                attempt->Answer(kGuest, deviceId, kNoEmail);
            });
        });
        return;
    }

    case LoginType_AppleGameCenter:
        Debug::Log("AppleSignInFlow");
        // The same single timer spans authentication and the signature request that follows it.
        startRoutine(GuestAfterTimeout(attempt, mSignInTimeoutSeconds, deviceId));
        platform.authenticate([attempt, deviceId, &platform](const eng::PlatformAnswer& auth) {
            if (!auth.succeeded()) {
                attempt->Answer(kGuest, deviceId, kNoEmail);
                Debug::LogErrorFormat("Authenticate is failed! Error with code: {0} and description: {1}",
                                      auth.errorCode, auth.error);
                return;
            }
            // Copied because the signature callback needs the account after this answer, received
            // by reference, may be gone.
            const eng::PlatformAccount player = auth.account;
            Debug::Log("Authenticate is succeeded!");
            Debug::Log("player id: " + player.id);
            Debug::Log("player Alias: " + player.alias);
            Debug::Log("player DisplayName: " + player.displayName);
            Debug::LogFormat("player Authenticated: {0}", true);
            Debug::LogFormat("player Underage: {0}", player.underage);
            platform.identitySignature([attempt, deviceId, player](const eng::PlatformAnswer& sig) {
                if (!sig.succeeded()) {
                    Debug::LogError("IdentityVerificationSignature has failed: " + sig.error);
                    // Answered as a guest like a failed authentication, so the launch can go on.
                    attempt->Answer(kGuest, deviceId, kNoEmail);
                    return;
                }
                Debug::Log("signatureResult.PublicKeyUrl: " + sig.signature.publicKeyUrl);
                Debug::LogFormat("signatureResult.Timestamp: {0}", sig.signature.timestamp);
                Debug::LogFormat("signatureResult.Salt.Length: {0}", sig.signature.salt.size());
                Debug::LogFormat("signatureResult.Signature.Length: {0}", sig.signature.signature.size());
                // The third argument, which holds the email in the other answers, carries the
                // device id here.
                attempt->Answer("A", player.id, deviceId);
            });
        });
        return;
    }
}
