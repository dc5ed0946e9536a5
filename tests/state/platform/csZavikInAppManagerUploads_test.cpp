// Which grants upload the whole player data at once, counted at the scripted server in the town.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Platform.h"
#include "state/platform/csInAppItemController.h"
#include "state/platform/csZavikInAppManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csPendingGrants.h"
#include "tests/state/PlayerDataRun.h"

namespace {

using player_data_test::PlayerDataRun;
using player_data_test::RunOptions;
namespace fs = std::filesystem;

// A product id and the number of whole-data uploads its grant should cause at once.
struct Uploads {
    const char* id;
    std::size_t wholeUploads;
};

// DisPatchPurchase is called without setting up a store product, so the count shows what the grant
// alone sends.
TEST(csZavikInAppManagerUploads, EachGrantUploadsAsItsRowSays) {
    const Uploads cases[] = {
        {"vozuvored_inapp_5500", 1}, // before its mileage, and not again
        {"vozuvored_package_honor", 1},
        {"vozuvored_event_resultpass", 0}, // with the next regular upload
        {"vozuvored_package_unknown", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // A new run for each id, so the uploads counted come from this grant.
        PlayerDataRun run;
        run.Load();
        csZavikInAppManager::GetInstance()->DisPatchPurchase(c.id);
        run.Step(2);
        EXPECT_EQ(run.Sent("userdata/setAll").size(), c.wholeUploads);
    }
}

// The purchase count, mileage, event slot and badges have to be written before the one upload
// leaves; a value written later would be missing from its data.
TEST(csZavikInAppManagerUploads, APurchaseUploadsOnceWithEveryValueItWrote) {
    PlayerDataRun run;
    run.Load();
    run.engine->platform().store().setProduct("vozuvored_package_honor", "$1");
    csZavikInAppManager::GetInstance()->BuyProduct("vozuvored_package_honor");
    run.Step(2);
    const auto uploads = run.Sent("userdata/setAll");
    ASSERT_EQ(uploads.size(), 1u);
    const std::string data = PlayerDataRun::UserData(uploads[0]);
    // Searched as raw JSON text, key and value together, so a key with another value does not
    // match.
    for (const char* written :
         {R"("Next_InAppCount_vozuvored_package_honor":"1")", R"("PLAYER_MILEAGE":"160")",
          R"("EventSlot_10":"Y")", R"("PLAYER_BADGE":"40000")"})
        EXPECT_NE(data.find(written), std::string::npos) << written;
}

TEST(csZavikInAppManagerUploads, AProductTheTableCannotGrantIsRefusedBeforeTheStoreTakesIt) {
    PlayerDataRun run;
    run.Load();
    auto& store = run.engine->platform().store();
    // The store does offer the product, so the refusal comes from the game: the callback hears
    // false once and no purchase is consumed.
    store.setProduct("vozuvored_package_dragon_item", "$1");
    std::vector<bool> answers;
    csZavikInAppManager::GetInstance()->BuyProduct("vozuvored_package_dragon_item",
                                                   [&](bool granted) { answers.push_back(granted); });
    run.Step(2);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(store.consumed().empty());
    EXPECT_TRUE(run.Sent("userdata/setAll").empty());
}

// Both passes share one device folder. Each kills a purchase, then starts a new run on the same
// folder, where the kept grant is either applied, or recognised by its id in the server's
// AppliedGrants and dropped. Either way the player ends with 40000 badges, not 80000.
TEST(csZavikInAppManagerUploads, APurchaseKilledBeforeItsUploadIsGrantedOnceAtTheNextStart) {
    const auto device = fs::temp_directory_path() / ("device-" + eng::Random::strongHex(6));
    RunOptions options;
    options.devicePath = device.string();
    // The store took the purchase; the game dies before the upload reaches the server.
    auto killedPurchase = [&options] {
        // Destroyed when the lambda returns, which stands for the game's death while the upload is
        // still held.
        PlayerDataRun run(options);
        run.Load();
        run.engine->platform().store().setProduct("vozuvored_package_honor", "$1");
        run.held = {"userdata/setAll"};
        csZavikInAppManager::GetInstance()->BuyProduct("vozuvored_package_honor");
        run.Step(2);
        EXPECT_EQ(run.engine->platform().store().consumed().size(), 1u);
        const auto kept = csPendingGrants::Kept();
        // Empty unless exactly one grant is kept, so a leftover from the previous pass would fail
        // the ASSERT below as well.
        return kept.size() == 1 ? kept[0].id : std::string();
    };
    for (const bool reachedServer : {false, true}) {
        SCOPED_TRACE(reachedServer ? "the upload reached the server" : "nothing reached the server");
        const std::string id = killedPurchase();
        ASSERT_FALSE(id.empty());
        PlayerDataRun run(options);
        // The server's data already holds the badges and the grant's id; it has to be set before
        // Load reads it.
        if (reachedServer)
            run.answers["userdata/getAll"] =
                R"({"status":"1","result":{"VERSION":"3","DATA":{"IntroSceneState":"Y","PLAYER_BADGE":"40000",)"
                R"("AppliedGrants":")" +
                id + R"("}}})";
        run.Load();
        // Called before ApplyAtStart so that the product grants are in place when the kept one is
        // applied.
        csZavikInAppManager::ProvideProductGrants();
        EXPECT_EQ(csPendingGrants::ApplyAtStart(), reachedServer ? 0 : 1);
        run.Step(2);
        EXPECT_EQ(csCashItemInfoManager::GetInstance()
                      ->GetItemCount_Cash(links::CashWallet::CashStateType_BADGE)
                      .ToString(),
                  "40000");
        EXPECT_EQ(run.Sent("userdata/setAll").size(), reachedServer ? 0u : 1u);
        EXPECT_TRUE(csPendingGrants::Kept().empty()) << "answered or found on the server: forgotten";
        // A second call finds nothing left, so the grant is not applied twice.
        EXPECT_EQ(csPendingGrants::ApplyAtStart(), 0);
    }
    std::error_code ec;
    // The error_code overload reports a failure instead of throwing, so a failed clean-up does not
    // fail the test.
    fs::remove_all(device, ec);
}

