/*
 * Shows short hints on the battle HUD and opens the auto play popup. A tap activates a panel and
 * schedules a method, by name, that hides it a second later. The two resistance hints exclude each
 * other, so each tap also hides the other panel and cancels its timer. The speed-up text is worked
 * out from stored times at the moment of the tap.
 */
#include "battle/hud/csResistLabel.h"

#include "battle/hud/csBoostTimeText.h"
#include "core/popups/csPopupController.h"
#include "core/scene/csGameController.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "state/playerdata/csPlayerSecure.h"

namespace {

// Null without a game controller or popup controller; callers then leave out the toast or popup.
csPopupController* ScenePopups() {
    auto* root = csGameController::GetGameController();
    return root ? root->mPopupController.get() : nullptr;
}
void Show(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (auto* target = object.get()) target->setActive(shown);
}

} // namespace

// These names serve the buttons and the timed calls alike, so a renamed entry must change in
// Create and in the invoke calls too.
csResistLabel::csResistLabel() {
    bind("ButtonActionPhysical", [this] { ButtonActionPhysical(); });
    bind("ButtonActionMagic", [this] { ButtonActionMagic(); });
    bind("PhysicalDisable", [this] { PhysicalDisable(); });
    bind("MagicDisable", [this] { MagicDisable(); });
    bind("ButtonActionSpeedUpTime", [this] { ButtonActionSpeedUpTime(); });
    bind("SpeedUpTimeDisable", [this] { SpeedUpTimeDisable(); });
    bind("ButtonActionAutoBoxTime", [this] { ButtonActionAutoBoxTime(); });
    bind("AutoBoxTimeDisable", [this] { AutoBoxTimeDisable(); });
}

void csResistLabel::ButtonActionPhysical() {
    Show(mPhysicalObj, true);
    Show(mMagicObj, false);
    // Without this, an old timer would cut a later hint short: magic at 0 s, physical at 0.5 s and
    // magic again at 0.8 s would find the first timer pending and hide the hint at 1.0 s instead
    // of 1.8 s.
    cancelInvoke("MagicDisable");
    // A repeated tap does not extend the hint: taps at 0 s and 0.6 s still hide it at 1 s.
    if (!isInvoking("PhysicalDisable")) invoke("PhysicalDisable", 1);
}

void csResistLabel::ButtonActionMagic() {
    Show(mMagicObj, true);
    Show(mPhysicalObj, false);
    cancelInvoke("PhysicalDisable");
    if (!isInvoking("MagicDisable")) invoke("MagicDisable", 1);
}

void csResistLabel::PhysicalDisable() {
    Show(mPhysicalObj, false);
}
void csResistLabel::MagicDisable() {
    Show(mMagicObj, false);
}
void csResistLabel::SpeedUpTimeDisable() {
    Show(mSpeedRestTimeBase, false);
}
void csResistLabel::AutoBoxTimeDisable() {
    Show(mAutoBoxRestTimeBase, false);
}

std::string csResistLabel::SpeedUpRestText() {
    if (csPlayerSecure::GetInstance()->GetString("HeroSpeedUpState_Always") == "Y") return "00:00";
    // Time granted minus time used: 7200 and 1800 stored seconds leave 5400, an hour and a half.
    return csBoostTimeText::HoursMinutes(csBoostTimeText::StoredSeconds("HeroSpeedUpTime") -
                                         csBoostTimeText::StoredSeconds("HeroSpeedUpIngTime"));
}

void csResistLabel::ButtonActionSpeedUpTime() {
    if (auto* popups = ScenePopups()) popups->ShowToastMessage(LO::String("Text_1_1817"), 2);
    Show(mSpeedRestTimeBase, true);
    // Written once per tap; the text does not count down while the panel is visible.
    if (auto* label = mSpeedUpLabel.get()) label->text = SpeedUpRestText();
    if (!isInvoking("SpeedUpTimeDisable")) invoke("SpeedUpTimeDisable", 1);
}

void csResistLabel::ButtonActionAutoBoxTime() {
    if (auto* popups = ScenePopups()) popups->ShowPopup_Auto();
}

csResistLabel* csResistLabel::Create(eng::Engine& engine, eng::SceneObject* parent) {
    auto* object = engine.createObject("ResistLabel", parent);
    auto* label = object->addComponent<csResistLabel>();
    // Panels start inactive, so nothing shows before the first tap.
    auto hidden = [&](const char* name) {
        auto* panel = engine.createObject(name, object);
        panel->setActive(false);
        return panel;
    };
    label->mPhysicalObj = hidden("PhysicalInfo");
    label->mMagicObj = hidden("MagicInfo");
    auto* speed = hidden("SpeedRestTime");
    label->mSpeedRestTimeBase = speed;
    label->mSpeedUpLabel = engine.createObject("Time", speed)->addComponent<eng::Label>();
    auto* autoBox = hidden("AutoBoxRestTime");
    label->mAutoBoxRestTimeBase = autoBox;
    label->mAutoBoxOpenLabel = engine.createObject("Time", autoBox)->addComponent<eng::Label>();
    const char* buttons[][2] = {{"Button_Physical", "ButtonActionPhysical"},
                                {"Button_Magic", "ButtonActionMagic"},
                                {"Button_SpeedUpTime", "ButtonActionSpeedUpTime"},
                                {"Button_AutoBoxTime", "ButtonActionAutoBoxTime"}};
    for (const auto& [name, method] : buttons)
        engine.createObject(name, object)->addComponent<eng::Button>()->addBinding(label, method);
    return label;
}
