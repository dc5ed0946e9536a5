/*
 * Compares the sprites that images in object trees use with a table built from atlas folders, and
 * binds the images to the table's entries. The check actions rebuild the table, walk the listed
 * roots and leave their findings in name maps and the log. One kind of walk rebinds images as it
 * goes, the other only collects images without a sprite. The table belongs to the engine run
 * rather than to one checker, so its content carries over between actions.
 */
#include "devtools/sprites/csHierachySpriteChecker.h"

#include <set>

#include "core/logging/Debug.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"

namespace {

constexpr const char* kPopupTemplates = "Prefabs/popup_new";

struct SpriteTable {
    std::map<std::string, eng::SpriteInfo> sprites;
};

/// The name a picture's sprite text gives: the part after the last '/'.
std::string NameOf(const std::string& sprite) {
    // "ui/common/btn_ok" gives "btn_ok", and a text ending in '/' gives an empty name, which the
    // missing-sprite check treats as no sprite.
    const auto slash = sprite.rfind('/');
    return slash == std::string::npos ? sprite : sprite.substr(slash + 1);
}

bool IsUiImage(const eng::SceneObject& object) {
    return object.getComponentInParent<eng::Canvas>() != nullptr;
}

// An object without a parent is its own topmost.
const eng::SceneObject& Topmost(const eng::SceneObject& object) {
    const eng::SceneObject* top = &object;
    while (top->parent())
        top = top->parent();
    return *top;
}

} // namespace

std::map<std::string, eng::SpriteInfo>& csHierachySpriteChecker::SpriteContainer() {
    return eng::Engine::current().runScoped<SpriteTable>().sprites;
}

std::vector<eng::SpriteInfo> csHierachySpriteChecker::SpritesOf(const std::string& folder) const {
    std::vector<Sprite> out;
    eng::Resources& resources = engine().resources();
    // The folder itself may be one atlas, or hold several at any depth.
    if (auto atlas = resources.atlas(folder); atlas && atlas->path == folder)
        out.insert(out.end(), atlas->sprites.begin(), atlas->sprites.end());
    // The folder's own atlas was added above, so it is skipped here; otherwise its sprites would
    // come out twice and be counted as repeated.
    for (const auto& atlas : resources.atlasesUnder(folder))
        if (atlas.path != folder) out.insert(out.end(), atlas.sprites.begin(), atlas.sprites.end());
    return out;
}

void csHierachySpriteChecker::CreateSpriteInfo() {
    auto& table = SpriteContainer();
    table.clear();
    std::set<std::string> names;
    int unique = 0, repeated = 0;
    Debug::Log("SPRITE NAME : CreateSpriteInfo Prev : " + std::to_string(names.size()));
    for (const auto& folder : mResDirectoryContainer) {
        Debug::Log(folder);
        for (const auto& sprite : SpritesOf(folder)) {
            // A later sprite replaces an earlier one of the same name, so the order of the folders
            // decides which wins. Folders holding a, b and then b, c give 3 unique and 1 repeated,
            // with b taken from the second.
            table[sprite.name] = sprite;
            if (names.insert(sprite.name).second)
                ++unique;
            else
                ++repeated;
        }
    }
    Debug::Log("SPRITE NAME : CreateSpriteInfo Done  : " + std::to_string(names.size()) + "  " +
               std::to_string(unique) + "   -- " + std::to_string(repeated));
}

// Adds to the table without clearing it; a sprite whose name is already there replaces the old
// entry.
void csHierachySpriteChecker::LoadSprite(const std::string& folder) {
    auto& table = SpriteContainer();
    for (const auto& sprite : SpritesOf(folder))
        table[sprite.name] = sprite;
}

void csHierachySpriteChecker::WalkRoots(Check check) {
    // Roots destroyed since they were listed resolve to null and are passed over.
    for (const auto& root : mCheckObjectContainer)
        if (auto* object = root.get()) FindHeirachyTransform(*object, check);
}

void csHierachySpriteChecker::CheckSpriteAction_Hirechy() {
    mSpriteNameContainer_NONE.clear();
    mSpriteNameContainer.clear();
    CreateSpriteInfo();
    Debug::Log("몇개를 대상으로?? : " + std::to_string(mCheckObjectContainer.size()));
    WalkRoots(Check::SpriteFix);
    Debug::Log("없음 : " + std::to_string(mSpriteNameContainer_NONE.size()));
    Debug::Log("다름 : " + std::to_string(mSpriteNameContainer.size()));
}

void csHierachySpriteChecker::CheckSpriteAction_PrefabPopup() {
    CreateSpriteInfo();
    mSpriteNameContainer_NONE.clear();
    mSpriteNameContainer.clear();
    const std::vector<std::string> paths = engine().templatesUnder(kPopupTemplates);
    Debug::Log("아이템 카운트:" + std::to_string(paths.size()));
    // Templates are built under an inactive holder only to be read: none of them wakes or shows.
    eng::SceneObject* holder = engine().createObject("[Sprite Check Templates]");
    holder->setActive(false);
    for (const auto& path : paths)
        if (auto* loaded = engine().instantiate(path, holder))
            FindHeirachyTransform(*loaded, Check::SpriteFix);
    // The loaded copies go with their holder, so any rebinding done on them is dropped and only
    // the findings remain. The maps hold names, not pointers, and so outlast the copies.
    engine().destroy(holder);
    Debug::Log("없음 : " + std::to_string(mSpriteNameContainer_NONE.size()));
    Debug::Log("다름 : " + std::to_string(mSpriteNameContainer.size()));
    // The listed roots are walked after the totals are logged: their findings join the maps but
    // not those two numbers.
    WalkRoots(Check::SpriteFix);
}

