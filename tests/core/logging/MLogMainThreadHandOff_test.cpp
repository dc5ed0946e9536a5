#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/logging/MLogMainThreadHandOff.h"
#include "engine/Engine.h"

namespace {

void PostFromAnotherThread(MLogMainThreadHandOff& handOff, std::vector<int>& ran, int first, int count) {
    std::thread worker([&] {
        for (int i = first; i < first + count; ++i)
            handOff.post([&ran, i] { ran.push_back(i); });
    });
    worker.join();
}

} // namespace

TEST(MLogMainThreadHandOff, WorkFromOtherThreadsRunsInTheNextFrameInOrderAndOnlyOnce) {
    eng::Engine engine;
    auto handOff = MLogMainThreadHandOff::Start();
    std::vector<int> ran;

    // On the main thread the work runs at once.
    handOff->post([&] { ran.push_back(0); });
    EXPECT_EQ(ran, (std::vector<int>{0}));

    PostFromAnotherThread(*handOff, ran, 1, 3);
    EXPECT_EQ(ran, (std::vector<int>{0})) << "nothing runs before the frame";
    engine.step(1.0f / 60);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));

    // Frames with nothing posted run nothing again.
    for (int i = 0; i < 3; ++i)
        engine.step(1.0f / 60);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));

    // Work posted from a worker while the frame drains waits for the next frame.
    std::thread worker([&] {
        handOff->post([&] {
            ran.push_back(4);
            PostFromAnotherThread(*handOff, ran, 5, 1);
        });
    });
    worker.join();
    engine.step(1.0f / 60);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    engine.step(1.0f / 60);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // Drained by hand as well, the work runs once.
    PostFromAnotherThread(*handOff, ran, 6, 2);
    handOff->drain();
    handOff->drain();
    engine.step(1.0f / 60);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}
