#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

class csPopup_Shop;

/// The shop's gem page: eight store gem products, the first four one-time bonus offers that hide
/// once bought.
class csPopup_Shop_Gem : public eng::Component {
public:
    static constexpr std::size_t kOffers = 8;
    /// The product of each offer, in the order of `mItemContainer`: the product table's rows of the
    /// page "Gem" (an empty id for a slot no row names).
    static std::vector<std::string> Products();

    eng::Ref<csPopup_Shop> mShopController;
    std::vector<eng::Ref<eng::SceneObject>> mItemContainer;
    eng::Ref<eng::UiRect> mContentRect;
    // The row's grid: each offer's width and the space between two.
    float mCellWidth = 300;
    float mSpacing = 20;

    csPopup_Shop_Gem();
    void RefreshState();
    void ButtonAction(int index);
};
