/*
 * Runs a seven-gift board for new players from the moment its object is enabled. onEnable reads
 * the stored count, shows the stamps already earned and, if no gift was taken yet for this turn,
 * lets GetItem mail the next one and save. From then on mGetState steers closing: "Getting" makes
 * the first close play the stamp, and the "CheckEnd" event turns it to "Exit", which lets the
 * popup go. The stored keys are the same ones csPopup_Attendance_New uses, so a gift taken on
 * either board counts for both.
 */
#include "social/csNewPlayerRewardController.h"

#include "core/logging/Debug.h"
#include "core/text/csStringUtill.h"
#include "engine/Engine.h"
#include "social/csDailyRewards.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csSavePoint.h"

namespace {

std::string Value(const std::string& key) {
    return csPlayerSecure::GetInstance()->GetString(key);
}
void SetValue(const std::string& key, const std::string& value) {
    csPlayerSecure::GetInstance()->SetString(key, value);
}

} // namespace

csNewPlayerRewardController::csNewPlayerRewardController() = default;

void csNewPlayerRewardController::onEnable() {
    // Both ends are included, which gives 26 hero numbers, 59 to 84. A further enable appends them
    // again, which leaves the odds of each hero equal.
    for (int hero = 59; hero <= 84; ++hero)
        mRandomSSList.push_back(hero);
    mGetCount = csDailyRewards::StoredCount("NewPlayerGetCount");
    // Stamps beyond the board's own are not there to show.
    for (int i = 0; i < mGetCount && i < static_cast<int>(mStampList.size()); ++i)
        if (auto* stamp = mStampList[static_cast<std::size_t>(i)].get()) stamp->setActive(true);
    // Both conditions matter: the count ends the series after seven gifts, and the "Y" stops a
    // second gift while the flag stands.
    if (mGetCount < kGifts && Value("NewPlayerGetState") != "Y") {
        mGetState = "Ready";
        GetItem();
    } else {
        mGetState = "Exit";
    }
}

void csNewPlayerRewardController::GetItem() {
    auto& random = eng::Engine::current().random();
    std::string item, description, count = "1";
    switch (mGetCount) {
    case 0:
        item = "Gold", description = "C", count = "150000";
        break;
    case 1:
        item = "Hero", description = "Hero_47";
        break;
    case 2:
        item = "Item", description = csDailyRewards::SecondBoardItemKey(random.range(3, 39));
        break;
    case 3:
        item = "Hero";
        description = "Hero_" + std::to_string(mRandomSSList[static_cast<std::size_t>(
                                    random.range(0, static_cast<int>(mRandomSSList.size())))]);
        break;
    case 4:
        item = "Gem", description = "C", count = "100";
        break;
    case 5:
        item = "Item", description = "Item_Type_" + std::to_string(random.range(91, 103));
        break;
    case 6:
        item = "RainBow", description = "C", count = "60";
        break;
    default:
        mGetState = "Exit";
        return;
    }
    // Created before the mail and the three values, so that UploadWhole comes after all of them
    // have been changed.
    csSavePoint save;
    csDailyRewards::SendGiftMail(item, description, count);
    if (mGetCount == kGifts - 1) SetValue("NewPlayerState", "N");
    // Only the stored count moves on. With mGetCount at 2 it stores "Count_3", while the member
    // stays 2 because CloseObject needs it as the index of the new stamp.
    SetValue("NewPlayerGetCount", "Count_" + std::to_string(mGetCount + 1));
    SetValue("NewPlayerGetState", "Y");
    save.UploadWhole();
    mGetState = "Getting";
}

void csNewPlayerRewardController::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    if (tag == "CheckEnd") mGetState = "Exit";
}

void csNewPlayerRewardController::CloseObject() {
    // This close only starts the stamp and leaves the popup open. The state stays "Getting" until
    // Listener receives "CheckEnd".
    if (mGetState == "Getting") {
        if (mGetCount >= 0 && mGetCount < static_cast<int>(mStampList.size()))
            csDailyRewards::ShowStamp(mStampList[static_cast<std::size_t>(mGetCount)].get(), "Check");
        return;
    }
    if (mGetState != "Exit") return;
    auto* popups = GetPopupController();
    if (!popups) return;
    const std::string nick = Value("UserNickName");
    // At most one follow-up popup opens, and the time reward goes before the nickname prompt. The
    // prompt also needs a non-empty cloud key and a nickname that is empty or one of the two
    // placeholders.
    if (Value("QuitRewardState") == "Y")
        popups->ShowPopup_TimeReward();
    else if (!csStringUtill::GetUniqueKeyCloud().empty() && (nick.empty() || nick == "-" || nick == "NoName"))
        popups->ShowPopup_NickNameSet();
    popups->CloseObject(gameObject(), true);
}
