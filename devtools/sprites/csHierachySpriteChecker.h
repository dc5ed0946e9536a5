#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"

namespace eng {
class Image;
}

/// A developer's check of the sprites the screens show: loads every sprite of its folders into one
/// table by name, then walks its roots (and, in one action, the popup templates) re-binding each
/// picture to the loaded sprite of its name, and noting the names that differ or are missing. An
/// image under a canvas is a UI image; any other image is a sprite renderer. Its report is its
/// log lines and the sets it keeps.
class csHierachySpriteChecker : public eng::Component {
public:
    using Sprite = eng::SpriteInfo;

    std::vector<std::string> mResFileContainer;
    std::vector<eng::Ref<eng::SceneObject>> mCheckObjectContainer; // the roots to walk
    std::map<std::string, std::string> mSpriteNameContainer;       // names bound to another sprite
    std::map<std::string, std::string> mSpriteNameContainer_NONE;  // names with no loaded sprite
    /// The topmost object's name to the names, joined by "|", of the images under it that show nothing.
    std::map<std::string, std::string> mFindMissingRESContainer;
    std::vector<eng::AtlasInfo> mAtlasContainer;
    int countTest = 0;
    std::vector<std::string> mResDirectoryContainer; // folders whose sprites are loaded

    /// The sprite table by name, shared by every checker of the run.
    static std::map<std::string, Sprite>& SpriteContainer();

    void start() override { CreateSpriteInfo(); }

    void CreateSpriteInfo();
    void CheckSpriteAction_Hirechy();
    void CheckSpriteAction_PrefabPopup();
    void CheckSpriteAction_FindMissing();
    void ChangeSprite_Action();
    void TEST() { CreateSpriteInfo(); }
    const std::vector<eng::Ref<eng::SceneObject>>& GetCheckObjectContainer() const {
        return mCheckObjectContainer;
    }
    /// Adds the folder's sprites to the table without clearing it.
    void LoadSprite(const std::string& folder);
    void LoadSpriteNew(const std::string&) {}
    void CheckSpriteAction_CustomSetting() {}

private:
    enum class Check { SpriteFix, FindMissing };
    std::vector<Sprite> SpritesOf(const std::string& folder) const;
    void FindHeirachyTransform(eng::SceneObject& root, Check check);
    void Visit(eng::SceneObject& object, Check check);
    void CheckingSpriteFix(eng::SceneObject& object);
    void CheckingFindMissingSprite(eng::SceneObject& object);
    void ADD_MissingItem(eng::SceneObject& object);
    void WalkRoots(Check check);
    void Rebind(eng::Image& image, const Sprite& sprite) const;
};
