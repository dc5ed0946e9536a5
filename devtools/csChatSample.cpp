/*
 * Connects to a chat server and passes received records to listeners. Init copies the settings to
 * the socket and starts the delay that update counts; once it is over, update connects a single
 * time. The "connect" event sets Ready, which opens Send and lets the routine from start subscribe
 * to "OnReceiveData". Records then reach the handlers of OnReceivedDataString.
 */
#include "devtools/csChatSample.h"

#include "core/base/csJsonEscape.h"
#include "core/events/csSingleton.h"
#include "core/json/JSONObject.h"
#include "core/logging/Debug.h"
#include "core/settings/csStaticGameSetting.h"
#include "engine/Routine.h"

namespace {

/// Fixed at the first use of the run, from the run's prototype chat setting.
struct SampleSettings {
    csChatSample::SocketChatSettings settings;
    SampleSettings() {
        const auto& run = csStaticGameSetting::Settings();
        settings.IP = run.chatSampleIP;
        settings.port = run.chatSamplePort;
    }
};

} // namespace

// Returns a reference into the run's state; changes reach the socket only if made before Init
// copies them.
csChatSample::SocketChatSettings& csChatSample::Settings() {
    return eng::Engine::current().runScoped<SampleSettings>().settings;
}

csChatSample* csChatSample::GetInstance() {
    auto& engine = eng::Engine::current();
    auto& slot = engine.runScoped<csSingletonSlot<csChatSample>>();
    if (auto* live = slot.instance.get()) return live;
    auto* made = engine.createObject("ChatSample")->addComponent<csChatSample>();
    slot.instance = made;
    return made;
}

void csChatSample::awake() {
    // The headless run never pauses in the background; only the object is kept.
    gameObject()->keepAcrossLoads();
}

void csChatSample::start() {
    // self is a parameter, not a capture: the coroutine keeps its own copy of parameters, while
    // captures would die with the temporary lambda at the end of this statement.
    startRoutine([](csChatSample* self) -> eng::Routine {
        co_await eng::waitUntil([self] { return self->Ready; });
        Debug::Log("WaitForSocketIOConnected");
        self->On("OnReceiveData", [self](const std::string& data) { self->OnReceivedData(data); });
    }(this));
}

void csChatSample::Init() {
    const auto& s = Settings();
    eng::SocketIoSettings to;
    to.IP = s.IP;
    to.port = s.port;
    to.sslEnabled = s.sslEnabled;
    to.reconnectDelay = s.reconnectDelay;
    to.ackExpirationTime = float(s.ackExpirationTime);
    to.pingInterval = float(s.pingInterval);
    to.pingTimeout = float(s.pingTimeout);
    mSocket->setSettings(to);
    isInitialised = true;
}

void csChatSample::update() {
    if (isInitialised) delayTimer += engine().time().deltaTime;
    // The timer stands still until Init has run. HasConnected is set at once so that later frames
    // do not connect again.
    if (delayTimer > delayThreshold && !HasConnected) {
        HasConnected = true;
        Connect();
        On("connect", [this](const std::string&) {
            Debug::Log("SocketIO connected");
            Ready = true;
        });
    }
}

void csChatSample::Connect() {
    Debug::Log("SocketIOManager: Start Connect");
    mSocket->connect();
}

void csChatSample::Close() {
    mSocket->close();
}

// The text becomes one JSON string value, so it must be escaped: a record such as {"msg":"hi"}
// would otherwise end the string at its first quote.
std::string csChatSample::OutgoingRecord(const std::string& text) {
    return "{\"EmitType\":" + std::to_string(int(EmitType_All)) + ",\"DataString\":\"" +
           csJsonEscape::Escape(text, csJsonEscape::kNodeForm | csJsonEscape::kReplaceBrokenUtf8) +
           "\",\"DataByte\":[0]}";
}

void csChatSample::Send(const std::string& text) {
    // Text sent before Ready is dropped, not queued; Emit has no such check.
    if (!Ready) return;
    mSocket->emit("message", OutgoingRecord(text));
}

void csChatSample::Emit(const std::string& event, const std::string& data) {
    mSocket->emit(event, data);
}

// Keep the returned id: Off needs it together with the same event name.
int csChatSample::On(const std::string& event, eng::SocketIoClient::Handler handler) {
    return mSocket->on(event, std::move(handler));
}

void csChatSample::Off(const std::string& event, int id) {
    mSocket->off(event, id);
}

void csChatSample::OnReceivedData(const std::string& data) {
    const auto node = Raradivav::JSON::JSONObject::Parse(data);
    const auto* text = node.IsObject() ? node.GetField("DataString") : nullptr;
    // What players write stays out of the log: only its size is said.
    Debug::Log("OnReceivedData : " + std::to_string(text ? text->Text().size() : 0) + " bytes");
    // Listeners get the whole record, not just DataString, and have to parse it again as
    // csChatPrototypeView::Received does.
    if (OnReceivedDataString) OnReceivedDataString(data);
}

void csChatSample::Action_OnReceivedData(const std::string& text) {
    Debug::Log("received " + std::to_string(text.size()) + " bytes");
    if (OnReceivedDataString) OnReceivedDataString(text);
}

void csChatSample::Action_OnReceivedData(const std::vector<std::uint8_t>& bytes) {
    Debug::Log("byte: " + std::to_string(bytes.size()));
}
