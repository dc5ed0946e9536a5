/*
 * Leads the player through the tutorial as a chain of named steps, each a list of lines.
 * MentSetting picks the current line, ShowMent types it, and a tap through ButtonActionEnter
 * completes it or asks for the next. When the lines run out, StepEnded does the step's action and
 * names the following step, whose lines then wait for a tag in Listener. One chain runs from
 * "Tutorial_1" to "Tutorial_8" in the battle, the other from "Tutorial_30" to "Tutorial_33" in the
 * town; both end by saving a flag and destroying the guide.
 */
#include "scenes/csTutorialController.h"

#include "battle/flow/csChestButtonSetting.h"
#include "battle/flow/csMainGameController.h"
#include "battle/flow/csStageController.h"
#include "battle/skills/csHeroSwordAuraController.h"
#include "core/assets/csBGMManager.h"
#include "core/assets/csGameObjectManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/base/csUnicodeText.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/screen/csHpBarWhite.h"
#include "core/text/LO.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "heroes/csPopup_HeroRecruit.h"
#include "scenes/csHouseController.h"
#include "scenes/csTutoArrowFollowTarget.h"
#include "scenes/csTutorialAnimationController.h"
#include "scenes/csTutorialTemplates.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csReward.h"

namespace {

const float kTypeSeconds = 0.05f;
const char* const kPracticeChestClass = "B";
const char* const kPracticeMapName = "연습용";

/// Copies what a control shows (its box, texts and pictures) and, for its button, a button that
/// presses the control's own one, so the copy does what the control does.
eng::SceneObject* CopyTree(eng::Engine& engine, eng::SceneObject& source, eng::SceneObject* parent) {
    auto* copy = engine.createObject(source.name(), parent);
    if (auto* rect = source.getComponent<eng::UiRect>()) {
        auto* box = copy->addComponent<eng::UiRect>();
        box->anchorMin = rect->anchorMin;
        box->anchorMax = rect->anchorMax;
        box->pivot = rect->pivot;
        box->anchoredPosition = rect->anchoredPosition;
        box->sizeDelta = rect->sizeDelta;
    }
    if (auto* label = source.getComponent<eng::Label>()) {
        auto* text = copy->addComponent<eng::Label>(label->text);
        text->color = label->color;
        text->fontSize = label->fontSize;
    }
    if (auto* image = source.getComponent<eng::Image>()) {
        auto* picture = copy->addComponent<eng::Image>(image->sprite);
        picture->color = image->color;
        picture->setFillAmount(image->fillAmount());
    }
    if (auto* button = source.getComponent<eng::Button>()) {
        // The copy holds a Ref, not the pointer: if the original is destroyed first, a press does
        // nothing.
        eng::Ref<eng::Button> original(button);
        copy->addComponent<eng::Button>()->onClick.addListener([original] {
            if (auto* pressed = original.get()) pressed->click();
        });
    }
    for (auto* child : source.children()) {
        auto* made = CopyTree(engine, *child, copy);
        made->setLocalPosition(child->localPosition());
        made->setLocalScale(child->localScale());
        made->setActive(child->activeSelf());
    }
    return copy;
}

} // namespace

csTutorialController::csTutorialController() {
    bind("MentSetting", [this] { MentSetting(); });
    bind("ShowMent", [this] { ShowMent(); });
    bind("CreateBox", [this] { CreateBox(); });
    bind("ButtonActionEnter", [this] { ButtonActionEnter(); });
    bind("ButtonActionAdviceSuccess", [this] { ButtonActionAdviceSuccess(); });
}

void csTutorialController::SetMainController(csMainGameController* controller) {
    mMainController = controller;
}

void csTutorialController::SetHouseController(csHouseController* controller) {
    // Having a town controller is also what switches on the watch in update().
    mHouseController = controller;
}

