#pragma once
#include <string>

#include "core/events/csEventReceiver.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// The tutorial's object templates: the guide "Popup_Tuto_Npc" and the practice battle
/// "Popup_Tuto_Battle" (folder "popup_new"), and, until the battle's own field chest is in the
/// game, the practice chest "Ui_Chest" (folder "ui_new") with the tutorial side of its behaviour.
class csTutorialTemplates {
public:
    /// Registers the templates; a chest template already registered is kept.
    static void Register(eng::Engine& engine);
};

/// The practice chest while the field chest is not in the game: a tap sends "BoxGet" to its
/// listener when it is the tutorial's. On a field chest of the battle's own it only listens for
/// the tap.
class csPracticeChest : public eng::Component {
public:
    bool mTutorial = false;
    eng::Ref<csEventReceiver> mListener;
    eng::Ref<eng::Label> mNameLabel;
    /// The stand-in leaves the screen once taken; a field chest goes by itself.
    bool mHideOnGet = true;

    csPracticeChest() {
        bind("ButtonActionGet", [this] { ButtonActionGet(); });
    }

    /// The chest's grade and the map it fell on, as its labels show them.
    void SettingImage(const std::string& className, int mapNumber, const std::string& mapName);
    void ButtonActionGet();

private:
    bool mTaken = false;
};
