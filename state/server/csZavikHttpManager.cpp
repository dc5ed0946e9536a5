/*
 * Turns game requests into form posts and hands the parsed replies to the callers' callbacks. A
 * builder fills in the form fields and passes them to Send, or to SendWithToken when the request
 * needs a logged-in player; both end in the routine CreateWebRequest_Form, which adds the headers,
 * waits, parses and calls back. The access token and user id live in the engine preferences and
 * are read afresh for each use. A login reply is not stored here: a new token takes effect once
 * the callback passes it to SetPlayerAccessToken.
 */
#include "state/server/csZavikHttpManager.h"

#include <exception>

#include "core/assets/csTableInfoManager.h"
#include "core/base/csUnicodeText.h"
#include "core/events/csSingleton.h"
#include "core/links/PlayerValues.h"
#include "core/logging/Debug.h"
#include "core/settings/csStaticGameSetting.h"
#include "core/text/csStringUtill.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"

using Raradivav::JSON::JSONObject;

namespace {

const char* const kAllHeaders[] = {"accesstoken", "device", "dataversion", "appversion"};

// Lets code that knows only the core link read the user id. GetUId goes to the preferences on
// every call, so an id set later is seen without providing the link again.
struct SessionUId : links::ServerSession {
    std::string GetUId() override { return csZavikHttpManager::GetUId(); }
};

} // namespace

csZavikHttpManager* csZavikHttpManager::GetInstance() {
    return csSingletonInstance<csZavikHttpManager>("ZavikHttpManager");
}

void csZavikHttpManager::CustomInit() {
    links::ServiceLink<links::ServerSession>::Provide(
        [] { return &eng::Engine::current().runScoped<SessionUId>(); });
    // A token kept from an earlier run must never reach a log line either.
    const std::string token = AccessToken();
    if (!token.empty()) Debug::RegisterSecret(token);
}

// ---- headers, addresses and the stored login ----

std::string csZavikHttpManager::AccessToken() {
    return eng::Engine::current().prefs().getString(kAccessTokenPref, "");
}

std::string csZavikHttpManager::DataVersion() {
    std::string version = links::DataVersion::Current();
    return version.empty() ? "0" : version;
}

bool csZavikHttpManager::HasPlayerAccessToken() {
    return !AccessToken().empty();
}

// Registers the token before storing it, so no log line written in between can show it. Storing an
// empty text acts as a log-out for this client: HasPlayerAccessToken turns false and SendWithToken
// stops sending.
void csZavikHttpManager::SetPlayerAccessToken(const std::string& token) {
    if (!token.empty()) Debug::RegisterSecret(token);
    eng::Engine::current().prefs().setString(kAccessTokenPref, token);
}

void csZavikHttpManager::SetUId(const std::string& userId) {
    eng::Engine::current().prefs().setString(kUserIdPref, userId);
}

std::string csZavikHttpManager::GetUId() {
    return eng::Engine::current().prefs().getString(kUserIdPref, "");
}

// Walks the names in order and keeps the first of any duplicates; a name outside the four is
// skipped without notice. Asking for "device", "device" and "other" gives "device" and then
// "package". With no token stored, "accesstoken" is still added, with an empty value.
eng::HttpFields csZavikHttpManager::CreateZavikHttpHeader(const std::vector<std::string>& names) {
    auto& engine = eng::Engine::current();
    eng::HttpFields headers;
    auto has = [&](const std::string& name) {
        for (auto& h : headers)
            if (h.first == name) return true;
        return false;
    };
    for (const auto& name : names) {
        if (has(name)) continue;
        if (name == "accesstoken") {
            const std::string token = AccessToken();
            if (!token.empty()) Debug::RegisterSecret(token);
            headers.emplace_back(name, token);
        } else if (name == "device") {
            headers.emplace_back(name, csStaticGameSetting::APPLICATION_BUILD_DEVICE_TYPE);
        } else if (name == "dataversion") {
            headers.emplace_back(name, DataVersion());
        } else if (name == "appversion") {
            headers.emplace_back(name, engine.device().appVersion);
        }
    }
    headers.emplace_back("package", "DROVEL");
    return headers;
}

std::string csZavikHttpManager::MakeUrl(const std::string& group, const std::string& action) {
    return csStaticGameSetting::ServerBase() + kPathRoot + group + "/" + action;
}

// ---- the request routine ----