void csTutorialController::Init() {
    // Lines are appended, so a second Init must not run this again or each step would say its
    // lines twice.
    if (mToturialMent.empty()) {
        if (const auto* lists = csTableInfoManager::GetInstance()->GetTableDataContainer_ListBase(
                csTableInfoManager::TABLEKEY_LIST_Tutoment)) {
            for (const auto& [step, rows] : *lists) {
                auto& lines = mToturialMent[step];
                for (const auto& row : rows) {
                    const std::string* ment = row.Find("Ment");
                    // The text table already turns a written backslash-n into a line break.
                    lines.push_back(LO::String(ment ? *ment : std::string()));
                }
            }
        }
    }
    if (auto* arrow = mGuideArrow.get()) {
        arrow->setLocalScale({1, 1, 1});
        if (!mGuideArrowFollower) mGuideArrowFollower = arrow->getComponent<csTutoArrowFollowTarget>();
        arrow->setActive(false);
    }
}

// Tags

void csTutorialController::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    // Whatever the tag, the old pointer and copied button go first, so a branch below starts with
    // none and sets up its own. A tag no branch knows therefore clears them too.
    HidePointer();
    if (auto* copy = mTempTutorialButton.get()) engine().destroy(copy);
    mTempTutorialButton = nullptr;
    mPointedControl = nullptr;
    if (auto* dim = gameObject()->find("DimCover")) dim->setActive(true);

    auto* battle = mMainController.get();
    if (tag == "TutorialStart") {
        if (auto* girl = mNpcImageBase_TutorialGirl.get()) girl->setActive(true);
        if (auto* ria = mNpcImageBase_Ria.get()) ria->setActive(false);
        StartStep("Tutorial_1");
        MentSetting();
    } else if (tag == "StartCrackTutorial") {
        if (auto* box = mBaseObj.get()) box->setActive(true);
        if (auto* girl = mNpcImageBase_TutorialGirl.get()) girl->setActive(false);
        if (auto* ria = mNpcImageBase_Ria.get()) ria->setActive(true);
        StartStep("Tutorial_30");
        MentSetting();
    } else if (tag == "AdviceEnd") {
        if (auto* advice = mAdviceObj.get()) advice->setActive(false);
        auto* layer = PopupLayer();
        CreatePracticeBattle(layer ? layer->parent() : nullptr);
        // The lines are not shown yet: the practice hero's entry ends with a tag, and that shows
        // them.
        StartStep("Tutorial_2");
    } else if (tag == "HeroAnimationEnd" || tag == "MoveAnimationEnd" || tag == "AttackAnimationEnd") {
        // The step was already named when the previous one ended, so the tag just starts its
        // lines.
        ShowLinesNow();
    } else if (tag == "SkillAnimationEnd") {
        if (auto* practice = mAnimationController.get()) {
            if (auto* enemy = practice->mEnemy_1.get()) enemy->setActive(false);
            if (auto* enemy = practice->mEnemy_2.get()) enemy->setActive(false);
            if (auto* enemy = practice->mEnemy_3.get()) enemy->setActive(true);
        }
        SendSwordAura();
    } else if (tag == "EnemyDie") {
        if (auto* label = mMentLabel.get()) label->text.clear();
        // Until the delayed line comes, a tap must find nothing to advance: no finished line and
        // no text being typed.
        mMentState = false;
        invoke("MentSetting", 0.5f);
        // Line at 0.5 s, chest at 0.7 s: the guide starts talking 0.2 s before the chest drops.
        invoke("CreateBox", 0.7f);
        if (auto* practice = mAnimationController.get()) engine().destroy(practice->gameObject());
        mAnimationController = nullptr;
    } else if (tag == "BoxGet" || tag == "BoxOpenClear" || tag == "OpenDungeonPopup" ||
               tag == "OpenCrackPopup" || tag == "ShowCrackRewardDone") {
        ShowLinesNow();
    } else if (tag == "TutorialEnd") {
        if (auto* arrow = mGuideArrow.get()) engine().destroy(arrow);
        mGuideArrow = nullptr;
        ShowLinesNow();
    } else if (tag == "BoxOpen") {
        // The pointer comes back where it last stood, not on the copied control.
        if (auto* arrow = mGuideArrow.get()) {
            arrow->setActive(true);
            if (battle) SimpleCopyButton(battle->mTutorial_3_1_Obj.get());
        }
    } else if (tag == "ItemTapClick") {
        if (battle) PointAt(battle->mTutorial_3_Obj.get());
    } else if (tag == "HeroTapClick") {
        if (battle) PointAt(battle->mTutorial_5_Obj.get());
    } else if (tag == "TutorialMapTap") {
        if (battle) PointAt(battle->mTutorial_8_Obj.get());
    } else if (tag == "TutorialGoTown") {
        if (battle) PointAt(battle->mTutorial_9_Obj.get());
    } else if (tag == "HeroBuyPopup") {
        PointAt(mHeroBuyController.mTutorial_6_Obj.get());
    } else if (tag == "HeroBuy") {
        PointAt(mHeroBuyController.mTutorial_7_1_Obj.get());
    } else if (tag == "HeroBuySuccess") {
        PointAt(mHeroBuyController.mTutorial_7_Obj.get());
    }
}

