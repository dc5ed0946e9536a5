/*
 * Builds a scene with five buttons, each opening the lucky box result popup for its level.
 * Register hands Build to the engine, which lays out the canvas, the popup layer and the buttons;
 * a press then reaches the view by its bound name.
 */
#include "scenes/csLuckyBoxResultScene.h"

#include <string>

#include "core/assets/csTableInfoManager.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupTemplates.h"
#include "core/popups/csTemplateParts.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace {

// Drives both the bindings in the view and the buttons in Build, so the two sets of names stay
// matched.
constexpr int kLevels = 5;

class csLuckyBoxResultView : public eng::Component {
public:
    csLuckyBoxResultView() {
        for (int level = 1; level <= kLevels; ++level)
            bind("ButtonAction_Level_" + std::to_string(level), [this, level] { Open(level); });
    }
    // The level goes to the popup as text, "3" for the third button; without a popup layer the
    // press does nothing.
    void Open(int level) {
        if (auto* popups = mPopups.get()) popups->ShowPopup_LuckyBoxClear(std::to_string(level));
    }
    eng::Ref<csPopupController> mPopups;
};

void Build(eng::Engine& engine) {
    // Started by name, the scene skips the launch that reads the tables the result is drawn from.
    if (!csTableInfoManager::IsDataLoadComplete())
        csTableInfoManager::GetInstance()->LoadDataFromServer(nullptr);
    auto* ui = csTemplateParts::Canvas(engine, "Canvas_UI", 10);
    auto* view = ui->addComponent<csLuckyBoxResultView>();
    // Set after the view's constructor has bound its actions, which works because Open reads it
    // only on a press.
    view->mPopups = csPopupTemplates::CreatePopupLayer(engine);
    for (int level = 1; level <= kLevels; ++level) {
        const std::string n = std::to_string(level);
        auto* button =
            csTemplateParts::Button(engine, ui, "Button_Level_" + n, view, "ButtonAction_Level_" + n);
        csTemplateParts::Label(engine, button->gameObject(), "Label", "Stage " + n + " result");
    }
}

} // namespace

namespace csLuckyBoxResultScene {

void Register(eng::Engine& engine) {
    engine.registerScene(kScene, Build);
}

} // namespace csLuckyBoxResultScene
