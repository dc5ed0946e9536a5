#pragma once
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"
#include "state/playerdata/csRecordJson.h"

class csAddBoxPopupController;
class csItemButtonController;

/// One row of the extra chest storage as the storage popup lays it out: a stored chest, an empty
/// row, or the locked row with the price of the next one. Opening chests belongs to the chest
/// screens.
class csAddBoxList : public eng::Component {
public:
    std::optional<csRecord> mInfo;
    int mListIndex = 0;
    int mIndex = 0;
    eng::Ref<csItemButtonController> mItemController;
    eng::Ref<csAddBoxPopupController> mController;
    /// What the row shows: "Box" with the chest's open state, "Empty" or "Close".
    std::string mShown;
    eng::Ref<eng::Label> mLabel;

    /// With "Box": the chest by its "OpenState" ("Ready", "Ing" or "End").
    void RefreshInfo(const std::string& mode);
    /// A watched ad opens this row's chest at once; false when the row holds no chest.
    bool VexoAddEnd();
    void EmptySlot();
    /// Locked, offering the next row for its price.
    void OpenSlot();
    /// The price of the row after `open` open rows: currency word and amount.
    static std::pair<std::string, int> NextRowPrice(int open);

private:
    void Draw(const std::string& shown, const std::string& text);
};