void csTutorialController::HidePointer() {
    if (auto* arrow = mGuideArrow.get()) arrow->setActive(false);
}

void csTutorialController::PointAt(eng::SceneObject* control, bool place) {
    auto* arrow = mGuideArrow.get();
    if (!arrow) return;
    arrow->setActive(true);
    // Set after activation, since hiding the arrow has cleared the follower's target. With no
    // control the arrow shows where it last stood and no button is copied.
    if (auto* follower = mGuideArrowFollower.get()) follower->SetTarget(control);
    if (!control) return;
    if (place) arrow->setPosition(control->position());
    SimpleCopyButton(control);
}

void csTutorialController::SimpleCopyButton(eng::SceneObject* control) {
    if (!control) return;
    auto* copy = CopyTree(engine(), *control, mTempButtonBase ? mTempButtonBase.get() : gameObject());
    // The copy has a different parent, so it takes the control's world scale: a control of scale 1
    // under a parent of 0.5 gives a copy of 0.5.
    copy->setLocalScale(control->lossyScale());
    if (!copy->getComponent<csUITargetTrackker>())
        copy->addComponent<csUITargetTrackker>()->mTarget = control;
    copy->setPosition(control->position());
    copy->setActive(true);
    mTempTutorialButton = copy;
    mPointedControl = control;
}

void csTutorialController::update() {
    // In town a popup can close under the pointer. When the pointed control is destroyed or
    // inactive, arrow, copy and cover go, or the copy would remain on screen for a control that is
    // gone.
    if (!mHouseController.get() || !mTempTutorialButton.get()) return;
    if (auto* control = mPointedControl.get(); control && control->activeInHierarchy()) return;
    HidePointer();
    engine().destroy(mTempTutorialButton.get());
    mTempTutorialButton = nullptr;
    mPointedControl = nullptr;
    if (auto* dim = gameObject()->find("DimCover")) dim->setActive(false);
    // The hub was closed before its crack button was pressed: opening it again says its lines again.
    if (mCurrentIndex == "Tutorial_32") StartStep("Tutorial_31");
}

// The tag is taken by value: the routine outlives its caller's arguments, and a reference could
// dangle after the wait.
eng::Routine csTutorialController::DelayListner(float seconds, std::string tag) {
    co_await eng::waitSeconds(seconds);
    Listener(tag);
}

// Lines

void csTutorialController::StartStep(const std::string& step) {
    // Names the step without showing it; the lines wait until something calls MentSetting.
    mCurrentIndex = step;
    mMentListIndex = 0;
}

void csTutorialController::ShowLinesNow() {
    if (auto* label = mMentLabel.get()) label->text.clear();
    mMentState = false;
    MentSetting();
}

