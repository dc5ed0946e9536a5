#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/events/csMulticast.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/SocketIo.h"

/// A chat prototype the game does not use: one Socket.IO connection, made after a short delay once
/// `Init` was called, that sends texts on "message" and hands every received record to a callback.
class csChatSample : public eng::Component {
public:
    /// The connection settings of this run; the address and port from the run's prototype chat
    /// setting (the loopback address and 8282 unless a test chose another).
    struct SocketChatSettings {
        std::string IP = "127.0.0.1";
        int port = 8282;
        bool sslEnabled = false;
        int reconnectDelay = 5;
        int ackExpirationTime = 1800;
        int pingInterval = 25;
        int pingTimeout = 60;
        std::string socketID;
    };
    static SocketChatSettings& Settings();

    /// Whom a sent record is for.
    enum EmitType { EmitType_All = 0, EmitType_Server = 1, EmitType_Others = 2 };

    /// The instance, made on a kept object "ChatSample" on first use (without `Init`).
    static csChatSample* GetInstance();

    void awake() override;
    void start() override;
    void update() override;

    void Init();
    void Connect();
    void Close();
    /// Sends {"EmitType":0,"DataString":text,"DataByte":[0]} on "message"; nothing before `Ready`.
    void Send(const std::string& text);
    void Emit(const std::string& event, const std::string& data = {});
    int On(const std::string& event, eng::SocketIoClient::Handler handler);
    void Off(const std::string& event, int id);
    void OnReceivedData(const std::string& data);
    void Action_OnReceivedData(const std::string& text);
    void Action_OnReceivedData(const std::vector<std::uint8_t>& bytes);
    /// The record `Send` emits for a text.
    static std::string OutgoingRecord(const std::string& text);

    bool AutoInit = true;
    bool isInitialised = false;
    float delayTimer = 0;
    float delayThreshold = 1.0f;
    bool HasConnected = false;
    bool Ready = false;
    /// Hears each received record as JSON text.
    csMulticast<const std::string&> OnReceivedDataString;

    eng::SocketIoClient& socketIO() { return *mSocket; }

private:
    std::unique_ptr<eng::SocketIoClient> mSocket = std::make_unique<eng::SocketIoClient>();
};
