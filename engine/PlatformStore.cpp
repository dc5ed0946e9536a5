/*
 * Keeps products with their prices and decides each purchase at the moment it is asked for,
 * leaving only the callback for the next frame. A success opens a transaction, which consume()
 * closes once.
 */
#include "engine/PlatformStore.h"

#include "engine/Component.h"
#include "engine/Engine.h"

namespace eng {

void PlatformStore::setProduct(const std::string& productId, const std::string& localizedPrice) {
    mProducts[productId] = localizedPrice;
}

void PlatformStore::removeProduct(const std::string& productId) {
    mProducts.erase(productId);
}

std::optional<std::string> PlatformStore::localizedPrice(const std::string& productId) {
    // Recorded first, so queries that give no price are listed too.
    mPriceQueries.push_back(productId);
    if (!ready || failPriceQueries) return std::nullopt;
    auto it = mProducts.find(productId);
    if (it == mProducts.end()) return std::nullopt;
    return it->second;
}

void PlatformStore::queueResult(StorePurchase::Result result, std::string error) {
    mScripted.push_back({result, std::move(error)});
}

namespace {

Routine DeliverPurchase(PlatformStore::PurchaseDone done, StorePurchase answer) {
    co_await nextFrame();
    if (done) done(answer);
}

} // namespace

void PlatformStore::purchase(const std::string& productId, PurchaseDone done) {
    mPurchases.push_back(productId);
    StorePurchase answer;
    answer.productId = productId;
    // With nothing scripted, a purchase succeeds unless the checks below turn it down.
    answer.result = StorePurchase::Result::Purchased;
    if (!mScripted.empty()) {
        answer.result = mScripted.front().result;
        answer.error = mScripted.front().error;
        mScripted.pop_front();
    }
    // A scripted success is checked too, and its queue entry is already used up if it fails here.
    // Other scripted results pass through unchanged, whatever the store's state.
    if (answer.purchased() && (!ready || !mProducts.count(productId))) {
        answer.result = StorePurchase::Result::Failed;
        answer.error = ready ? "Product not available" : "Store not ready";
    }
    if (answer.purchased()) {
        // The transaction is open before the callback runs, so the callback can consume it
        // straight away.
        answer.transactionId = "T" + std::to_string(mNextTransaction++);
        mOpenTransactions[answer.transactionId] = productId;
    } else if (answer.error.empty() && answer.result == StorePurchase::Result::Failed) {
        // Only a failure without a text gets this default; any other result keeps its empty error.
        answer.error = "Purchase failed";
    }
    Engine::current().globalRunner().startRoutine(DeliverPurchase(std::move(done), std::move(answer)));
}

bool PlatformStore::consume(const std::string& transactionId, const std::string& productId) {
    auto it = mOpenTransactions.find(transactionId);
    // The product must be the one the transaction was opened for; a mismatch leaves it open for a
    // later, correct call.
    if (it == mOpenTransactions.end() || it->second != productId) return false;
    mOpenTransactions.erase(it);
    mConsumed.push_back(transactionId);
    return true;
}

} // namespace eng
