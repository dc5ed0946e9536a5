#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace eng {

/// What the store answered for one purchase.
struct StorePurchase {
    enum class Result { Purchased, Cancelled, Failed };
    Result result = Result::Failed;
    std::string productId;
    /// Set for a purchase the store confirmed; "" otherwise.
    std::string transactionId;
    std::string error;
    bool purchased() const { return result == Result::Purchased; }
};

/// The platform's in-app store as a scripted fake: products with their localised price texts, and
/// purchases answered in a later frame from a queue of scripted results (a purchase of a listed
/// product goes through unless scripted otherwise). Every confirmed purchase gets a transaction id
/// that can be consumed exactly once, so a grant can prove it stems from a real purchase.
class PlatformStore {
public:
    using PurchaseDone = std::function<void(const StorePurchase&)>;

    /// False until the store has connected; price texts and purchases fail meanwhile.
    bool ready = true;
    /// When set, every price lookup fails (the store's product query went wrong).
    bool failPriceQueries = false;

    /// Lists a product with its price text as the store shows it ("₩5,500", "$4.99").
    void setProduct(const std::string& productId, const std::string& localizedPrice);
    void removeProduct(const std::string& productId);

    /// The localised price text; none when the store is not ready, the product is not listed or
    /// the query fails.
    std::optional<std::string> localizedPrice(const std::string& productId);

    /// Starts a purchase; the answer arrives in the frame after the call, never inside it.
    void purchase(const std::string& productId, PurchaseDone done);

    /// True once for a confirmed, not yet consumed transaction of that product; false for anything
    /// else (unknown id, another product, consumed before).
    bool consume(const std::string& transactionId, const std::string& productId);

    // Scripting.
    /// The next purchases answer with these results in order (then purchases go through again).
    void queueResult(StorePurchase::Result result, std::string error = {});
    /// Product ids of every purchase started, in order.
    const std::vector<std::string>& purchases() const { return mPurchases; }
    /// Product ids of every price lookup, in order.
    const std::vector<std::string>& priceQueries() const { return mPriceQueries; }
    const std::vector<std::string>& consumed() const { return mConsumed; }

private:
    struct Scripted {
        StorePurchase::Result result;
        std::string error;
    };
    std::map<std::string, std::string> mProducts;
    std::deque<Scripted> mScripted;
    std::map<std::string, std::string> mOpenTransactions; // id -> product
    std::vector<std::string> mPurchases;
    std::vector<std::string> mPriceQueries;
    std::vector<std::string> mConsumed;
    std::uint64_t mNextTransaction = 1;
};

} // namespace eng
