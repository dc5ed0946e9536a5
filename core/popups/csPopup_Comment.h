#pragma once
#include <string>

#include "core/popups/csPopupBase.h"

/// The request to review the game ("Popup_Comment").
class csPopup_Comment : public csPopupBase {
public:
    static constexpr const char* kStorePageUrl = "market://details?id=com.vozuvored.idlebattle";
    /// The game's store page, opened on yes.
    std::string mStorePageUrl = kStorePageUrl;

    csPopup_Comment();

    /// Marks the review done, opens the store page and closes.
    void ButtonActionYes();
    /// Puts the request off for today and closes.
    void ButtonActionNo();
    void ButtonActionEscape() override { ButtonActionNo(); }

    // The two answers' effects, shared with the request placed straight in a scene.
    static void MarkReviewed(const std::string& storePageUrl);
    static void PutOffReview();
};
