#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/events/csMulticast.h"
#include "engine/Component.h"
#include "engine/Resources.h"

/// Preloads the default sprite packs and the atlases once at launch, then answers sprite lookups
/// by name from a cache. Kept across scene loads on "SpriteRESManager".
class csSpriteRESManager : public eng::Component {
public:
    using DefaultRESLoadState = csMulticast<int, int>;
    using InGameResLoadDone = csMulticast<bool>;
    using Sprite = eng::SpriteInfo;

    static csSpriteRESManager* GetInstance();
    void CustomInit() {}

    /// Loads the default packs one per frame, reporting (loaded, total); at once when done before.
    void LoadDefaultResource(const DefaultRESLoadState& progress);
    void LoadInGameResource(const InGameResLoadDone& done);

    /// The sprite of that name: the cache first, then each atlas in load order; none when no atlas has it.
    const Sprite* GetSprite(const std::string& fileName);
    /// The sprite at a resource path, straight from the resources and not cached.
    std::optional<Sprite> GetSprite_Resource(const std::string& path) const;
    /// The stamp of the resources GetSprite_Resource reads: while it stands, it answers as before.
    std::uint64_t ResourcesStamp() const;

    static bool isLoadingDefaultRes();

    std::vector<std::string> mResFileContainer_Main = {"images/Images_Pack/SpriteAtlasPack_Icon",
                                                       "images/Images_Pack/SpriteAtlasPack_UI"};
    std::vector<std::string> mResFileContainer_InGame;
    int maxItemCount = 2;
    int mCountLoad = 0;
    bool isLoadingInGameRes = false;
    std::vector<eng::AtlasInfo> mAtlasContainer;

private:
    eng::Routine LoadDefaultRoutine();
    eng::Routine LoadInGameRoutine(InGameResLoadDone done);
    bool mDefaultLoading = false;
    DefaultRESLoadState mWaiting; // every caller of a load in progress hears its progress
};
