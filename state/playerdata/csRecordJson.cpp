/*
 * Turns JSON nodes into flat text records and back, and implements a map that hands out its
 * records by stable address. The map holds two containers in step: a vector with the key order and
 * a hash map that owns each record through a pointer. Operations that change the key set or swap
 * the contents draw a new stamp from one process-wide counter, so a reader can reuse what `Find`
 * gave it while the stamp stands.
 */
#include "state/playerdata/csRecordJson.h"
#include "core/base/csNumberText.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

using Raradivav::JSON::JSONObject;

namespace csRecordJson {

std::unique_ptr<csRecord> ToRecord(const JSONObject& node) {
    if (!node.IsObject()) return nullptr;
    auto record = std::make_unique<csRecord>();
    for (int i = 0; i < node.Count(); ++i) {
        const JSONObject* member = node[i];
        if (!member) continue;
        std::string key(node.KeyAt(i));
        if (member->IsString())
            record->Add(std::move(key), member->Text());
        else if (member->IsNumber())
            record->Add(std::move(key), JSONObject::FloatToString(member->n()));
        else if (member->IsBool())
            record->Add(std::move(key), member->b() ? "True" : "False");
    }
    return record;
}

// An object works as well as an array, since elements are taken by index: its member values are
// then the candidates.
std::vector<csRecord> ToRecords(const JSONObject& node) {
    std::vector<csRecord> records;
    for (int i = 0; i < node.Count(); ++i) {
        const JSONObject* element = node[i];
        if (!element) continue;
        if (auto record = ToRecord(*element)) records.push_back(std::move(*record));
    }
    return records;
}

JSONObject ToJson(const csRecord& record) {
    return JSONObject(record);
}

std::string Field(const csRecord& record, const std::string& name) {
    const std::string* value = record.Find(name);
    return value ? *value : std::string();
}

int ParseInt(const std::string& text, int fallback) {
    return csNumberText::ParseInt32Or(text, fallback);
}

// The remainder is floored, so it is never negative and matches two's complement: -1 gives
// 4294967295, which casts back to -1, and 4294967301 gives 5.
int Low32(const BigAmount& amount) {
    mpz_class low;
    mpz_fdiv_r_2exp(low.get_mpz_t(), amount.value().get_mpz_t(), 32);
    return static_cast<int>(static_cast<unsigned int>(low.get_ui()));
}

} // namespace csRecordJson

std::uint64_t csRecordMap::NextKeysStamp() {
    // Relaxed order is enough: the stamps need to be unique, and no other data is published
    // through them.
    static std::atomic<std::uint64_t> taken{0};
    return taken.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The new map's own stamp comes from the member's default initializer.
csRecordMap::csRecordMap(csRecordMap&& other) noexcept
    : mOrder(std::move(other.mOrder)), mRecords(std::move(other.mRecords)) {
    // A moved-from container has no specified content, so both are emptied explicitly to stay in
    // step.
    other.mOrder.clear();
    other.mRecords.clear();
    other.mKeysStamp = NextKeysStamp();
}

csRecordMap& csRecordMap::operator=(csRecordMap&& other) noexcept {
    // Without this check a self-move would end by clearing the map's own records.
    if (this == &other) return *this;
    mOrder = std::move(other.mOrder);
    mRecords = std::move(other.mRecords);
    mKeysStamp = NextKeysStamp();
    other.mOrder.clear();
    other.mRecords.clear();
    other.mKeysStamp = NextKeysStamp();
    return *this;
}

csRecord* csRecordMap::Find(const std::string& key) {
    auto it = mRecords.find(key);
    return it == mRecords.end() ? nullptr : it->second.get();
}

const csRecord* csRecordMap::Find(const std::string& key) const {
    auto it = mRecords.find(key);
    return it == mRecords.end() ? nullptr : it->second.get();
}

csRecord& csRecordMap::Put(const std::string& key, csRecord record) {
    auto it = mRecords.find(key);
    // A held key is overwritten in place: the address, the order and the stamp all stay.
    if (it != mRecords.end()) {
        *it->second = std::move(record);
        return *it->second;
    }
    mOrder.push_back(key);
    auto& slot = mRecords[key];
    slot = std::make_unique<csRecord>(std::move(record));
    mKeysStamp = NextKeysStamp();
    return *slot;
}

bool csRecordMap::Remove(const std::string& key) {
    if (!mRecords.erase(key)) return false;
    mOrder.erase(std::find(mOrder.begin(), mOrder.end(), key));
    mKeysStamp = NextKeysStamp();
    return true;
}

void csRecordMap::Clear() {
    mOrder.clear();
    mRecords.clear();
    mKeysStamp = NextKeysStamp();
}
