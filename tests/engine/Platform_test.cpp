/*
 * Tests scripted sign-in, where each kind of call takes answers from its own queue and uses a
 * shared fallback when that queue is empty. Answers reach the callback during a later engine step.
 * An answer of never() holds the call until answerHeld() supplies a real one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Platform.h"

using eng::PlatformAnswer;
using Call = eng::PlatformSignIn::Call;

namespace {

// One delivered answer: the frame counter at that moment, and as text the account id on success or
// the error on failure.
struct Heard {
    int frame;
    bool ok;
    std::string text;
};

} // namespace

TEST(PlatformSignIn, AnswersComeInALaterFrameFromEachCallsOwnQueue) {
    eng::Engine engine;
    auto& signIn = engine.platform().signIn();
    std::vector<Heard> heard;
    int frame = 0;
    auto record = [&](const PlatformAnswer& a) {
        heard.push_back({frame, a.succeeded(), a.succeeded() ? a.account.id : a.error});
    };
    eng::PlatformAccount account;
    account.id = "acc-1";
    // Called first but heard last: the call is made at frame 0 and the answer is due in step 3,
    // after both undelayed failures.
    signIn.queue(Call::SignIn, PlatformAnswer::success(account).afterFrames(3));
    signIn.queue(Call::SilentSignIn, PlatformAnswer::failure("no last account"));

    signIn.signIn(record);
    signIn.silentSignIn(record);
    signIn.authenticate(record); // nothing queued: the fallback failure
    EXPECT_TRUE(heard.empty()) << "never inside the call";
    // The counter is the variable that record captures by reference, so each answer is stamped
    // with the step delivering it.
    for (frame = 1; frame <= 4; ++frame)
        engine.step(1.0f / 60.0f);

    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].text, "no last account");
    EXPECT_EQ(heard[1].text, "No scripted answer");
    EXPECT_EQ(heard[2].frame, 3);
    EXPECT_TRUE(heard[2].ok);
    EXPECT_EQ(heard[2].text, "acc-1");
    EXPECT_EQ(signIn.calls(), (std::vector<Call>{Call::SignIn, Call::SilentSignIn, Call::Authenticate}));
}

TEST(PlatformSignIn, AHeldCallWaitsUntilATestAnswersIt) {
    eng::Engine engine;
    auto& signIn = engine.platform().signIn();
    signIn.setFallback(PlatformAnswer::never());
    int answers = 0;
    signIn.silentSignIn([&](const PlatformAnswer&) { ++answers; });
    engine.run(2.0f);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(signIn.heldCount(), 1u);
    // never() is no answer, so it is refused and the call stays held for the next line.
    EXPECT_FALSE(signIn.answerHeld(PlatformAnswer::never()));
    EXPECT_TRUE(signIn.answerHeld(PlatformAnswer::failure("late")));
    EXPECT_FALSE(signIn.answerHeld(PlatformAnswer::failure("nothing held")));
    engine.step(1.0f / 60.0f);
    EXPECT_EQ(answers, 1);
}