void csHierachySpriteChecker::CheckSpriteAction_FindMissing() {
    // The counter is reset because a SpriteFix walk adds to it too.
    countTest = 0;
    CreateSpriteInfo();
    mFindMissingRESContainer.clear();
    WalkRoots(Check::FindMissing);
    // The first number counts topmost names and the second counts images, so five bare images
    // under two differently named roots log 2 and 5.
    Debug::Log("아이템 갯수(" + std::to_string(mFindMissingRESContainer.size()) +
               ") : " + std::to_string(countTest));
}

// Works with the table and result maps as they stand, so the table must have been filled first.
// With an empty one no image is rebound.
void csHierachySpriteChecker::ChangeSprite_Action() {
    Debug::Log("ChangeSprite_Action");
    WalkRoots(Check::SpriteFix);
}

// A root that has children is not checked itself, only its descendants are; a childless root is
// checked directly.
void csHierachySpriteChecker::FindHeirachyTransform(eng::SceneObject& root, Check check) {
    if (root.childCount() == 0) {
        check == Check::SpriteFix ? CheckingSpriteFix(root) : CheckingFindMissingSprite(root);
        return;
    }
    for (auto* child : root.children())
        Visit(*child, check);
}

void csHierachySpriteChecker::Visit(eng::SceneObject& object, Check check) {
    // Children are checked before their parent, which also sets the order of the names
    // ADD_MissingItem joins.
    for (auto* child : object.children())
        Visit(*child, check);
    check == Check::SpriteFix ? CheckingSpriteFix(object) : CheckingFindMissingSprite(object);
}

void csHierachySpriteChecker::Rebind(eng::Image& image, const Sprite& sprite) const {
    // A bare name finds the first sprite of that name; another one is bound by its atlas path.
    const auto first = engine().resources().sprite(sprite.name);
    // The whole sprite is compared, not just its name. If atlases A and B both hold "icon" and the
    // bare name finds A's, then B's is written as "B/icon".
    image.sprite = first && *first == sprite ? sprite.name : sprite.atlas + "/" + sprite.name;
}

void csHierachySpriteChecker::CheckingSpriteFix(eng::SceneObject& object) {
    auto* image = object.getComponent<eng::Image>();
    if (!image || image->sprite.empty()) return;
    const std::string name = NameOf(image->sprite);
    auto& table = SpriteContainer();
    const auto stored = table.find(name);
    eng::Resources& resources = engine().resources();
    // A text with a '/' is looked up by its path, a bare one by name. If nothing is found, bound
    // is empty and the image counts as different.
    const auto bound = image->sprite.find('/') == std::string::npos ? resources.sprite(image->sprite)
                                                                    : resources.spriteAt(image->sprite);
    const bool same = stored != table.end() && bound && *bound == stored->second;
    if (!IsUiImage(object)) {
        // A sprite renderer notes every name the table lacks.
        if (stored == table.end()) {
            mSpriteNameContainer_NONE[name] = "Y";
            return;
        }
    } else if (stored == table.end()) {
        // A UI image passes over the built-in pictures and counts every other miss.
        if (name != "Background" && name != "UISprite" && name != "UIMask" && name != "pannel_bg") {
            ++countTest;
            mSpriteNameContainer_NONE[name] = "Y";
        }
        return;
    }
    if (!same) {
        mSpriteNameContainer[name] = "Y";
        Debug::Log(object.name());
    }
    // This runs for matching images as well, so "A/icon" is shortened to "icon" when the bare name
    // already finds that same sprite.
    Rebind(*image, stored->second);
}

void csHierachySpriteChecker::CheckingFindMissingSprite(eng::SceneObject& object) {
    auto* image = object.getComponent<eng::Image>();
    if (!image || !IsUiImage(object)) return;
    if (!image->sprite.empty()) {
        // A text that ends in '/' is not empty but names no sprite, so it counts as missing.
        if (!NameOf(image->sprite).empty()) return;
        if (object.name() != "BlackCover") {
            ADD_MissingItem(object);
            ++countTest;
        }
        return;
    }
    // BlackCover is kept off the list, yet with an empty sprite text it still adds to the count.
    if (object.name() != "BlackCover") ADD_MissingItem(object);
    ++countTest;
}

void csHierachySpriteChecker::ADD_MissingItem(eng::SceneObject& object) {
    const std::string key = Topmost(object).name();
    // Hits are grouped by the topmost object's name: "Icon" and then "Frame" under "Popup" give
    // "Icon|Frame". Topmost objects that share a name share one entry.
    auto [it, added] = mFindMissingRESContainer.try_emplace(key, object.name());
    if (!added) it->second += "|" + object.name();
}
