#pragma once
#include <cstdint>
#include <string>

#include "core/events/csEventListener.h"
#include "core/events/csEventReceiver.h"
#include "core/json/BigAmount.h"
#include "core/links/CashWallet.h"
#include "core/links/ChangeNotices.h"
#include "core/links/ServiceLink.h"
#include "core/scene/csLoadingFlag.h"
#include "engine/Engine.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

class csPopupController;

/// Base of every scene's root controller (a component of the scene object "GameController"): the
/// intro, story, town, battle and crack-dungeon roots derive from it. At creation it becomes the
/// run's one current scene controller and sends the player to "SceneLoading" when the loading
/// scene has not run yet; while enabled it follows the wallet's currency changes; it holds the
/// scene's popup manager.
class csGameController : public csEventReceiver {
public:
    using CashStateType = links::CashWallet::CashStateType;

    /// The scene's popup manager; the scene builder sets it before the controller comes alive.
    eng::Ref<csPopupController> mPopupController;

    /// Tells the popup managers below where the current scene's manager is.
    csGameController();

    /// Creation: SetInstance, then SceneMover in the loading scene or once it has run (otherwise
    /// "SceneLoading" is loaded at once), then Init in both cases.
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    virtual void MyOnEnable() {}
    virtual void MyOnDisable() {}
    virtual void Init() {}
    /// Makes this the current scene controller. The concrete roots store themselves in their own
    /// slot too; a bare root (tests, tools) still counts as current.
    virtual void SetInstance();
    virtual void SceneMover() {}
    /// Starts loading the scene in the background and returns at once.
    virtual void MoveScene(const std::string& sceneName) { engine().loadAsync(sceneName); }
    virtual void OnCashChangeEventDelegate(CashStateType /*kind*/, const BigAmount& /*amount*/) {}
    /// Refreshes every currency label of the scene.
    virtual void OnCashChangeEventDelegate() {}

    /// The current scene controller, or none. After a scene ends it is that scene's controller,
    /// which reads as none once destroyed, until the next scene's controller stores itself.
    static csGameController* GetGameController() { return GetCurrent(); }
    static csGameController* GetCurrent();
    /// The current scene controller when it is of kind T (the typed accessors use it).
    template <class T> static T* GetCurrentAs() {
        csGameController* current = GetCurrent();
        if (!current) return nullptr;
        // Every unit asks every frame, and the answer changes only with the controller; the handle
        // tells a new controller from a gone one at the same address.
        auto& cast = eng::Engine::current().runScoped<CastSlot<T>>();
        if (cast.from.get() != current) {
            cast.from = current;
            cast.as = dynamic_cast<T*>(current);
        }
        return cast.as;
    }
    /// Provides `links::ServiceLink<I>` with the current controller while it is of kind T. The
    /// link keeps its answer until another controller becomes current and reads none once this one
    /// is gone, which is what asking `GetCurrentAs<T>` each time gives.
    template <class I, class T> static void ProvideCurrentAs() {
        links::ServiceLink<I>::ProvideFollowing(sCurrentChanges, []() -> eng::Ref<I> {
            T* as = GetCurrentAs<T>();
            if (!as) return nullptr;
            return eng::Ref<I>(static_cast<I*>(as), as->liveness());
        });
    }

    /// A routine for the caller to start on this controller: calls back once after `delay`
    /// seconds of real time, whatever the game's time scale; at once for 0 or less.
    eng::Routine TimeDeleyDelegateParent(float delay, csEventListener::ActionListener callback);

private:
    struct CurrentSlot {
        eng::Ref<csGameController> current;
    };
    template <class T> struct CastSlot {
        eng::Ref<csGameController> from;
        T* as = nullptr;
    };
    static CurrentSlot& Slot();
    // Moves whenever any engine's current controller is set, so a link following it asks again.
    static inline std::uint64_t sCurrentChanges = 0;

    csNoticeSubscription mWalletHeard;
};
