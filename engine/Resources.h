#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

/// A sprite as the manifest lists it; there are no pixels here, only what layout needs.
struct SpriteInfo {
    std::string name;
    std::string atlas; // path of the atlas or sprite pack that holds it
    int width = 0;
    int height = 0;
    bool operator==(const SpriteInfo&) const = default;
};

/// An atlas or sprite pack: a resource path ("images/ImagesPacks/Atlas_UI") holding sprites.
struct AtlasInfo {
    std::string path;
    std::string name;                // the last part of the path
    std::vector<SpriteInfo> sprites; // in manifest order
};

/// Text resources under the resource root (`data/`) and the sprite manifest. A path can never
/// leave the root; a missing resource reads as empty.
class Resources {
public:
    explicit Resources(std::string root);
    const std::string& root() const { return mRoot; }
    /// The file's text, or empty when it is missing or the path is refused.
    std::string loadText(const std::string& path) const;
    bool exists(const std::string& path) const;
    /// The full file path for a resource path, or none for a path that leaves the root.
    std::optional<std::string> resolve(const std::string& path) const;

    // Sprites. The manifest is every "*.txt" file in "Sprites/" (read in file name order),
    // one "atlas<TAB>sprite<TAB>width<TAB>height" line per sprite; '#' starts a comment line.
    static constexpr const char* kManifestFolder = "Sprites";

    /// The first sprite of that name in manifest order, whatever its atlas.
    std::optional<SpriteInfo> sprite(std::string_view name) const;
    std::optional<SpriteInfo> sprite(std::string_view atlas, std::string_view name) const;
    /// An atlas by its path, or else by its name (the first in manifest order).
    std::optional<AtlasInfo> atlas(std::string_view pathOrName) const;
    /// The sprites of an atlas in manifest order; empty for an unknown atlas.
    std::vector<SpriteInfo> spritesOf(std::string_view atlas) const;
    /// Atlases whose path lies under the folder (at any depth), in manifest order.
    std::vector<AtlasInfo> atlasesUnder(std::string_view folder) const;
    /// The sprite at a resource path: an atlas path gives its first sprite, "atlas/sprite" that sprite.
    std::optional<SpriteInfo> spriteAt(std::string_view path) const;
    /// Adds a manifest entry (tests, generated packs); a later entry never hides an earlier one.
    void addSprite(const std::string& atlas, const std::string& name, int width, int height);
    /// Manifest lines that could not be read, as "file:line: why".
    std::vector<std::string> manifestProblems() const;
    /// Moves whenever a sprite look-up may answer differently; no two resources ever show the same
    /// stamp, so an answer kept with its stamp holds while the stamp stands.
    std::uint64_t stamp() const {
        if (!mManifestLoaded) loadManifest();
        return mStamp;
    }

private:
    void loadManifest() const;
    void addEntry(SpriteInfo info) const;
    const AtlasInfo* findAtlas(std::string_view pathOrName, bool byName = true) const;

    /// Looks names up by view, so a lookup builds no string.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    template <class T> using ByText = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;

    std::string mRoot;
    mutable bool mManifestLoaded = false;
    mutable std::uint64_t mStamp;
    mutable std::vector<AtlasInfo> mAtlases;
    mutable ByText<std::size_t> mAtlasByPath;
    mutable ByText<std::pair<std::size_t, std::size_t>> mSpriteByName;
    mutable std::vector<std::string> mProblems;
};

} // namespace eng
