/*
 * Runs one hero figure in the town: it strolls about, can be picked up and dropped to join the
 * hero bar, and works at a village job that pays out when collected. SetInfo dresses the figure,
 * and PlayUpdate later opens the gate that lets update act. Job progress lives in the hero's
 * roster fields and in the "Arbeit_State_" and "Arbeit_Count_" entries, from which
 * RefreshArbeitState resumes it. ArbeitSetting starts or resumes a run, RefreshArbeit ticks it
 * down, and the collect button calls ArbeitEnd, which pays and then starts another run or gives
 * the job up.
 */
#include "scenes/csHouseHeroController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/units/csHeroAnimation.h"
#include "core/assets/csBGMManager.h"
#include "core/assets/csGameObjectManager.h"
#include "core/base/csNumberText.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/popups/csPopupController.h"
#include "core/screen/csMyFollowUI.h"
#include "core/text/LO.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Physics2D.h"
#include "scenes/csArbeitController.h"
#include "scenes/csHouseController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csPlayerInfoManager.h"
#include "state/stores/csReward.h"
#include "state/stores/csWeekQuestController.h"

namespace {

using Wallet = links::CashWallet;
using csSecureText::SetValue;
using csSecureText::Value;

/// A "Count_" value as a number; empty or unreadable as the fallback.
int CountOf(const std::string& key, int fallback) {
    std::string text = Value(key);
    // The prefix is cut only at the very start, so "Count_12" and a bare "12" both read as 12.
    if (text.rfind("Count_", 0) == 0) text.erase(0, 6);
    return csNumberText::ParseInt32Or(text, fallback);
}

// An empty or unreadable field reads as 0, which ArbeitSetting takes as "no start time yet" or "no
// seconds worked".
int FieldNumber(const std::string& heroKey, const std::string& field) {
    return csNumberText::ParseInt32Or(csPlayerInfoManager::GetInstance()->GetHeroInfo(heroKey, field), 0);
}

} // namespace

// The delayed calls find these methods by name, so the strings must match the ones given to
// invoke, isInvoking and cancelInvoke.
csHouseHeroController::csHouseHeroController() {
    bind("PlayUpdate", [this] { PlayUpdate(); });
    bind("RefreshArbeit", [this] { RefreshArbeit(); });
}

// Class and image index are built into the picture names: class "A" with index "3" gives the
// prefix "chara_A_move_3_" and the first still "chara_A_move_3_01". The pictures must follow that
// pattern for every class and index passed in.
void csHouseHeroController::SetInfo(const std::string& heroClass, const std::string& imageIndex,
                                    csHouseController* town, const std::string& icon,
                                    const std::string& heroKey, int renderingIndex) {
    mRenderingIndex = renderingIndex;
    mHouseContoller = eng::Ref<csHouseController>(town);
    mHeroKey = heroKey;
    mClass = heroClass;
    mImageIndex = imageIndex;
    mIconName = icon;
    if (auto* animation = mAnimation.get()) {
        animation->mMoveString = "chara_" + heroClass + "_move_" + imageIndex + "_";
        animation->mAttackString = "chara_" + heroClass + "_attack_" + imageIndex + "_";
        if (auto* animator = animation->mAnimator.get()) animator->setTrigger("Drop");
    }
    if (auto* image = mHeroImage.get())
        image->sprite =
            "images/HeroImage/Character/CharacterImage/chara_" + heroClass + "_move_" + imageIndex + "_01";
    // Until this delay has passed mIsPlay stays false, so the figure neither walks nor reacts to
    // the pointer while the "Drop" trigger has its time.
    invoke("PlayUpdate", 1.0f);
}

void csHouseHeroController::PlayUpdate() {
    mIsPlay = true;
    if (auto* animation = mAnimation.get()) animation->PlayMove();
}

void csHouseHeroController::update() {
    if (!mIsPlay) return;
    HeroThouch();
    // A release inside HeroThouch can destroy this object, so the walk must come second and only
    // when the figure is still there.
    if (!destroyed()) MoveRrandom();
}

