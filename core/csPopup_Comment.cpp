/*
 * Answers the review popup: either button records its outcome as a player value and then closes
 * the popup. The yes path also opens the store page, a step skipped when no platform service is
 * provided.
 */
#include "core/csPopup_Comment.h"

#include "core/csPlatformLinks.h"
#include "core/csPlayerValueSource.h"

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
    csPlayerValueSource::Write("ReviewPopupState", "Success");
    if (auto* links = csPlatformLinks::Get()) links->MoveOtherProcess(storePageUrl);
}

void csPopup_Comment::PutOffReview() {
    csPlayerValueSource::Write("TodaySuccess", "Y");
}
