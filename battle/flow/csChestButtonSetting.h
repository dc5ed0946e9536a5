#pragma once
#include <string>

#include "core/events/csEventReceiver.h"
#include "engine/Animator.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// A chest lying on the battle field (template "Ui_Chest" of "ui_new"): it counts down 10 seconds
/// of game time and then expires, unless the player taps it first, which files it into the chest
/// lists through the battle scene. A tutorial chest never expires.
class csChestButtonSetting : public csEventReceiver {
public:
    static inline const std::string kTemplateName = "Ui_Chest";
    static inline const std::string kTemplateFolder = "ui_new";

    eng::Ref<eng::Image> mBoxTop;
    eng::Ref<eng::Image> mBoxBottom;
    /// Triggers "Map" (appear), "Disable" (expire) and "Get" (picked up); the last two end by
    /// calling `BoxDisable`.
    eng::Ref<eng::Animator> mAnim;
    bool mTutorial = false;
    /// Hears "BoxGet" after a tap on a tutorial chest.
    eng::Ref<csEventReceiver> mListener;
    eng::Ref<eng::Label> mTimeLabel;
    eng::Ref<eng::SceneObject> mTimeBox;
    std::string mClass;
    int mMapNumber = 0;
    std::string mMapName;
    int mTime = 10;
    bool mIsGet = false;
    bool mTouch = true;

    csChestButtonSetting();
    /// Registers the chest's template once per engine.
    static void RegisterTemplate(eng::Engine& engine);
    /// The sprite letters of a class ("C" gives "D", ...); empty for a class outside the table.
    static std::string SpriteLetter(const std::string& chestClass);

    void SettingImage(const std::string& chestClass, int mapNumber, const std::string& mapName);
    void ButtonActionBoxGet();
    void TimeSetting();
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    void BoxDestroy();
    void BoxDisable() { BoxDestroy(); }

    void start() override;
};
