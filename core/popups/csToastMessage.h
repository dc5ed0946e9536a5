#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// The scene's toast: a short text shown on its own object for some seconds.
class csToastMessage : public eng::Component {
public:
    eng::Ref<eng::Label> mMessageLabel;

    csToastMessage();

    /// Shows the text for that many seconds; a toast already showing takes the new text and time,
    /// and its object is switched off and on so that its showing animation starts again.
    void ShowToastMessage(const std::string& text, float seconds);
    void HideToastMessage();
};
