#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/events/csMulticast.h"
#include "core/json/JSONObject.h"
#include "engine/Component.h"
#include "engine/Http.h"

/// The game's client of its own game server. Every request is a form post to
/// base + "/drovel/" + group + "/" + action with five fixed headers; every reply is a JSON object
/// whose "status" holds a number as text. Builders take the reply callback first.
///
/// Builders marked "token" send nothing and never call back while no access token is stored.
/// A request that fails on the network, or whose reply is not JSON, calls back with the null node
/// and ResponseStatus_Client_Error; a reply that arrived calls back with ResponseStatus_Success and
/// its outcome is the reply's "status" field. Every request sent calls back by the deadline of the
/// HTTP client ("requestTimeoutSeconds"), so no caller keeps a timer of its own; it goes on the
/// wire once, and a lost answer is a failure, never a second send.
class csZavikHttpManager : public eng::Component {
public:
    enum ResponseStatus {
        ResponseStatus_Client_Error = -100,
        ResponseStatus_AbusingUser = -66,
        ResponseStatus_Error = -4,
        ResponseStatus_Fail = -3,
        ResponseStatus_DB_Error = -2,
        ResponseStatus_ParamError = -1,
        ResponseStatus_Success = 1,
        ResponseStatus_ServerChecking = 96,
        ResponseStatus_Game_Version_Error = 97,
        ResponseStatus_Data_Version_Error = 98,
        ResponseStatus_Token_Expire = 99,
    };
    using JSONObject = Raradivav::JSON::JSONObject;
    /// The reply callback of every request. The node may be moved out of by a target.
    using HttpResponser = csMulticast<JSONObject&, ResponseStatus>;

    static inline const std::string kAccessTokenPref = "PlayerAccessToken";
    static inline const std::string kUserIdPref = "UserId";
    static inline const std::string kPathRoot = "/drovel/";

    static csZavikHttpManager* GetInstance();
    void CustomInit();

    // Start-up and time (no token).
    void ServerStateCheck(HttpResponser callback);
    void CheckPlayerLogin(HttpResponser callback, const std::string& authType, const std::string& authId);
    void GetTimeStamp(HttpResponser callback);
    void GetTime(HttpResponser callback);
    void CheckGameEventState(HttpResponser callback);
    void GetRecent_ChatList(HttpResponser callback);

    // Player data (token).
    void GetUserDataAll(HttpResponser callback);
    /// "elements" = the node's JSON text. An upload number above 0 goes as "uploadNo", which
    /// lets the server drop an upload that arrives after a newer one; a server that does not
    /// know the field ignores it.
    void SetUserDataElement(HttpResponser callback, const JSONObject& elements, std::int64_t uploadNo = 0);
    /// "userdata" = the node's JSON text, URL-escaped before the form encoding escapes it again.
    void SetUserDataAll(HttpResponser callback, const JSONObject& userData, std::int64_t uploadNo = 0);

    // Profile and ranking (token).
    void SetNickname(HttpResponser callback, const std::string& nickname);
    /// Sends the node's "LeaderCharacterBg" and "LeaderCharacter" texts.
    void SetUserInfo(HttpResponser callback, const JSONObject& info);
    void GetRankInfo(HttpResponser callback);
    void GetPastRankInfo(HttpResponser callback);
    void GetMyRankInfo(HttpResponser callback, const std::string& rankKind);
    void GetTotalRankInfo(HttpResponser callback, const std::string& rankKind);

    // Mail (token). Mail numbers travel as a JSON array of texts.
    void GetMailList(HttpResponser callback);
    void ReadMail(HttpResponser callback, const std::string& mailNo);
    void ReadMail(HttpResponser callback, const std::vector<std::string>& mailNos);
    void DeleteMail(HttpResponser callback, const std::string& mailNo);
    void DeleteMailList(HttpResponser callback, const std::vector<std::string>& mailNos);

    /// Server log (no token). Sent only when the Option row "Send_Error" is "Y"; otherwise the
    /// callback runs at once with an empty node and ResponseStatus_Success.
    void SetClient_Log(HttpResponser callback, const std::string& type, const std::string& text);
    void SetClient_Log(HttpResponser callback, const std::string& type, const char* text) {
        SetClient_Log(std::move(callback), type, std::string(text));
    }
    /// The node's JSON text, URL-escaped; sent whatever the Option row says.
    void SetClient_Log(HttpResponser callback, const std::string& type, const JSONObject& node);

    // Offered, issued by no part of the game.
    void CheckVersionState(HttpResponser callback);
    void CheckPlayerLogin_Addition(HttpResponser callback, const std::string& authType,
                                   const std::string& authId);
    void CheckCoupon(HttpResponser callback, const std::string& couponId);
    void UseCoupon(HttpResponser callback, const std::string& couponId);
    void GetUserInfo(HttpResponser callback);
    void GetUserDataElement(HttpResponser callback, const std::vector<std::string>& keys);
    void SetClearDataAll(HttpResponser callback);
    void RegistRankInfo(HttpResponser callback, const std::string& rankKind, int rankFloor,
                        std::int64_t rankTime);

    /// The request routine: posts the form with the five headers, waits for the reply and calls back.
    eng::Routine CreateWebRequest_Form(std::string address, eng::HttpFields form, HttpResponser callback);
    /// The headers of the known names ("accesstoken", "device", "dataversion", "appversion") in the
    /// order asked, then "package", which is always added.
    static eng::HttpFields CreateZavikHttpHeader(const std::vector<std::string>& names);
    /// base + "/drovel/" + group + "/" + action.
    static std::string MakeUrl(const std::string& group, const std::string& action);

    static void SetPlayerAccessToken(const std::string& token);
    static void SetUId(const std::string& userId);
    static std::string GetUId();
    static bool HasPlayerAccessToken();

    /// "\\u" becomes "\u", then every "\u" and four hex digits becomes that character (UTF-8;
    /// surrogate pairs are joined). A sequence that is not hex is left as it is.
    static std::string DecodeEncodedNonAsciiCharacters(const std::string& text);

private:
    void Send(const std::string& group, const std::string& action, eng::HttpFields form,
              HttpResponser callback);
    /// Guarded builders: nothing is sent and nothing called back without a token.
    void SendWithToken(const std::string& group, const std::string& action, eng::HttpFields form,
                       HttpResponser callback);
    static std::string MailNumberArray(const std::vector<std::string>& mailNos);
    static std::string AccessToken();
    /// The player data store's version, "0" until one is set.
    static std::string DataVersion();
};
