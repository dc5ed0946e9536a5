#pragma once
#include <string>

#include "core/popups/csPopup_Comment.h"
#include "engine/Component.h"

/// The review request placed straight in a scene: the same answers as the popup, but it removes its
/// own object instead of closing through a popup manager.
class csReviewPopupController : public eng::Component {
public:
    std::string mStorePageUrl = csPopup_Comment::kStorePageUrl;

    csReviewPopupController();

    void ButtonActionYes();
    void ButtonActionNo();
};
