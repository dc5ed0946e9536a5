/*
 * Runs the normal battle scene's HUD labels, event buttons, tutorial start and the two doves. Init
 * either starts the tutorial or restores the doves from saved "Y" flags and the wallet's counters.
 * The white dove is counted up here by a named call that arms itself again each second, while the
 * black dove and its time label are driven through the BattleMap methods. Both doves are built by
 * CreateDove, and the pay cap decides whether the black one may still come.
 */
#include "battle/flow/csMainGameController.h"

#include "battle/flow/csDoveController.h"
#include "battle/flow/csStageController.h"
#include "core/assets/csGameObjectManager.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/text/LO.h"
#include "core/text/csStringNumberConverter.h"
#include "state/clock/csLocalPushManager.h"
#include "state/links/QuestStore.h"
#include "state/platform/csZavikInAppManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csGameInfoController.h"

namespace {

// The black dove stops coming once the yearly pay reaches this.
const BigAmount kYearDrovelCap = BigAmount(2000000000);

using csSecureText::SetValue;
using csSecureText::Value;

BigAmount Counter(const std::string& key) {
    return csCashItemInfoManager::GetInstance()->GetItemCount(key);
}

// Pads to two places for the clock label: 7 gives "07", 12 stays "12".
std::string TwoDigits(int value) {
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

} // namespace

// The names must match the texts given to invoke and isInvoking below, because the one-second
// timer of the white dove finds its method by name.
csMainGameController::csMainGameController() {
    bind("WhiteDoveCreateSetting", [this] { WhiteDoveCreateSetting(); });
    bind("ButtonActionDove", [this] { ButtonActionDove(); });
    bind("EventBoss", [this] { EventBoss(); });
}

void csMainGameController::SetInstance() {
    csBattleSceneController::SetInstance();
    ProvideCurrentAs<links::BattleMap, csMainGameController>();
}

void csMainGameController::Init() {
    csBattleSceneController::Init();
    csZavikInAppManager::GetInstance();
    // Linked before the tutorial check, so the clock also reaches this controller while the
    // tutorial runs.
    csTimerCheckedUtill::GetInstance()->mMainController = this;

    // Until the tutorial is done Init ends here: no speed-up is refreshed and no dove is made or
    // timed.
    if (Value("TutorialSate") != "Y") {
        StartTutorial();
        return;
    }
    if (Value("HeroSpeedUpState") == "Y") RefreshHeroSpeedUp(true);
    if (Value("BlackDoveCreateState") == "Y") {
        if (auto* label = mDoveTimeLabel.get()) label->text = "00:00";
        BlackDoveCreate();
    }
    if (Counter("QuestCount") > BigAmount(0)) {
        // The flag is saved when the waiting time has run out, so a dove already earned is shown
        // at once after a restart of the scene. Otherwise the count starts, with its first step
        // one second from now.
        if (Value("WhiteDoveCreateState") == "Y") {
            WhiteDoveCreate();
        } else {
            mWhiteDoveState = true;
            invoke("WhiteDoveCreateSetting", 1);
        }
    }
}

void csMainGameController::StartTutorial() {
    auto* guideObject = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(
        "Popup_Tuto_Npc", mTutorialBase.get(), "popup_new");
    if (!guideObject) return;
    guideObject->setLocalScale({1, 1, 1});
    guideObject->setLocalPosition({});
    csTutorialGuide* guide = nullptr;
    // The cast looks for the first component that is a csTutorialGuide, whatever its concrete
    // class.
    for (const auto& component : guideObject->components())
        if ((guide = dynamic_cast<csTutorialGuide*>(component.get()))) break;
    if (!guide) {
        Debug::LogError("Popup_Tuto_Npc has no tutorial guide");
        return;
    }
    // Stored before the guide's Init, so tags sent during Init can already reach it.
    // "TutorialStart" goes out only after the guide knows its controller and has finished Init.
    mTutorialListener = guideObject->getComponent<csEventReceiver>();
    guide->SetMainController(this);
    guide->Init();
    if (auto* listener = mTutorialListener.get()) listener->Listener("TutorialStart");
}

void csMainGameController::MyOnEnable() {
    csBattleSceneController::MyOnEnable();
    if (auto* button = mLeftLuckyButton.get()) button->setActive(Value("EVENT_LUCKYBOX") == "Y");
    if (auto* button = mLeftTreeButton.get()) button->setActive(Value("EVENT_CHRISTMAS") == "Y");
    RefreshFieldNoticeMark();
}

// The colour changes at exactly the capacity: with a bag of 500, 499 still has the normal colour
// and 500 has the full one.
std::string csMainGameController::GoldLabelText(const BigAmount& gold) {
    const int capacity = csGameInfoController::GetInstance()->mMaxGoldBagValue;
    const std::string colour = gold < BigAmount(capacity) ? "<Color=#FEEBBDFF>" : "<Color=#FF4F16FF>";
    return colour + csStringNumberConverter::CreateDigitString(gold, false) + "</Color> <Color=#BBAE8BB8>/ " +
           csStringNumberConverter::CreateDigitString(BigAmount(capacity), false) + "</Color>";
}

void csMainGameController::OnCashChangeEventDelegate() {
    auto* wallet = csCashItemInfoManager::GetInstance();
    if (auto* label = mGoldLabel.get())
        label->text = GoldLabelText(wallet->GetItemCount_Cash(links::CashWallet::CashStateType_GOLD));
    if (auto* label = mGemLabel.get())
        label->text = csStringNumberConverter::CreateDigitString(
            wallet->GetItemCount_Cash(links::CashWallet::CashStateType_GEM), false);
    if (auto* label = mHonorLabel.get())
        label->text = csStringNumberConverter::CreateDigitString(
            wallet->GetItemCount_Cash(links::CashWallet::CashStateType_BADGE), false);
}

// Shows the amount handed in and does not ask the wallet again. Gold leaves early because its text
// also needs the bag's capacity; a kind without a label here is ignored.
void csMainGameController::OnCashChangeEventDelegate(CashStateType kind, const BigAmount& amount) {
    eng::Label* label = nullptr;
    switch (kind) {
    case links::CashWallet::CashStateType_GOLD:
        if (auto* gold = mGoldLabel.get()) gold->text = GoldLabelText(amount);
        return;
    case links::CashWallet::CashStateType_BADGE:
        label = mHonorLabel.get();
        break;
    case links::CashWallet::CashStateType_GEM:
        label = mGemLabel.get();
        break;
    case links::CashWallet::CashStateType_RAINBOW_GEM:
        label = mRainbowGemLabel.get();
        break;
    default:
        return;
    }
    if (label) label->text = csStringNumberConverter::CreateDigitString(amount, false);
}

void csMainGameController::Listener(const std::string& tag, const csInfoMap* info,
                                    eng::SceneObject* transform) {
    // "BetteryEmpty", "IPhone_UserCode" and the base's unknown tags do nothing.
    csBattleSceneController::Listener(tag, info, transform);
}

eng::SceneObject* csMainGameController::CreateDove(const std::string& colour) {
    auto* dove = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(
        "Dove_Base", mDoveBaseTransform.get(), "char");
    if (!dove) return nullptr;
    // Named by colour, so that a tap (and the driver) can tell the two doves apart.
    dove->setName("Dove_" + colour);
    dove->setPosition({0, csDoveController::kHeight, 0});
    if (auto* frames = dove->getComponent<csDoveAnimation>()) {
        // Only the exact text "White" picks the white frames; any other colour gets the black
        // ones.
        frames->mMoveString = colour == "White" ? "pigeon_white_" : "pigeon_black_";
        frames->ShowFrame(0);
    }
    if (auto* flight = dove->getComponent<csDoveController>()) {
        flight->mMainController = this;
        flight->mDoveState = colour;
        flight->mIsPlay = true;
    }
    return dove;
}

void csMainGameController::BlackDoveCreate() {
    // One black dove at a time: the reference is set while the dove exists, and a further call
    // then changes nothing.
    if (mBlackDoveObj) return;
    if (auto* label = mDoveTimeLabel.get()) label->text = "00:00";
    // The label has been reset by now, so at the cap it shows "00:00" although no dove comes.
    if (Counter("YearDrovel") >= kYearDrovelCap) return;
    csLocalPushManager::GetInstance()->ClearPush(500);
    mBlackDoveObj = CreateDove("Black");
}

// No reference to the white dove is kept, so each call with quests left makes another one; callers
// have to call it once per dove.
void csMainGameController::WhiteDoveCreate() {
    if (Counter("QuestCount").IsZero()) return;
    CreateDove("White");
}

// One step of the wait. With a maximum of 180, steps 1 to 179 only arm the next one and step 180
// goes on to the slot check, about three minutes after the start.
void csMainGameController::WhiteDoveCreateSetting() {
    if (!mWhiteDoveState) return;
    mWhiteDoveTime += 1;
    if (mWhiteDoveTime < mWhiteDoveMaxTime) {
        // The isInvoking test keeps a second timer from running beside the first, which would make
        // the time count twice as fast. With no quests left the chain stops.
        if (!isInvoking("WhiteDoveCreateSetting") && Counter("QuestCount") > BigAmount(0))
            invoke("WhiteDoveCreateSetting", 1);
        return;
    }
    auto* quests = links::QuestStore::Get();
    const int held = quests ? quests->GetQuestCount() : 0;
    // The number of quests held is the slot index: with 3 held, "QuestSlotOpen_3" must be "Y".
    // When it is not, the time is kept, so the next call comes straight back to this check.
    if (Value("QuestSlotOpen_" + std::to_string(held)) != "Y") return;
    mWhiteDoveTime = 0;
    SetValue("WhiteDoveCreateState", "Y");
    WhiteDoveCreate();
}

// Writes hours and minutes, with seconds cut off. 600 seconds give "00:10"; 5000 give "01:23", as
// 1400 seconds remain after the hour. Less than a minute shows "00:01", so that "00:00" is kept
// for a time that has run out.
void csMainGameController::SettingDoveTime(int secondsLeft) {
    auto* label = mDoveTimeLabel.get();
    if (!label || Counter("YearDrovel") >= kYearDrovelCap) return;
    if (secondsLeft <= 0) {
        label->text = "00:00";
    } else if (secondsLeft <= 3600) {
        const int minutes = secondsLeft / 60;
        label->text = "00:" + (minutes == 0 ? std::string("01") : TwoDigits(minutes));
    } else {
        label->text = TwoDigits(secondsLeft / 3600) + ":" + TwoDigits(secondsLeft % 3600 / 60);
    }
}

// A dove on the field is checked first, so the popup opens only when none is there and the yearly
// pay is below the cap; each other case gets its own toast.
void csMainGameController::ButtonActionDove() {
    if (mBlackDoveObj) {
        ToastText("Text_1_273", 2);
        return;
    }
    if (Counter("YearDrovel") < kYearDrovelCap) {
        if (auto* popups = Popups()) popups->ShowPopup_JustDove();
    } else {
        ToastText("Text_1_363", 2);
    }
}

void csMainGameController::EventBoss() {
    auto* stage = csStageController::GetInstance();
    if (stage && stage->mBossStage) ToastText("Text_1_429", 2);
}
