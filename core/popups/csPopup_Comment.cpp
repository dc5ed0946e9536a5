/*
 * Records the answer to the review request as a stored player value, then closes the popup.
 */
#include "core/popups/csPopup_Comment.h"

#include "core/links/PlatformLinks.h"
#include "core/links/PlayerValues.h"

csPopup_Comment::csPopup_Comment() {
    bind("ButtonActionYes", [this] { ButtonActionYes(); });
    bind("ButtonActionNo", [this] { ButtonActionNo(); });
}

void csPopup_Comment::ButtonActionYes() {
    MarkReviewed(mStorePageUrl);
    CloseObject();
}

void csPopup_Comment::ButtonActionNo() {
    PutOffReview();
    CloseObject();
}

void csPopup_Comment::MarkReviewed(const std::string& storePageUrl) {
    links::PlayerValues::Write("ReviewPopupState", "Success");
    // The value is written before this, so without a PlatformLinks instance no page opens but the
    // review still counts as done.
    if (auto* links = links::PlatformLinks::Get()) links->MoveOtherProcess(storePageUrl);
}

void csPopup_Comment::PutOffReview() {
    links::PlayerValues::Write("TodaySuccess", "Y");
}