void csTutorialController::MentSetting() {
    if (auto* box = mBaseObj.get()) box->setActive(true);
    // A line still being typed gives way to the new one.
    cancelInvoke("ShowMent");
    // An index past the last line ends the step: with 3 lines, 0 to 2 are typed and 3 goes to
    // StepEnded. A step without lines ends at once.
    const auto lines = mToturialMent.find(mCurrentIndex);
    if (lines != mToturialMent.end() && mMentListIndex >= 0 && mMentListIndex < int(lines->second.size())) {
        mMentString = lines->second[std::size_t(mMentListIndex)];
        mMentIndex = 0;
        if (auto* label = mMentLabel.get()) label->text.clear();
        ShowMent();
        return;
    }
    StepEnded();
}

void csTutorialController::ShowMent() {
    if (mMentIndex < mMentString.size()) {
        char32_t codePoint = 0;
        std::size_t length = csUnicodeText::Utf8SequenceAt(mMentString, mMentIndex, codePoint);
        if (length == 0) length = 1;
        if (auto* label = mMentLabel.get()) label->text += mMentString.substr(mMentIndex, length);
        mMentIndex += length;
        if (mMentIndex < mMentString.size()) {
            invoke("ShowMent", kTypeSeconds);
            return;
        }
    }
    // The line is complete, or was empty from the start. The index moves on now, but the next line
    // waits for a tap, which mMentState allows.
    mMentIndex = 0;
    mMentString.clear();
    ++mMentListIndex;
    mMentState = true;
}

void csTutorialController::ButtonActionEnter() {
    // A tap has two meanings: after a finished line it asks for the next one, during typing it
    // completes the current one.
    if (mMentState) {
        mMentState = false;
        MentSetting();
        return;
    }
    // Nothing is being typed between steps; a tap then has nothing to finish.
    if (mMentString.empty()) return;
    // Without this the pending ShowMent would find an empty text and raise the line index a second
    // time, skipping a line.
    cancelInvoke("ShowMent");
    // The whole line replaces the label, so the part already typed is not doubled.
    if (auto* label = mMentLabel.get()) label->text = mMentString;
    mMentIndex = 0;
    mMentString.clear();
    ++mMentListIndex;
    mMentState = true;
}

void csTutorialController::StepEnded() {
    auto* box = mBaseObj.get();
    auto hideBox = [box] {
        if (box) box->setActive(false);
    };
    auto* battle = mMainController.get();
    auto* town = mHouseController.get();
    const std::string step = mCurrentIndex;
    if (step == "Tutorial_1") {
        hideBox();
        if (auto* advice = mAdviceObj.get()) advice->setActive(true);
    } else if (step == "Tutorial_2") {
        hideBox();
        // The animation runs while the box is hidden; its end tag shows the lines of the step
        // named here.
        SetPracticeTrigger("Move");
        StartStep("Tutorial_3");
    } else if (step == "Tutorial_3") {
        hideBox();
        // Enemy entry, then attack: the practice battle starts the attack itself, and just the
        // attack's end returns here to show "Tutorial_4".
        SetPracticeTrigger("Monster");
        StartStep("Tutorial_4");
    } else if (step == "Tutorial_4") {
        hideBox();
        // The longest chain: skill end, sword aura, "EnemyDie", and then the lines of
        // "Tutorial_5".
        SetPracticeTrigger("Skill");
        StartStep("Tutorial_5");
    } else if (step == "Tutorial_5") {
        hideBox();
        // Granted as the step ends, and the step changes right after, so another MentSetting does
        // not grant it twice.
        csReward{"Gem", "", "10", ""}.Grant();
        StartStep("Tutorial_6");
    } else if (step == "Tutorial_6") {
        hideBox();
        // The lines of "Tutorial_8" stay back while tags lead the pointer from control to control.
        PointAt(battle ? battle->mTutorial_2_Obj.get() : nullptr);
        StartStep("Tutorial_8");
    } else if (step == "Tutorial_8") {
        EndMainTutorial();
    } else if (step == "Tutorial_30") {
        hideBox();
        PointAt(town ? town->mDungeonButtonBase.get() : nullptr, true);
        StartStep("Tutorial_31");
    } else if (step == "Tutorial_31") {
        hideBox();
        // The control is looked up in the popup open now; if it is not there, PointAt shows the
        // arrow without a target.
        PointAt(TopPopupControl("CrackButtonEnableBase"), true);
        StartStep("Tutorial_32");
    } else if (step == "Tutorial_32") {
        hideBox();
        PointAt(TopPopupControl("RewardBase"), true);
        // One second later the tag passes through Listener, which drops the pointer and shows
        // "Tutorial_33"; the step is named below before the wait ends.
        startRoutine(DelayListner(1, "ShowCrackRewardDone"));
        StartStep("Tutorial_33");
    } else if (step == "Tutorial_33") {
        EndCrackTutorial();
    } else {
        hideBox();
    }
}

