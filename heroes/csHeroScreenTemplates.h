#pragma once

namespace eng {
class Engine;
}

/// The object templates of the hero screens: the recruit screen "Popup_HeroRecruit_New" and the
/// hero book "Popup_HeroBook_New" and the hero house "Popup_HeroHouse", registered over their stand-ins
/// (after the popup manager's core templates) so that the popup manager's show operations open them.
class csHeroScreenTemplates {
public:
    static void Register(eng::Engine& engine);
};
