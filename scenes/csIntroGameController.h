#pragma once
#include <memory>
#include <string>

#include "core/json/JSONObject.h"
#include "core/scene/csGameController.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"
#include "state/server/csHeldReply.h"

class csPopup_Indicator;
struct csTimeSyncReplies;

/// The intro scene's root: the title screen. It sets up the screen and the sound, waits for the
/// start button and runs the launch chain, each step from the previous step's answer: server
/// state and app version, platform sign-in, game-server login, data tables, player data, server
/// clock, language, game events and server date; then the player set-up and the first scene
/// ("SceneStory" for a new player, "SceneStory_Animation" once after the first heaven clear,
/// otherwise "SceneHouse").
///
/// Every way the chain can stop short (no readable reply, a refused login, a failed load or event
/// list, a cancelled nickname) tells the player and gives the start button back; a fatal answer of
/// the data load tells the player and the run ends. No step keeps a clock of its own: every request
/// ends within the HTTP client's deadline, and the platform sign-in answers as a guest when the
/// platform stays silent.
class csIntroGameController : public csGameController {
public:
    using JSONObject = Raradivav::JSON::JSONObject;

    static constexpr const char* kPlatformKey = "android";
    static constexpr const char* kVersionKey = "android_ver";
    /// Requests asked ahead in flight at once, beside the player data's: with it, three of the
    /// server's eight connections from one address, so two games on one machine fit.
    static constexpr int kAheadAtOnce = 2;

    eng::Ref<eng::Canvas> mCanvas;
    eng::Ref<eng::Image> mBlurImage;
    /// The blur material's "_Size".
    float mBlurSize = 0;
    float mBlurMaxValue = 1.3f;
    float time = 0;
    float mLeadTime = 1;
    bool mBlurState = false;
    bool mIsReadyToStart = true;
    bool mIsActiveAction = false;
    eng::Ref<csPopup_Indicator> mLoadingIndicator;
    bool mIsFirst = false;
    /// The chain's later requests go out together after the login; off, each step asks for its
    /// own reply when it comes (the measure the launch is compared against).
    bool mAsksAhead = true;

    csIntroGameController();

    /// The intro controller of this run, or none.
    static csIntroGameController* GetInstance();
    void SetInstance() override;
    /// Screen, sound and title music.
    void Init() override;
    void update() override;
    /// "Blur" (from the title animation) starts the blur ramp.
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;

    // The launch chain.
    void ButtonActionStart();
    void CheckLoginProcess();
    void LocalLoadAndMoveScene();
    void CheckLanguage();
    void CheckingEventInfo();
    void CheckTimeServer_Legacy(const csEventListener::ActionListener& done);
    void QuitApp();

    // The player set-up and the first scene.
    void ReadyToMoveScene();
    void InitHeroData();
    void CheckUserNickName();
    void LoadChattingInfo();
    /// Opens the first scene at once.
    void MoveScene();
    using csGameController::MoveScene;

    /// Compares dotted versions part by part as numbers (1.2.10 is above 1.2.9 and below 1.3);
    /// a missing part counts as 0. Negative, 0 or positive as `a` is below, equal to or above `b`.
    static int CompareVersions(const std::string& a, const std::string& b);
    /// Moves a returning player who left inside a special map back to a normal one.
    static void RepairMapProgress();
    static void SeedBlackMarket();

private:
    void OnServerState(JSONObject& reply, int chain);
    void OnLogin(JSONObject& reply, int chain);
    void OnEventState(JSONObject& reply, int chain);
    void OnRecentChat(JSONObject& reply, int chain);
    void ShowWaitIndicator();
    void SetBlurSize(float size);
    /// Tells the player why the chain stopped and gives the start button back.
    void DeadEnd(const std::string& message);
    /// A table file of the game's own is missing or broken: the launch stops with a message
    /// naming it. False when every table is good.
    bool TablesBroken();
    void QuitLater(const std::string& message);
    /// The data load was answered fatally: the store ends the run; the player reads why.
    void FatalEnd(const std::string& message);
    bool Current(int chain) const { return chain == mChain && mIsActiveAction; }
    /// Sends the requests that need nothing but the login, for the steps to come.
    void AskAhead();

    /// The replies asked for ahead of their steps, for the chain `chain`; a step takes its own
    /// (it is read once) or, with none, asks for itself.
    struct Ahead {
        int chain = 0;
        std::shared_ptr<csRequestsAhead> requests;
        std::shared_ptr<csTimeSyncReplies> sync;
        std::shared_ptr<csHeldReply> events;
        std::shared_ptr<csHeldReply> time;
        std::shared_ptr<csHeldReply> chat;
    };
    std::shared_ptr<csHeldReply> TakeAhead(std::shared_ptr<csHeldReply> Ahead::*which);

    int mChain = 0;
    Ahead mAhead;
};
