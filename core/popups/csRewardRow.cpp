/*
 * Builds and fills one reward row. Build makes a hidden root with its widgets as children, and
 * ShowGetPopup later turns the root on and chooses between the currency layout and the text layout
 * by whether the type has an icon.
 */
#include "core/popups/csRewardRow.h"

#include "engine/Engine.h"

namespace {

/// The icon of a currency reward, "" for any other reward.
std::string CurrencyIcon(const std::string& type) {
    // The match is exact and case-sensitive: "gold" finds no icon and is shown as text.
    if (type == "Gold") return "icon_gold";
    if (type == "Gem") return "icon_gem";
    if (type == "Honor") return "icon_honor";
    if (type == "RainBow") return "icon_rainbow";
    return {};
}

} // namespace

void csRewardRow::ShowGetPopup(const std::string& type, const std::string& count, bool isClear,
                               const std::string& hero) {
    gameObject()->setActive(true);
    const std::string icon = CurrencyIcon(type);
    if (auto* image = mIcon.get()) {
        image->sprite = icon;
        // Visibility is set both ways here and below, so refilling a row with another kind of
        // reward leaves nothing of the old layout.
        image->gameObject()->setActive(!icon.empty());
    }
    if (auto* label = mTypeLabel.get()) {
        label->text = type;
        label->gameObject()->setActive(icon.empty());
    }
    if (auto* label = mCountLabel.get()) label->text = count;
    if (auto* label = mDescLabel.get()) {
        label->text = hero;
        // A currency hides its description even when one is given; other rewards hide it only when
        // it is empty.
        label->gameObject()->setActive(icon.empty() && !hero.empty());
    }
    if (auto* mark = mClearMark.get()) mark->setActive(isClear);
}

eng::SceneObject* csRewardRow::Build(eng::Engine& engine, eng::SceneObject* parent) {
    auto* root = engine.createObject("RewardBase", parent);
    auto* row = root->addComponent<csRewardRow>();
    row->mIcon = engine.createObject("Icon", root)->addComponent<eng::Image>();
    row->mTypeLabel = engine.createObject("Type", root)->addComponent<eng::Label>();
    row->mCountLabel = engine.createObject("Count", root)->addComponent<eng::Label>();
    row->mDescLabel = engine.createObject("Desc", root)->addComponent<eng::Label>();
    auto* clear = engine.createObject("Clear", root);
    clear->setActive(false);
    row->mClearMark = clear;
    root->setActive(false);
    return root;
}
