#pragma once
#include <string>
#include <vector>

#include "core/assets/csTableInfoManager.h"
#include "core/events/csEventReceiver.h"
#include "engine/ListViews.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

class csPopup_Inventory;
class csPopupInventory_MemoryInfo;

/// One cell of the memory tab: a sealed memory or one hero's memories, with the count held.
class csPopupInventory_MemoryTab_Item : public csEventReceiver {
public:
    std::string mMemoryKey;
    eng::Ref<eng::Image> mIcon, mHeroPortrait;
    eng::Ref<eng::Label> mCountLabel;
    /// The memory's name with its hero's, as the detail panel names it.
    eng::Ref<eng::Label> mNameLabel;
    eng::Ref<csPopupInventory_MemoryInfo> mMemoryInfo;

    csPopupInventory_MemoryTab_Item();

    /// An empty key hides the cell.
    void SetInfo(const std::string& memoryKey);
    void RefreshUI();
    void ShowMemoryInfo();
};

/// One row of seven cells of the memory tab, filled from the inventory's memory key list.
class csPopupInventory_MemoryTab_Row : public eng::RecycledListRow {
public:
    std::vector<eng::Ref<csPopupInventory_MemoryTab_Item>> mItems;
    eng::Ref<csPopup_Inventory> mInventory;

    void Reload(const std::vector<std::string>& keys, int rowIndex);
    void onRowRefresh(int index) override;
};

/// The memory detail: its icon, name and text, and the break, carve and unseal buttons.
class csPopupInventory_MemoryInfo : public csEventReceiver {
public:
    std::string mMemoryKey;
    eng::Ref<eng::Image> mIcon, mHeroPortrait;
    eng::Ref<eng::Label> mNameLabel, mDescLabel;
    eng::Ref<eng::SceneObject> mCarvingButton, mUnsealButton;
    eng::Ref<csPopup_Inventory> mInventory;

    csPopupInventory_MemoryInfo();

    void ShowMemoryInfoPopup(const std::string& memoryKey);
    void RefreshUI();
    void ButtonActionCrash();
    void ButtonActionCarving();
    void ButtonActionUnseal();
    /// A memory no longer held hides the panel whenever it shows again.
    void onEnable() override;
};

/// The memory texts and sprites the tab, the detail and the break screen share.
namespace csMemoryView {
/// The `Expend_Item` row of the memory's kind ("Memory_Unknown" or "Memory_Hero_" + grade), or none.
const csTableRow* ItemRow(const std::string& memoryKey);
/// The row's text with {0} the hero's name.
std::string HeroText(const std::string& format, const std::string& heroKey);
} // namespace csMemoryView
