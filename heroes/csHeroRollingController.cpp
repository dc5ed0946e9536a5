/*
 * Plays a reveal whose outcome is fixed before it starts. Opening stores the given hero's key and
 * fills the slots with random heroes for show; the roll button then starts the animation. When the
 * "RollingHeroEnd" tag arrives, Listener swaps the views and fills the result from the stored key.
 * Closing by the escape action works only from then on.
 */
#include "heroes/csHeroRollingController.h"

#include "core/assets/csTableInfoManager.h"
#include "core/popups/csPopupController.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "heroes/csHeroGrowth.h"

namespace {

using csHeroGrowth::Cell;

// Gives null for a key without a row, so callers check before reading cells.
const csTableRow* SoldierRow(const std::string& heroKey) {
    return csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier,
                                                           heroKey);
}

void Show(const eng::Ref<eng::SceneObject>& ref, bool active) {
    if (auto* object = ref.get()) object->setActive(active);
}

} // namespace

csHeroRollingController::csHeroRollingController() {
    bind("ButtonActionRolling", [this] { ButtonActionRolling(); });
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
}

void csHeroRollingController::ShowPopup(csPopupController* popups, const csRandomHeroArgs& args) {
    csPopupBase::ShowPopup(popups);
    // Kept for Listener, which runs later and has no access to the opening arguments.
    mKey = args.heroKey;
    mIsSendMail = args.isSendMail;
    ShowRandomHeroRolling(args.heroRange);
}

void csHeroRollingController::ShowRandomHeroRolling(const csStringMaps& heroRange) {
    // An empty range leaves the slots as they are; a draw from it would index past the end.
    if (heroRange.empty()) return;
    // Heroes are drawn from a copy, so the full range stays available for refilling.
    csStringMaps left = heroRange;
    auto& random = engine().random();
    // The main image list sets the number of slots; the name and second image lists may be
    // shorter.
    for (std::size_t i = 0; i < mClassImageList.size(); ++i) {
        const int at = random.range(0, static_cast<int>(left.size()));
        const std::string* key = left[at].Find("Key");
        // An entry without a key or table row leaves its slot unchanged but is still used up.
        if (const csTableRow* row = key ? SoldierRow(*key) : nullptr) {
            if (i < mClassNameList.size())
                if (auto* name = mClassNameList[i].get()) name->text = LO::String(Cell(*row, "Name"));
            const std::string icon = Cell(*row, "SlotIcon");
            if (auto* image = mClassImageList[i].get()) image->sprite = icon;
            if (i < mClassSubImageList.size())
                if (auto* image = mClassSubImageList[i].get()) image->sprite = icon;
        }
        // Removing the drawn hero prevents repeats within a round. A range of 3 over 8 slots gives
        // two full rounds and 2 heroes of a third. Refilling at once keeps the next draw from
        // meeting an empty list.
        left.erase(left.begin() + at);
        if (left.empty()) left = heroRange;
    }
}

void csHeroRollingController::ButtonActionRolling() {
    // Listener switches this object off at the end of a roll, so it is switched on again here.
    if (auto* anim = mAnimator.get()) {
        anim->gameObject()->setActive(true);
        anim->setTrigger("Start");
    }
}

// The views are swapped before the row is looked up, so an unknown key still reaches the result
// view and can be closed; its labels and portrait then stay as they were.
void csHeroRollingController::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    if (tag != "RollingHeroEnd") return;
    if (auto* anim = mAnimator.get()) anim->gameObject()->setActive(false);
    Show(mBaseHeroObj, false);
    Show(mGetHeroObj, true);
    // The result is the hero given, whatever the roll showed.
    const csTableRow* row = SoldierRow(mKey);
    if (!row) return;
    if (auto* label = mGetHeroClassLabel.get()) label->text = Cell(*row, "Class");
    if (auto* image = mGetHeroSprite.get()) image->sprite = Cell(*row, "Icon");
    if (auto* label = mGetHeroNameLabel.get()) {
        std::string text = LO::UILabelString("Text_1_131");
        // The 7 is the length of "[VALUE]". Only the first one is replaced, and text without it is
        // shown as it stands.
        if (auto at = text.find("[VALUE]"); at != std::string::npos)
            text.replace(at, 7, LO::String(Cell(*row, "Name")));
        label->text = text;
    }
}

void csHeroRollingController::ButtonActionClose() {
    // The notice goes through the popup controller, before this popup closes itself.
    if (mIsSendMail)
        if (auto* popups = GetPopupController()) popups->ShowToastMessage(LO::String("Text_1_663"), 2.0f);
    CloseObject();
}

// Ignored until the result view is active, so the escape action cannot cut the roll short.
void csHeroRollingController::ButtonActionEscape() {
    if (auto* result = mGetHeroObj.get(); result && result->activeSelf()) ButtonActionClose();
}
