#pragma once
#include <string>

class csPopupController;

namespace links {

/// The hero book's three openings, as the popup manager's show operations call them on the screen
/// its template made (`csPopup_HeroBook_New`, which the hero screens provide).
class HeroBookScreen {
public:
    virtual ~HeroBookScreen() = default;
    /// On the index-th hero of the hero house (flag set) or of the battle heroes.
    virtual void ShowPopup(csPopupController* popups, int index, bool isHouseHero) = 0;
    /// The preview of any hero by key, with the opener's tag ("Buy", "Black" or "").
    virtual void ShowPopup(csPopupController* popups, const std::string& heroKey,
                           const std::string& agoType) = 0;
    /// On its list tab.
    virtual void ShowPopup_Herobook(csPopupController* popups) = 0;
};

} // namespace links
