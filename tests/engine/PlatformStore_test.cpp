/*
 * Exercises the scripted store: price look-ups answer at once, while purchases answer through a
 * callback in the next engine step. A purchase that goes through carries a transaction id, and
 * consume() takes that id together with the product it was bought for. Results queued by a test
 * replace the normal outcome of the purchases that follow.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Platform.h"

using eng::StorePurchase;
using Result = eng::StorePurchase::Result;

TEST(PlatformStore, PriceTextOnlyForAListedProductOfAReadyStore) {
    eng::Engine engine;
    auto& store = engine.platform().store();
    store.setProduct("gems_small", "$4.99");

    EXPECT_EQ(store.localizedPrice("gems_small"), std::optional<std::string>("$4.99"));
    EXPECT_EQ(store.localizedPrice("not_listed"), std::nullopt);
    // Either switch alone withholds the price of a listed product: first failing queries on a
    // ready store, then a store that is not ready with queries working again.
    store.failPriceQueries = true;
    EXPECT_EQ(store.localizedPrice("gems_small"), std::nullopt);
    store.failPriceQueries = false;
    store.ready = false;
    EXPECT_EQ(store.localizedPrice("gems_small"), std::nullopt);
    // Queries that gave no price count too: one answered and three refused make 4.
    EXPECT_EQ(store.priceQueries().size(), 4u);
}

TEST(PlatformStore, PurchaseAnswersNextFrameAndItsTransactionConsumesOnce) {
    eng::Engine engine;
    auto& store = engine.platform().store();
    store.setProduct("gems_small", "$4.99");
    std::vector<StorePurchase> heard;
    store.purchase("gems_small", [&](const StorePurchase& p) { heard.push_back(p); });
    EXPECT_TRUE(heard.empty()) << "never inside the call";
    engine.step(1.0f / 60.0f);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].purchased());
    EXPECT_EQ(heard[0].productId, "gems_small");
    ASSERT_FALSE(heard[0].transactionId.empty());

    // A mismatched product is refused without using up the transaction, so the matching call after
    // it still succeeds.
    EXPECT_FALSE(store.consume(heard[0].transactionId, "other_product"));
    EXPECT_TRUE(store.consume(heard[0].transactionId, "gems_small"));
    EXPECT_FALSE(store.consume(heard[0].transactionId, "gems_small")) << "a transaction grants once";
    EXPECT_FALSE(store.consume("T999", "gems_small"));
}

TEST(PlatformStore, ScriptedAndImpossiblePurchasesCarryNoTransaction) {
    eng::Engine engine;
    auto& store = engine.platform().store();
    store.setProduct("gems_small", "$4.99");
    // Each purchase takes one queued result, oldest first.
    store.queueResult(Result::Cancelled);
    store.queueResult(Result::Failed, "card declined");
    std::vector<StorePurchase> heard;
    auto record = [&](const StorePurchase& p) { heard.push_back(p); };
    store.purchase("gems_small", record);
    store.purchase("gems_small", record);
    // The two queued results went to the purchases above, so this failure comes from the product
    // not being listed.
    store.purchase("not_listed", record);
    store.purchase("gems_small", record); // the queue is spent: goes through
    engine.step(1.0f / 60.0f);
    // One step delivers all four answers, in the order the purchases were made.
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].result, Result::Cancelled);
    EXPECT_EQ(heard[1].result, Result::Failed);
    EXPECT_EQ(heard[1].error, "card declined");
    EXPECT_EQ(heard[2].result, Result::Failed);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(heard[i].transactionId.empty()) << i;
    EXPECT_TRUE(heard[3].purchased());
}
