/*
 * Keeps the chat rows in memory and exchanges chat records with the server over one Socket.IO
 * client. CustomInit hands the address to the socket and lets update count down to a single
 * connect; the server's confirmation then sets Ready, which most send methods test before they
 * emit. An outgoing record starts in Record, is completed by its send method and leaves as JSON
 * text. An incoming one passes through OnReceivedData, which drops or answers it or turns it into
 * a row. Blocking a user writes to the player data and then prunes the same rows, and listeners
 * are told after each change.
 */
#include "social/csZavikSimpleChatManager.h"

#include <cstdio>
#include <optional>

#include "core/assets/csBGMManager.h"
#include "core/base/csJsonEscape.h"
#include "core/events/csSingleton.h"
#include "core/logging/Debug.h"
#include "core/settings/csStaticGameSetting.h"
#include "core/text/csStringUtill.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csGameInfoController.h"

using Raradivav::JSON::JSONObject;

namespace {

constexpr const char* kBlockList = "VAN_USER_LIST";

std::string OwnCount() {
    return csCashItemInfoManager::GetInstance()->GetItemCount("Player_VEVIV_Point").ToString();
}

std::string OwnNick() {
    const std::string nick = csStringUtill::GetPlayerNickName();
    return nick.empty() ? "UnKnown" : nick;
}

/// Every occurrence of the five lowercase letters, wherever they stand.
std::string WithoutColor(std::string text) {
    for (auto at = text.find("color"); at != std::string::npos; at = text.find("color", at))
        text.erase(at, 5);
    return text;
}

/// The line as it may be shown: cut on a character's start when it is too long.
std::string ShownLine(std::string text) {
    // The bound counts bytes, not characters. When the byte at index 1000 continues a UTF-8
    // character, the cut moves back to that character's first byte. For example, a three-byte
    // character at 999 to 1001 is dropped whole, leaving 999 bytes. The ellipsis comes on top, so
    // the result can be slightly longer than the bound.
    constexpr std::size_t bound = csZavikSimpleChatManager::kMaxShownLineBytes;
    if (text.size() <= bound) return text;
    std::size_t at = bound;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    text.resize(at);
    return text + "\u2026";
}

// A received row of either type is kept only when its guild id matches the player's own.
bool IsGuildType(const std::string& type) {
    return type == "GuildChat" || type == "GuildSystemChat";
}

} // namespace

std::string ZavikSocketData::ToJson() const {
    std::string out = "{";
    // The array order is the order on the wire. Unset members are still written, as empty strings,
    // so the record always has all seven keys.
    const std::pair<const char*, const std::string*> fields[] = {
        {"MessageType", &MessageType}, {"UserID", &UserID},         {"UserNick", &UserNick},
        {"UserMessage", &UserMessage}, {"vevivPoint", &vevivPoint}, {"GuildID", &GuildID},
        {"CREATE_DT", &CREATE_DT}};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        if (i) out += ',';
        out += '"';
        out += fields[i].first;
        out += "\":\"";
        // Only the values are escaped; the keys are plain literals that need none. Without this, a
        // quote typed in a message would end the JSON string early.
        csJsonEscape::Append(out, *fields[i].second,
                             csJsonEscape::kNodeForm | csJsonEscape::kReplaceBrokenUtf8);
        out += '"';
    }
    return out + "}";
}

csZavikSimpleChatManager::SocketChatSettings& csZavikSimpleChatManager::Settings() {
    return eng::Engine::current().runScoped<SocketChatSettings>();
}

csZavikSimpleChatManager* csZavikSimpleChatManager::GetInstance() {
    return csSingletonInstance<csZavikSimpleChatManager>("ZavikSimpleChatManager");
}

csZavikSimpleChatManager* csZavikSimpleChatManager::Existing() {
    return csSingletonExisting<csZavikSimpleChatManager>();
}

csZavikSimpleChatManager::csZavikSimpleChatManager() = default;

void csZavikSimpleChatManager::awake() {
    Created();
}