// One call picks a target and returns; the following calls step towards it until both axes are
// within 0.01, and then the next target is drawn.
void csHouseHeroController::MoveRrandom() {
    auto* figure = gameObject();
    if (!mMoveState) {
        mMovePos = {engine().random().range(-kWalkRange, kWalkRange), 0, 0};
        mMoveState = true;
        return;
    }
    const eng::Vec3 at = figure->position();
    // A half turn about the y axis mirrors the figure when its target is not to the right.
    figure->setLocalEulerAngles({0, mMovePos.x > at.x ? 0.0f : 180.0f, 0});
    const float step = kWalkSpeed * engine().time().deltaTime;
    eng::Vec3 local = figure->localPosition();
    const float dx = mMovePos.x - local.x, dy = mMovePos.y - local.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Landing exactly on the target avoids overshooting: with 0.03 to go and a step of 0.05 the
    // figure stops at the target. It also catches a distance of 0, which would otherwise be
    // divided by below.
    if (distance <= step) {
        local.x = mMovePos.x;
        local.y = mMovePos.y;
    } else {
        local.x += dx / distance * step;
        local.y += dy / distance * step;
    }
    // Each place in the draw order gets its own depth, so index 3 sits at -0.3. It is set again
    // with every step because the whole local position is written back.
    local.z = -0.1f * static_cast<float>(mRenderingIndex);
    figure->setLocalPosition(local);
    const eng::Vec3 now = figure->position();
    if (std::fabs(now.x - mMovePos.x) <= 0.01f && std::fabs(now.y - mMovePos.y) <= 0.01f) {
        mMovePos = {};
        mMoveState = false;
    }
}

// Follows one hold from press to release. An open popup blocks new presses and dragging.
void csHouseHeroController::HeroThouch() {
    auto* town = mHouseContoller.get();
    auto& input = engine().input();
    auto* camera = eng::Camera::main(engine());
    const auto world = [&] {
        const auto screen = input.pointerPosition();
        // Without a main camera the raw screen coordinates stand in for world ones.
        return camera ? camera->screenToWorldPoint({screen.x, screen.y, 0})
                      : eng::Vec3{screen.x, screen.y, 0};
    };
    // A release always ends the hold, so the scene's speed comes back even under a popup.
    if (mClickMe && input.pointerUp()) {
        Release(world().y);
        return;
    }
    if (town && town->mPopupController && town->mPopupController->IsShowingPopup()) return;
    if (input.pointerDown()) {
        const auto p = world();
        // A ray without direction tests just the point under the pointer. Every figure runs this
        // check for itself, so the hit object is compared with its own.
        const auto hit = engine().physics().raycast({p.x, p.y}, {0, 0});
        if (hit && hit.collider->gameObject() == gameObject()) {
            if (town)
                if (auto* cover = town->mUnderBlackCover.get()) cover->setActive(true);
            mClickMe = true;
            // The scene nearly stands still while a hero is held; Release sets the speed back.
            engine().time().timeScale = 0.01f;
        }
    } else if (mClickMe && input.pointerHeld() && town) {
        const auto p = world();
        if (auto* drag = town->mDragSprite.get()) {
            // The drag picture shows only below world y 0, the same border Release uses, so the
            // player sees where letting go counts as a drop.
            drag->gameObject()->setActive(p.y < 0);
            if (p.y < 0) {
                drag->sprite = mIconName;
                drag->gameObject()->setPosition({p.x, p.y, 0});
            }
        }
    }
}

