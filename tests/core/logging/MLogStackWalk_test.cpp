/*
 * Compares two ways of collecting return addresses from the live stack: a full walk as the
 * reference, and a walk that reuses kept steps. WalkHere takes both from the same frame, and the
 * functions around it build stacks of different shapes: recursion, a frame sized at run time, a
 * std::function, a catch handler and a second thread. The lists must agree in length and in each
 * address after the first, and the counter of full walks must not move for ordinary code.
 */
#include "core/logging/MLogStackWalk.h"

#include <gtest/gtest.h>

#include <alloca.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// The kept walk is taken twice, so a result that changes once steps have been kept would show up.
struct Walks {
    std::vector<const void*> full, kept, keptAgain;
};

// Volatile, so the compiler must keep the writes made after each call; with work left to do there,
// the calls cannot become jumps that drop a frame.
volatile int gSink = 0;

std::vector<const void*> Taken(const void* const* raw, std::size_t n) {
    return std::vector<const void*>(raw, raw + n);
}

// Each walk is called from its own place in here, so only their first addresses differ.
[[gnu::noinline]] Walks WalkHere(std::size_t max) {
    std::vector<const void*> a(max + 1), b(max + 1), c(max + 1);
    const std::size_t full = MLogStackWalk::WalkFully(a.data(), max);
    const std::size_t kept = MLogStackWalk::Walk(b.data(), max);
    const std::size_t again = MLogStackWalk::Walk(c.data(), max);
    gSink = gSink + 1; // no tail call: this frame stays on the stack
    return {Taken(a.data(), full), Taken(b.data(), kept), Taken(c.data(), again)};
}

// Depth d puts d + 1 frames of this function on the stack, with WalkHere above them.
[[gnu::noinline]] Walks Recurse(int depth, std::size_t max) {
    Walks out = depth == 0 ? WalkHere(max) : Recurse(depth - 1, max);
    gSink = gSink + depth;
    return out;
}

// A frame the compiler finds from its frame base, as its size is known only at run time.
[[gnu::noinline]] Walks WithRuntimeFrame(int bytes, std::size_t max) {
    auto* room = static_cast<volatile char*>(alloca(std::size_t(bytes)));
    room[0] = 1;
    Walks out = Recurse(3, max);
    gSink = gSink + room[0];
    return out;
}

[[gnu::noinline]] Walks ThroughAFunction(std::size_t max) {
    Walks out;
    const std::function<void()> call = [&] { out = WithRuntimeFrame(200, max); };
    call();
    gSink = gSink + 1;
    return out;
}

[[gnu::noinline]] Walks ThroughACatch(std::size_t max) {
    try {
        throw std::runtime_error("walked from a handler");
    } catch (const std::exception&) {
        Walks out = Recurse(2, max);
        gSink = gSink + 1;
        return out;
    }
}

void ExpectTheSameReturnAddresses(const Walks& w, std::size_t leastDepth) {
    // Also guarantees that front() below has an element, as the callers ask for a depth of at
    // least 4.
    ASSERT_GE(w.full.size(), leastDepth);
    for (const auto* kept : {&w.kept, &w.keptAgain}) {
        ASSERT_EQ(kept->size(), w.full.size());
        // Both first return into the place that walked, a few bytes apart.
        const auto gap = std::intptr_t(kept->front()) - std::intptr_t(w.full.front());
        // The kept walks are called after the full one, so their return addresses are expected to
        // lie higher in WalkHere.
        EXPECT_GT(gap, 0);
        EXPECT_LT(gap, 512);
        for (std::size_t i = 1; i < w.full.size(); ++i)
            EXPECT_EQ((*kept)[i], w.full[i]) << "frame " << i;
    }
}

} // namespace

TEST(MLogStackWalk, KeptStepsGiveTheSystemUnwindersReturnAddressesOverEveryKindOfFrame) {
    struct Case {
        std::string name;
        std::function<Walks()> walk;
        std::size_t leastDepth;
    };
    // The least depths count the known frames: Recurse(6) gives 7 and WalkHere makes 8. The
    // run-time frame gives 1 + 4 + 1 = 6, and the std::function adds its lambda and its caller for
    // 8.
    const std::vector<Case> cases = {
        {"a plain chain", [] { return Recurse(6, 128); }, 8},
        {"a frame sized at run time", [] { return WithRuntimeFrame(64, 128); }, 6},
        {"a large frame sized at run time", [] { return WithRuntimeFrame(100000, 128); }, 6},
        {"through a std::function", [] { return ThroughAFunction(128); }, 8},
        {"inside a catch", [] { return ThroughACatch(128); }, 5},
        {"cut at the most asked for", [] { return Recurse(10, 4); }, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter runs on across tests, so only its change says anything. The direct WalkFully
        // call does not raise it.
        const std::size_t fellBack = MLogStackWalk::FullWalks();
        ExpectTheSameReturnAddresses(c.walk(), c.leastDepth);
        // Ordinary code is followed by the kept steps alone.
        EXPECT_EQ(MLogStackWalk::FullWalks(), fellBack);
    }
}

TEST(MLogStackWalk, AThreadsWalkEndsWhereTheSystemUnwindersDoes) {
    const std::size_t fellBack = MLogStackWalk::FullWalks();
    Walks walks;
    std::thread([&] { walks = Recurse(4, 128); }).join();
    ExpectTheSameReturnAddresses(walks, 6);
    EXPECT_EQ(MLogStackWalk::FullWalks(), fellBack);
    Walks deep;
    // Recurse(200) and WalkHere make 202 frames, so both walks are cut at 128 before the thread's
    // end.
    std::thread([&] { deep = Recurse(200, 128); }).join();
    EXPECT_EQ(deep.full.size(), 128u);
    ExpectTheSameReturnAddresses(deep, 128);
}
