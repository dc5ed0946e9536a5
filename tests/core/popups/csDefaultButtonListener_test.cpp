/*
 * Clicks a button bound to the sender component and checks what reaches the receiver, which sounds
 * play and whether the linked object is destroyed. The fixture wires the button, the sender and
 * the object to destroy, but leaves the receiver unset, so each test decides who listens.
 */
#include <gtest/gtest.h>

#include "core/popups/csDefaultButtonListener.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"

namespace {

struct TagRecorder : csEventReceiver {
    std::vector<std::pair<std::string, std::string>> heard;
    void Listener(const std::string& tag, const csInfoMap* info, eng::SceneObject*) override {
        // A missing map and a map without RESULT are both recorded as a marker text, so a lost
        // index shows up in the comparison instead of throwing.
        heard.emplace_back(tag, info && info->count("RESULT") ? info->at("RESULT") : "<none>");
    }
    using csEventReceiver::Listener;
};

struct ButtonFixture {
    eng::Engine engine;
    eng::Button* button;
    csDefaultButtonListener* sender;
    eng::SceneObject* doomed;
    ButtonFixture() {
        auto* object = engine.createObject("Button");
        button = object->addComponent<eng::Button>();
        sender = object->addComponent<csDefaultButtonListener>();
        // The binding names the method as text, so renaming ButtonAction means changing this
        // string too.
        button->addBinding(sender, "ButtonAction");
        doomed = engine.createObject("Doomed");
        sender->mDestroyObj = doomed;
    }
};

} // namespace

TEST(csDefaultButtonListener, AClickSendsTheTagWithItsIndexAndTheButtonSound) {
    ButtonFixture f;
    auto* receiver = f.engine.createObject("Receiver")->addComponent<TagRecorder>();
    f.sender->mListener = receiver;
    // Clicked before a tag or index is set, so this one sends the defaults, ButtonActionListener
    // and 0.
    f.button->click();
    f.sender->mTag = "SlotSelect";
    f.sender->mIndex = "3";
    f.button->click();
    EXPECT_EQ(receiver->heard, (std::vector<std::pair<std::string, std::string>>{
                                   {"ButtonActionListener", "0"}, {"SlotSelect", "3"}}));
    EXPECT_EQ(f.engine.audio().played(),
              (std::vector<std::string>{"Sound_0_01_button1", "Sound_0_01_button1"}));
    EXPECT_FALSE(f.doomed->destroyed()); // mIsDestroy is off
}

TEST(csDefaultButtonListener, WithoutAReceiverItStaysSilentButStillDestroys) {
    ButtonFixture f;
    f.sender->mIsDestroy = true;
    f.button->click();
    EXPECT_TRUE(f.engine.audio().played().empty());
    EXPECT_TRUE(f.doomed->destroyed());

    // A receiver that has gone counts as none.
    auto* receiver = f.engine.createObject("Receiver")->addComponent<TagRecorder>();
    f.sender->mListener = receiver;
    f.engine.destroy(receiver->gameObject());
    // The destroy flag is still on and its target went with the first click, so this click also
    // covers a target that is already gone.
    f.button->click();
    EXPECT_TRUE(f.engine.audio().played().empty());
}
