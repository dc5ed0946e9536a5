#pragma once
#include <string>

/// Build-wide settings: the device kind sent to the game server, the test-mode switch that picks
/// the server base, the battle field's x limits and the player option flags.
class csStaticGameSetting {
public:
    static inline const std::string APPLICATION_BUILD_DEVICE_TYPE = "A";

    static inline const std::string GAME_OPTION_BGM = "GAME_OPTION_BGM";
    static inline const std::string GAME_OPTION_AUDIO_EFFECT = "GAME_OPTION_AUDIO_EFFECT";
    static inline const std::string GAME_OPTION_PUSH = "GAME_OPTION_PUSH";
    static inline const std::string GAME_OPTION_EFFECT = "GAME_OPTION_EFFECT";
    static inline const std::string GAME_OPTION_QUAILTY = "GAME_OPTION_QUAILTY";

    /// The log settings resource whose active loggers turn the test mode on.
    static inline const std::string settingDataAssetName = "Setting";

    /// The test-mode answer of this run; worked out once.
    struct TestModeState {
        bool m_isCheckedLogInited = false;
        bool m_isEnableLog = false;
        // Forces the test mode; nothing in the game sets it.
        bool m_isEditorMode = false;
    };
    static TestModeState& TestMode();

    /// Settings of this run that a build or a test may change; the defaults are the shipped values.
    struct RunSettings {
        std::string testServerBase = "http://127.0.0.1:8893";
        // Only an https live base is verified; the live server has no host here yet.
        std::string liveServerBase = "https://drovel-live.invalid";
        /// The town's share offer: a prepared post where the system language is Japanese, a video
        /// page elsewhere. Neither host is known here yet.
        std::string shareLinkJapanese = "https://share-post.invalid/drovel";
        std::string shareLinkOther = "https://share-video.invalid/drovel";
        /// The players' forum that the settings' forum buttons open; no host is known here yet.
        std::string forumLink = "https://forum.invalid/drovel";
        /// Seconds after which a game-server request gives up with a network error.
        double requestTimeoutSeconds = 30;
        /// The chat server the chat client connects to (tests and the driver may pick a port).
        std::string chatServerIP = "127.0.0.1";
        int chatServerPort = 8484;
        /// The socket chat prototypes' server.
        std::string chatSampleIP = "127.0.0.1";
        int chatSamplePort = 8282;
    };
    static RunSettings& Settings();

    /// True when the log settings enable a logger (or the editor switch is set): the game then
    /// talks to the test server base.
    static bool IsTestMODE();
    /// The server base the game talks to in this run.
    static std::string ServerBase();

    /// (screen width ÷ screen height) ÷ 16:9 × value, in single precision: battle lengths on the
    /// screen's aspect (the canvas helper above offers the same rule).
    static float CalcBattleFieldLength(float value);
    /// Left and right limits of the battle field in world units, scaled by the screen's aspect
    /// against 16:9.
    static float ATTACK_FIELD_X_LEFT();
    static float ATTACK_FIELD_X_RIGHT();

    /// True when the option flag is "Y"; a never-written flag is stored as "Y" first. The flags are
    /// player values (`links::PlayerValues`).
    static bool GetGameOptionState(const std::string& key);
    static void SetGameOptionState(const std::string& key, bool on);
};
