#pragma once
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "state/playerdata/csRecordJson.h"

/// One slot of the item bar as the bar lays it out: a held chest, a battle item, an empty slot or
/// the locked slot on sale. Opening chests and buying the slot belong to the chest screens.
class csHeroItemButton : public eng::Component {
public:
    int mIndex = 0;
    int mSlotIndex = 0;
    std::optional<csRecord> mInfo;
    std::string mMode;

    eng::Ref<eng::SceneObject> mBoxObj;
    eng::Ref<eng::SceneObject> mItemObj;
    eng::Ref<eng::SceneObject> mEmptyObj;
    eng::Ref<eng::SceneObject> mCloseObj;
    eng::Ref<eng::Label> mNameLabel;

    /// Keeps the indexes and the record and draws the slot by mode ("Box", "Item", "Empty",
    /// "Close"); another mode draws nothing.
    void SetInfo(int index, int slotIndex, const csRecord* info, const std::string& mode);
    /// A watched ad opens this slot's chest at once: the chest opening screen of the battle, not of
    /// the crack dungeon. False when the slot holds no chest or nothing opened.
    bool VexoAddEnd();
};
