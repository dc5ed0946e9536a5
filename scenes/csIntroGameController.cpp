/*
 * Runs the intro screen and the launch that starts when the player presses start. A launch is a
 * chain of callbacks: server state and version, login, tables, player data, time sync, event flags
 * and server time, after which the scene may change. Each press gets a new chain number that the
 * callbacks carry along, so a late reply from an earlier attempt is dropped. Requests that need
 * only the login are sent while the player data loads, and their replies are held until the step
 * that wants them. A step that fails ends in DeadEnd, which lets the player press again, or in
 * QuitLater or FatalEnd, which don't.
 */
#include "scenes/csIntroGameController.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "core/assets/csBGMManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/links/PlatformLinks.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopup_Comment.h"
#include "core/popups/csPopup_Indicator.h"
#include "core/text/LO.h"
#include "core/text/csStringUtill.h"
#include "engine/Device.h"
#include "engine/Preferences.h"
#include "scenes/LaunchLinks.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/platform/csVexoAdsController.h"
#include "state/playerdata/csDataReadWriteManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/server/csHeldReply.h"
#include "state/server/csZavikAccountManager.h"
#include "state/server/csZavikFireBaseAnalytics.h"
#include "state/server/csZavikHttpManager.h"
#include "state/stores/csPendingGrants.h"

