/*
 * Loads the product table on first use and answers lookups from the copy kept for the run. ReadRow
 * turns a row into a product, with its rewards cell taken apart by ParseRewards; a row that fails
 * is logged and dropped while the others stay. The list does not change after loading, so the
 * pointer from Find and the reference from All hold as long as that run's copy.
 */
#include "state/stores/csProductTable.h"

#include "core/assets/csTableInfoManager.h"
#include "core/logging/Debug.h"
#include "engine/Engine.h"
#include "engine/Resources.h"

namespace csProductTable {

namespace {

struct Loaded {
    bool read = false;
    std::vector<csProduct> products;
};

// Empty parts are kept: "a::b" split by ':' gives "a", "" and "b", and empty text gives one empty
// part.
std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at = text.find(by); at != std::string::npos; at = text.find(by, from)) {
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    parts.push_back(text.substr(from));
    return parts;
}

bool ReadRow(const std::string& key, const csTableRow& row, csProduct& product) {
    const std::string* price = row.Find("Price");
    const std::string* mileage = row.Find("Mileage");
    const std::string* mail = row.Find("Mail");
    const std::string* save = row.Find("Save");
    const std::string* page = row.Find("Page");
    const std::string* rewards = row.Find("Rewards");
    if (!price || !mileage || !mail || !save || !page || !rewards) {
        Debug::LogError(std::string(kFile) + ": the row " + key + " lacks a column; the product is refused");
        return false;
    }
    const auto amount = csRewardRules::ReadAmount(*mileage);
    if (!amount.inRange || !ParseRewards(*rewards, product.rewards)) {
        Debug::LogError(std::string(kFile) + ": the row " + key + " cannot be read; the product is refused");
        return false;
    }
    product.id = key;
    product.price = *price;
    product.mileage = amount.value;
    // The two flags lean opposite ways: only "Y" allows mail, while only "N" stops the save, so
    // empty cells mean not mailable but saved.
    product.mailable = *mail == "Y";
    product.saves = *save != "N";
    product.page = *page;
    return true;
}

Loaded& Table() {
    auto& loaded = eng::Engine::current().runScoped<Loaded>();
    if (loaded.read) return loaded;
    // Set before parsing, so a missing or empty table is logged once and not read again at each
    // lookup.
    loaded.read = true;
    const csTableRows rows =
        csTableInfoManager::ParseTable(kFile, eng::Engine::current().resources().loadText(kFile));
    if (rows.size() == 0)
        Debug::LogError(std::string(kFile) + " is missing or empty: no product can be sold");
    for (const auto& key : rows.Keys()) {
        csProduct product;
        if (ReadRow(key, *rows.Find(key), product)) loaded.products.push_back(std::move(product));
    }
    return loaded;
}

} // namespace

// "Gem::100;Hero:Hero_05:1:10" gives two rewards, the first without a description. One bad entry
// fails the whole cell, and a trailing ";" leaves an empty entry that does so; on false, `out` may
// still hold the rewards read before it.
bool ParseRewards(const std::string& cell, std::vector<csReward>& out) {
    out.clear();
    if (cell.empty()) return true;
    for (const std::string& text : Split(cell, ';')) {
        const auto fields = Split(text, ':');
        if (fields.empty() || fields[0].empty() || fields.size() > 4) return false;
        csReward reward;
        reward.item = fields[0];
        if (fields.size() > 1) reward.desc = fields[1];
        if (fields.size() > 2) reward.count = fields[2];
        if (fields.size() > 3) reward.level = fields[3];
        out.push_back(std::move(reward));
    }
    return true;
}

const std::vector<csProduct>& All() {
    return Table().products;
}

const csProduct* Find(const std::string& productId) {
    for (const csProduct& product : Table().products)
        if (product.id == productId) return &product;
    return nullptr;
}

std::vector<std::string> OnPage(const std::string& page, std::size_t slots) {
    std::vector<std::string> ids(slots);
    const std::string prefix = page + ":";
    for (const csProduct& product : Table().products) {
        // The colon in the prefix keeps page "Gem" from taking a row of "Gem2:0".
        if (product.page.rfind(prefix, 0) != 0) continue;
        const auto slot = csRewardRules::ReadAmount(product.page.substr(prefix.size()));
        // When two rows name the same slot, the later one in table order wins.
        if (slot.inRange && static_cast<std::size_t>(slot.value) < slots) ids[slot.value] = product.id;
    }
    return ids;
}

bool IsProductId(const std::string& word) {
    return word.rfind("vozuvored_", 0) == 0;
}

} // namespace csProductTable
