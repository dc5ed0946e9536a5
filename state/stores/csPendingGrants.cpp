/*
 * Keeps rewards on the device until the upload that carries them is answered. Two lists work
 * together: the kept grants in the preferences, and in the player data the ids of those already
 * given. A grant goes through Keep, Grant, Applied, the upload and then Drop; ApplyAtStart picks
 * up grants left over from an earlier run and uses the mark to tell a given one from an open one.
 */
#include "state/stores/csPendingGrants.h"

#include <chrono>

#include "core/json/JSONObject.h"
#include "core/logging/Debug.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csSavePoint.h"

namespace csPendingGrants {

namespace {

using JSONObject = Raradivav::JSON::JSONObject;

/// The marks kept in the player data: enough for every grant a device can hold at once.
constexpr std::size_t kMarksKept = 32;

eng::Preferences& Prefs() {
    return eng::Engine::current().prefs();
}

std::string Text(const JSONObject& object, const char* name) {
    const JSONObject* field = object.GetField(name);
    return field ? field->Text() : std::string();
}

// Rewrites the whole list, and removes the key when nothing is left. The preferences are not
// flushed here, so Keep and Drop call save() afterwards.
void Store(const std::vector<Pending>& kept) {
    JSONObject list(JSONObject::Type::ARRAY);
    for (const Pending& pending : kept) {
        JSONObject entry(JSONObject::Type::OBJECT);
        entry.AddField("id", pending.id);
        entry.AddField("item", pending.reward.item);
        entry.AddField("desc", pending.reward.desc);
        entry.AddField("count", pending.reward.count);
        entry.AddField("level", pending.reward.level);
        if (pending.reward.own) entry.AddField("own", "Y");
        list.Add(std::move(entry));
    }
    if (kept.empty())
        Prefs().deleteKey(kPrefsKey);
    else
        Prefs().setString(kPrefsKey, list.ToString());
}

std::vector<std::string> Marks() {
    std::vector<std::string> marks;
    const std::string text = csPlayerSecure::GetInstance()->GetString(kAppliedKey);
    std::size_t from = 0;
    // Splits at commas and skips empty pieces, so "a,,b" gives the two ids a and b.
    while (from < text.size()) {
        std::size_t at = text.find(',', from);
        if (at == std::string::npos) at = text.size();
        if (at > from) marks.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    return marks;
}

std::string NewId() {
    static unsigned counter = 0;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The counter keeps ids apart when two are made within the same microsecond. An id holds no
    // comma, so it can stand in the comma-separated marks.
    return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) + "-" +
           std::to_string(++counter);
}

} // namespace

std::vector<Pending> Kept() {
    std::vector<Pending> kept;
    if (!Prefs().hasKey(kPrefsKey)) return kept;
    const JSONObject list = JSONObject::Parse(Prefs().getString(kPrefsKey));
    if (!list.IsArray()) {
        Debug::LogError("The grants kept on the device cannot be read");
        return kept;
    }
    for (int i = 0; i < list.Count(); ++i) {
        const JSONObject* entry = list[i];
        if (!entry || !entry->IsObject()) continue;
        csReward reward{Text(*entry, "item"), Text(*entry, "desc"), Text(*entry, "count"),
                        Text(*entry, "level")};
        reward.own = Text(*entry, "own") == "Y";
        kept.push_back({Text(*entry, "id"), reward});
    }
    return kept;
}

std::string Keep(const csReward& reward) {
    auto kept = Kept();
    const std::string id = NewId();
    kept.push_back({id, reward});
    Store(kept);
    if (!Prefs().save()) {
        Debug::LogError("A grant could not be kept on the device: " + reward.Describe());
        // Applied and Drop ignore the empty id, so a caller can pass it on without a check.
        return {};
    }
    return id;
}

void Applied(const std::string& id) {
    if (id.empty()) return;
    auto marks = Marks();
    marks.push_back(id);
    // The oldest marks go from the front: with 33 of them, one is erased.
    if (marks.size() > kMarksKept) marks.erase(marks.begin(), marks.end() - kMarksKept);
    std::string text;
    for (const auto& mark : marks)
        text += (text.empty() ? "" : ",") + mark;
    csPlayerSecure::GetInstance()->SetString(kAppliedKey, text);
}

bool IsApplied(const std::string& id) {
    for (const auto& mark : Marks())
        if (mark == id) return true;
    return false;
}

void Drop(const std::string& id) {
    if (id.empty()) return;
    auto kept = Kept();
    std::erase_if(kept, [&id](const Pending& pending) { return pending.id == id; });
    Store(kept);
    Prefs().save();
}

int ApplyAtStart() {
    csSavePoint save; // a kept product's own upload joins this one
    int given = 0;
    std::vector<std::string> sent;
    // Kept() returns a copy, so Drop may rewrite the stored list during the loop.
    for (const Pending& pending : Kept()) {
        if (IsApplied(pending.id)) {
            Drop(pending.id); // it reached the server before the game ended
            continue;
        }
        // A refused grant is neither marked nor dropped, so the next start tries it again.
        if (pending.reward.Check() != csReward::Refusal::None) {
            Debug::LogError("A grant kept on the device cannot be given yet: " + pending.reward.Describe());
            continue;
        }
        Debug::Log("A grant kept on the device is given: " + pending.reward.Describe());
        pending.reward.Grant();
        // Marked before the upload starts, so the grant and its mark travel together.
        Applied(pending.id);
        sent.push_back(pending.id);
        ++given;
    }
    // The ids are captured by value since the answer can come after this function has returned.
    // Until then the grants stay kept, and a restart decides by the mark.
    if (!sent.empty())
        save.UploadWholeInAnyScene([sent] {
            for (const auto& id : sent)
                Drop(id);
        });
    return given;
}

} // namespace csPendingGrants
