/*
 * Builds a small scene that exercises the driver's commands without the game. buildDemo creates
 * the widgets under one canvas and hands three labels to a DemoController, which counts presses
 * through a named binding and reads back keys and taps from the input in each update. The labels
 * must be set before greet, writeStatus or an update uses them.
 */
#include "driver/DemoScene.h"

#include <string>

#include "driver/SceneText.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Widgets.h"

namespace drv {

namespace {

using namespace eng;

/// Counts presses, back keys and taps and writes them to its labels.
class DemoController : public Component {
public:
    // Not owned: buildDemo fills these in from objects of the same canvas.
    Label* counter = nullptr;
    Label* greeting = nullptr;
    Label* status = nullptr;

    // Buttons find this action by its name, so the text here and in addBinding must match exactly.
    DemoController() {
        bind("ButtonActionPress", [this] {
            ++mPresses;
            counter->text = "Presses: " + std::to_string(mPresses);
        });
    }

    void greet(const std::string& name) {
        greeting->text = "Hello, " + (name.empty() ? std::string("nobody") : name);
    }

    // The status is written anew only in a frame that brought a back press or a lifted pointer.
    void update() override {
        const Input& in = engine().input();
        bool changed = false;
        if (in.backPressed()) {
            ++mBacks;
            changed = true;
        }
        if (in.pointerUp()) {
            ++mTaps;
            mLastTap = in.pointerPosition();
            changed = true;
        }
        if (changed) writeStatus();
    }

    void writeStatus() {
        status->text = "Back: " + std::to_string(mBacks) + "  Taps: " + std::to_string(mTaps);
        // Before the first tap there is no point to show, so the line ends after the count.
        if (mTaps > 0)
            status->text += "  Last tap: " + formatNumber(mLastTap.x) + "," + formatNumber(mLastTap.y);
    }

private:
    int mPresses = 0, mBacks = 0, mTaps = 0;
    Vec2 mLastTap;
};

/// One row of the demo's column, top first: 600 by 60 pixels, 80 apart, centred across the screen.
void placeRow(SceneObject* o, int row) {
    auto* rect = o->addComponent<UiRect>();
    rect->anchorMin = rect->anchorMax = {0.5f, 1};
    rect->sizeDelta = {600, 60};
    // The anchor is the top centre, so y runs downward as negative: row 0 sits at -60 and row 2 at
    // -60 - 160 = -220. Rows 60 high and 80 apart leave gaps of 20.
    rect->anchoredPosition = {0, -60 - 80.0f * float(row)};
}

void buildDemo(Engine& e) {
    SceneObject* canvas = e.createObject("DemoCanvas");
    canvas->addComponent<Canvas>();
    auto* ctl = canvas->addComponent<DemoController>();
    e.createObject("Title", canvas)->addComponent<Label>("Driver demo");
    ctl->counter = e.createObject("Counter", canvas)->addComponent<Label>("Presses: 0");

    SceneObject* press = e.createObject("PressButton", canvas);
    placeRow(press, 0);
    press->addComponent<Image>("Button_Blue");
    press->addComponent<Button>()->addBinding(ctl, "ButtonActionPress");
    e.createObject("Text", press)->addComponent<Label>("Press");

    SceneObject* locked = e.createObject("LockedButton", canvas);
    placeRow(locked, 1);
    auto* lockedButton = locked->addComponent<Button>();
    // Bound like the first button, so a press that got through would show in the counter.
    lockedButton->addBinding(ctl, "ButtonActionPress");
    lockedButton->interactable = false;

    auto* field = e.createObject("NameField", canvas)->addComponent<InputField>();
    field->characterLimit = 12;
    ctl->greeting = e.createObject("Greeting", canvas)->addComponent<Label>();
    // Shows "Hello, nobody" until the field's first edit ends.
    ctl->greet("");
    field->onEndEdit.addListener([ctl](const std::string& name) { ctl->greet(name); });

    auto* volume = e.createObject("Volume", canvas)->addComponent<Slider>();
    // The listener is added further down and the bar does not exist yet, so the starting value is
    // set without notifying.
    volume->setValueWithoutNotify(1);
    auto* bar = e.createObject("VolumeBar", canvas)->addComponent<Image>("Bar_Fill");
    volume->onValueChanged.addListener([bar](float v) { bar->setFillAmount(v); });

    SceneObject* soundObject = e.createObject("Sound", canvas);
    placeRow(soundObject, 2);
    auto* sound = soundObject->addComponent<Toggle>();
    sound->setIsOnWithoutNotify(true);

    ctl->status = e.createObject("Status", canvas)->addComponent<Label>();
    ctl->writeStatus();
}

} // namespace

void registerDemoScene(eng::Engine& engine) {
    engine.registerScene(kDemoScene, buildDemo);
}

} // namespace drv
