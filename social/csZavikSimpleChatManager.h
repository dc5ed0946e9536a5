#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/events/csMulticast.h"
#include "core/json/JSONObject.h"
#include "engine/Component.h"
#include "engine/SocketIo.h"

/// One chat record, the only thing that goes over the chat socket. On the wire it is one compact
/// JSON object with exactly these seven keys in this order, every value a string: the chat server
/// and the other clients read it in that form.
struct ZavikSocketData {
    std::string MessageType, UserID, UserNick, UserMessage, vevivPoint, GuildID, CREATE_DT;

    std::string ToJson() const;
};

/// The game's only chat client: one Socket.IO connection for the whole run (on a kept object
/// "ZavikSimpleChatManager"), the last received rows, the player's block list ("VAN_USER_LIST" in
/// the player data) and the "UserFlex" replies. The rows live only in memory; start-up appends the
/// recent history it fetched from the game server.
class csZavikSimpleChatManager : public eng::Component {
public:
    using ChatRow = Raradivav::JSON::StringMap;

    /// Copied into the socket when the manager is initialised.
    struct SocketChatSettings {
        std::string IP = "127.0.0.1";
        int port = 8484;
        bool sslEnabled = false;
        int reconnectDelay = 5;
        float ackExpirationTime = 1800;
        float pingInterval = 25;
        float pingTimeout = 60;
        std::string socketID;
    };
    /// The settings of this run. The address and port come from the run's chat setting when the
    /// manager is made (8484 unless a test or the driver chose another).
    static SocketChatSettings& Settings();

    enum class ChattingState {
        ChattingState_None = 0,
        ChattingState_Connecting = 1,
        ChattingState_Connected = 2
    };

    /// The most rows the list keeps; a notice keeps the list at 100 rows or fewer.
    static constexpr std::size_t kMaxRows = 200;
    static constexpr std::size_t kMaxRowsAtNotice = 100;
    /// A received line longer than this many bytes is cut at the character before it and shown
    /// with "…" after it.
    static constexpr std::size_t kMaxShownLineBytes = 1000;

    /// The live manager, made (with `CustomInit`) on first use or after its object was destroyed.
    static csZavikSimpleChatManager* GetInstance();
    /// The live manager or none; never makes one.
    static csZavikSimpleChatManager* Existing();

    csZavikSimpleChatManager();
    void awake() override;
    void update() override;

    /// Gives the socket the settings and starts the connection delay.
    void CustomInit();
    void Connect();
    void Close();
    void Emit(const std::string& event, const std::string& data);
    int On(const std::string& event, eng::SocketIoClient::Handler handler);
    void Off(const std::string& event, int id);

    // Sending: each emits one record and, except the last, does nothing while not `Ready`. True
    // when the record went out.
    /// A chat line: every "color" is cut out of the text, so a sender cannot colour his line.
    bool Send(const std::string& text, const std::string& messageType, const std::string& guildId);
    bool SendSystemMessage(const std::string& messageType, const std::string& message,
                           const std::string& guildId);
    bool SendMessageTarget(const std::string& targetUser, const std::string& messageType,
                           const std::string& message);
    bool Send_Thanks_flex(const std::string& targetUser, const std::string& nickName,
                          const std::string& message);
    bool RegistUserID_Chat(const std::string& userId);
    bool Send(const ZavikSocketData& record);

    // Local rows, never sent.
    void AddSystemMessage(const std::string& message);
    void SendMessage_TO_Me(const std::string& message, const std::string& messageType);

    // The block list, by user id exactly as it was written.
    bool IsVanUser(const std::string& userId) const;
    void Chat_User_VAN(const std::string& userId, const std::string& nickName);
    /// Takes the blocked users' public rows out of the list.
    void RefreshChatingList();

    void TryTo_Report_Refresh() {}
    void CheckitAction(const std::string&) {}
    /// The handler of "OnReceiveData": `data` is the record as JSON text.
    void OnReceivedData(const std::string& data);

    /// The text the record's "CREATE_DT" takes: the server clock as "yyyy-MM-dd HH:mm:ss", one
    /// form whatever the device's language.
    static std::string ServerDateTimeText();

    eng::SocketIoClient& socketIO() { return *mSocket; }

    float delayTimer = 0;
    float delayThreshold = 1.0f;
    bool HasConnected = false;
    /// Follows the socket: set when the server confirms the connection, cleared when it drops.
    bool Ready = false;
    bool mEnableSocket = false;
    bool mIsInitialised = false;
    bool AutoInit = true;
    ChattingState mCurrentState = ChattingState::ChattingState_None;

    /// Raised after every change of the row list.
    csMulticast<> OnChageChatState;
    /// Raised for each received row that enters the list.
    csMulticast<const ZavikSocketData&> OnReceivedDataString;

    /// Oldest first; made with the manager and never replaced, so the panel may hold it.
    std::vector<ChatRow> mMessageContainer;

private:
    void AppendRow(ChatRow row, std::size_t keepAtMost);
    ZavikSocketData Record(const std::string& type) const;

    void Created();

    std::unique_ptr<eng::SocketIoClient> mSocket = std::make_unique<eng::SocketIoClient>();
    bool mReceiving = false;
    bool mCreated = false;
};