// Ends the hold and, for a valid drop, moves the hero from the town to the hero bar. The cover,
// drag picture and time scale are restored before any check can return, so a refused drop leaves
// the scene usable and the hero in town.
void csHouseHeroController::Release(float worldY) {
    auto* town = mHouseContoller.get();
    if (town) {
        if (auto* cover = town->mUnderBlackCover.get()) cover->setActive(false);
        if (auto* drag = town->mDragSprite.get()) drag->gameObject()->setActive(false);
    }
    mClickMe = false;
    // The speed-up may be on, so the speed returns to 2 in that case and not simply to 1.
    engine().time().timeScale = Value("SpeedUpState") == "Y" ? 2.0f : 1.0f;
    auto* roster = csPlayerInfoManager::GetInstance();
    // An unreadable slot count falls back to 0, which refuses the drop.
    if (roster->GetHeroCount() >= CountOf("OpenHeroButtonSlotCount", 0)) {
        if (town && town->mPopupController)
            town->mPopupController->ShowToastMessage(LO::UILabelString("Text_1_133"), 2);
        return;
    }
    if (worldY >= 0) return;
    // A tick still pending could write "ArbeitIngTime" again after the reset below.
    cancelInvoke("RefreshArbeit");
    if (!roster->GetHeroInfo(mHeroKey) || roster->GetHeroInfo(mHeroKey, "State") != "House") return;
    // A working hero loses the progress of the current run, but "Arbeit_Count_" is untouched, so
    // the job keeps its remaining runs. The job is freed through mArbeitIndex, which must
    // therefore be cleared only afterwards.
    if (roster->GetHeroInfo(mHeroKey, "ArbeitState") == "Y") {
        roster->SetHeroInfo(mHeroKey, "ArbeitIndex", "0");
        roster->SetHeroInfo(mHeroKey, "ArbeitState", "N");
        roster->SetHeroInfo(mHeroKey, "ArbeitServerStartTime", "0");
        roster->SetHeroInfo(mHeroKey, "ArbeitIngTime", "0");
        SetValue("Arbeit_State_" + mArbeitIndex, "N");
    }
    SetValue("CurrentHp_" + mHeroKey, "100");
    roster->SetHeroInfo(mHeroKey, "State", "Slot");
    roster->SetHeroInfo(mHeroKey, "BattleState", "Ready");
    roster->RemoveHeroInHouse(mHeroKey);
    roster->RemoveHeroInHousePopup(mHeroKey);
    mArbeitIndex.clear();
    if (!town) {
        engine().destroy(gameObject());
        return;
    }
    if (auto* bar = town->mHeroButtonController.get()) bar->RefreshList(false);
    town->TapCountRefresh("Hero");
    auto& list = town->mHouseHeroList;
    // The figure leaves the list before the list goes to the job controller, so a hero on its way
    // out is not among those passed on.
    list.erase(
        std::remove_if(list.begin(), list.end(),
                       [this](const eng::Ref<eng::SceneObject>& o) { return o.get() == gameObject(); }),
        list.end());
    town->RefreshHero();
    SetValue("HouseHeroCount", "Count_" + std::to_string(CountOf("HouseHeroCount", 0) - 1));
    if (auto* jobs = town->mArbeitController.get()) jobs->RefreshArbeit(list);
    // Destroyed last, since the steps above still use this object's key and figure.
    engine().destroy(gameObject());
}

// Village work

void csHouseHeroController::RefreshArbeitState() {
    // Resumes the job stored for the hero; a hero without one is handed to CheckArbeit instead.
    auto* town = mHouseContoller.get();
    auto* jobs = town ? town->mArbeitController.get() : nullptr;
    auto* roster = csPlayerInfoManager::GetInstance();
    if (roster->GetHeroInfo(mHeroKey, "ArbeitState") != "Y") {
        if (jobs) jobs->CheckArbeit(*this);
        return;
    }
    const std::string number = roster->GetHeroInfo(mHeroKey, "ArbeitIndex");
    // One job belongs to one hero. mArbeitIndex is filled by ArbeitSetting, so the figure that
    // resumed the job first keeps it and a later one with the same number gives it up.
    if (town)
        for (const auto& object : town->mHouseHeroList)
            if (auto* figure = object.get())
                if (auto* other = figure->getComponent<csHouseHeroController>())
                    if (other != this && other->mArbeitIndex == number) {
                        roster->SetHeroInfo(mHeroKey, "ArbeitState", "N");
                        return;
                    }
    // The job is marked free first and taken again only if runs remain, so a count of 0 leaves it
    // at "N".
    SetValue("Arbeit_State_" + number, "N");
    if (!(csCashItemInfoManager::GetInstance()->GetItemCount("Arbeit_Count_" + number) > BigAmount(0)))
        return;
    SetValue("Arbeit_State_" + number, "Y");
    roster->SetHeroInfo(mHeroKey, "ArbeitState", "Y");
    roster->SetHeroInfo(mHeroKey, "ArbeitIndex", number);
    ArbeitSetting(csNumberText::ParseInt32Or(number, 0));
}

// Puts a widget on the town's UI layer at the job anchor, or at the figure when no anchor is set.
// With follow it tracks the walking hero, otherwise it stays where it is put. Callers must expect
// null when the widget cannot be made.
eng::SceneObject* csHouseHeroController::MakeWidget(const std::string& name, bool follow) {
    auto* town = mHouseContoller.get();
    auto* layer = town ? town->mIngameUIBase.get() : nullptr;
    auto* widget = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(name, layer, "ui_new");
    if (!widget) return nullptr;
    widget->setLocalScale({1, 1, 1});
    auto* anchor = mArbeitObjPos.get() ? mArbeitObjPos.get() : gameObject();
    widget->setPosition(anchor->position());
    if (follow)
        if (auto* follower = widget->getComponent<csMyFollowUI>()) follower->mTarget = anchor->ref();
    return widget;
}