eng::Routine csZavikHttpManager::CreateWebRequest_Form(std::string address, eng::HttpFields form,
                                                       HttpResponser callback) {
    // The routine takes its arguments by value because it goes on after the caller has returned; a
    // reference to the caller's text or callback could dangle once the wait below begins.
    auto request = eng::HttpRequest::postForm(address, std::move(form));
    for (auto& [name, value] : CreateZavikHttpHeader({std::begin(kAllHeaders), std::end(kAllHeaders)}))
        request.setHeader(name, value);
    // Without a limit a server that never answers would leave the caller waiting for ever.
    request.setTimeout(csStaticGameSetting::Settings().requestTimeoutSeconds);

    // The shared pointer stays in the routine's frame, which keeps the operation alive through the
    // wait and keeps the response reference taken from it valid until the end.
    std::shared_ptr<eng::HttpOperation> op = engine().http().send(std::move(request));
    co_await std::shared_ptr<eng::AsyncOperation>(op);

    const eng::HttpResponse& response = op->response;
    JSONObject reply;
    ResponseStatus status = ResponseStatus_Success;
    // Only a network error or an unparsable body counts as a client error. The HTTP status is not
    // tested, so an error answer with a JSON body arrives as ResponseStatus_Success and the caller
    // must read the reply's own "status".
    if (response.networkError) {
        Debug::LogWarning("에러 " + address + " : " + response.error);
        status = ResponseStatus_Client_Error;
    } else {
        reply = JSONObject::Parse(response.body);
        // An empty or unreadable body (an error page) is no reply the game can read.
        if (reply.IsNull()) {
            Debug::LogWarning("에러 " + address + " : unreadable reply, HTTP " +
                              std::to_string(response.status));
            status = ResponseStatus_Client_Error;
        }
    }
    // A login reply carries a new token: hide it before any caller can log the reply.
    if (const JSONObject* result = reply.GetField("result"))
        if (const JSONObject* token = result->GetField("ACCESSTOKEN"); token && token->IsString())
            Debug::RegisterSecret(token->Text());
    if (!callback) co_return;
    try {
        // A target may move the node away, so nothing after this call may read the reply.
        callback(reply, status);
    } catch (const std::exception& e) {
        // A reader that trips over a reply ends that reply's handling only.
        Debug::LogError("에러 " + address + " : " + e.what());
    }
}

void csZavikHttpManager::Send(const std::string& group, const std::string& action, eng::HttpFields form,
                              HttpResponser callback) {
    startRoutine(CreateWebRequest_Form(MakeUrl(group, action), std::move(form), std::move(callback)));
}

// The callback is dropped along with the request when the token is empty, with no error status to
// tell of it. A caller that has to wait for an answer must ask HasPlayerAccessToken first.
void csZavikHttpManager::SendWithToken(const std::string& group, const std::string& action,
                                       eng::HttpFields form, HttpResponser callback) {
    if (AccessToken().empty()) return;
    Send(group, action, std::move(form), std::move(callback));
}

std::string csZavikHttpManager::MailNumberArray(const std::vector<std::string>& mailNos) {
    JSONObject array(JSONObject::Type::ARRAY);
    for (const auto& no : mailNos)
        array.Add(std::string_view(no));
    return array.ToString();
}

// ---- start-up and time ----

void csZavikHttpManager::ServerStateCheck(HttpResponser callback) {
    Send("auth", "state", {{"Default", "Default"}}, std::move(callback));
}

// Uses the unguarded Send since this is the request whose reply brings the token; on a first login
// the "accesstoken" header goes out empty. The reply is only passed on, so the callback must store
// what it needs.
void csZavikHttpManager::CheckPlayerLogin(HttpResponser callback, const std::string& authType,
                                          const std::string& authId) {
    Send("auth", "login",
         {{"deviceType", csStaticGameSetting::APPLICATION_BUILD_DEVICE_TYPE},
          {"deviceId", engine().device().deviceId},
          {"authType", authType},
          {"authId", authId}},
         std::move(callback));
}

void csZavikHttpManager::GetTimeStamp(HttpResponser callback) {
    Send("util", "timestamp", {{"default", "default"}}, std::move(callback));
}

void csZavikHttpManager::GetTime(HttpResponser callback) {
    Send("util", "time", {{"default", "default"}}, std::move(callback));
}

void csZavikHttpManager::CheckGameEventState(HttpResponser callback) {
    Send("event", "getEventState",
         {{"default", "default"}, {"deviceType", csStaticGameSetting::APPLICATION_BUILD_DEVICE_TYPE}},
         std::move(callback));
}

