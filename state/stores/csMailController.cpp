/*
 * Lists, creates, marks and deletes mails, where local ones live in the player data as one JSON
 * object keyed by mail number and the server's are reached by request. A 'C' in the number decides
 * which side an action goes to. Local changes are read, altered and written back at once, while
 * server changes wait for a reply that DoneWhenConfirmed turns into "DONE" or "FAIL". Listing
 * brings both sources into the same record form before ListJoined sorts and joins them.
 */
#include "state/stores/csMailController.h"

#include <algorithm>
#include <cstdio>

#include "core/base/csNumberText.h"
#include "core/links/ChangeNotices.h"
#include "core/logging/Debug.h"
#include "core/text/csStringUtill.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/server/csZavikHttpManager.h"

using csRecordJson::Field;
using Raradivav::JSON::JSONObject;

namespace {

csPlayerSecure& Secure() {
    return *csPlayerSecure::GetInstance();
}

/// The device's local date and time as "yyyy-M-d HH:mm:ss".
std::string LocalStamp() {
    const eng::DateTime now = eng::Engine::current().device().localNow();
    char text[48];
    std::snprintf(text, sizeof text, "%d-%d-%d %02d:%02d:%02d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    return text;
}

/// The stored object under the key, or a new empty one.
JSONObject StoredObject(const std::string& key) {
    auto stored = Secure().GetJsonObject(key);
    return stored && stored->IsObject() ? std::move(*stored) : JSONObject(JSONObject::Type::OBJECT);
}

std::string Text(const JSONObject* node) {
    return node ? node->Text() : std::string();
}

// The status may come as a number or as text: a number must equal ResponseStatus_Success, text
// must be exactly "1", and a reply without the field counts as not confirmed.
bool ServerConfirmed(const JSONObject& reply) {
    const JSONObject* status = reply.GetField("status");
    if (!status) return false;
    if (status->IsNumber()) return status->i() == csZavikHttpManager::ResponseStatus_Success;
    return status->Text() == "1";
}

/// True when the reply's "result" says it deleted exactly that many mails.
bool DeletedCount(const JSONObject& reply, std::size_t expected) {
    const JSONObject* result = reply.GetField("result");
    const JSONObject* count = result ? result->GetField("count") : nullptr;
    // Stays empty when the count is missing or is text that does not parse, which fails the check
    // just as a wrong number does. With 3 mails expected, a count of "3" passes, while "2" is
    // logged as 2 of 3 and refused.
    std::optional<std::int64_t> deleted;
    if (count)
        deleted = count->IsNumber() ? std::optional<std::int64_t>(count->i())
                                    : csNumberText::ParseInt64(count->Text());
    if (deleted && *deleted == static_cast<std::int64_t>(expected)) return true;
    Debug::LogError("The server deleted " + (deleted ? std::to_string(*deleted) : std::string("no")) +
                    " mails of " + std::to_string(expected) + ": nothing is granted");
    return false;
}

/// The server's answer tells the listener "DONE" once the server confirms (for a deletion, that it
/// deleted every mail asked for), and "FAIL" for a refusal or no answer, so that a screen waiting
/// on it can stop waiting. A confirmed change is a change of the mailbox.
auto DoneWhenConfirmed(const csMailController::AsycActionDoneListener& listener, std::size_t deletes = 0) {
    // The listener is captured by value because the answer can arrive after the calling method has
    // returned. The reply's own status decides, so the second parameter stays unused.
    return [listener, deletes](JSONObject& reply, csZavikHttpManager::ResponseStatus) {
        // A `deletes` of 0 means no count is expected, as for marking a mail read. The count is
        // looked at only after the status is confirmed, so a refused request logs no count error.
        const bool confirmed = ServerConfirmed(reply) && (deletes == 0 || DeletedCount(reply, deletes));
        if (confirmed) links::MailboxChanged::Raise();
        if (listener) listener(confirmed ? csMailController::kDone : csMailController::kFail);
    };
}

} // namespace

// Adds 1 to a counter kept as an item count and puts "C" before the result, so a counter at 6
// yields "C7". IsLocalMail looks for that letter; without it, actions on local mails would go to
// the server.
std::string csMailController::CreateLocalMailPid() {
    return "C" +
           csCashItemInfoManager::GetInstance()->AddItemCount("LocalMailPidCreator", BigAmount(1)).ToString();
}

std::string csMailController::CreateLocalMail(const std::string& title, const std::string& message,
                                              const std::string& item, const std::string& itemdesc,
                                              const std::string& itemCount, const std::string& itemdesc2) {
    const std::string mailNo = CreateLocalMailPid();
    const std::string startDate = LocalStamp();
    const csRecord mail{{"mailNo", mailNo}, {"title", title},         {"message", message},
                        {"item", item},     {"itemdesc", itemdesc},   {"itemdesc2", itemdesc2},
                        {"readState", "N"}, {"itemCount", itemCount}, {"startDate", startDate}};
    JSONObject local = StoredObject(kLocalMailKey);
    local.AddField(mailNo, csRecordJson::ToJson(mail));
    Secure().SetJsonObject(kLocalMailKey, std::move(local));
    AddMailKeyHistory(mailNo, title, message, item, itemdesc, itemCount, startDate, itemdesc2);
    links::MailboxChanged::Raise();
    return mailNo;
}

// Stores a second copy, without `readState`, under its own key. The delete and read methods here
// do not touch that key, so the entry can outlast the mail itself.
void csMailController::AddMailKeyHistory(const std::string& mailNo, const std::string& title,
                                         const std::string& message, const std::string& item,
                                         const std::string& itemdesc, const std::string& itemCount,
                                         const std::string& startDate, const std::string& itemdesc2) {
    JSONObject history = StoredObject(kHistoryKey);
    // Trimming comes before adding: 51 entries shrink to 50 and the new one makes 51 again.
    if (history.Count() > 50) history.RemoveField(history.KeyText(0));
    const csRecord entry{{"mailNo", mailNo},       {"title", title},        {"message", message},
                         {"item", item},           {"itemdesc", itemdesc},  {"itemdesc2", itemdesc2},
                         {"itemCount", itemCount}, {"startDate", startDate}};
    history.AddField(mailNo, csRecordJson::ToJson(entry));
    Secure().SetJsonObject(kHistoryKey, std::move(history));
}

// Entries that are not objects are skipped. The fields in the loop are set even when absent, then
// as empty text, whereas `itemdesc2` exists in the record only if the stored mail has it.
std::optional<std::vector<csRecord>> csMailController::GetLocalMailContainer() {
    auto stored = Secure().GetJsonObject(kLocalMailKey);
    if (!stored) return std::nullopt;
    std::vector<csRecord> mails;
    for (int i = 0; i < stored->Count(); ++i) {
        const JSONObject* node = (*stored)[i];
        if (!node || !node->IsObject()) continue;
        csRecord mail;
        for (const char* field :
             {"mailNo", "title", "message", "item", "itemdesc", "itemCount", "startDate", "readState"})
            mail.Set(field, Text(node->GetField(field)));
        if (const JSONObject* second = node->GetField("itemdesc2")) mail.Set("itemdesc2", second->Text());
        mails.push_back(std::move(mail));
    }
    return mails;
}

// Turns the server's reply into mail records, taking state and dates from the entry and the texts
// from its MAIL_INFO. A reply whose message is not "success", or that has no result, gives an
// empty list, so ListJoined then shows the local mails alone.
std::vector<csRecord> csMailController::ServerMails(const JSONObject& reply) {
    std::vector<csRecord> mails;
    if (Text(reply.GetField("message")) != "success") return mails;
    const JSONObject* result = reply.GetField("result");
    if (!result) return mails;
    for (int i = 0; i < result->Count(); ++i) {
        const JSONObject* entry = (*result)[i];
        if (!entry) continue;
        const JSONObject* info = entry->GetField("MAIL_INFO");
        if (!info || !info->HasField("title")) continue;
        csRecord mail{{"mailNo", Text(entry->GetField("MAIL_NO"))},
                      {"readState", Text(entry->GetField("_READ"))},
                      {"deleteState", Text(entry->GetField("_DELETE"))},
                      {"expireDate", Text(entry->GetField("EXPIRE_END_DT"))},
                      {"startDate", Text(entry->GetField("EXPIRE_START_DT"))},
                      {"title", Text(info->GetField("title"))},
                      {"message", Text(info->GetField("message"))},
                      {"itemdesc", Text(info->GetField("itemdesc"))}};
        if (const JSONObject* second = info->GetField("itemdesc2")) mail.Set("itemdesc2", second->Text());
        if (const JSONObject* item = info->GetField("item")) {
            mail.Set("item", item->Text());
            if (const JSONObject* count = info->GetField("itemCount")) mail.Set("itemCount", count->Text());
        }
        mails.push_back(std::move(mail));
    }
    return mails;
}

void csMailController::ListJoined(std::vector<csRecord> mails, const LoadMailListener& listener) {
    if (auto local = GetLocalMailContainer()) mails.insert(mails.end(), local->begin(), local->end());
    std::vector<csRecord> read, unread;
    // Anything other than "Y", a missing state included, counts as unread.
    for (auto& mail : mails)
        (Field(mail, "readState") == "Y" ? read : unread).push_back(std::move(mail));
    SortMailList(read);
    SortMailList(unread);
    // Both halves are sorted oldest first and read mails go in front, so one reversal gives the
    // final order. Read [r1, r2] and unread [u1, u2] join to [r1, r2, u1, u2] and turn into [u2,
    // u1, r2, r1].
    std::vector<csRecord> joined = std::move(read);
    joined.insert(joined.end(), unread.begin(), unread.end());
    std::reverse(joined.begin(), joined.end());
    if (listener) listener(joined);
}

void csMailController::LoadMailData(LoadMailListener listener) {
    // Without a session the request would never answer; the local mails are still the player's.
    if (!csZavikHttpManager::HasPlayerAccessToken()) {
        ListJoined({}, listener);
        return;
    }
    csZavikHttpManager::GetInstance()->GetMailList(
        [listener](JSONObject& reply, csZavikHttpManager::ResponseStatus) {
            ListJoined(reply.IsObject() ? ServerMails(reply) : std::vector<csRecord>{}, listener);
        });
}

void csMailController::SortMailList(std::vector<csRecord>& mails) {
    auto when = [](const csRecord& mail) {
        auto date = csStringUtill::ConvertStringToTime(Field(mail, "startDate"));
        // A date that cannot be read counts as the oldest, which puts the mail at the end of its
        // half once ListJoined has reversed the list.
        return date ? date->epochTicks() : INT64_MIN;
    };
    std::stable_sort(mails.begin(), mails.end(),
                     [&when](const csRecord& a, const csRecord& b) { return when(a) < when(b); });
}

void csMailController::DeleteMail(const std::string& mailNo, AsycActionDoneListener listener) {
    if (IsLocalMail(mailNo)) {
        auto stored = Secure().GetJsonObject(kLocalMailKey);
        if (!stored || !stored->HasField(mailNo)) return;
        stored->RemoveField(mailNo);
        Secure().SetJsonObject(kLocalMailKey, std::move(*stored));
        links::MailboxChanged::Raise();
        if (listener) listener(kDone);
        return;
    }
    // The expected count of 1 makes a reply that confirms but reports no deleted mail end in
    // "FAIL".
    csZavikHttpManager::GetInstance()->DeleteMail(DoneWhenConfirmed(listener, 1), mailNo);
}

void csMailController::DeleteMail_List(const std::vector<std::string>& mailNos,
                                       AsycActionDoneListener listener) {
    std::vector<std::string> server;
    for (const auto& mailNo : mailNos) {
        // Local mails go at once and with an empty listener, so the caller hears one answer for
        // the whole batch. For "C3" and "812", "C3" is removed here and the server is asked for
        // one deletion; a refusal does not bring "C3" back.
        if (IsLocalMail(mailNo))
            DeleteMail(mailNo, {});
        else
            server.push_back(mailNo);
    }
    if (server.empty()) {
        if (listener) listener(kDone);
        return;
    }
    csZavikHttpManager::GetInstance()->DeleteMailList(DoneWhenConfirmed(listener, server.size()), server);
}

void csMailController::ChangMailStateRead(const std::string& mailNo, AsycActionDoneListener listener) {
    if (IsLocalMail(mailNo)) {
        auto stored = Secure().GetJsonObject(kLocalMailKey);
        if (stored && stored->HasField(mailNo)) {
            // The field is changed in the loaded copy, so the write that follows is what makes it
            // last.
            stored->GetField(mailNo)->SetField("readState", "Y");
            Secure().SetJsonObject(kLocalMailKey, std::move(*stored));
            links::MailboxChanged::Raise();
        }
        if (listener) listener(kDone);
        return;
    }
    csZavikHttpManager::GetInstance()->ReadMail(DoneWhenConfirmed(listener), mailNo);
}

// Only looks at the state and changes nothing; the two flags are ignored, and a record without
// `readState` counts as unread.
bool csMailController::TryGetRewardMail(const csRecord& mail, bool, bool) {
    return Field(mail, "readState") != "Y";
}
