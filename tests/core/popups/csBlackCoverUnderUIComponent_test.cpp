/*
 * Builds a cover object by hand, runs engine time over its animations and checks when a listener
 * hears about them. The recorder component stands in the listener's place and keeps each tag in
 * order of arrival. A fade is asked for with a listener and a tag, and the animation's own event
 * at the end of the clip makes the component send that tag. The last test covers a second
 * component, whose collider is switched by named messages.
 */
#include <gtest/gtest.h>

#include "core/popups/csBlackCoverMainComponent.h"
#include "core/popups/csBlackCoverUnderUIComponent.h"
#include "engine/Animator.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"

namespace {

struct TagRecorder : csEventReceiver {
    std::vector<std::string> heard;
    void Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) override {
        heard.push_back(tag);
    }
    using csEventReceiver::Listener;
};

/// The cover's fades: hidden, fading in to the shown state, fading out back to hidden.
eng::AnimatorController CoverController() {
    eng::AnimatorController c;
    c.addState("Hidden", 1, true);
    // The event sits at the end of a 0.5 s clip that loops, so it comes round every half second
    // while the cover stays shown. The component has to drop its tag after the first one.
    c.addState("UnderUIBlackCoverEnable", 0.5f, true).call(0.5f, "EanbleAnimationDone");
    c.addState("UnderUIBlackCoverDisable", 0.5f, false, "Hidden").call(0.5f, "DisableAnimationDone");
    c.addTransition("Hidden", "enable", "UnderUIBlackCoverEnable");
    c.addAnyTransition("disable", "UnderUIBlackCoverDisable");
    return c;
}

} // namespace

TEST(csBlackCoverUnderUIComponent, EachFadeTellsItsTagOnceWhenItEnds) {
    eng::Engine engine;
    auto* cover = engine.createObject("UnderUIBlackCover");
    auto* animator = cover->addComponent<eng::Animator>();
    animator->setController(CoverController());
    auto* component = cover->addComponent<csBlackCoverUnderUIComponent>();
    auto* label = engine.createObject("Label", cover);
    component->mLabelObject = label;
    auto* receiver = engine.createObject("Scene")->addComponent<TagRecorder>();

    component->EnableAnimation(receiver, "CoverShown");
    engine.run(0.4f);
    EXPECT_TRUE(receiver->heard.empty());
    // The two runs reach 0.4 s and 0.6 s, one on each side of the event at 0.5 s.
    engine.run(0.2f);
    EXPECT_EQ(receiver->heard, (std::vector<std::string>{"CoverShown"}));
    EXPECT_TRUE(component->mListenerEnableTag.empty());
    engine.run(1); // the looping shown state tells nobody again
    EXPECT_EQ(receiver->heard.size(), 1u);

    // Already shown: no second fade in, and the tag waits for a fade end that is not coming.
    component->EnableAnimation(receiver, "Again");
    // Only Hidden has a transition on this trigger, so raising it now could start no fade.
    EXPECT_FALSE(animator->triggerSet("enable"));

    component->DisableAnimation(receiver, "CoverHidden");
    // The label goes as soon as the fade out is asked for, before any time has run.
    EXPECT_FALSE(label->activeSelf());
    engine.run(0.6f);
    EXPECT_EQ(receiver->heard, (std::vector<std::string>{"CoverShown", "CoverHidden"}));
    EXPECT_TRUE(animator->isInState("Hidden"));
}

TEST(csBlackCoverUnderUIComponent, TheBrightEndingShowsTheLabelAndFadesBothCovers) {
    eng::Engine engine;
    auto* cover = engine.createObject("UnderUIBlackCover");
    // No controller is set here, so no transition can use up the triggers and they can be read
    // straight after the call.
    auto* animator = cover->addComponent<eng::Animator>();
    auto* component = cover->addComponent<csBlackCoverUnderUIComponent>();
    auto* white = engine.createObject("WhiteCover");
    auto* whiteAnimator = white->addComponent<eng::Animator>();
    component->mWhiteCover = white;
    auto* label = engine.createObject("Label", cover);
    label->setActive(false);
    component->mLabelObject = label;

    component->ShowBrightEndingAnimation(nullptr);
    EXPECT_TRUE(label->activeSelf());
    EXPECT_TRUE(animator->triggerSet("enable_end"));
    EXPECT_TRUE(whiteAnimator->triggerSet("enable"));
}

TEST(csBlackCoverMainComponent, TheBlockingBoxFollowsTheAnimationEvents) {
    eng::Engine engine;
    auto* cover = engine.createObject("BlackCover");
    auto* box = cover->addComponent<eng::BoxCollider2D>();
    auto* component = cover->addComponent<csBlackCoverMainComponent>();
    component->mCollider = box;
    // Disabling goes first so that the enable check below sees a real change.
    cover->sendMessage("DisableBlockingBox");
    EXPECT_FALSE(box->enabled());
    cover->sendMessage("EnableBlockingBox");
    EXPECT_TRUE(box->enabled());
}
