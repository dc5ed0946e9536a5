#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/events/csMulticast.h"
#include "core/json/JSONObject.h"
#include "state/playerdata/csRecordJson.h"

class csPopupController;

/// The store behind the mailbox screens: local mails that the game hands out as rewards (numbers
/// "C1", "C2", ... kept in the player data) and the server's mails, listed together and marked
/// read or deleted where each lives. Claiming a reward is the screens' work; they then delete the
/// mail here. Static operations only.
///
/// A mail record has `mailNo`, `title`, `message`, `item`, `itemdesc`, `itemdesc2`, `itemCount`,
/// `readState` ("Y" read), `startDate` ("yyyy-M-d HH:mm:ss") and, from the server, `deleteState`
/// and `expireDate`.
class csMailController {
public:
    using JSONObject = Raradivav::JSON::JSONObject;
    /// The joined list: unread mails newest first, then read mails newest first.
    using LoadMailListener = csMulticast<const std::vector<csRecord>&>;
    /// An action ended: "DONE" when it took effect, "FAIL" when the server refused it or did not
    /// answer.
    using AsycActionDoneListener = csMulticast<const std::string&>;

    /// Creates and stores a local mail; returns its number.
    static std::string CreateLocalMail(const std::string& title, const std::string& message,
                                       const std::string& item, const std::string& itemdesc,
                                       const std::string& itemCount, const std::string& itemdesc2 = "");
    /// Fetches the server's list and hands over the joined list. When the server's list does not
    /// come back (no session, a failed request, a reply that is not a list) the local mails alone
    /// are listed.
    static void LoadMailData(LoadMailListener listener);
    /// Deletes one mail. "DONE" comes for a local mail that was stored, and for a server mail only
    /// when the server confirmed the deletion; "FAIL" for a server mail it did not.
    static void DeleteMail(const std::string& mailNo, AsycActionDoneListener listener);
    /// Deletes several mails; "DONE" at once when all are local, else once the server confirmed.
    static void DeleteMail_List(const std::vector<std::string>& mailNos, AsycActionDoneListener listener);
    /// Marks a mail read; "DONE" for a local mail always, for a server mail once the server confirmed.
    static void ChangMailStateRead(const std::string& mailNo, AsycActionDoneListener listener);

    static bool IsLocalMail(const std::string& mailNo) { return mailNo.find('C') != std::string::npos; }
    /// Sorts by `startDate`, oldest first.
    static void SortMailList(std::vector<csRecord>& mails);
    /// The stored local mails in order, or none when no local list is stored.
    static std::optional<std::vector<csRecord>> GetLocalMailContainer();
    /// The next local mail number; numbers only grow, so a deleted mail's number never returns.
    static std::string CreateLocalMailPid();
    /// Keeps the mail in "LocalMailListJson_History", which holds the 51 newest local mails.
    static void AddMailKeyHistory(const std::string& mailNo, const std::string& title,
                                  const std::string& message, const std::string& item,
                                  const std::string& itemdesc, const std::string& itemCount,
                                  const std::string& startDate, const std::string& itemdesc2);
    /// True while the mail is unread.
    static bool TryGetRewardMail(const csRecord& mail, bool flush = false, bool popup = false);

    // Kept for the screens that still name them; they do nothing.
    static void ReadLocalMail(const std::string&) {}
    static void TryGetRewardItem(const std::string&, const std::string&, csPopupController*, bool) {}
    static void DeleteMailList(const std::vector<csRecord>&) {}

    static inline const std::string kLocalMailKey = "GetLocalMailListJson";
    static inline const std::string kHistoryKey = "LocalMailListJson_History";
    static inline const std::string kDone = "DONE";
    static inline const std::string kFail = "FAIL";

private:
    static std::vector<csRecord> ServerMails(const JSONObject& reply);
    static void ListJoined(std::vector<csRecord> mails, const LoadMailListener& listener);
};
