#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/json/BigAmount.h"
#include "core/json/JSONObject.h"

/// A record of the stores (hero, item, chest, mail): field name to text, in field order.
using csRecord = Raradivav::JSON::StringMap;

/// Conversions between records and the JSON the player data keeps them in.
namespace csRecordJson {

/// The object's members as plain text: strings decoded (so saving again does not escape twice),
/// numbers in the float's general form, bools "True"/"False"; other members are left out and a
/// repeated key keeps its first value. None for a node that is not an object.
std::unique_ptr<csRecord> ToRecord(const Raradivav::JSON::JSONObject& node);
/// The records of the node's elements, in order; elements that are not objects are left out.
std::vector<csRecord> ToRecords(const Raradivav::JSON::JSONObject& node);
/// An object with one string member per field, in the record's order.
Raradivav::JSON::JSONObject ToJson(const csRecord& record);

/// The value of a field, or "" when it is missing.
std::string Field(const csRecord& record, const std::string& name);
/// A decimal 32-bit integer (blanks and a sign allowed); `fallback` when the text is not one.
int ParseInt(const std::string& text, int fallback = 0);
/// The lowest 32 bits of an amount as a signed value.
int Low32(const BigAmount& amount);

} // namespace csRecordJson

/// Records by key in the order their keys were first stored; records stay at one address while
/// they are held, so the live records handed out remain valid until removed.
class csRecordMap {
public:
    csRecordMap() = default;
    // A move leaves both maps with other records than they held, so both take new stamps.
    csRecordMap(csRecordMap&& other) noexcept;
    csRecordMap& operator=(csRecordMap&& other) noexcept;

    csRecord* Find(const std::string& key);
    const csRecord* Find(const std::string& key) const;
    bool Contains(const std::string& key) const { return Find(key) != nullptr; }
    /// Stores the record; a key held already keeps its place and takes the new record.
    csRecord& Put(const std::string& key, csRecord record);
    bool Remove(const std::string& key);
    void Clear();

    std::size_t size() const { return mOrder.size(); }
    const std::vector<std::string>& Keys() const { return mOrder; }
    /// Moves whenever a key comes or goes, or the map takes other records, and never otherwise; no
    /// two maps of the process share one. While it stands, what `Find` gave for a key is what it
    /// gives now, so a reader asking every frame may keep the record.
    std::uint64_t KeysStamp() const { return mKeysStamp; }

private:
    static std::uint64_t NextKeysStamp();

    std::vector<std::string> mOrder;
    std::unordered_map<std::string, std::unique_ptr<csRecord>> mRecords;
    std::uint64_t mKeysStamp = NextKeysStamp();
};