// The practice battle

eng::SceneObject* csTutorialController::PopupLayer() const {
    // Needs a battle controller with a popup layer; in its absence the result is null.
    auto* battle = mMainController.get();
    auto* popups = battle ? battle->mPopupController.get() : nullptr;
    return popups ? popups->gameObject() : nullptr;
}

void csTutorialController::ButtonActionAdviceSuccess() {
    HidePointer();
    if (auto* copy = mTempTutorialButton.get()) engine().destroy(copy);
    mTempTutorialButton = nullptr;
    if (auto* advice = mAdviceObj.get()) advice->setActive(false);
    // Here the practice battle is put into the popup layer itself, while the tag "AdviceEnd" puts
    // it beside that layer.
    CreatePracticeBattle(PopupLayer());
    StartStep("Tutorial_2");
}

void csTutorialController::CreatePracticeBattle(eng::SceneObject* parent) {
    auto* made = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(
        "Popup_Tuto_Battle", parent, csPopupController::kTemplateFolder);
    if (!made) return;
    // First sibling, so the parent's other children are drawn over it.
    made->setAsFirstSibling();
    made->setLocalScale({1, 1, 1});
    made->setLocalPosition({0, -10, 0});
    auto* practice = made->getComponent<csTutorialAnimationController>();
    if (!practice) {
        Debug::LogError("Popup_Tuto_Battle has no practice battle");
        return;
    }
    practice->mController = this;
    mAnimationController = practice;
}

void csTutorialController::SetPracticeTrigger(const std::string& trigger) {
    auto* practice = mAnimationController.get();
    if (auto* animator = practice ? practice->mAnimator.get() : nullptr) animator->setTrigger(trigger);
}

void csTutorialController::SendSwordAura() {
    auto* practice = mAnimationController.get();
    auto* hero = practice ? practice->mHeroObj.get() : nullptr;
    if (!hero) return;
    auto* aura = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("Skill_Sword01", "skill");
    if (!aura) return;
    const eng::Vec3 from = hero->position();
    aura->setLocalEulerAngles({});
    // Starts 0.2 from the hero along x with y flattened to 0: from (-1, 0.5, 0) the blade starts
    // at (-0.8, 0, 0).
    aura->setPosition({from.x + 0.2f, 0, from.z});
    // The heroes' own blade: it fells what stands on the field in its way, so the enemy the guide
    // calls gone really is.
    auto* sword = aura->getComponent<csHeroSwordAuraController>();
    if (!sword) {
        Debug::LogError("Skill_Sword01 has no sword aura");
        sword = aura->addComponent<csHeroSwordAuraController>();
    }
    sword->mTutorialListener = this;
    sword->mHeroObj = nullptr;
    sword->mTargetPos = {1.8f, 0, 0};
    sword->mAtt = 9999;
    // Set last, when the blade's listener, target and damage are in place.
    sword->mIsPlay = true;
}

