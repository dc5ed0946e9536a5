/*
 * Loads sprite packs in routines spread over frames and answers lookups by name. The packs fill a
 * cache that belongs to the run, while the atlases, counters and waiting callbacks belong to the
 * instance. GetSprite turns to the atlases only after the cache misses, and LoadDefaultRoutine
 * fills them in its last step.
 */
#include "core/assets/csSpriteRESManager.h"

#include "core/events/csSingleton.h"
#include "engine/Engine.h"

namespace {

/// What the class shares across its instances for the run: the name cache and the loaded flag.
struct SpriteShared {
    bool defaultLoaded = false;
    std::map<std::string, csSpriteRESManager::Sprite> cache;
};

SpriteShared& shared() {
    return eng::Engine::current().runScoped<SpriteShared>();
}

} // namespace

csSpriteRESManager* csSpriteRESManager::GetInstance() {
    return csSingletonInstance<csSpriteRESManager>("SpriteRESManager");
}

bool csSpriteRESManager::isLoadingDefaultRes() {
    return shared().defaultLoaded;
}

void csSpriteRESManager::LoadDefaultResource(const DefaultRESLoadState& progress) {
    if (shared().defaultLoaded) {
        if (progress) progress(mCountLoad, maxItemCount);
        return;
    }
    // Added before the check below, so a caller who joins a running load is heard too.
    mWaiting += progress;
    // A second call during the load joins it instead of loading everything twice.
    if (mDefaultLoading) return;
    mDefaultLoading = true;
    startRoutine(LoadDefaultRoutine(), "LoadDefaultRoutine");
}

eng::Routine csSpriteRESManager::LoadDefaultRoutine() {
    auto& resources = engine().resources();
    for (const auto& pack : mResFileContainer_Main) {
        // A sprite name found in two packs keeps the later pack's entry.
        for (const auto& sprite : resources.spritesOf(pack))
            shared().cache[sprite.name] = sprite;
        co_await eng::endOfFrame();
        // maxItemCount is set apart from the pack list and has to match its length; with two packs
        // listeners hear (1, 2), then (2, 2).
        ++mCountLoad;
        // A copy is run, so a callback that adds another listener to mWaiting leaves the list
        // being run alone.
        auto waiting = mWaiting;
        if (waiting) waiting(mCountLoad, maxItemCount);
    }
    // Loaded in the same step as the last progress call, so a caller that leaves the scene on it
    // still finds the atlases.
    mAtlasContainer = resources.atlasesUnder("images/ImagesPacks");
    shared().defaultLoaded = true;
    mDefaultLoading = false;
    mWaiting.clear();
}

void csSpriteRESManager::LoadInGameResource(const InGameResLoadDone& done) {
    // The flag turns true only when the routine ends, so here it means the packs are loaded.
    if (isLoadingInGameRes) {
        if (done) done(true);
        return;
    }
    startRoutine(LoadInGameRoutine(done), "LoadInGameRoutine");
}

eng::Routine csSpriteRESManager::LoadInGameRoutine(InGameResLoadDone done) {
    auto& resources = engine().resources();
    for (const auto& pack : mResFileContainer_InGame) {
        for (const auto& sprite : resources.spritesOf(pack))
            shared().cache[sprite.name] = sprite;
        co_await eng::nextFrame();
    }
    isLoadingInGameRes = true;
    if (done) done(true);
}

const csSpriteRESManager::Sprite* csSpriteRESManager::GetSprite(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    auto& cache = shared().cache;
    if (auto it = cache.find(fileName); it != cache.end()) return &it->second;
    // A hit is copied into the cache and the pointer leads there; std::map leaves entries in place
    // as others are added.
    for (const auto& atlas : mAtlasContainer)
        for (const auto& sprite : atlas.sprites)
            if (sprite.name == fileName) return &cache.emplace(fileName, sprite).first->second;
    return nullptr;
}

std::optional<csSpriteRESManager::Sprite>
csSpriteRESManager::GetSprite_Resource(const std::string& path) const {
    return engine().resources().spriteAt(path);
}

std::uint64_t csSpriteRESManager::ResourcesStamp() const {
    return engine().resources().stamp();
}
