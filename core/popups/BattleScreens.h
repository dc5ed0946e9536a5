#pragma once
#include <string>

#include "core/events/csEventReceiver.h"
// The revive's slot is declared with the show operation that hands it on.
#include "core/popups/csPopupController.h"

namespace links {

/// The ad reward offer (`csPopup_GetCashFromAdMovie`, a battle screen) as the popup manager's
/// `ShowAddGetPopup` hands it its arguments.
class AdOfferScreen {
public:
    virtual ~AdOfferScreen() = default;
    virtual void ShowPopup(csPopupController* popups, const csEventReceiver::Listening_Bool& listener,
                           const std::string& title, const std::string& typeText, const std::string& sprite,
                           const std::string& count, const std::string& value) = 0;
};

/// The single revive (`csPopup_Respawn`) as `ShowPopup_Respawn` hands it the slot and its price.
class RespawnScreen {
public:
    virtual ~RespawnScreen() = default;
    virtual void ShowPopup(csPopupController* popups, csHeroButtonDragDrop* slot, const std::string& index,
                           const std::string& type, const std::string& price) = 0;
};

} // namespace links
