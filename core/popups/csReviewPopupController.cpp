/*
 * Applies the two review answers through the static functions of csPopup_Comment, then destroys
 * the object that holds this component.
 */
#include "core/popups/csReviewPopupController.h"

#include "engine/Engine.h"

csReviewPopupController::csReviewPopupController() {
    bind("ButtonActionYes", [this] { ButtonActionYes(); });
    bind("ButtonActionNo", [this] { ButtonActionNo(); });
}

void csReviewPopupController::ButtonActionYes() {
    csPopup_Comment::MarkReviewed(mStorePageUrl);
    engine().destroy(gameObject());
}

void csReviewPopupController::ButtonActionNo() {
    csPopup_Comment::PutOffReview();
    engine().destroy(gameObject());
}