void csZavikSimpleChatManager::Created() {
    // Both awake and CustomInit come here, in either order, so the second call must not overwrite
    // settings changed in between.
    if (mCreated) return;
    mCreated = true;
    // The headless run never pauses in the background, so nothing is asked of the device here.
    mEnableSocket = true;
    auto& settings = Settings();
    const auto& run = csStaticGameSetting::Settings();
    settings.IP = run.chatServerIP;
    settings.port = run.chatServerPort;
}

void csZavikSimpleChatManager::CustomInit() {
    // Made inside a scene's builder, the object wakes only later: its creation step comes first.
    Created();
    const auto& s = Settings();
    // The socket gets its values from this one pass. A later change to Settings() reaches it only
    // if CustomInit runs again.
    eng::SocketIoSettings to;
    to.IP = s.IP;
    to.port = s.port;
    to.sslEnabled = s.sslEnabled;
    to.reconnectDelay = s.reconnectDelay;
    to.ackExpirationTime = s.ackExpirationTime;
    to.pingInterval = s.pingInterval;
    to.pingTimeout = s.pingTimeout;
    mSocket->setSettings(to);
    // From here on update lets the connection delay run; before this the timer stays at zero.
    mIsInitialised = true;
}

void csZavikSimpleChatManager::update() {
    if (!mEnableSocket) return;
    // The chat line handler goes on once the server first confirmed; it stays over reconnects.
    if (Ready && !mReceiving) {
        // Set before registering, and not reset on a disconnect, so a reconnect doesn't add a
        // second handler that would enter each line twice.
        mReceiving = true;
        On("OnReceiveData", [this](const std::string& data) { OnReceivedData(data); });
    }
    // Unscaled time keeps the delay the same when the game's time scale is changed or set to zero.
    if (mIsInitialised) delayTimer += engine().time().unscaledDeltaTime;
    // HasConnected means the attempt was started, not that the link is up; Ready tells that. With
    // frames of 0.4 seconds the timer reads 0.4, 0.8, 1.2, so the third frame connects.
    if (delayTimer > delayThreshold && !HasConnected) {
        HasConnected = true;
        Connect();
        On("connect", [this](const std::string&) {
            Ready = true;
            Debug::Log("연결되었습니다.");
        });
        // A line typed while the link is down must not look sent.
        On("disconnect", [this](const std::string&) { Ready = false; });
    }
}

void csZavikSimpleChatManager::Connect() {
    Debug::Log("SocketIOManager: Start Connect");
    mSocket->connect();
}

void csZavikSimpleChatManager::Close() {
    mSocket->close();
    // Cleared here so that sends stop at once, without waiting for a disconnect event.
    // HasConnected stays set, so update won't connect again; the caller has to use Connect.
    Ready = false;
}

void csZavikSimpleChatManager::Emit(const std::string& event, const std::string& data) {
    mSocket->emit(event, data);
}

int csZavikSimpleChatManager::On(const std::string& event, eng::SocketIoClient::Handler handler) {
    return mSocket->on(event, std::move(handler));
}

void csZavikSimpleChatManager::Off(const std::string& event, int id) {
    mSocket->off(event, id);
}

// Fills in what the send methods share: the type, the player's own id and count, and a placeholder
// nick. Text, guild id and time stay empty until the caller sets them.
ZavikSocketData csZavikSimpleChatManager::Record(const std::string& type) const {
    ZavikSocketData r;
    r.MessageType = type;
    r.UserID = csStringUtill::GetUniqueKey();
    r.UserNick = "UnKnown";
    r.vevivPoint = OwnCount();
    return r;
}

std::string csZavikSimpleChatManager::ServerDateTimeText() {
    const auto& t = csZavikTimeSyncManager::GetInstance()->GetCurrentDateTime();
    char text[32];
    // Zero padding gives a fixed width, so 9:05:02 becomes "09:05:02". A four-digit year makes 19
    // characters, which fits the buffer with its terminator.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return text;
}

bool csZavikSimpleChatManager::Send(const std::string& text, const std::string& messageType,
                                    const std::string& guildId) {
    if (!Ready) return false;
    ZavikSocketData r = Record(messageType);
    // Replaces the placeholder from Record; a player with no nick still goes out as "UnKnown".
    r.UserNick = OwnNick();
    r.UserMessage = WithoutColor(text);
    r.GuildID = guildId;
    r.CREATE_DT = ServerDateTimeText();
    return mSocket->emit("message", r.ToJson());
}