void csHouseHeroController::ShowArbeitCollect(int job) {
    // A button already waiting is kept, so repeated calls do not stack a second one.
    if (mArbeitGetObj.get()) return;
    auto* get = MakeWidget("Ui_St_Arbeit_Get", true);
    if (!get) return;
    mArbeitGetObj = get->ref();
    if (auto* button = get->getComponent<csArbeitGetButton>()) {
        button->mHeroController = eng::Ref<csHouseHeroController>(this);
        const std::string type = csArbeitController::JobCell(job, "ValueType");
        if (auto* picture = button->mGetItemSprite.get())
            picture->sprite = type == "Gold"  ? "small_coin"
                              : type == "Gem" ? "Ui_Icon_Dia_Noline"
                                              : "Ui_Icon_Badge_Noline";
    }
}

// Works out the seconds done and shows either the countdown or the collect button. With a start of
// 1000, a clock of 1090 and a job time of 300, 90 are worked and the label reads 03:30.
void csHouseHeroController::ArbeitSetting(int job) {
    mArbeitIndex = std::to_string(job);
    auto* roster = csPlayerInfoManager::GetInstance();
    int started = FieldNumber(mHeroKey, "ArbeitServerStartTime");
    int worked = FieldNumber(mHeroKey, "ArbeitIngTime");
    const int total = csNumberText::ParseInt32Or(csArbeitController::JobCell(job, "Time"), 0);
    const int now = csTimerCheckedUtill::GetInstance()->GetTime();
    // With both times known the clock decides, so time away from the town counts too. With no
    // start time one is dated back: 40 seconds worked at clock 1090 gives 1050. While the clock
    // reads 0, the stored seconds are used as they are.
    if (started != 0 && now != 0) {
        worked = now - started;
    } else if (started == 0 && now != 0) {
        started = now - worked;
        roster->SetHeroInfo(mHeroKey, "ArbeitServerStartTime", std::to_string(started));
    }
    mArbeitIngTime = worked;
    mArbeitEndTiem = total;
    // A run that finished in the meantime goes straight to the collect button, with the label at
    // 00:00 and no tick scheduled.
    if (total - worked <= 0) {
        ShowArbeitCollect(job);
        if (!mArbeitTimeObj.get())
            if (auto* time = MakeWidget("Ui_St_Arbeit_Time", true)) mArbeitTimeObj = time->ref();
        ArbeitLabelSetting(0);
        return;
    }
    if (!mArbeitObj.get())
        if (auto* icon = MakeWidget("Ui_St_Arbeit", true)) {
            mArbeitObj = icon->ref();
            if (auto* image = icon->getComponent<eng::Image>()) image->sprite = "Arbeit_" + mArbeitIndex;
        }
    if (!mArbeitTimeObj.get())
        if (auto* time = MakeWidget("Ui_St_Arbeit_Time", true)) mArbeitTimeObj = time->ref();
    ArbeitLabelSetting(total - worked);
    // A second pending tick would make the run count twice as fast.
    if (!isInvoking("RefreshArbeit")) invoke("RefreshArbeit", 1.0f);
}

void csHouseHeroController::RefreshArbeit() {
    ++mArbeitIngTime;
    const int left = std::max(0, mArbeitEndTiem - mArbeitIngTime);
    ArbeitLabelSetting(left);
    if (left > 0) {
        // Saved at every tick so that ArbeitSetting has a figure to resume from when the clock
        // gives no time.
        csPlayerInfoManager::GetInstance()->SetHeroInfo(mHeroKey, "ArbeitIngTime",
                                                        std::to_string(mArbeitIngTime));
        if (!isInvoking("RefreshArbeit")) invoke("RefreshArbeit", 1.0f);
        return;
    }
    // Done by the count, not by the clock: under the speed-up the clock lags the count.
    if (auto* icon = mArbeitObj.get()) engine().destroy(icon);
    // The empty reference lets ArbeitSetting make a new icon for the next run; the time label
    // stays and is reused.
    mArbeitObj = {};
    ShowArbeitCollect(csNumberText::ParseInt32Or(mArbeitIndex, 0));
}

