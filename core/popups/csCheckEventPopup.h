#pragma once
#include "core/popups/csPopupBase.h"

/// The event check panel ("CheckEventPopupPanel").
class csCheckEventPopup : public csPopupBase {
public:
    /// Closes; in the battle scene the battle's popup manager then runs its third event check.
    void CloseObject() override;
};
