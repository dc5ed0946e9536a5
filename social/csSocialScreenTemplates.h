#pragma once

namespace eng {
class Engine;
}

/// The object templates of the social screens: the mailbox "Popup_Mail", the quest book
/// "Popup_QuestBook", the daily boards, the reward notices, the pass events and the event popups,
/// registered over their stand-ins (after the popup manager's core templates) so that the popup
/// manager's show operations open them.
class csSocialScreenTemplates {
public:
    static void Register(eng::Engine& engine);
};
