#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/json/JSONObject.h"

class csDataReadWriteManager;

/// The one door to player values: text by key and nested JSON values by key, in the player data
/// object of `csDataReadWriteManager`. It keeps no values of its own, only the texts it last read
/// (below).
///
/// Every player value is text: a prefix and a decimal number ("Count_3", "Time_1735000000",
/// "Index_2", "Level_5", "Wave_12", "Hp_80", "Number_4", "Per_10"), a flag "Y" or "N", or "" for
/// not set, so that the reader's default applies. Readers strip the prefix before parsing.
/// Lists of records are one nested value under one key, saved by the store that owns them.
///
/// Writes are kept only while the store is saving (after the download) and only under a valid
/// key; reads never fail and see the empty object until the download is in. The texts read are
/// kept while the store's stamp stands: the battle reads the same few flags and counters on every
/// hit, and a read of an unchanged object need not look the key up again.
class csPlayerSecure {
public:
    using JSONObject = Raradivav::JSON::JSONObject;

    /// The facade of this run, made on first call.
    static csPlayerSecure* GetInstance();

    /// The text stored under the key; "" when absent or not a text (a number, bool or nested value).
    std::string GetString(const std::string& key) const;
    void SetString(const std::string& key, const std::string& value);

    /// A copy of the nested value under the key; none when absent or a text. Changing the copy
    /// changes nothing until it is stored again.
    std::optional<JSONObject> GetJsonObject(const std::string& key) const;
    void SetJsonObject(const std::string& key, JSONObject node);
    /// Changes the stored nested value where it lies, for a large value of which one part changed;
    /// `edit` says whether it did. False, with nothing changed, when there is no such value to edit
    /// or writes are not kept: the caller stores the whole value instead.
    bool EditJsonObject(const std::string& key, const std::function<bool(JSONObject&)>& edit);

    /// Installs the check-value salt words of the checked preferences (they need the facade made
    /// first) and offers player values to core as `links::PlayerValues`.
    csPlayerSecure();

private:
    struct KeptText {
        std::string key;
        std::string text;
    };
    /// A write of the key will be kept and change nothing else.
    static bool Plain(const csDataReadWriteManager& store, const std::string& key);
    /// The kept texts belong to this store as it stands.
    bool Kept(const csDataReadWriteManager* store) const;
    /// After a write of the key made while they did.
    void Written(const csDataReadWriteManager* store, const std::string& key, std::uint64_t takenBefore);
    /// What was read from which store at which stamp; cleared when either differs.
    mutable std::vector<KeptText> mKept;
    mutable const void* mKeptStore = nullptr;
    mutable std::uint64_t mKeptStamp = 0;
};

/// The texts of this run's player values, for code that reads and writes them by key.
namespace csSecureText {
inline std::string Value(const std::string& key) {
    return csPlayerSecure::GetInstance()->GetString(key);
}
inline void SetValue(const std::string& key, const std::string& value) {
    csPlayerSecure::GetInstance()->SetString(key, value);
}
} // namespace csSecureText
