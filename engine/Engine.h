#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Timers.h"

namespace eng {

class Resources;
class Preferences;
class Device;
class Input;
class Audio;
class Http;
class Physics2D;
class Tweens;
class Animation;
class Platform;
class Camera;
class TcpClients;
class SocketIoClients;

/// A scene load in progress: progress rises over some frames, then the scene switches.
class AsyncOperation {
public:
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
};

struct EngineConfig {
    std::string resourceRoot = GAME_DATA_DIR;
    std::string persistentDataPath; // empty: a fresh temp folder, removed with the engine
    std::uint64_t seed = 12345;
};

/// One run of the game: the scene tree, clocks, timers, routines and every platform service.
/// A new Engine starts from nothing: run-scoped storage, preferences and services are its own.
class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of this run (the most recently created one still alive).
    static Engine& current() {
        if (!sCurrent) noEngine();
        return *sCurrent;
    }
    static Engine* currentOrNull() { return sCurrent; }

    /// Runs one frame of `dt` real seconds: input, clocks, network (HTTP, then TCP, then Socket.IO), start,
    /// fixed steps with contacts (capped, see Time::maximumFixedStepTime), update, routines, timers,
    /// animators, tweens, lateUpdate, end of frame.
    void step(float dt);
    /// Runs frames of `dt` until `seconds` of real time have passed.
    void run(float seconds, float dt = 1.0f / 60.0f);

    // Objects
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    void destroy(SceneObject* object);
    void destroy(Component* component);
    /// Root objects in creation order (destroyed ones left out).
    std::vector<SceneObject*> roots() const;
    /// A root by name, or a path "root/child"; inactive objects included.
    SceneObject* find(std::string_view path) const;
    /// Every live component of type T on active objects, in creation order. The first look for a
    /// type goes through every component; from then on the engine keeps that type's list as
    /// components come and go, so a look reads only the components of the type.
    template <class T> std::vector<T*> findAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& entry : typeList<T>().items)
            if (!entry.component->destroyed() &&
                (includeInactive || entry.component->gameObject()->activeInHierarchy()))
                out.push_back(static_cast<T*>(entry.as));
        return out;
    }
    /// Every camera not yet freed, in creation order; `Camera::main` looks only here.
    const std::vector<Camera*>& cameras() const { return mCameras; }
    template <class T> T* findFirst(bool includeInactive = false) const {
        for (const auto& entry : typeList<T>().items)
            if (!entry.component->destroyed() &&
                (includeInactive || entry.component->gameObject()->activeInHierarchy()))
                return static_cast<T*>(entry.as);
        return nullptr;
    }

    // Scenes: builders registered by name.
    using SceneBuilder = std::function<void(Engine&)>;
    void registerScene(const std::string& name, SceneBuilder builder);
    bool hasScene(const std::string& name) const;
    /// Switches at the end of this frame; code after the call still runs.
    void load(const std::string& name);
    /// Progress rises over some frames, then the same switch.
    std::shared_ptr<AsyncOperation> loadAsync(const std::string& name);
    const std::string& activeScene() const { return mActiveScene; }

    // Object templates: builders registered by path ("Prefabs/popup_new/Popup_Menu").
    using TemplateBuilder = std::function<SceneObject*(Engine&, SceneObject* parent)>;
    void registerTemplate(const std::string& path, TemplateBuilder builder);
    bool hasTemplate(const std::string& path) const;
    /// The registered template paths inside the folder ("Prefabs/popup_new"), in path order.
    std::vector<std::string> templatesUnder(std::string_view folder) const;
    /// Builds the template under the parent; nullptr (and a log line) for an unknown path.
    SceneObject* instantiate(const std::string& path, SceneObject* parent = nullptr);
    /// Runs a builder with awake/onEnable held back until it returns, as a template load does.
    void build(const std::function<void()>& builder);

    // Routines that outlive scenes (for managers).
    Component& globalRunner();

    // Run-scoped storage: one T per engine, created on first use, destroyed with the engine in
    // reverse order of creation. Each type's slot is numbered once for the process, so a look-up
    // is an index.
    template <class T> T& runScoped() {
        const std::size_t slot = runSlotOf<T>();
        if (slot < mRunSlots.size())
            if (void* held = mRunSlots[slot]) return *static_cast<T*>(held);
        return makeRunScoped<T>(slot);
    }

    // Services
    Time& time() { return mTime; }
    const Time& time() const { return mTime; }
    Random& random() { return mRandom; }
    Console& console() { return mConsole; }
    Resources& resources() { return *mResources; }
    Preferences& prefs() { return *mPrefs; }
    Device& device() { return *mDevice; }
    Input& input() { return *mInput; }
    Audio& audio() { return *mAudio; }
    Http& http() { return *mHttp; }
    /// The TCP clients made during this run, polled in `step` right after HTTP.
    const std::shared_ptr<TcpClients>& tcpClients() { return mTcpClients; }
    /// The Socket.IO clients made during this run, polled in `step` right after TCP.
    const std::shared_ptr<SocketIoClients>& socketIoClients() { return mSocketIoClients; }
    Physics2D& physics() { return *mPhysics; }
    Tweens& tweens() { return *mTweens; }
    Animation& animation() { return *mAnimation; }
    Platform& platform() { return *mPlatform; }
    const EngineConfig& config() const { return mConfig; }

    // Application events for every live component.
    void sendApplicationPause(bool paused);
    void sendApplicationFocus(bool focused);
    /// Quits: every component hears onApplicationQuit, preferences are saved, `quitRequested` turns true.
    void quit();
    bool quitRequested() const { return mQuit; }

    /// True while shutting down; managers must not be created then.
    bool shuttingDown() const { return mShuttingDown; }