void csTutorialController::CreateBox() {
    csBGMManager::PlayEffect("Sound_0_12_box_drop");
    auto* chest =
        csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("Ui_Chest", gameObject(), "ui_new");
    if (!chest) return;
    chest->setLocalScale({1, 1, 1});
    chest->setLocalPosition({397, 0, 0});
    // Three kinds of chest are handled: one with its own practice part, the battle's chest with
    // its setting part, and one with neither, which gets a practice part wired to its button.
    auto* practice = chest->getComponent<csPracticeChest>();
    if (auto* field = chest->getComponent<csChestButtonSetting>()) {
        // The battle's own chest: it stays until tapped and tells the guide.
        field->mTutorial = true;
        field->mListener = this;
        field->SettingImage(kPracticeChestClass, 0, kPracticeMapName);
    } else if (!practice) {
        // A field chest of the battle's own files itself when tapped; the guide hears of it after.
        practice = chest->addComponent<csPracticeChest>();
        practice->mHideOnGet = false;
        if (auto* button = chest->getComponentInChildren<eng::Button>(true)) {
            const eng::Ref<csPracticeChest> heard(practice);
            button->onClick.addListener([heard] {
                if (auto* taken = heard.get()) taken->ButtonActionGet();
            });
        }
    }
    if (practice) {
        practice->mTutorial = true;
        practice->mListener = this;
        practice->SettingImage(kPracticeChestClass, 0, kPracticeMapName);
    }
    if (auto* arrow = mGuideArrow.get()) {
        arrow->setActive(true);
        // Placed once and given no target here, so the arrow does not follow the chest.
        arrow->setPosition(chest->position());
    }
    chest->setSiblingIndex(1);
}

// The ends

void csTutorialController::EndMainTutorial() {
    auto* values = csPlayerSecure::GetInstance();
    // The story scene reads this key: with "Y" it skips the opening comic.
    values->SetString("TutorialSate", "Y");
    auto* battle = mMainController.get();
    if (battle) battle->ButtonActionEventPopup();
    if (auto* stage = csStageController::GetInstance()) stage->callMethod("CreateEnemySetting");
    // The calls after this use locals and singletons, not the destroyed guide's members.
    engine().destroy(gameObject());

    auto* clock = csTimerCheckedUtill::GetInstance();
    const auto now = clock->GetTime();
    // The saved text and the clock's fields below are set to the same moment: 1000 is saved as
    // "Time_1000" and kept as 1000.
    values->SetString("DoveStartServerTime", "Time_" + std::to_string(now));
    values->SetString("DoevCreateTime", "Time_1");
    clock->mDoveCreateTime = 1;
    clock->mDoveStartTime = now;

    csReward{"Ticket_GetRandomHero", "", "5", ""}.Grant();
    if (auto* root = csGameController::GetCurrent())
        if (auto* popups = root->mPopupController.get())
            popups->ShowToastMessage(LO::String("Text_1_2324"), 2);
    if (battle) {
        // Set before the call below, and after the dove's times.
        battle->mWhiteDoveState = true;
        battle->WhiteDoveCreateSetting();
    }
}

void csTutorialController::EndCrackTutorial() {
    // Saved before the guide goes, so the flag is set when the town shows its start page.
    csPlayerSecure::GetInstance()->SetString("CrackTutorialSate", "Y");
    engine().destroy(gameObject());
    if (auto* town = csHouseController::GetInstance()) town->ShowEventPage_AT_Start();
}

eng::SceneObject* csTutorialController::TopPopupControl(const std::string& name) {
    // Any missing link, from controller to popup, gives null, which PointAt accepts.
    auto* root = csGameController::GetCurrent();
    auto* popups = root ? root->mPopupController.get() : nullptr;
    auto* top = popups ? popups->mCurrentShowedObject.get() : nullptr;
    return top ? top->find(name) : nullptr;
}

void csTutorialController::SetHeroBuyController(csPopup_HeroRecruit* screen) {
    // A null screen leaves the targets set earlier as they are.
    if (!screen) return;
    SetHeroBuyController(
        HeroBuyTargets{screen->mTutorial_6_Obj, screen->mTutorial_7_1_Obj, screen->mTutorial_7_Obj});
}