// Minutes do not roll over into hours: 125 gives "02:05" and 3600 gives "60:00".
std::string csHouseHeroController::ArbeitTimeText(int seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

void csHouseHeroController::ArbeitLabelSetting(int seconds) {
    // The label is looked up once and kept, so it has to be cleared together with its widget, as
    // ArbeitEnd does.
    if (!mArbeitTimeLabel.get())
        if (auto* time = mArbeitTimeObj.get())
            mArbeitTimeLabel = eng::Ref<eng::Label>(time->getComponent<eng::Label>());
    if (auto* label = mArbeitTimeLabel.get()) label->text = ArbeitTimeText(seconds);
}

// Closes one finished run: pays it, takes one off the job's count, then starts the next run or
// frees the job. Returns the amount paid, which is 0 when the gold bag is full; the run is used up
// even then.
long long csHouseHeroController::ArbeitEnd(eng::Vec3 position) {
    const int job = csNumberText::ParseInt32Or(mArbeitIndex, 0);
    csWeekQuestController::GetInstance()->SetQuestCount("2", 1);
    auto* roster = csPlayerInfoManager::GetInstance();
    // Both times must be zero before ArbeitSetting runs again, or the next run would inherit the
    // old start and count as finished at once.
    roster->SetHeroInfo(mHeroKey, "ArbeitIngTime", "0");
    roster->SetHeroInfo(mHeroKey, "ArbeitServerStartTime", "0");
    const std::string type = csArbeitController::JobCell(job, "ValueType");
    const std::string valueText = csArbeitController::JobCell(job, "Value");
    const long long value = csNumberText::ParseInt32Or(valueText, 0);
    auto* wallet = csCashItemInfoManager::GetInstance();
    long long paid = 0;
    if (type == "Gold") {
        const BigAmount gold = wallet->GetItemCount_Cash(Wallet::CashStateType_GOLD);
        const BigAmount cap(csGameInfoController::GetInstance()->GetMaxGoldBagValue());
        if (gold < cap) {
            // Gold is cut to the room left in the bag: with a cap of 1000, 950 held and a value of
            // 80, only 50 is paid.
            const BigAmount room = cap - gold;
            const BigAmount add = BigAmount(value) < room ? BigAmount(value) : room;
            paid = csNumberText::ParseInt32Or(add.ToString(), 0);
            csReward{"Gold", "", std::to_string(paid), ""}.Grant();
        } else {
            auto* town = mHouseContoller.get();
            if (town && town->mPopupController)
                town->mPopupController->ShowToastMessage(LO::UILabelString("Text_1_313"), 2);
        }
    } else if (type == "Honor" || type == "Gem" || type == "RainBow") {
        csReward{type, "", std::to_string(value), ""}.Grant();
        paid = value;
    }
    const std::string countKey = "Arbeit_Count_" + mArbeitIndex;
    const BigAmount left = wallet->GetItemCount(countKey);
    wallet->SetItemCount(countKey, left > BigAmount(0) ? left - BigAmount(1) : BigAmount(0));
    // Here left is still the count before this run was taken off, so 2 leads to another run while
    // 1 or 0 frees the job.
    if (!(left > BigAmount(1))) {
        roster->SetHeroInfo(mHeroKey, "ArbeitState", "N");
        SetValue("Arbeit_State_" + mArbeitIndex, "N");
        if (auto* time = mArbeitTimeObj.get()) engine().destroy(time);
        mArbeitTimeObj = {};
        mArbeitTimeLabel = {};
        mArbeitIndex.clear();
    } else {
        ArbeitSetting(job);
    }
    // This label does not follow the hero; it stays at the position passed in, where the button
    // was pressed.
    if (auto* floating = MakeWidget("Ui_St_Arbeit_GetLabel", false)) {
        floating->setPosition(position);
        if (auto* label = floating->getComponent<eng::Label>()) {
            // The amount paid, so a capped gold collect does not claim the full value.
            const std::string colour = type == "Gem" ? "<Color=#50ECFFFF>" : "<Color=#FEEBBDFF>";
            label->text = colour + std::to_string(paid) + "</Color>";
        }
    }
    return paid;
}

csArbeitGetButton::csArbeitGetButton() {
    bind("ButtonActionGet", [this] { ButtonActionGet(); });
}

void csArbeitGetButton::ButtonActionGet() {
    csBGMManager::PlayEffect("Sound_0_17_retro_coin");
    if (auto* hero = mHeroController.get()) {
        // Cleared before ArbeitEnd, which may start a run that is already complete, such as one
        // with a job time of 0; ShowArbeitCollect would refuse its button while the old reference
        // stood.
        hero->mArbeitGetObj = {};
        hero->ArbeitEnd(gameObject()->position());
    }
    engine().destroy(gameObject());
}