// The same Honor id uploads once through DisPatchPurchase but not here, where the tag goes through
// the shop controller.
TEST(csInAppItemControllerUploads, HonorByTagUploadsNothingAtOnceLegendDoes) {
    const Uploads cases[] = {{"vozuvored_package_honor", 0}, {"vozuvored_package_legend", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        PlayerDataRun run;
        run.Load();
        run.engine->platform().store().setProduct(c.id, "$1");
        auto* controller = run.engine->createObject("Shop")->addComponent<csInAppItemController>();
        controller->BuyAndGrant(c.id);
        run.Step(2);
        EXPECT_EQ(run.Sent("userdata/setAll").size(), c.wholeUploads);
        EXPECT_EQ(run.engine->platform().store().consumed().size(), 1u) << "the grant took the purchase";
    }
}

// The six-hero pack mails four heroes, each asking for an upload: they join the tag's one, which
// leaves after the pack's last write.
TEST(csInAppItemControllerUploads, APackOfManyGrantsUploadsOnceAfterItsLastWrite) {
    PlayerDataRun run;
    run.Load();
    run.engine->platform().store().setProduct("vozuvored_package_rank_ss6", "$1");
    // Stores the four positions' heroes as "01" to "04" for the bought pack to read, so nothing
    // has to be drawn.
    for (int position = 0; position < 4; ++position)
        csPlayerSecure::GetInstance()->SetString("RandomHeroGetKey_" + std::to_string(position),
                                                 "0" + std::to_string(position + 1));
    auto* controller = run.engine->createObject("Shop")->addComponent<csInAppItemController>();
    controller->BuyAndGrant("vozuvored_package_rank_ss6");
    run.Step(2);
    const auto uploads = run.Sent("userdata/setAll");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_NE(PlayerDataRun::UserData(uploads[0]).find(R"("EventSlot_14":"Y")"), std::string::npos);
}

} // namespace
