#pragma once
#include "core/links/ServiceLink.h"

namespace links {

/// The item bars of the current scene, for the chest screens below the battle: they redraw the
/// bar after a chest left it or an item joined it. The scenes provide it.
class ItemBars {
public:
    virtual ~ItemBars() = default;
    virtual void RefreshItemBars() = 0;
    /// Opens the battle's extra chest storage again after one of its chests was opened from the
    /// chest details; nothing outside the battle.
    virtual void ReopenChestStorage() = 0;

    static ItemBars* Get() { return ServiceLink<ItemBars>::Get(); }
    /// Redraws the bars when a scene provides them; nothing otherwise.
    static void Refresh() {
        if (auto* bars = Get()) bars->RefreshItemBars();
    }
    static void ReopenStorage() {
        if (auto* bars = Get()) bars->ReopenChestStorage();
    }
};

} // namespace links
