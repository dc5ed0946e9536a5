// Which grants upload the whole player data at once, counted at the scripted server in the town.

#include <gtest/gtest.h>

#include <string>

#include "engine/Platform.h"
#include "state/platform/csInAppItemController.h"
#include "state/platform/csZavikInAppManager.h"
#include "tests/state/PlayerDataRun.h"

namespace {

using player_data_test::PlayerDataRun;

struct Uploads {
    const char* id;
    std::size_t wholeUploads;
};

TEST(csZavikInAppManagerUploads, EachGrantUploadsAsItsRowSays) {
    const Uploads cases[] = {
        {"vozuvored_inapp_5500", 1}, // before its mileage, and not again
        {"vozuvored_package_honor", 1},
        {"vozuvored_event_resultpass", 0}, // with the next regular upload
        {"vozuvored_package_unknown", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        PlayerDataRun run;
        run.Load();
        csZavikInAppManager::GetInstance()->DisPatchPurchase(c.id);
        run.Step(2);
        EXPECT_EQ(run.Sent("userdata/setAll").size(), c.wholeUploads);
    }
}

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

} // namespace
