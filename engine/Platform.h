#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/PlatformAds.h"
#include "engine/PlatformPlugin.h"
#include "engine/PlatformStore.h"

namespace eng {

/// A platform game-service account as the sign-in reports it.
struct PlatformAccount {
    std::string id;    // Google: the account id; Game Center: the game player id
    std::string email; // Google only
    std::string alias; // Game Center only
    std::string displayName;
    bool underage = false;
};

/// Game Center's identity verification signature.
struct PlatformSignature {
    std::string publicKeyUrl;
    std::uint64_t timestamp = 0;
    std::vector<std::uint8_t> salt;
    std::vector<std::uint8_t> signature;
};

/// One scripted answer of a platform call.
struct PlatformAnswer {
    enum class Kind { Success, Failure, Never };
    Kind kind = Kind::Failure;
    PlatformAccount account;
    PlatformSignature signature;
    std::string error;
    int errorCode = 0;
    /// Delivered in the n-th frame after the call (n >= 1).
    int frames = 1;

    static PlatformAnswer success(PlatformAccount account);
    static PlatformAnswer verified(PlatformSignature signature);
    static PlatformAnswer failure(std::string error, int code = 0);
    /// Held until a test answers it by hand; otherwise never answered.
    static PlatformAnswer never();
    PlatformAnswer& afterFrames(int n);
    bool succeeded() const { return kind == Kind::Success; }
};

/// The platform sign-in (Google game services on Android, Game Center on iOS) as a scripted fake:
/// every call is recorded and answered from its own queue, else from the fallback (a failure
/// unless set). Answers arrive in a later frame through the engine's global runner, never
/// inside the call.
class PlatformSignIn {
public:
    enum class Call { SilentSignIn, SignIn, Authenticate, IdentitySignature };
    using Done = std::function<void(const PlatformAnswer&)>;

    /// Whether the platform remembers a last signed-in account (the silent sign-in then has one
    /// to try).
    bool hasLastSignedInAccount = false;

    /// Google: the silent sign-in, then the interactive one.
    void silentSignIn(Done done) { start(Call::SilentSignIn, std::move(done)); }
    void signIn(Done done) { start(Call::SignIn, std::move(done)); }
    /// Game Center: authentication, then the identity verification signature.
    void authenticate(Done done) { start(Call::Authenticate, std::move(done)); }
    void identitySignature(Done done) { start(Call::IdentitySignature, std::move(done)); }

    // Scripting.
    void queue(Call call, PlatformAnswer answer) { mQueues[call].push_back(std::move(answer)); }
    void setFallback(PlatformAnswer answer) { mFallback = std::move(answer); }
    /// Every call made, in order.
    const std::vector<Call>& calls() const { return mCalls; }
    std::size_t heldCount() const { return mHeld.size(); }
    /// Answers the oldest held call; false when none is held.
    bool answerHeld(PlatformAnswer answer);

private:
    void start(Call call, Done done);
    static void deliver(Done done, PlatformAnswer answer);

    std::map<Call, std::deque<PlatformAnswer>> mQueues;
    PlatformAnswer mFallback = PlatformAnswer::failure("No scripted answer");
    std::vector<Call> mCalls;
    std::deque<Done> mHeld;
};

/// Scripted stand-ins for platform services that cannot exist here.
class Platform {
public:
    PlatformSignIn& signIn() { return mSignIn; }
    PlatformStore& store() { return mStore; }
    PlatformAds& ads() { return mAds; }
    PlatformPlugin& plugin() { return mPlugin; }

private:
    PlatformSignIn mSignIn;
    PlatformStore mStore;
    PlatformAds mAds;
    PlatformPlugin mPlugin;
};

} // namespace eng