namespace {

using JSONObject = Raradivav::JSON::JSONObject;
using Status = csZavikHttpManager::ResponseStatus;

// Kept in the engine's run scope and not in a plain static, so the instance belongs to one run of
// the engine. The ref reads as null once the controller is gone.
struct IntroSlot {
    eng::Ref<csIntroGameController> instance;
};

/// The text of a field, or none when the node is not an object or lacks it.
std::optional<std::string> FieldText(const JSONObject* node, const char* name) {
    if (!node || !node->IsObject()) return std::nullopt;
    const JSONObject* field = node->GetField(name);
    // A null, an object or an array counts as missing too. An empty text may still come back as a
    // value, so callers that can't use one have to test for it, as OnLogin does with the token.
    if (!field || field->IsNull() || field->IsObject() || field->IsArray()) return std::nullopt;
    return field->Text();
}

void Set(const std::string& key, const std::string& value) {
    csPlayerSecure::GetInstance()->SetString(key, value);
}

/// One part of a dotted version as a number; what is not a digit ends it ("10b" reads 10, "b" 0).
std::int64_t VersionPart(std::string_view part) {
    // Starts at 0, which is also the result for an empty part. Digits are no longer added once the
    // value has passed 10^14, so it stays near 10^15 at most, far inside 64 bits.
    std::int64_t value = 0;
    for (char c : part) {
        if (c < '0' || c > '9') break;
        // Absurdly long parts saturate rather than wrap.
        value = value > 100000000000000LL ? value : value * 10 + (c - '0');
    }
    return value;
}

// Gives at least one part: "1.2.10" becomes 1, 2, 10, an empty text becomes a single 0, and "1."
// becomes 1, 0.
std::vector<std::int64_t> VersionParts(const std::string& version) {
    std::vector<std::int64_t> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = version.find('.', start);
        // After the last dot, find returns npos, and npos - start is still larger than the rest of
        // the text; substr cuts it to what is left, so the last part needs no case of its own.
        parts.push_back(VersionPart(std::string_view(version).substr(start, dot - start)));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

} // namespace

// Makes the methods reachable by name. QuitLater depends on this, as it schedules "QuitApp" by its
// text; a name changed here must be changed there too.
csIntroGameController::csIntroGameController() {
    bind("QuitApp", [this] { QuitApp(); });
    bind("InitHeroData", [this] { InitHeroData(); });
    bind("MoveScene", [this] { MoveScene(); });
    bind("ButtonActionStart", [this] { ButtonActionStart(); });
}

// Null without a running engine, before SetInstance and after the controller is destroyed, so
// callers have to check the result.
csIntroGameController* csIntroGameController::GetInstance() {
    auto* engine = eng::Engine::currentOrNull();
    return engine ? engine->runScoped<IntroSlot>().instance.get() : nullptr;
}

void csIntroGameController::SetInstance() {
    // The base registers itself as the current game controller as well; the slot set below only
    // adds access under this class's own type.
    csGameController::SetInstance();
    engine().runScoped<IntroSlot>().instance = this;
}

// Sets the device up for the launch and puts the blur back to its start. The blur stays at 0 until
// Listener receives the "Blur" tag.
void csIntroGameController::Init() {
    csVexoAdsController::GetVexoAdsController();
    auto& device = engine().device();
    device.multiTouchEnabled = false;
    mBlurState = false;

    const float width = static_cast<float>(device.screenWidth);
    // Wider screens get a stronger blur. Up to 1280 pixels the maximum is 1.3; 2080 gives 1.3 +
    // 0.5 * 0.5 = 1.55, and 2880 gives 1.8. The max keeps narrow screens from falling below 1.3.
    mBlurMaxValue = 1.3f + 0.5f * std::max(0.0f, (width - 1280.0f) / 1600.0f);
    SetBlurSize(0);

    device.sleepTimeout = eng::Device::kNeverSleep;
    device.targetFrameRate = 60;
    // Landscape both ways; the engine knows no per-orientation permissions, only auto rotation.
    device.orientation = eng::ScreenOrientation::AutoRotation;

    // The sound option is applied before the music starts, so the first notes already follow the
    // player's setting.
    csBGMManager::ApplySoundOption(engine());
    csBGMManager::PlayBGM("Intro");
}

void csIntroGameController::update() {
    // Ends the work once the blur is complete. It also keeps a lead time of 0 from reaching the
    // division below.
    if (!mBlurState || time >= mLeadTime) return;
    // The cap makes the last step land exactly on mLeadTime, so the blur ends at mBlurMaxValue
    // however long the frame was. Halfway through the lead time it stands at half of that.
    time = std::min(time + engine().time().deltaTime, mLeadTime);
    SetBlurSize(time / mLeadTime * mBlurMaxValue);
}

void csIntroGameController::SetBlurSize(float size) {
    mBlurSize = size;
}

void csIntroGameController::Listener(const std::string& tag, const csInfoMap* info,
                                     eng::SceneObject* transform) {
    csGameController::Listener(tag, info, transform);
    // Only starts the ramp in update. The elapsed time is not reset, so a second "Blur" neither
    // restarts nor repeats it.
    if (tag == "Blur") mBlurState = true;
}

// ---- the chain ----

void csIntroGameController::ShowWaitIndicator() {
    if (auto* indicator = mLoadingIndicator.get()) indicator->ShowPopup("Please Wait", 8);
}

// The end for failures that another press may cure. It clears mIsActiveAction, without which
// ButtonActionStart would ignore the press. Callers must return right after it, as it does not
// stop their own code.
void csIntroGameController::DeadEnd(const std::string& message) {
    Debug::LogWarning("Launch stopped: " + message);
    // Drops the replies held for this attempt, so that the next one asks the server afresh.
    mAhead = {};
    if (auto* indicator = mLoadingIndicator.get()) indicator->HideIndicator();
    if (auto* popups = mPopupController.get()) popups->ShowToastMessage(message, 3);
    mIsActiveAction = false;
}

// The message is up for 2 seconds and the game quits after 3, so the player can read it first.
// mIsActiveAction stays set, which keeps the start button dead in the meantime.
void csIntroGameController::QuitLater(const std::string& message) {
    if (auto* popups = mPopupController.get()) popups->ShowToastMessage(message, 2);
    invoke("QuitApp", 3);
}

// Shows the reason but neither quits nor clears mIsActiveAction, so start can't be pressed again
// in this run. Meant for results where a second try must not happen.
void csIntroGameController::FatalEnd(const std::string& message) {
    Debug::LogWarning("Launch ended: " + message);
    if (auto* indicator = mLoadingIndicator.get()) indicator->HideIndicator();
    if (auto* popups = mPopupController.get()) popups->ShowToastMessage(message, 2);
}

// Not a plain test: when it returns true it has already told the player and ended the launch, so
// the caller only has to return. It uses a popup the player must close, where DeadEnd shows a
// passing toast.
bool csIntroGameController::TablesBroken() {
    const std::string& problem = csTableInfoManager::LoadProblem();
    if (problem.empty()) return false;
    // The game's own files: no retry mends them, so the launch stops here and says which.
    const std::string message = "The game's data cannot be read: " + problem;
    Debug::LogError("Launch stopped: " + message);
    mAhead = {};
    if (auto* indicator = mLoadingIndicator.get()) indicator->HideIndicator();
    if (auto* popups = mPopupController.get()) popups->ShowPopup_MessageDefault(message, [] {});
    // Start works again, but the next press comes back to this check through ButtonActionStart and
    // shows the message once more.
    mIsActiveAction = false;
    return true;
}

void csIntroGameController::QuitApp() {
    // Releases the in-app store first, then ends the run.
    csPopupController::QuitApplication();
}

void csIntroGameController::ButtonActionStart() {
    // The second flag stays set from the press until the launch has failed, so repeated taps can't
    // start two chains side by side.
    if (!mIsReadyToStart || mIsActiveAction) return;
    // The tables can be judged only after they have loaded. On a first press they may not be there
    // yet, so LocalLoadAndMoveScene makes the same check after loading.
    if (csTableInfoManager::IsDataLoadComplete() && TablesBroken()) return;
    mIsActiveAction = true;
    // The number marks everything this press sets going. If attempt 1 fails and the player presses
    // again, the chain is 2, and a reply still carrying 1 is ignored.
    const int chain = ++mChain;
    ShowWaitIndicator();
    // Replies can arrive after the scene has gone, so the callbacks hold a ref and look it up each
    // time instead of keeping this.
    eng::Ref<csIntroGameController> self(this);
    csZavikHttpManager::GetInstance()->ServerStateCheck([self, chain](JSONObject& reply, Status) {
        if (auto* intro = self.get()) intro->OnServerState(reply, chain);
    });
    csBGMManager::PlayEffect("Basic_Touch");
}

// Returns -1, 0 or 1. The shorter version is filled up with zeros, so "1.2" equals "1.2.0". For
// "1.2.10" and "1.3" the second parts decide, 2 against 3, and the result is -1.
int csIntroGameController::CompareVersions(const std::string& a, const std::string& b) {
    auto left = VersionParts(a);
    auto right = VersionParts(b);
    const std::size_t n = std::max(left.size(), right.size());
    left.resize(n, 0);
    right.resize(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
    return 0;
}

void csIntroGameController::OnServerState(JSONObject& reply, int chain) {
    if (!Current(chain)) return;
    Debug::Log("ServerStateCheck : " + reply.ToString());
    const auto platform = FieldText(&reply, kPlatformKey);
    // Without this field the reply can't be used, for instance when the connection failed, so the
    // player may try again. A value other than "1", handled next, is a real answer that closes the
    // game.
    if (!platform) {
        DeadEnd(LO::String("Launch_NoReply"));
        return;
    }
    if (*platform != "1") {
        QuitLater("Checking server.");
        return;
    }
    const auto serverVersion = FieldText(&reply, kVersionKey);
    if (!serverVersion) {
        DeadEnd(LO::String("Launch_NoReply"));
        return;
    }
    // Compared part by part: read as one number without the dots, 1.2.10 would count below 1.3.
    if (CompareVersions(*serverVersion, engine().device().appVersion) <= 0) {
        // An app equal to or newer than the server's version goes on, so a build ahead of the
        // server is not stopped.
        CheckLoginProcess();
        return;
    }
    // The launch ends here without DeadEnd: mIsActiveAction stays set, so the start button does
    // nothing more and the popup's button leads to the store page.
    if (auto* indicator = mLoadingIndicator.get()) indicator->HideIndicator();
    eng::Ref<csIntroGameController> self(this);
    if (auto* popups = mPopupController.get())
        popups->ShowPopup_MessageDefault("Please Update!", [self] {
            if (auto* links = links::PlatformLinks::Get())
                links->MoveOtherProcess(csPopup_Comment::kStorePageUrl);
            else if (auto* intro = self.get())
                intro->engine().device().openURL(csPopup_Comment::kStorePageUrl);
        });
}

void csIntroGameController::CheckLoginProcess() {
    auto* analytics = csZavikFireBaseAnalytics::GetInstance();
    analytics->AddLoging("START_APPLICATION_Android");
    auto& prefs = engine().prefs();
    // The mark is kept in the device's preferences, so the install event is logged on the first
    // login step and not again while those preferences last.
    if (prefs.getString("IsInstalled").empty()) {
        prefs.setString("IsInstalled", "Y");
        analytics->AddLoging("Install_APPLICATION_Android");
    }
    csVexoAdsController::GetVexoAdsController();

    // Called straight from OnServerState after its check, so mChain is still the number of the
    // chain that is running.
    const int chain = mChain;
    eng::Ref<csIntroGameController> self(this);
    csZavikAccountManager::GetInstance()->LoginAccount(
        csZavikAccountManager::LoginType_GoogleGameService,
        [self, chain](const std::string& type, const std::string& userId, const std::string& email) {
            // Signing in can wait on the player for a long time, so both the controller and the
            // chain are checked again before anything is stored.
            auto* intro = self.get();
            if (!intro || !intro->Current(chain)) return;
            // The account is recorded first and then presented to the game's server, which answers
            // with the token that OnLogin reads.
            csZavikAccountManager::GetInstance()->SetUserLoginInfo(type, userId, email);
            csZavikHttpManager::GetInstance()->CheckPlayerLogin(
                [self, chain](JSONObject& reply, Status) {
                    if (auto* again = self.get()) again->OnLogin(reply, chain);
                },
                type, userId);
        });
}

void csIntroGameController::OnLogin(JSONObject& reply, int chain) {
    if (!Current(chain)) return;
    const auto status = FieldText(&reply, "status");
    if (!status) {
        DeadEnd(LO::String("Launch_NoReply"));
        return;
    }
    // May be null; FieldText turns that into a missing value, so the reads below need no check of
    // their own.
    const JSONObject* result = reply.GetField("result");
    // This status brings its own explanation. With an empty EXP and user id 42 the player sees
    // "BAD USER[42]"; otherwise the decoded reason followed by [42].
    if (*status == "-66") {
        const std::string userId = FieldText(result, "USER_ID").value_or("");
        const std::string reason = FieldText(result, "EXP").value_or("");
        const std::string message =
            reason.empty() ? "BAD USER[" + userId + "]"
                           : csZavikHttpManager::DecodeEncodedNonAsciiCharacters(reason) + "[" + userId + "]";
        DeadEnd(message);
        return;
    }
    if (*status != "1") {
        DeadEnd(LO::String("Launch_LoginFailed") + "[" + *status + "]");
        return;
    }
    const auto token = FieldText(result, "ACCESSTOKEN");
    const auto userId = FieldText(result, "USER_ID");
    // An empty token is refused along with a missing one, but an empty user id passes. AskAhead
    // allows for that by leaving the chat request out.
    if (!token || token->empty() || !userId) {
        DeadEnd(LO::String("Launch_NoReply"));
        return;
    }
    // The token and the id have to be in place before LocalLoadAndMoveScene, since the requests
    // sent from there on rely on them.
    csZavikHttpManager::SetPlayerAccessToken(*token);
    csZavikHttpManager::SetUId(*userId);
    csDataReadWriteManager::SetCurrentUserDataVersion(FieldText(result, "DATA_VERSION").value_or(""));
    LocalLoadAndMoveScene();
}

// Loads the tables, then the player data, then syncs the time, each step inside the callback of
// the one before. Each callback checks the controller and the chain anew, because either may have
// changed during the wait.
void csIntroGameController::LocalLoadAndMoveScene() {
    const int chain = mChain;
    eng::Ref<csIntroGameController> self(this);
    auto* tables = csTableInfoManager::GetInstance();
    tables->LoadDataFromServer([self, chain, tables](bool loaded) {
        Debug::Log(std::string("LoadDataFromServer : ") + (loaded ? "True" : "False"));
        auto* intro = self.get();
        if (!intro || !intro->Current(chain)) return;
        if (!loaded) {
            intro->DeadEnd(LO::String("Launch_NoReply"));
            return;
        }
        // A load that reports success can still have left unreadable tables, so the problem text
        // is looked at separately before anything uses them.
        if (intro->TablesBroken()) return;
        tables->LoadScenarioTable();
        Debug::Log("LoadScenarioTable");
        csDataReadWriteManager::GetInstance()->TryToStartSaveManager(
            [self, chain](csDataReadWriteManager::ResultType result, const std::string& message) {
                auto* again = self.get();
                if (!again || !again->Current(chain)) return;
                // A fatal result has to be told apart from the other failures first: those go to
                // DeadEnd and may be tried again, this one may not.
                if (result == csDataReadWriteManager::ResultType_Fail_Fatal) {
                    again->FatalEnd(message);
                    return;
                }
                if (result != csDataReadWriteManager::ResultType_Success) {
                    again->DeadEnd(message);
                    return;
                }
                // A grant the last run kept on the device but could not upload is given now, once.
                csPendingGrants::ApplyAtStart();
                std::shared_ptr<csTimeSyncReplies> sync;
                // The same test as in TakeAhead, written out because the sync replies are of
                // another type. If they belong to another chain, sync stays null and Init gets no
                // replies from ahead.
                if (again->mAhead.chain == chain) sync = std::move(again->mAhead.sync);
                csZavikTimeSyncManager::GetInstance()->Init(
                    [self, chain](bool synced) {
                        auto* last = self.get();
                        if (!last || !last->Current(chain)) return;
                        if (!synced) {
                            last->QuitLater(LO::String("Text_622"));
                            return;
                        }
                        // Both steps use csPlayerSecure, so they wait until the player data has
                        // been loaded and the time is synced.
                        last->CheckLanguage();
                        last->CheckingEventInfo();
                    },
                    std::move(sync));
            });
        // The player data is on its way; what needs only the login goes with it.
        if (intro->Current(chain)) intro->AskAhead();
    });
}

// Saves waiting time by sending the later steps' requests while the player data is still loading.
// It changes no results: a step that finds nothing held for it sends its own request.
void csIntroGameController::AskAhead() {
    // Cleared before the switch is looked at, so that replies from an earlier attempt are gone
    // even when asking ahead is turned off.
    mAhead = {};
    if (!mAsksAhead) return;
    using Reader = csHeldReply::Reader;
    auto* http = csZavikHttpManager::GetInstance();
    // Ties the held replies to this attempt; TakeAhead refuses them once a newer press has raised
    // mChain.
    mAhead.chain = mChain;
    // In the order the steps read them, so the first to be read go out first.
    mAhead.requests = std::make_shared<csRequestsAhead>(kAheadAtOnce);
    auto& ahead = *mAhead.requests;
    mAhead.sync = csZavikTimeSyncManager::SendSyncRequests(ahead);
    mAhead.events = ahead.Ask("event/getEventState",
                              [http](Reader receive) { http->CheckGameEventState(std::move(receive)); });
    mAhead.time = ahead.Ask("util/time", [http](Reader receive) { http->GetTime(std::move(receive)); });
    // The chat's request names the player by the login's user id; without one, asking would make
    // up a key and store it before the player data is in, so the chat waits for its own step.
    if (!csZavikHttpManager::GetUId().empty())
        mAhead.chat = ahead.Ask("chatting/getRecentChatContainerGuild",
                                [http](Reader receive) { http->GetRecent_ChatList(std::move(receive)); });
}

// The member pointer picks which reply to take, so one function serves them all. Moving it out
// leaves null behind: each reply can be taken once, and a later call makes the step ask the server
// itself.
std::shared_ptr<csHeldReply> csIntroGameController::TakeAhead(std::shared_ptr<csHeldReply> Ahead::*which) {
    if (mAhead.chain != mChain) return nullptr;
    return std::move(mAhead.*which);
}

void csIntroGameController::CheckLanguage() {
    auto* secure = csPlayerSecure::GetInstance();
    // A language already stored wins over the device's, so a choice made by the player survives a
    // change of the system setting.
    if (!secure->GetString("CURRENT_PLAYER_LANGUAGE").empty()) return;
    const std::string language = csStringUtill::LanguageOfSystem(engine().device().systemLanguage);
    secure->SetString("CURRENT_PLAYER_LANGUAGE", language);
    // Runs after the language is stored, so that the texts are set up with the new value in place.
    LO::InitData();
}

// Turns the known event flags off before asking, since the reply only ever turns flags on. An
// event missing from the reply is thereby over. A new event key belongs in this list, or its "Y"
// from an earlier launch would stay.
void csIntroGameController::CheckingEventInfo() {
    for (const char* flag : {"GAME_EVENT_INSURANCE", "GAME_EVENT_XMAS", "GAME_EVENT_NEWYEAR",
                             "GAME_EVENT_INSURANCE_2", "GAME_EVENT_INSURANCE_3"})
        Set(flag, "N");
    const int chain = mChain;
    eng::Ref<csIntroGameController> self(this);
    csHeldReply::TakeOrAsk(
        TakeAhead(&Ahead::events),
        [](csHeldReply::Reader ask) {
            csZavikHttpManager::GetInstance()->CheckGameEventState(std::move(ask));
        },
        [self, chain](JSONObject& reply, Status) {
            if (auto* intro = self.get()) intro->OnEventState(reply, chain);
        });
}

void csIntroGameController::OnEventState(JSONObject& reply, int chain) {
    if (!Current(chain)) return;
    const auto status = FieldText(&reply, "status");
    if (!status) {
        DeadEnd(LO::String("Launch_NoReply"));
        return;
    }
    if (*status != "1") {
        DeadEnd("ERROR_EVENT[" + FieldText(&reply, "message").value_or("") + "]");
        return;
    }
    // A missing list, or one that is not an array, counts as no events running, and the launch
    // goes on.
    if (const JSONObject* events = reply.GetField("game_event"); events && events->IsArray()) {
        for (int i = 0; i < events->Count(); ++i) {
            const JSONObject* event = (*events)[i];
            const std::string key = FieldText(event, "EVENT_KEY").value_or("");
            // An entry without a key is skipped, as its values would otherwise be stored under an
            // empty name.
            if (key.empty()) continue;
            Set(key, "Y");
            // The key is the stem of three stored names: "GAME_EVENT_XMAS" holds the flag,
            // "GAME_EVENT_XMAS_EVENT_START" and "GAME_EVENT_XMAS_EVENT_END" the period. A missing
            // time is stored as empty text, which also clears an older one.
            Set(key + "_EVENT_START", FieldText(event, "EVENT_START").value_or(""));
            Set(key + "_EVENT_END", FieldText(event, "EVENT_END").value_or(""));
        }
    }
    eng::Ref<csIntroGameController> self(this);
    CheckTimeServer_Legacy([self] {
        if (auto* intro = self.get()) intro->ReadyToMoveScene();
    });
}

// Runs done only when a usable reply has arrived for the current chain. On any other outcome done
// is not called, and the launch either ends in DeadEnd or has been replaced by a newer one.
void csIntroGameController::CheckTimeServer_Legacy(const csEventListener::ActionListener& done) {
    const int chain = mChain;
    eng::Ref<csIntroGameController> self(this);
    csHeldReply::TakeOrAsk(
        TakeAhead(&Ahead::time),
        [](csHeldReply::Reader ask) { csZavikHttpManager::GetInstance()->GetTime(std::move(ask)); },
        [self, chain, done](JSONObject& reply, Status) {
            auto* intro = self.get();
            if (!intro || !intro->Current(chain)) return;
            if (!reply.IsObject()) {
                intro->DeadEnd(LO::String("Launch_NoReply"));
                return;
            }
            const std::string date = FieldText(&reply, "DATE").value_or("");
            auto* secure = csPlayerSecure::GetInstance();
            // Writes only a new value that looks like a date, judged by a dash in it. Anything
            // else leaves the stored time as it was and does not stop the launch.
            if (!date.empty() && date != secure->GetString("CURRENT_PLAYER_SERVER_TIME") &&
                date.find('-') != std::string::npos)
                secure->SetString("CURRENT_PLAYER_SERVER_TIME", date);
            if (done) done();
        });
}
