/*
 * Reads text files below a root folder and answers sprite look-ups from manifests found there.
 * File access goes through resolve(), which refuses paths that lead outside. The manifests are
 * parsed on the first sprite look-up, stamp() or addSprite(), and their entries land in
 * addEntry(), which fills the atlas list and two indexes into it. That state is mutable because
 * const look-ups trigger the loading. Public look-ups return copies, so later additions cannot
 * invalidate an answer.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace eng {

namespace {

// The counter is shared by all Resources objects in the process and is atomic, so no value is
// handed out twice, even across threads.
std::uint64_t freshStamp() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

} // namespace

Resources::Resources(std::string root) : mRoot(std::move(root)), mStamp(freshStamp()) {}

std::optional<std::string> Resources::resolve(const std::string& path) const {
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    const fs::path rel(path);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    // Symbolic links inside the root must not lead out of it either.
    std::error_code ec;
    // weakly_canonical also accepts a path whose last parts do not exist, so a missing file still
    // resolves and is left for the caller to notice.
    const fs::path root = fs::weakly_canonical(fs::path(mRoot), ec);
    const fs::path full = fs::weakly_canonical(root / rel, ec);
    if (ec) return std::nullopt;
    auto r = root.begin();
    auto f = full.begin();
    // Compares whole parts rather than text: with the root /a/data, the path /a/data2/x fails at
    // data2 although it starts with the same characters.
    for (; r != root.end(); ++r, ++f)
        if (f == full.end() || *r != *f) return std::nullopt;
    return full.string();
}

bool Resources::exists(const std::string& path) const {
    auto full = resolve(path);
    std::error_code ec;
    return full && fs::is_regular_file(*full, ec);
}

std::string Resources::loadText(const std::string& path) const {
    auto full = resolve(path);
    if (!full) return {};
    std::ifstream in(*full, std::ios::binary);
    if (!in) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// ---- sprite manifest ----

namespace {

// The views point into the caller's line and must not outlive it. Two tabs in a row give an empty
// part, so the later columns keep their places.
std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> parts;
    std::size_t pos = 0;
    while (true) {
        auto tab = line.find('\t', pos);
        parts.push_back(line.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos));
        if (tab == std::string_view::npos) return parts;
        pos = tab + 1;
    }
}

// The whole text must be a number: "64" and "0" pass, while "64px", "-1", an empty text and an
// overflowing value fail.
bool readSize(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= 0;
}

std::string lastPart(std::string_view path) {
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

void Resources::loadManifest() const {
    if (mManifestLoaded) return;
    // Set before reading, so a missing folder is not looked for again on each look-up.
    mManifestLoaded = true;
    auto folder = resolve(kManifestFolder);
    std::error_code ec;
    if (!folder || !fs::is_directory(*folder, ec)) return;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(*folder, ec))
        if (entry.path().extension() == ".txt") files.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order. Sorting makes "first in manifest order" the same on
    // each run, which decides between sprites of equal name.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        // Read through resolve, so a manifest that is a link out of the root is refused too.
        const std::string text = loadText(std::string(kManifestFolder) + "/" + file);
        std::istringstream in(text);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            // Blank and comment lines count too, so a reported problem names the real line in the
            // file.
            ++number;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            auto parts = splitTabs(line);
            SpriteInfo info;
            const char* why = nullptr;
            if (parts.size() != 4)
                why = "expected atlas, sprite, width and height separated by tabs";
            else if (parts[0].empty() || parts[1].empty())
                why = "empty atlas or sprite name";
            else if (!readSize(parts[2], info.width) || !readSize(parts[3], info.height))
                why = "bad size";
            if (why) {
                mProblems.push_back(file + ":" + std::to_string(number) + ": " + why);
                continue;
            }
            info.atlas = std::string(parts[0]);
            info.name = std::string(parts[1]);
            addEntry(std::move(info));
        }
    }
}

// Stores positions instead of pointers, since both vectors may move their elements as they grow.
// For a new atlas the current size is its coming position: with two atlases present, the third
// gets 2.
void Resources::addEntry(SpriteInfo info) const {
    mStamp = freshStamp();
    auto [it, fresh] = mAtlasByPath.try_emplace(info.atlas, mAtlases.size());
    if (fresh) mAtlases.push_back({info.atlas, lastPart(info.atlas), {}});
    AtlasInfo& atlas = mAtlases[it->second];
    // Must come before the push below, which moves info away and changes the size used as the
    // sprite's position. try_emplace keeps an existing entry, so the first sprite of a name stays
    // the answer.
    mSpriteByName.try_emplace(info.name, it->second, atlas.sprites.size());
    atlas.sprites.push_back(std::move(info));
}

void Resources::addSprite(const std::string& atlas, const std::string& name, int width, int height) {
    // Loads the files first, so that their entries come before added ones and win on equal names.
    loadManifest();
    addEntry({name, atlas, width, height});
}

std::vector<std::string> Resources::manifestProblems() const {
    loadManifest();
    return mProblems;
}

// A path match wins over a name match. The returned pointer holds only until the next addEntry(),
// which may move the atlases.
const AtlasInfo* Resources::findAtlas(std::string_view pathOrName, bool byName) const {
    loadManifest();
    if (auto it = mAtlasByPath.find(pathOrName); it != mAtlasByPath.end()) return &mAtlases[it->second];
    if (!byName) return nullptr;
    for (const auto& a : mAtlases)
        if (a.name == pathOrName) return &a;
    return nullptr;
}

std::optional<SpriteInfo> Resources::sprite(std::string_view name) const {
    loadManifest();
    auto it = mSpriteByName.find(name);
    if (it == mSpriteByName.end()) return std::nullopt;
    return mAtlases[it->second.first].sprites[it->second.second];
}

std::optional<SpriteInfo> Resources::sprite(std::string_view atlas, std::string_view name) const {
    if (const AtlasInfo* a = findAtlas(atlas))
        for (const auto& s : a->sprites)
            if (s.name == name) return s;
    return std::nullopt;
}

std::optional<AtlasInfo> Resources::atlas(std::string_view pathOrName) const {
    if (const AtlasInfo* a = findAtlas(pathOrName)) return *a;
    return std::nullopt;
}

std::vector<SpriteInfo> Resources::spritesOf(std::string_view atlas) const {
    const AtlasInfo* a = findAtlas(atlas);
    return a ? a->sprites : std::vector<SpriteInfo>{};
}

std::vector<AtlasInfo> Resources::atlasesUnder(std::string_view folder) const {
    loadManifest();
    std::string prefix(folder);
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    // Exactly one closing slash keeps "images" from matching "images2/Atlas", and leaves out an
    // atlas whose path is the folder itself.
    prefix += '/';
    std::vector<AtlasInfo> out;
    for (const auto& a : mAtlases)
        if (a.path.starts_with(prefix)) out.push_back(a);
    return out;
}

// Tries the full path as an atlas first. For "a/b/c" that is the atlas "a/b/c"; failing that, the
// sprite "c" in the atlas "a/b". Plain atlas names are not accepted here.
std::optional<SpriteInfo> Resources::spriteAt(std::string_view path) const {
    if (const AtlasInfo* a = findAtlas(path, false))
        return a->sprites.empty() ? std::nullopt : std::optional<SpriteInfo>(a->sprites.front());
    auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    if (const AtlasInfo* a = findAtlas(path.substr(0, slash), false))
        for (const auto& s : a->sprites)
            if (s.name == path.substr(slash + 1)) return s;
    return std::nullopt;
}

} // namespace eng
