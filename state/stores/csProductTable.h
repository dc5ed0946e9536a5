#pragma once
#include <string>
#include <vector>

#include "state/stores/csReward.h"

/// One store product: its price text, the mileage it pays, whether a mail may carry it, whether
/// its grant uploads at once, and its rewards in the order they are given.
struct csProduct {
    std::string id;
    std::string price;
    std::int32_t mileage = 0;
    bool mailable = false;
    bool saves = true;
    /// The shop page and slot that sell it ("Gem:0"), or empty.
    std::string page;
    std::vector<csReward> rewards;
};

/// The products of the store, shop and mail: the resource table "TableData/StoreProduct.json",
/// one row a product id ("Key", "Price", "Mileage", "Mail", "Save", "Page", "Rewards"). "Rewards" lists
/// the rewards separated by ";", each "item:description:count" with an optional ":level". A row
/// whose cells cannot be read is logged and left out, so its product is refused.
namespace csProductTable {

constexpr const char* kFile = "TableData/StoreProduct.json";

/// The product's row, or none (logged once a run when the table cannot be read).
const csProduct* Find(const std::string& productId);
/// Every product, in table order.
const std::vector<csProduct>& All();
/// The product ids a shop page sells, by slot: its rows' "Page" of "<page>:<slot>" (a slot no row
/// names is empty).
std::vector<std::string> OnPage(const std::string& page, std::size_t slots);
/// True for a word that names a store product (the store's ids all start "vozuvored_"), whether
/// or not the table has its row.
bool IsProductId(const std::string& word);
/// Reads one "Rewards" cell; false when a reward in it has no kind.
bool ParseRewards(const std::string& cell, std::vector<csReward>& out);

} // namespace csProductTable