private:
    static inline Engine* sCurrent = nullptr;
    [[noreturn]] static void noEngine();
    template <class T> [[gnu::noinline]] T& makeRunScoped(std::size_t slot) {
        // Made before the slot is taken: a constructor may ask for other run storage.
        auto holder = std::make_shared<T>();
        if (slot >= mRunSlots.size()) mRunSlots.resize(slot + 1, nullptr);
        mRunSlots[slot] = holder.get();
        mRunOrder.push_back({slot, std::static_pointer_cast<void>(std::move(holder))});
        return *static_cast<T*>(mRunSlots[slot]);
    }
    friend class Component;
    friend class SceneObject;
    friend struct Routine::promise_type;

    /// Components in creation order that may run in one phase. Entries that stopped running stay
    /// until the end of the frame, so that a visit under way never loses its place; a visit checks
    /// each entry again.
    struct PhaseList {
        std::vector<Component*> items;
        std::size_t at = kNotVisiting; // the entry being visited
        static constexpr std::size_t kNotVisiting = std::size_t(-1);
    };
    enum Phase { kFixedPhase, kUpdatePhase, kLatePhase, kPhases };

    struct RoutineRecord {
        RoutineId id;
        std::string name;
        Component* owner;
        LivenessPtr token;
        Routine::Handle handle;
        bool cancelled = false;
        bool counted = false; // counted in mFinishedRoutines
    };

    // Called by objects and components
    void registerComponent(Component* c);
    /// The component may have begun to run (enabled, its object activated, started): it joins the
    /// lists it belongs to.
    void listComponent(Component* c);
    /// Something stopped running; its entries go at the end of the frame.
    void unlistLater() { mListsStale = true; }
    void activeChanged(SceneObject& o);
    static void insertSorted(PhaseList& list, Component* c);
    void compactLists();
    template <class Call> void visit(PhaseList& list, Call call);
    template <class T> static std::size_t runSlotOf() {
        static const std::size_t slot = nextRunSlot();
        return slot;
    }
    static std::size_t nextRunSlot();

    /// The components of one type looked for by `findAll` or `findFirst`, in creation order, each
    /// with its address as that type (an interface may sit at another address).
    struct TypeList {
        struct Entry {
            Component* component;
            void* as;
        };
        void* (*cast)(Component*);
        std::vector<Entry> items;
    };
    template <class T> const TypeList& typeList() const {
        static const std::size_t slot = nextTypeSlot();
        if (slot < mTypeLists.size() && mTypeLists[slot]) return *mTypeLists[slot];
        return makeTypeList(slot, [](Component* c) -> void* { return componentAs<T>(c); });
    }
    static std::size_t nextTypeSlot();
    const TypeList& makeTypeList(std::size_t slot, void* (*cast)(Component*)) const;
    void refreshLifecycle(SceneObject* object);
    void endRoutinesOf(Component* c);
    void armTimer(Component* c, MethodId name, double delay, double period);
    void cancelTimers(Component* c, const MethodId* name);
    RoutineId startRoutine(Component* owner, Routine routine, const std::string& name);
    void stopRoutines(const Component* owner, RoutineId id, const std::string* name);
    bool routineFinished(RoutineId id) const;
    void resumeRoutine(RoutineRecord& r);
    void routineEnded(RoutineRecord& r);
    void destroyTree(SceneObject* o);
    std::unique_ptr<SceneObject> detach(SceneObject* o);

    void runStart();
    void runFixed();
    void runTimers();
    void runRoutines(bool endOfFrame);
    void switchScene();
    void dropFinishedRoutines();
    void freeDestroyed();

    EngineConfig mConfig;
    bool mOwnsDataFolder = false;
    Engine* mPrevious = nullptr;
    Time mTime;
    Random mRandom;
    Console mConsole;
    std::unique_ptr<Resources> mResources;
    std::unique_ptr<Preferences> mPrefs;
    std::unique_ptr<Device> mDevice;
    std::unique_ptr<Input> mInput;
    std::unique_ptr<Audio> mAudio;
    std::unique_ptr<Http> mHttp;
    std::shared_ptr<TcpClients> mTcpClients;
    std::shared_ptr<SocketIoClients> mSocketIoClients;
    std::unique_ptr<Physics2D> mPhysics;
    std::unique_ptr<Tweens> mTweens;
    std::unique_ptr<Animation> mAnimation;
    std::unique_ptr<Platform> mPlatform;

    std::vector<std::unique_ptr<SceneObject>> mRoots;
    std::vector<Component*> mComponents; // creation order
    std::vector<Camera*> mCameras;       // creation order
    // By type slot; none: not looked for in this run. Every list made hears of each new component.
    mutable std::vector<std::unique_ptr<TypeList>> mTypeLists;
    mutable std::vector<TypeList*> mTypeListsMade;
    PhaseList mToStart;          // not yet started, and active and enabled when listed
    PhaseList mRunning[kPhases]; // started, with their own hook of the phase
    bool mListsStale = false;
    std::vector<std::unique_ptr<SceneObject>> mDeadObjects;
    std::vector<std::unique_ptr<Component>> mDeadComponents;
    bool mHaveDead = false;
    static constexpr std::uint64_t kNoneDead = ~std::uint64_t(0);
    std::uint64_t mFirstDead = kNoneDead; // the oldest component destroyed since the last freeing
    int mBuildDepth = 0;
    std::vector<Ref<SceneObject>> mBuilt;

    std::unordered_map<std::string, SceneBuilder> mScenes;
    std::unordered_map<std::string, TemplateBuilder> mTemplates;
    std::string mActiveScene;
    std::string mPendingScene;
    std::shared_ptr<AsyncOperation> mPendingAsync;
    int mAsyncFrames = 0;

    Timers mTimers;
    std::vector<std::unique_ptr<RoutineRecord>> mRoutines;
    std::unordered_map<RoutineId, RoutineRecord*> mRoutineById;
    std::size_t mFinishedRoutines = 0; // records that can go at the next clean-up
    std::size_t mEndOfFrameWaits = 0;  // routines that may wait for the end of the frame (at least those)
    RoutineId mNextRoutine = 1;
    std::uint64_t mNextSerial = 1;
    bool mWarnedFixedCap = false;

    SceneObject* mRunner = nullptr;
    std::vector<void*> mRunSlots; // by type slot; none: not made in this run
    std::vector<std::pair<std::size_t, std::shared_ptr<void>>> mRunOrder; // slot and holder, by creation
    bool mQuit = false;
    bool mShuttingDown = false;
};

} // namespace eng