// The "userId" field takes csStringUtill::GetUniqueKey, not the stored id that the ranking
// requests send. "gulidId" is the key as it goes on the wire, so its spelling is part of the
// request.
void csZavikHttpManager::GetRecent_ChatList(HttpResponser callback) {
    // The player never has a guild in this game, so the guild id is always "-1".
    Send("chatting", "getRecentChatContainerGuild",
         {{"userId", csStringUtill::GetUniqueKey()}, {"gulidId", "-1"}}, std::move(callback));
}

// ---- player data ----

void csZavikHttpManager::GetUserDataAll(HttpResponser callback) {
    // The "Func" text repeats the request path as a literal, so a change of kPathRoot or of the
    // action name does not reach it.
    SendWithToken("userdata", "getAll", {{"Func", "/drovel/userdata/getAll"}}, std::move(callback));
}

// The node is turned into text before this returns, so the caller may change it at once. An
// uploadNo of 42 adds the field with the text "42"; 0, the default, or a negative number leaves
// the field out.
void csZavikHttpManager::SetUserDataElement(HttpResponser callback, const JSONObject& elements,
                                            std::int64_t uploadNo) {
    eng::HttpFields form{{"elements", elements.ToString()}};
    if (uploadNo > 0) form.emplace_back("uploadNo", std::to_string(uploadNo));
    SendWithToken("userdata", "setElements", std::move(form), std::move(callback));
}

// Because the text is escaped here and again by the form encoding, a quote becomes %22 and then
// %2522, so the receiver has to unescape twice. SetUserDataElement leaves the escaping to the form
// encoding alone, so the two bodies are not read the same way.
void csZavikHttpManager::SetUserDataAll(HttpResponser callback, const JSONObject& userData,
                                        std::int64_t uploadNo) {
    eng::HttpFields form{{"userdata", eng::urlEscape(userData.ToString())}};
    if (uploadNo > 0) form.emplace_back("uploadNo", std::to_string(uploadNo));
    SendWithToken("userdata", "setAll", std::move(form), std::move(callback));
}

// ---- profile and ranking ----

void csZavikHttpManager::SetNickname(HttpResponser callback, const std::string& nickname) {
    SendWithToken("user", "setNick", {{"nick", nickname}}, std::move(callback));
}

// Both fields are sent on every call. A node that holds only "LeaderCharacter" sends
// "LeaderCharacterBg" as an empty text, not as a missing field.
void csZavikHttpManager::SetUserInfo(HttpResponser callback, const JSONObject& info) {
    auto text = [&](const char* name) {
        const JSONObject* field = info.GetField(name);
        return field ? field->Text() : std::string();
    };
    SendWithToken("user", "setInfo",
                  {{"default", "default"},
                   {"LeaderCharacterBg", text("LeaderCharacterBg")},
                   {"LeaderCharacter", text("LeaderCharacter")}},
                  std::move(callback));
}

void csZavikHttpManager::GetRankInfo(HttpResponser callback) {
    SendWithToken("rank", "rankInfo", {{"userId", GetUId()}}, std::move(callback));
}

void csZavikHttpManager::GetPastRankInfo(HttpResponser callback) {
    SendWithToken("rank", "pastRank", {{"userId", GetUId()}}, std::move(callback));
}

void csZavikHttpManager::GetMyRankInfo(HttpResponser callback, const std::string& rankKind) {
    SendWithToken("rank", "checkRank", {{"userId", GetUId()}, {"rankGb", rankKind}}, std::move(callback));
}

void csZavikHttpManager::GetTotalRankInfo(HttpResponser callback, const std::string& rankKind) {
    SendWithToken("rank", "totalCheck", {{"rankGb", rankKind}}, std::move(callback));
}

// ---- mail ----

void csZavikHttpManager::GetMailList(HttpResponser callback) {
    SendWithToken("mail", "getList", {{"RARADIVAV", "GOOD"}}, std::move(callback));
}

// Wraps the number in a list of one, so single and multiple reads share the same action and the
// "mailNoArr" form.
void csZavikHttpManager::ReadMail(HttpResponser callback, const std::string& mailNo) {
    ReadMail(std::move(callback), std::vector<std::string>{mailNo});
}

void csZavikHttpManager::ReadMail(HttpResponser callback, const std::vector<std::string>& mailNos) {
    SendWithToken("mail", "readIndividual", {{"mailNoArr", MailNumberArray(mailNos)}}, std::move(callback));
}

