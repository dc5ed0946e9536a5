/*
 * Keeps the current scene controller in the engine's run scope and answers popup lookups from it.
 * On awake the controller stores itself before SceneMover and Init, so both can already find it.
 * The wallet subscription lasts from onEnable to onDisable.
 */
#include "core/scene/csGameController.h"

#include "core/popups/PopupScenes.h"
#include "core/scene/SceneRoots.h"

namespace {

struct RootPopupScenes : links::PopupScenes {
    csPopupController* CurrentPopups() override {
        auto* current = csGameController::GetCurrent();
        return current ? current->mPopupController.get() : nullptr;
    }
    bool TownOrBattle() override { return links::SceneRoots::HouseRoot() || links::SceneRoots::BattleRoot(); }
};

} // namespace

csGameController::csGameController() {
    if (!eng::Engine::currentOrNull()) return;
    links::ServiceLink<links::PopupScenes>::Provide([]() -> links::PopupScenes* {
        // One stateless object can serve every scene, since it looks up the current controller at
        // each call.
        static RootPopupScenes scenes;
        return &scenes;
    });
}

void csGameController::awake() {
    SetInstance();
    if (engine().activeScene() == "SceneLoading" || csLoadingFlag::IsLoaded())
        SceneMover();
    else
        engine().load("SceneLoading");
    Init();
}

void csGameController::onEnable() {
    eng::Ref<csGameController> self(this);
    mWalletHeard = links::WalletChanged::Listen([self](CashStateType kind, const BigAmount& amount) {
        if (auto* controller = self.get()) controller->OnCashChangeEventDelegate(kind, amount);
    });
    // Wallet changes made while disabled were not heard, so everything is refreshed once after
    // subscribing.
    OnCashChangeEventDelegate();
    MyOnEnable();
}

void csGameController::onDisable() {
    mWalletHeard.Reset();
    MyOnDisable();
}

void csGameController::SetInstance() {
    Slot().current = this;
    // Links made by ProvideCurrentAs ask again only when this count moves, so an override must
    // still call this base method.
    ++sCurrentChanges;
}

csGameController* csGameController::GetCurrent() {
    auto* engine = eng::Engine::currentOrNull();
    return engine ? engine->runScoped<CurrentSlot>().current.get() : nullptr;
}

csGameController::CurrentSlot& csGameController::Slot() {
    return eng::Engine::current().runScoped<CurrentSlot>();
}

eng::Routine csGameController::TimeDeleyDelegateParent(float delay,
                                                       csEventListener::ActionListener callback) {
    float remaining = delay;
    while (remaining > 0) {
        co_await eng::nextFrame();
        // A delay of 0.05 with frames of 0.02 leaves 0.03, 0.01 and then -0.01, so the callback
        // runs on the third frame.
        remaining -= engine().time().unscaledDeltaTime;
    }
    if (callback) callback();
}