bool csZavikSimpleChatManager::SendSystemMessage(const std::string& messageType, const std::string& message,
                                                 const std::string& guildId) {
    if (!Ready) return false;
    // Unlike a typed line, a system message keeps the nick "UnKnown" and its text goes out
    // unfiltered.
    ZavikSocketData r = Record(messageType);
    r.UserMessage = message;
    r.GuildID = guildId;
    r.CREATE_DT = ServerDateTimeText();
    return mSocket->emit("message", r.ToJson());
}

bool csZavikSimpleChatManager::SendMessageTarget(const std::string& targetUser,
                                                 const std::string& messageType, const std::string& message) {
    if (!Ready) return false;
    ZavikSocketData r = Record(messageType);
    // Here UserID names the receiver, not the sender, while vevivPoint is still the sender's own
    // count.
    r.UserID = targetUser;
    r.UserMessage = message;
    r.CREATE_DT = ServerDateTimeText();
    return mSocket->emit("message_target", r.ToJson());
}

bool csZavikSimpleChatManager::Send_Thanks_flex(const std::string& targetUser, const std::string& nickName,
                                                const std::string& message) {
    if (!Ready) return false;
    ZavikSocketData r = Record("thanks_flex");
    // UserID is again the receiver. No time is set, so CREATE_DT goes out empty.
    r.UserID = targetUser;
    r.UserNick = nickName;
    r.UserMessage = message;
    return mSocket->emit("thanks_flex", r.ToJson());
}

bool csZavikSimpleChatManager::RegistUserID_Chat(const std::string& userId) {
    if (!Ready) return false;
    Debug::Log("RegistUserID_Chat");
    ZavikSocketData r = Record("newUserJoinChannel");
    // An empty argument keeps the player's own id, which Record has already put in.
    if (!userId.empty()) r.UserID = userId;
    return mSocket->emit("newUserJoinChannel", r.ToJson());
}

bool csZavikSimpleChatManager::Send(const ZavikSocketData& record) {
    // Sends the record exactly as given, with no Ready test; the caller has to check the link.
    return mSocket->emit("message", record.ToJson());
}

void csZavikSimpleChatManager::AppendRow(ChatRow row, std::size_t keepAtMost) {
    mMessageContainer.push_back(std::move(row));
    if (mMessageContainer.size() > keepAtMost) mMessageContainer.erase(mMessageContainer.begin());
    OnChageChatState();
}

void csZavikSimpleChatManager::AddSystemMessage(const std::string& message) {
    // The type "System" keeps the notice out of RefreshChatingList, which removes only
    // "NormalChat" rows.
    AppendRow(
        {{"UserID", "System"}, {"UserNick", "System"}, {"MessageType", "System"}, {"UserMessage", message}},
        kMaxRowsAtNotice);
}

void csZavikSimpleChatManager::SendMessage_TO_Me(const std::string& message, const std::string& messageType) {
    // A row made here has no GuildID or CREATE_DT key at all, so a reader must allow for Find
    // returning null.
    AppendRow({{"UserID", csStringUtill::GetUniqueKey()},
               {"UserNick", csStringUtill::GetPlayerNickName()},
               {"MessageType", messageType},
               {"UserMessage", message},
               {"vevivPoint", OwnCount()}},
              kMaxRows);
}

bool csZavikSimpleChatManager::IsVanUser(const std::string& userId) const {
    // Read from the player data on each call, so a new block counts at once. A missing or
    // malformed list blocks nobody.
    const auto list = csPlayerSecure::GetInstance()->GetJsonObject(kBlockList);
    if (!list || !list->IsObject()) return false;
    for (int i = 0; i < list->Count(); ++i)
        if (list->KeyText(i) == userId) return true;
    return false;
}

