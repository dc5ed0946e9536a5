/*
 * Fills the single-reward popup: the type picks which display group is turned on, and the name
 * goes into a localized sentence whatever the type.
 */
#include "core/popups/csPopup_Get_Reward.h"

#include "core/assets/csSpriteRESManager.h"
#include "core/text/LO.h"

namespace {

/// A sprite that no atlas holds leaves the image empty.
void SetSprite(const eng::Ref<eng::Image>& image, const std::string& name) {
    auto* i = image.get();
    if (!i) return;
    const auto* sprite = csSpriteRESManager::GetInstance()->GetSprite(name);
    i->sprite = sprite ? sprite->name : std::string();
}

void Show(const eng::Ref<eng::SceneObject>& group) {
    if (auto* g = group.get()) g->setActive(true);
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not expanded again. The pattern must not be empty, as it would match at every position.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

csPopup_Get_Reward::csPopup_Get_Reward() {
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
}

void csPopup_Get_Reward::ShowPopup(csPopupController* popupController, const std::string& type,
                                   const std::string& name, const std::string& itemSprite,
                                   const std::string& className, const std::string& value) {
    mPopupController = popupController;
    // Groups are only turned on here, never off, so one that is already active stays visible.
    if (type == "Item") {
        Show(mItemObj);
        SetSprite(mItemSprite, itemSprite);
        SetSprite(mItemTypeSprite, className);
        if (auto* label = mItemValueLabel.get()) label->text = value;
    } else if (type == "Hero") {
        Show(mHeroObj);
        SetSprite(mHeroSprite, itemSprite);
        // The same argument that names the type sprite of an item is plain label text for a hero.
        if (auto* label = mHeroClassLabel.get()) label->text = className;
    } else if (type == "Chest") {
        Show(mChestObj);
        // A className of "gold" gives "box_gold_2" for the top and "box_gold_1" for the bottom.
        SetSprite(mTopSprite, "box_" + className + "_2");
        SetSprite(mBottomSprite, "box_" + className + "_1");
    }
    if (auto* label = mGetItemNameLabel.get())
        label->text = ReplaceAll(LO::UILabelString("Text_1_131"), "[VALUE]", name);
}