// Unlike ReadMail, a single delete has an action of its own and sends the bare number in "mailNo",
// not an array.
void csZavikHttpManager::DeleteMail(HttpResponser callback, const std::string& mailNo) {
    SendWithToken("mail", "delete", {{"mailNo", mailNo}}, std::move(callback));
}

void csZavikHttpManager::DeleteMailList(HttpResponser callback, const std::vector<std::string>& mailNos) {
    SendWithToken("mail", "deleteIndividual", {{"mailNoArr", MailNumberArray(mailNos)}}, std::move(callback));
}

// ---- server log ----

void csZavikHttpManager::SetClient_Log(HttpResponser callback, const std::string& type,
                                       const std::string& text) {
    const auto sendError = csTableInfoManager::GetInstance()->GetTableData(
        csTableInfoManager::TABLEKEY_Option, "Send_Error", "Value");
    // A missing row or column and any text but an exact "Y" keep the log unsent, so "y" does not
    // switch it on. The callback then runs inside this call, before it returns, so a caller must
    // have its state ready beforehand.
    if (!sendError || *sendError != "Y") {
        if (callback) {
            JSONObject empty;
            callback(empty, ResponseStatus_Success);
        }
        return;
    }
    Send("log", "setClient", {{"type", type}, {"exp", text}}, std::move(callback));
}

void csZavikHttpManager::SetClient_Log(HttpResponser callback, const std::string& type,
                                       const JSONObject& node) {
    Send("log", "setClient", {{"type", type}, {"exp", eng::urlEscape(node.ToString())}}, std::move(callback));
}

// ---- offered, issued by no part of the game ----

void csZavikHttpManager::CheckVersionState(HttpResponser callback) {
    Send("util", "time", {{"defaultType", csStaticGameSetting::APPLICATION_BUILD_DEVICE_TYPE}},
         std::move(callback));
}

void csZavikHttpManager::CheckPlayerLogin_Addition(HttpResponser callback, const std::string& authType,
                                                   const std::string& authId) {
    Send("auth", "connect",
         {{"default", "default"},
          {"deviceType", csStaticGameSetting::APPLICATION_BUILD_DEVICE_TYPE},
          {"deviceId", engine().device().deviceId},
          {"authType", authType},
          {"authId", authId}},
         std::move(callback));
}

void csZavikHttpManager::CheckCoupon(HttpResponser callback, const std::string& couponId) {
    SendWithToken("coupon", "check", {{"couponId", couponId}}, std::move(callback));
}

void csZavikHttpManager::UseCoupon(HttpResponser callback, const std::string& couponId) {
    SendWithToken("coupon", "use", {{"couponId", couponId}}, std::move(callback));
}

void csZavikHttpManager::GetUserInfo(HttpResponser callback) {
    SendWithToken("user", "getInfo", {{"default", "default"}}, std::move(callback));
}

void csZavikHttpManager::GetUserDataElement(HttpResponser callback, const std::vector<std::string>& keys) {
    JSONObject array(JSONObject::Type::ARRAY);
    for (const auto& key : keys)
        array.Add(std::string_view(key));
    SendWithToken("userdata", "getElements", {{"elementKeys", array.ToString()}}, std::move(callback));
}

void csZavikHttpManager::SetClearDataAll(HttpResponser callback) {
    SendWithToken("userdata", "clearDataAll", {{"userdata", eng::urlEscape(JSONObject().ToString())}},
                  std::move(callback));
}

void csZavikHttpManager::RegistRankInfo(HttpResponser callback, const std::string& rankKind, int rankFloor,
                                        std::int64_t rankTime) {
    SendWithToken("rank", "userResult",
                  {{"userId", GetUId()},
                   {"rankGb", rankKind},
                   {"rankFloor", std::to_string(rankFloor)},
                   {"rankTime", std::to_string(rankTime)}},
                  std::move(callback));
}

// ---- escaped text ----

std::string csZavikHttpManager::DecodeEncodedNonAsciiCharacters(const std::string& text) {
    std::string s;
    s.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The size test comes before the look-ahead, so text ending in backslashes is copied
        // without reading past the end. After a match i moves by 2 and the loop adds 1, passing
        // all three characters.
        if (text[i] == '\\' && i + 2 < text.size() && text[i + 1] == '\\' && text[i + 2] == 'u') {
            s += "\\u";
            i += 2;
        } else {
            s += text[i];
        }
    }

    return *csUnicodeText::DecodeUnicodeEscapes(s, csUnicodeText::BadHex::KeepSequence);
}