void csZavikSimpleChatManager::Chat_User_VAN(const std::string& userId, const std::string& nickName) {
    auto* secure = csPlayerSecure::GetInstance();
    auto list = secure->GetJsonObject(kBlockList);
    JSONObject blocked = list && list->IsObject() ? std::move(*list) : JSONObject::Parse("{}");
    // A user already on the list keeps the nick stored first, and nothing is written. The rows are
    // pruned in both cases.
    if (!IsVanUser(userId)) {
        blocked.SetField(userId, nickName);
        secure->SetJsonObject(kBlockList, std::move(blocked));
    }
    RefreshChatingList();
}

void csZavikSimpleChatManager::RefreshChatingList() {
    std::erase_if(mMessageContainer, [this](const ChatRow& row) {
        const std::string* type = row.Find("MessageType");
        const std::string* id = row.Find("UserID");
        // A blocked user's guild rows already in the list stay, as does a row lacking a type or
        // id.
        return type && *type == "NormalChat" && id && IsVanUser(*id);
    });
    OnChageChatState();
}

// Turns one record into at most one row. Text that isn't a JSON object, or that lacks UserID or
// MessageType, is dropped without telling listeners.
void csZavikSimpleChatManager::OnReceivedData(const std::string& data) {
    const JSONObject record = JSONObject::Parse(data);
    if (!record.IsObject()) return;
    // A value that is not a string reads as empty.
    auto text = [&record](const char* name) -> std::optional<std::string> {
        const JSONObject* field = record.GetField(name);
        if (!field) return std::nullopt;
        return field->IsString() ? field->Text() : std::string();
    };
    const auto id = text("UserID");
    const auto type = text("MessageType");
    if (!id || !type) return;
    // A missing nick shows the sender's id instead; a nick that is present but empty stays empty.
    const std::string nick = text("UserNick").value_or(*id);
    auto message = text("UserMessage");
    if (message) *message = ShownLine(std::move(*message));

    // A blocked sender is not heard at all, flexes included.
    if (IsVanUser(*id)) return;
    // There is no return in this branch, so a flex that carries a message also becomes a row
    // below.
    if (*type == "UserFlex") {
        if (engine().prefs().getString("Player_Enable_Option_Vibe") == "Y") engine().device().vibrate();
        csBGMManager::PlayEffect("Peer_Get_High");
        // The player's own flex coming back gets no reply, otherwise he would thank himself.
        if (*id != csStringUtill::GetUniqueKey())
            Send_Thanks_flex(*id, csStringUtill::GetPlayerNickName(), message.value_or(""));
    }
    if (*type == "Action") {
        CheckitAction(message.value_or(""));
        return;
    }
    // Only a missing message ends here; an empty one, or one that wasn't a string, still makes a
    // row.
    if (!message) return;
    ChatRow row{{"UserID", *id}, {"UserNick", nick}, {"MessageType", *type}};
    if (IsGuildType(*type)) {
        row.Set("UserMessage", *message);
        row.Set("vevivPoint", text("vevivPoint").value_or("0"));
        row.Set("GuildID", text("GuildID").value_or("0"));
        row.Set("CREATE_DT", text("CREATE_DT").value_or(""));
        const auto guild = csGameInfoController::GetGuildInfo();
        const JSONObject* guildId = guild ? guild->GetField("GUILD_ID") : nullptr;
        // A player without guild data gets no guild rows. A record without a GuildID counts as "0"
        // and is compared like any other.
        if (!guildId || guildId->Text() != *row.Find("GuildID")) return;
    } else {
        row.Set("CREATE_DT", text("CREATE_DT").value_or(""));
        row.Set("UserMessage", *message);
        row.Set("vevivPoint", text("vevivPoint").value_or("0"));
    }
    mMessageContainer.push_back(std::move(row));
    // One row enters at a time, so dropping one is enough: the 201st pushes out the oldest.
    // Trimming comes before both events, so listeners see the final list.
    if (mMessageContainer.size() > kMaxRows) mMessageContainer.erase(mMessageContainer.begin());
    // Listeners get type, id, nick and the shortened message; the last three fields are left empty
    // even when the row holds them.
    if (OnReceivedDataString) OnReceivedDataString(ZavikSocketData{*type, *id, nick, *message, {}, {}, {}});
    OnChageChatState();
}
