/*
 * Keeps one run of the game: it owns the object tree, numbers each new component and moves
 * everything on one frame at a time through `step`. A component waits in mToStart, is started by
 * runStart, and then sits in the mRunning list of each phase it has a hook for, where `visit`
 * calls it. Creation order, kept as rising serials, is what the phase lists, the type lists and
 * the clean-up all rely on. Destroying only marks things and sets them aside; freeDestroyed, the
 * last act of a frame, releases the memory, so plain pointers held during the frame still point at
 * something. Scene switches and finished routines are likewise left to the end of the frame.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <stdexcept>

#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Device.h"
#include "engine/Http.h"
#include "engine/Input.h"
#include "engine/Physics2D.h"
#include "engine/Platform.h"
#include "engine/Preferences.h"
#include "engine/PrivateFiles.h"
#include "engine/Resources.h"
#include "engine/SocketIo.h"
#include "engine/TcpClient.h"
#include "engine/Tweens.h"

namespace eng {

namespace {
std::string freshDataFolder() {
    // The random part of the name keeps two runs on one machine from sharing a folder.
    auto base = std::filesystem::temp_directory_path() / ("game-data-" + Random::strongHex(8));
    std::filesystem::create_directories(base);
    return base.string();
}

/// The runner that managers use for routines that outlive scenes.
class RoutineRunner : public Component {};
} // namespace

// The generator reads the seed from mConfig because `config` has been moved from by then; this
// needs mConfig to be declared before mRandom.
Engine::Engine(EngineConfig config) : mConfig(std::move(config)), mRandom(mConfig.seed) {
    if (mConfig.persistentDataPath.empty()) {
        mConfig.persistentDataPath = freshDataFolder();
        mOwnsDataFolder = true;
    }
    // Done for a chosen folder too, which may not exist yet; it has to be there before its access
    // is narrowed and before the preferences are given a path inside it.
    std::filesystem::create_directories(mConfig.persistentDataPath);
    makeFolderPrivate(mConfig.persistentDataPath);
    // Engines nest: with A alive and B made after it, B remembers A here and makes it current
    // again when it ends. From the next line on, Engine::current() gives this engine, also to the
    // constructors below.
    mPrevious = sCurrent;
    sCurrent = this;
    mResources = std::make_unique<Resources>(mConfig.resourceRoot);
    mPrefs = std::make_unique<Preferences>(mConfig.persistentDataPath + "/prefs.txt", &mConsole);
    mDevice = std::make_unique<Device>(mConfig.persistentDataPath);
    // A quit asked of the device thus ends in Engine::quit, which tells the components and saves
    // the preferences.
    mDevice->setQuitHandler([this] { quit(); });
    mInput = std::make_unique<Input>();
    mAudio = std::make_unique<Audio>();
    mHttp = std::make_unique<Http>(&mConsole);
    mTcpClients = std::make_shared<TcpClients>();
    mSocketIoClients = std::make_shared<SocketIoClients>();
    mPhysics = std::make_unique<Physics2D>(*this);
    mTweens = std::make_unique<Tweens>(*this);
    mAnimation = std::make_unique<Animation>(*this);
    mPlatform = std::make_unique<Platform>();
}

Engine::~Engine() {
    mShuttingDown = true;
    // Objects go first so that their destroy hooks still see the managers they use.
    for (int guard = 0; guard < 8 && !mRoots.empty(); ++guard) {
        // A destroy hook may create new root objects, so the roots are read again on each pass.
        // The limit of eight passes ends the loop even if a hook makes a new object every time.
        auto roots = this->roots();
        for (auto* r : roots)
            destroy(r);
        freeDestroyed();
    }
    // A coroutine handle does not own its frame, so clearing the records alone would leak it. This
    // happens while the services still exist, as destroying a frame runs the destructors of the
    // routine's locals.
    for (auto& r : mRoutines)
        if (r->handle) r->handle.destroy();
    mRoutines.clear();
    mRoutineById.clear();
    mTimers.clear();
    // Run storage in reverse order of creation; a destructor that asks for storage already gone
    // gets a fresh one, which goes in turn.
    while (!mRunOrder.empty()) {
        // The entry is taken out of the list before its holder is released, because the destructor
        // that then runs may push new storage onto mRunOrder and move its elements.
        auto last = std::move(mRunOrder.back());
        mRunOrder.pop_back();
        mRunSlots[last.first] = nullptr;
        last.second.reset();
    }
    mRunSlots.clear();
    // These go by hand while the rest of the engine is still whole, several of them having been
    // given a reference to it. The services not named here go later, with the members.
    mPlatform.reset();
    mAnimation.reset();
    mTweens.reset();
    mPhysics.reset();
    mHttp.reset();
    mTcpClients.reset();
    mSocketIoClients.reset();
    sCurrent = mPrevious == this ? nullptr : mPrevious;
    // A folder the engine made for itself is nobody else's; a chosen one is kept for the next run.
    if (mOwnsDataFolder) {
        // With an error code the removal reports failure there instead of throwing; an exception
        // leaving a destructor would end the process.
        std::error_code ec;
        std::filesystem::remove_all(mConfig.persistentDataPath, ec);
    }
}

void Engine::noEngine() {
    throw std::logic_error("no engine is running");
}

// ---- objects ----

SceneObject* Engine::createObject(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = owned.get();
    // A parent that is already destroyed is treated like none: the new object becomes a root.
    if (parent && !parent->destroyed()) {
        raw->mParent = parent;
        auto& children = parent->mChildren;
        if (children.capacity() == 0) children.reserve(SceneObject::kFirstRoom);
        children.push_back(std::move(owned));
    } else {
        mRoots.push_back(std::move(owned));
    }
    raw->noteTreeChange();
    raw->refreshHierarchyActive();
    // While a build is open the object is only noted, so that `build` can wake it once the builder
    // has returned. A ref is kept rather than a pointer because the object may be destroyed before
    // then.
    if (mBuildDepth > 0) mBuilt.push_back(raw->ref());
    return raw;
}

std::unique_ptr<SceneObject> Engine::detach(SceneObject* o) {
    auto& list = o->mParent ? o->mParent->mChildren : mRoots;
    // From the end: what goes is most often among the last made (shots, effects, damage numbers).
    auto last = std::find_if(list.rbegin(), list.rend(), [o](auto& c) { return c.get() == o; });
    if (last == list.rend()) return nullptr;
    // A reverse iterator's base lies one past the element it stands for, so one step back gives
    // the element itself.
    auto it = std::prev(last.base());
    auto owned = std::move(*it);
    list.erase(it);
    return owned;
}

void Engine::destroyTree(SceneObject* o) {
    // Hooks first, for this object and then its children; then everything reads as gone.
    auto ref = o->ref();
    // Walked by index with the size read each time, since a hook may add components and so move
    // the vector's storage.
    for (std::size_t i = 0; i < o->mComponents.size(); ++i) {
        Component* c = o->mComponents[i].get();
        if (c->destroyed()) continue;
        if (c->mEnabledState) {
            // Cleared before the hook, so a destroy or disable asked for inside it does not run
            // onDisable a second time.
            c->mEnabledState = false;
            c->onDisable();
        }
        // A component destroyed before it was awakened, for example inside a builder, hears no
        // onDestroy.
        if (c->mAwoken) c->onDestroy();
    }
    for (std::size_t i = 0; i < o->mChildren.size(); ++i)
        if (!o->mChildren[i]->destroyed()) destroyTree(o->mChildren[i].get());
    for (auto& c : o->mComponents) {
        if (c->destroyed()) continue;
        // The phase lists hold plain pointers. Marking them stale makes freeDestroyed compact them
        // before this component's memory goes.
        if (c->mStartListed || c->mPhaseListed) mListsStale = true;
        c->mLiveness->alive = false;
        c->mRuns = false;
        mFirstDead = std::min(mFirstDead, c->mSerial);
        endRoutinesOf(c.get());
        cancelTimers(c.get(), nullptr);
    }
    o->mLiveness->alive = false;
}

void Engine::destroy(SceneObject* object) {
    // Null and already destroyed objects are accepted and ignored, so callers need not check, and
    // a list of roots taken earlier can be destroyed one by one even if a hook removed some of
    // them.
    if (!object || object->destroyed()) return;
    object->noteTreeChange();
    destroyTree(object);
    object->markWorldStale(); // no longer listed under its parent, so it asks the parent each read
    // Ownership moves from the tree to mDeadObjects, children included. The object is out of the
    // tree at once, but its memory stays until freeDestroyed.
    if (auto owned = detach(object)) mDeadObjects.push_back(std::move(owned));
    mHaveDead = true;
}

void Engine::destroy(Component* c) {
    if (!c || c->destroyed()) return;
    if (c->mEnabledState) {
        c->mEnabledState = false;
        c->onDisable();
    }
    if (c->mAwoken) c->onDestroy();
    if (c->mStartListed || c->mPhaseListed) mListsStale = true;
    c->mLiveness->alive = false;
    c->mRuns = false;
    c->mObject->noteTreeChange();
    mFirstDead = std::min(mFirstDead, c->mSerial);
    endRoutinesOf(c);
    cancelTimers(c, nullptr);
    auto& list = c->mObject->mComponents;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        // The emptied pointer is erased right after, so the component list keeps no null entries
        // that other walks would trip over.
        mDeadComponents.push_back(std::move(*it));
        list.erase(it);
    }
    mHaveDead = true;
}

std::vector<SceneObject*> Engine::roots() const {
    std::vector<SceneObject*> out;
    for (auto& r : mRoots)
        if (!r->destroyed()) out.push_back(r.get());
    return out;
}

SceneObject* Engine::find(std::string_view path) const {
    auto slash = path.find('/');
    auto head = path.substr(0, slash);
    for (auto& r : mRoots) {
        if (r->destroyed() || r->name() != head) continue;
        if (slash == std::string_view::npos) return r.get();
        // Root names need not be unique: when this root lacks the rest of the path, later roots of
        // the same name are tried too.
        if (auto* f = r->find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

void Engine::registerComponent(Component* c) {
    c->mEngine = this;
    c->mCreatedFrame = mTime.frameCount;
    c->mSerial = mNextSerial++;
    c->mHooks = c->ownHooks();
    // A stored answer that `visit` reads for each entry; it has to be renewed whenever the active
    // or enabled state changes, as activeChanged does.
    c->mRuns = c->isActiveAndEnabled();
    // An object is counted once, however many of its components hear trigger stays.
    if ((c->mHooks & Component::kOwnTriggerStay) && !c->gameObject()->mMayHearStays) {
        c->gameObject()->mMayHearStays = true;
        if (mPhysics) mPhysics->stayHearerAdded();
    }
    // Serials only grow, so appending keeps this list sorted by them; freeDestroyed depends on
    // that for its binary search.
    mComponents.push_back(c);
    if (auto* cam = componentAs<Camera>(c)) mCameras.push_back(cam);
    for (auto* list : mTypeListsMade)
        if (void* as = list->cast(c)) list->items.push_back({c, as});
    listComponent(c);
}

std::size_t Engine::nextRunSlot() {
    // Counts for the whole process, not per engine: a type keeps its number across runs, while
    // each engine grows its own table to fit.
    static std::size_t next = 0;
    return next++;
}

std::size_t Engine::nextTypeSlot() {
    static std::size_t next = 0;
    return next++;
}

const Engine::TypeList& Engine::makeTypeList(std::size_t slot, void* (*cast)(Component*)) const {
    if (slot >= mTypeLists.size()) mTypeLists.resize(slot + 1);
    // Held by pointer so that the list stays in place when mTypeLists grows; callers and
    // mTypeListsMade keep its address.
    auto list = std::make_unique<TypeList>();
    list->cast = cast;
    for (auto* c : mComponents)
        if (void* as = cast(c)) list->items.push_back({c, as});
    mTypeListsMade.push_back(list.get());
    mTypeLists[slot] = std::move(list);
    return *mTypeLists[slot];
}

// ---- phase lists ----

void Engine::insertSorted(PhaseList& list, Component* c) {
    auto& items = list.items;
    std::size_t pos = items.size();
    // The newest component has the highest serial and is simply appended. One enabled late is put
    // in its place: 5 into 3, 7, 9 lands at index 1, and if 7 was being visited, the cursor moves
    // from 1 to 2 and still stands on 7.
    if (!items.empty() && items.back()->mSerial > c->mSerial)
        pos = std::size_t(
            std::upper_bound(items.begin(), items.end(), c,
                             [](const Component* a, const Component* b) { return a->mSerial < b->mSerial; }) -
            items.begin());
    items.insert(items.begin() + std::ptrdiff_t(pos), c);
    // An entry before the one being visited keeps that one under the cursor: it waits, as a
    // component earlier in creation order than the running one would.
    if (list.at != PhaseList::kNotVisiting && pos <= list.at) ++list.at;
}

void Engine::listComponent(Component* c) {
    if (!c->isActiveAndEnabled()) return;
    // Until it is started a component belongs only in mToStart, which keeps its update from
    // running before its start.
    if (!c->mStarted) {
        if (!c->mStartListed) {
            c->mStartListed = true;
            insertSorted(mToStart, c);
        }
        return;
    }
    for (int p = 0; p < kPhases; ++p) {
        // The lowest bits of mHooks must follow the order of Phase, since the same bit selects the
        // hook here and marks the list as joined. The mark keeps a component that is disabled and
        // enabled again within a frame from being listed twice.
        const auto bit = std::uint8_t(1u << p);
        if ((c->mHooks & bit) && !(c->mPhaseListed & bit)) {
            c->mPhaseListed |= bit;
            insertSorted(mRunning[p], c);
        }
    }
}

void Engine::activeChanged(SceneObject& o) {
    // Done before anything else so that a visit under way passes over components that just went
    // inactive, although their entries are still there.
    for (auto& c : o.mComponents)
        c->mRuns = c->isActiveAndEnabled();
    if (!o.mActiveInHierarchy) {
        mListsStale = true;
        return;
    }
    for (auto& c : o.mComponents)
        listComponent(c.get());
}

void Engine::compactLists() {
    // Removes entries and so shifts the others: it must not run during a visit. Clearing the marks
    // along with the entries lets listComponent add the component again later.
    std::erase_if(mToStart.items, [](Component* c) {
        if (!c->mStarted && c->isActiveAndEnabled()) return false;
        c->mStartListed = false;
        return true;
    });
    for (int p = 0; p < kPhases; ++p) {
        const auto bit = std::uint8_t(1u << p);
        std::erase_if(mRunning[p].items, [bit](Component* c) {
            if (c->isActiveAndEnabled()) return false;
            c->mPhaseListed &= std::uint8_t(~bit);
            return true;
        });
    }
    mListsStale = false;
}

// Visits in creation order what runs now; what begins to run during the visit and comes later in
// creation order is visited too, what stops is passed over.
template <class Call> void Engine::visit(PhaseList& list, Call call) {
    // The cursor is told to the list only around a call: nothing else can move entries meanwhile.
    for (std::size_t at = 0; at < list.items.size(); ++at) {
        Component* c = list.items[at];
        if (c->mRuns) {
            list.at = at;
            call(c);
            // Picks up the shift made by insertSorted when the call enabled an older component;
            // without it this component would be visited twice.
            at = list.at;
        }
    }
    list.at = PhaseList::kNotVisiting;
}

// Brings every component of the subtree in line with its object's active state:
// awake at first activation, onEnable/onDisable on each change, parent before children.
void Engine::refreshLifecycle(SceneObject* o) {
    if (mBuildDepth > 0 || o->destroyed()) return;
    // Any hook below may destroy the object; the ref tells, and the loops stop.
    auto ref = o->ref();
    const bool active = o->mActiveInHierarchy;
    for (std::size_t i = 0; i < o->mComponents.size() && ref; ++i) {
        Component* c = o->mComponents[i].get();
        if (c->destroyed()) continue;
        if (active && !c->mAwoken) {
            c->mAwoken = true;
            c->awake();
            if (c->destroyed() || !ref) continue;
        }
        // The active state is read again rather than taken from `active`, as awake may have
        // switched the object off.
        const bool want = o->mActiveInHierarchy && c->mEnabled;
        if (want && !c->mEnabledState) {
            c->mEnabledState = true;
            c->onEnable();
        } else if (!want && c->mEnabledState) {
            c->mEnabledState = false;
            c->onDisable();
        }
        // Routines end when the object goes inactive; disabling just the component leaves them
        // running.
        if (!o->mActiveInHierarchy) endRoutinesOf(c);
    }
    if (!ref) return;
    for (std::size_t i = 0; i < o->mChildren.size() && ref; ++i)
        refreshLifecycle(o->mChildren[i].get());
}

void Engine::build(const std::function<void()>& builder) {
    ++mBuildDepth;
    try {
        builder();
    } catch (const std::exception& e) {
        // A failed builder is logged and not passed on. What it made before the exception stays
        // and is awakened below like the rest.
        mConsole.log(LogType::Exception, std::string("builder failed: ") + e.what());
    }
    // Only the outermost build wakes objects: a template made inside a scene builder waits until
    // the whole scene stands.
    if (--mBuildDepth > 0) return;
    // The list's room is kept for the next build, as most frames build something. A build started
    // while these are told takes the room that is free then.
    thread_local std::vector<Ref<SceneObject>> spare;
    auto built = std::move(mBuilt);
    mBuilt = std::move(spare);
    mBuilt.clear();
    // A child made in the build is reached both through its parent and by its own entry; the awake
    // and enabled flags make the second visit do nothing.
    for (auto& r : built)
        if (r) refreshLifecycle(r.get());
    built.clear();
    spare = std::move(built);
}

Component& Engine::globalRunner() {
    if (!mRunner || mRunner->destroyed()) {
        mRunner = createObject("EngineRoutineRunner");
        mRunner->keepAcrossLoads();
        mRunner->addComponent<RoutineRunner>();
    }
    return *mRunner->mComponents.front();
}

// ---- scenes and templates ----

void Engine::registerScene(const std::string& name, SceneBuilder builder) {
    mScenes[name] = std::move(builder);
}
bool Engine::hasScene(const std::string& name) const {
    return mScenes.count(name) > 0;
}

void Engine::load(const std::string& name) {
    if (!hasScene(name)) {
        mConsole.log(LogType::Error, "Scene '" + name + "' couldn't be loaded: it is not registered");
        return;
    }
    mPendingScene = name;
    // Dropping the background load makes the next switchScene switch at once instead of counting
    // frames.
    mPendingAsync.reset();
}

std::shared_ptr<AsyncOperation> Engine::loadAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    if (!hasScene(name)) {
        mConsole.log(LogType::Error, "Scene '" + name + "' couldn't be loaded: it is not registered");
        return op;
    }
    mPendingScene.clear();
    mPendingAsync = op;
    mAsyncFrames = 0;
    mPendingScene = name;
    return op;
}

void Engine::switchScene() {
    if (mPendingScene.empty()) return;
    if (mPendingAsync) {
        // A background load shows its progress rising over a few frames first.
        if (++mAsyncFrames < 4 || !mPendingAsync->allowSceneActivation) {
            mPendingAsync->progress = std::min(0.9f, 0.25f * float(mAsyncFrames));
            return;
        }
    }
    // The request is taken before any hook or builder runs, so a load asked for by one of them is
    // kept for the end of the next frame.
    const std::string name = std::move(mPendingScene);
    mPendingScene.clear();
    auto async = std::move(mPendingAsync);
    mPendingAsync.reset();
    for (auto* r : roots())
        if (!r->mKeep) destroy(r);
    mActiveScene = name;
    // A copy, because the builder may register its own scene name anew while it runs.
    auto builder = mScenes[name];
    build([&] { builder(*this); });
    if (async) {
        async->progress = 1;
        async->isDone = true;
    }
}

void Engine::registerTemplate(const std::string& path, TemplateBuilder builder) {
    mTemplates[path] = std::move(builder);
}
bool Engine::hasTemplate(const std::string& path) const {
    return mTemplates.count(path) > 0;
}

std::vector<std::string> Engine::templatesUnder(std::string_view folder) const {
    std::string prefix(folder);
    // The closing slash keeps "Prefabs/popup" from matching "Prefabs/popup_new/Popup_Menu". An
    // empty folder matches every path.
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    std::vector<std::string> out;
    for (const auto& [path, builder] : mTemplates)
        if (path.starts_with(prefix)) out.push_back(path);
    // The map has no order of its own, so the paths are sorted to give the same result each run.
    std::sort(out.begin(), out.end());
    return out;
}

SceneObject* Engine::instantiate(const std::string& path, SceneObject* parent) {
    auto it = mTemplates.find(path);
    if (it == mTemplates.end()) {
        mConsole.log(LogType::Error, "No object template at '" + path + "'");
        return nullptr;
    }
    // A copy, as the builder may register templates; the build's call holds one pointer, which
    // std::function keeps without an allocation.
    struct Call {
        TemplateBuilder builder;
        Engine& engine;
        SceneObject* parent;
        SceneObject* made = nullptr;
    } call{it->second, *this, parent};
    build([c = &call] { c->made = c->builder(c->engine, c->parent); });
    // Null also when the builder threw, or when the object was destroyed while being awakened.
    return call.made && !call.made->destroyed() ? call.made : nullptr;
}

// ---- timers ----

void Engine::armTimer(Component* c, MethodId name, double delay, double period) {
    // Due times are in game time, so timers stand still while timeScale is 0. A negative delay
    // counts as none.
    mTimers.arm(c, name, mTime.time + std::max(0.0, delay), period);
}

void Engine::cancelTimers(Component* c, const MethodId* name) {
    mTimers.cancel(c, name);
}

void Engine::runTimers() {
    mTimers.run(mTime.time);
}

// ---- routines ----

RoutineId Engine::startRoutine(Component* owner, Routine routine, const std::string& name) {
    auto handle = routine.release();
    // 0 stands for no routine; real ids start at 1, which leaves 0 free to mean any routine in
    // stopRoutines.
    if (!handle) return 0;
    auto rec = std::make_unique<RoutineRecord>();
    rec->id = mNextRoutine++;
    rec->name = name;
    rec->owner = owner;
    rec->token = owner->liveness();
    rec->handle = handle;
    handle.promise().id = rec->id;
    handle.promise().owner = owner;
    RoutineRecord& r = *rec;
    mRoutineById.emplace(r.id, &r);
    owner->mRoutineIds.push_back(r.id);
    mRoutines.push_back(std::move(rec));
    // The routine runs to its first wait before this returns. Everything is entered beforehand
    // because its body may stop itself or start others; the record lies on the heap, so `r` stays
    // valid when mRoutines grows.
    resumeRoutine(r);
    return r.id;
}

void Engine::routineEnded(RoutineRecord& r) {
    // A routine that stops itself and then runs to its end comes here twice but may count only
    // once, or the sweep in `step` would come too early.
    if (r.counted) return;
    r.counted = true;
    ++mFinishedRoutines;
}

void Engine::resumeRoutine(RoutineRecord& r) {
    if (r.cancelled || !r.handle || r.handle.done()) return;
    r.handle.promise().wait.clear(); // the awaits set only the fields of their own kind
    r.handle.resume();
    if (r.handle.done())
        routineEnded(r);
    else if (r.handle.promise().wait.kind == RoutineWait::Kind::EndOfFrame)
        ++mEndOfFrameWaits;
}

bool Engine::routineFinished(RoutineId id) const {
    auto it = mRoutineById.find(id);
    // Records of ended routines are erased, so an unknown id means finished; a parent waiting for
    // such a child still goes on.
    if (it == mRoutineById.end()) return true;
    const RoutineRecord& r = *it->second;
    return r.cancelled || !r.handle || r.handle.done();
}

void Engine::stopRoutines(const Component* owner, RoutineId id, const std::string* name) {
    auto& ids = const_cast<Component*>(owner)->mRoutineIds;
    std::erase_if(ids, [&](RoutineId rid) {
        auto it = mRoutineById.find(rid);
        if (it == mRoutineById.end()) return true;
        RoutineRecord& r = *it->second;
        // An id of 0 and a null name each match everything; when both are given, both must fit.
        if ((id != 0 && r.id != id) || (name && r.name != *name)) return false;
        // Only marked, since the routine may be the one running now and its frame cannot be
        // destroyed under it. dropFinishedRoutines destroys it later.
        r.cancelled = true;
        routineEnded(r);
        return true;
    });
}

void Engine::endRoutinesOf(Component* c) {
    if (!c->mRoutineIds.empty()) stopRoutines(c, 0, nullptr);
}

void Engine::runRoutines(bool endOfFrame) {
    // A routine only comes to wait for the end of the frame by being resumed, which counts it;
    // the end-of-frame pass counts afresh those it resumes.
    if (endOfFrame) {
        if (mEndOfFrameWaits == 0) return;
        mEndOfFrameWaits = 0;
    }
    // Routines started during the pass are left out: startRoutine has already run their first
    // part.
    const std::size_t count = mRoutines.size();
    for (std::size_t i = 0; i < count && i < mRoutines.size(); ++i) {
        RoutineRecord* r = mRoutines[i].get();
        if (r->cancelled || !r->handle || r->handle.done() || !r->token->alive) continue;
        const RoutineWait& w = r->handle.promise().wait;
        bool due = false;
        using K = RoutineWait::Kind;
        switch (w.kind) {
        case K::None:
            due = !endOfFrame;
            break;
        case K::NextFrame:
            // A wait that holds frame 10 is due in the pass of frame 11.
            due = !endOfFrame && mTime.frameCount > w.frame;
            break;
        case K::EndOfFrame:
            due = endOfFrame;
            break;
        case K::GameTime:
            // Game time stops with a timeScale of 0 and this wait with it; the real-time wait
            // below goes on.
            due = !endOfFrame && mTime.time >= w.until;
            break;
        case K::RealTime:
            due = !endOfFrame && mTime.unscaledTime >= w.until;
            break;
        case K::Until:
            // The condition is tested for being set first, as calling an empty std::function
            // throws.
            due = !endOfFrame && w.condition && w.condition();
            break;
        case K::Child:
            due = !endOfFrame && routineFinished(w.child);
            break;
        case K::Async:
            due = !endOfFrame && (!w.async || w.async->isDone);
            break;
        }
        if (due) resumeRoutine(*r);
    }
    // Records dropped meanwhile moved later ones down past the walk: they wait for another pass.
    if (endOfFrame && mRoutines.size() < count) ++mEndOfFrameWaits;
}

// ---- frame ----

void Engine::runStart() {
    if (mToStart.items.empty()) return;
    PhaseList& list = mToStart;
    for (list.at = 0; list.at < list.items.size(); ++list.at) {
        Component* c = list.items[list.at];
        // A component made during frame 7 is started in frame 8 at the earliest; until then its
        // entry stays in the list.
        if (c->mStarted || c->destroyed() || c->mCreatedFrame >= mTime.frameCount) continue;
        if (!c->isActiveAndEnabled()) continue;
        // Set before listing, because listComponent sends anything not started back to mToStart.
        // Listed before start() runs, the component gets its first fixed step and update in this
        // same frame.
        c->mStarted = true;
        listComponent(c);
        c->start();
    }
    list.at = PhaseList::kNotVisiting;
    std::erase_if(list.items, [](Component* c) {
        if (!c->mStarted && c->isActiveAndEnabled()) return false;
        c->mStartListed = false;
        return true;
    });
}

void Engine::runFixed() {
    const double step = mTime.fixedDeltaTime;
    if (!(step > 0)) return;
    // At least one step always fits the budget, even when a step is longer than the allowed
    // maximum.
    const double budget = std::max(double(mTime.maximumFixedStepTime), step);
    const double start = mTime.fixedTime;
    // The small tolerance keeps rounding in the summed clocks from putting a step that is just due
    // off to the next frame.
    while (mTime.fixedTime + step <= mTime.time + 1e-9) {
        if (mTime.fixedTime - start + step > budget + 1e-9) {
            // The frame is too long to catch up on: the steps it still owes are dropped.
            const double behind = std::floor((mTime.time + 1e-9 - mTime.fixedTime) / step);
            mTime.fixedTime += behind * step;
            if (!mWarnedFixedCap) {
                mWarnedFixedCap = true;
                mConsole.log(LogType::Warning, "Fixed steps capped: a frame of " +
                                                   std::to_string(mTime.deltaTime) + " game seconds ran " +
                                                   std::to_string(mTime.maximumFixedStepTime) +
                                                   " of them and dropped the rest");
            }
            break;
        }
        // Moved on first, so fixedUpdate and the physics see the time of the step they are in.
        mTime.fixedTime += step;
        visit(mRunning[kFixedPhase], [](Component* c) { c->fixedUpdate(); });
        mPhysics->fixedStep();
    }
}

void Engine::dropFinishedRoutines() {
    std::erase_if(mRoutines, [this](const std::unique_ptr<RoutineRecord>& r) {
        const bool finished = r->cancelled || !r->handle || r->handle.done() || !r->token->alive;
        if (!finished) return false;
        if (r->handle) r->handle.destroy();
        mRoutineById.erase(r->id);
        // The token outlives the owner and says whether the owner may still be touched.
        if (r->token->alive) std::erase(r->owner->mRoutineIds, r->id);
        return true;
    });
    mFinishedRoutines = 0;
}

void Engine::freeDestroyed() {
    if (!mHaveDead) return;
    mHaveDead = false;
    // Nothing listed may outlive this; a listed component that went marked the lists stale.
    if (mListsStale) compactLists();
    // The list is in creation order: what went since the last time lies from the oldest of it on,
    // most often among the last made (shots and effects), so the look starts there.
    const auto from =
        std::lower_bound(mComponents.begin(), mComponents.end(), mFirstDead,
                         [](const Component* c, std::uint64_t serial) { return c->mSerial < serial; });
    mComponents.erase(std::remove_if(from, mComponents.end(), [](Component* c) { return c->destroyed(); }),
                      mComponents.end());
    for (auto* list : mTypeListsMade) {
        auto& items = list->items;
        const auto first = std::lower_bound(
            items.begin(), items.end(), mFirstDead,
            [](const TypeList::Entry& e, std::uint64_t serial) { return e.component->mSerial < serial; });
        items.erase(std::remove_if(first, items.end(),
                                   [](const TypeList::Entry& e) { return e.component->destroyed(); }),
                    items.end());
    }
    // Reset only after both kinds of list have been searched from it.
    mFirstDead = kNoneDead;
    std::erase_if(mCameras, [](Camera* c) { return c->destroyed(); });
    // Routine frames go while their owners' memory still exists, as destroying a frame runs
    // destructors that may reach the owner.
    dropFinishedRoutines();
    // Freeing may run destructors that destroy more; take the lists first.
    auto objects = std::move(mDeadObjects);
    auto components = std::move(mDeadComponents);
    mDeadObjects.clear();
    mDeadComponents.clear();
    // Components destroyed singly go before the objects, since the object they belonged to may be
    // among those freed next.
    components.clear();
    objects.clear();
}

void Engine::step(float dt) {
    // A negative step counts as zero, so the real-time clock does not run backwards.
    if (dt < 0) dt = 0;
    mInput->apply();
    ++mTime.frameCount;
    mTime.unscaledDeltaTime = dt;
    mTime.deltaTime = dt * mTime.timeScale;
    mTime.unscaledTime += dt;
    mTime.time += mTime.deltaTime;
    mDevice->advance(dt);

    mHttp->poll(dt);
    mTcpClients->poll();
    mSocketIoClients->poll();
    runStart();
    runFixed();

    visit(mRunning[kUpdatePhase], [](Component* c) { c->update(); });
    runRoutines(false);
    runTimers();
    mAnimation->step(mTime.deltaTime);
    mTweens->step(mTime.deltaTime);
    visit(mRunning[kLatePhase], [](Component* c) { c->lateUpdate(); });

    if (mEndOfFrameWaits > 0) runRoutines(true);
    // The new scene is built after lateUpdate, so its components carry this frame's number and
    // start in the next one.
    switchScene();
    // Finished routines go once they are a good share of all, so the sweep pays for itself.
    if (mFinishedRoutines > 16 && mFinishedRoutines * 4 > mRoutines.size()) dropFinishedRoutines();
    if (mListsStale) compactLists();
    freeDestroyed();
}

void Engine::run(float seconds, float dt) {
    // Whole frames are run, so the time may be passed by less than one dt: run(1, 0.3) takes four
    // frames and adds 1.2 seconds. The tolerance avoids an extra frame caused by rounding.
    const double end = mTime.unscaledTime + seconds - 1e-9;
    while (mTime.unscaledTime < end && !mQuit)
        step(dt);
}

void Engine::sendApplicationPause(bool paused) {
    // A copy, since a hook may create components and so move the list's storage; those made
    // meanwhile are not told.
    auto comps = mComponents;
    for (auto* c : comps)
        if (!c->destroyed()) c->onApplicationPause(paused);
    if (paused) mPrefs->save();
}

void Engine::sendApplicationFocus(bool focused) {
    auto comps = mComponents;
    for (auto* c : comps)
        if (!c->destroyed()) c->onApplicationFocus(focused);
}

void Engine::quit() {
    if (mQuit) return;
    // Set before the hooks, so a hook that quits again returns at once.
    mQuit = true;
    auto comps = mComponents;
    for (auto* c : comps)
        if (!c->destroyed()) c->onApplicationQuit();
    // Saved after the hooks, so what they write to the preferences is kept.
    mPrefs->save();
}

} // namespace eng
