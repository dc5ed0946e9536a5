#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "battle/flow/csBattleLinks.h"
#include "core/events/csEventReceiver.h"
#include "core/links/TutorialGuide.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "heroes/csHeroScreenLinks.h"

class csHouseController;
class csTutoArrowFollowTarget;
class csTutorialAnimationController;

/// The tutorial guide ("Popup_Tuto_Npc"): a guide character with a talk box that leads a new
/// player through the first battle (steps "Tutorial_1" to "Tutorial_8") and, once, through the
/// first crack dungeon visit from the town ("Tutorial_30" to "Tutorial_33"). It moves on only by
/// the tags sent to its `Listener`: each step types out its lines (advanced by taps), then points
/// at one control with its pointer and a copy of the control lifted above the dimmed screen, and
/// waits for the next tag. Every tag first hides the pointer and drops the copy, so a tag that
/// does not belong to the step changes nothing else. The guide destroys itself at either end.
class csTutorialController : public csEventReceiver,
                             public csTutorialGuide,
                             public links::TutorialGuide,
                             public links::RecruitTutorialGuide {
public:
    /// Whichever root created the guide: the battle's or the town's.
    eng::Ref<csMainGameController> mMainController;
    eng::Ref<csHouseController> mHouseController;
    /// The recruit screen's three controls the guide points at: the first slot's buy button after
    /// "HeroBuyPopup", the bought-hero panel's close after "HeroBuy" and the screen's close after
    /// "HeroBuySuccess".
    struct HeroBuyTargets {
        eng::Ref<eng::SceneObject> mTutorial_6_Obj;
        eng::Ref<eng::SceneObject> mTutorial_7_1_Obj;
        eng::Ref<eng::SceneObject> mTutorial_7_Obj;
    };
    /// The recruit screen's pointer targets, stored by that screen when it opens.
    HeroBuyTargets mHeroBuyController;

    eng::Ref<eng::SceneObject> mBaseObj;
    eng::Ref<eng::Label> mMentLabel;
    eng::Ref<eng::SceneObject> mAdviceObj;
    eng::Ref<eng::SceneObject> mNpcImageBase_TutorialGirl;
    eng::Ref<eng::SceneObject> mNpcImageBase_Ria;
    /// The layer above the dim cover that holds the copied controls.
    eng::Ref<eng::SceneObject> mTempButtonBase;
    eng::Ref<eng::SceneObject> mGuideArrow;
    eng::Ref<csTutoArrowFollowTarget> mGuideArrowFollower;
    eng::Ref<csTutorialAnimationController> mAnimationController;

    /// Step key to its lines, looked up in the current language when the guide is set up.
    std::map<std::string, std::vector<std::string>> mToturialMent;
    std::string mCurrentIndex;
    /// The next line of the step.
    int mMentListIndex = 0;
    /// The line being typed.
    std::string mMentString;
    /// Bytes of the line typed so far (a character takes one to four).
    std::size_t mMentIndex = 0;
    /// The line is complete and waits for a tap.
    bool mMentState = false;
    eng::Ref<eng::SceneObject> mTempTutorialButton;
    /// The control the current copy stands on.
    eng::Ref<eng::SceneObject> mPointedControl;

    csTutorialController();
    /// In the town, a pointed control that went away (its popup closed) takes the pointer, the
    /// copy and the dim cover with it; the step it led to starts over from its lines.
    void update() override;

    void SetMainController(csMainGameController* controller) override;
    void SetHouseController(csHouseController* controller);
    /// Fills the lines when empty and hides the pointer.
    void Init() override;

    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    void SendTag(const std::string& tag) override { Listener(tag); }
    void SetHeroBuyController(const HeroBuyTargets& targets) { mHeroBuyController = targets; }
    /// The recruit screen hands over its three controls when it opens during the tutorial.
    void SetHeroBuyController(csPopup_HeroRecruit* screen) override;
    void HideGuideArrow() override { HidePointer(); }

    /// Shows the talk box and types the step's next line; without one the step ends.
    void MentSetting();
    /// Types one more character, the next after 0.05 s.
    void ShowMent();
    /// The practice chest, 0.7 s after the practice enemy died.
    void CreateBox();
    /// A tap on the talk box: the next line once this one is complete, else the whole line at once.
    void ButtonActionEnter();
    /// The advice panel's other button: as "AdviceEnd", with the practice battle under the popup
    /// layer itself.
    void ButtonActionAdviceSuccess();
    /// Lifts a copy of the control above the dim cover; the copy stays on the control and pressing
    /// it presses the control.
    void SimpleCopyButton(eng::SceneObject* control);
    /// Sends the tag to the guide itself after that many seconds.
    eng::Routine DelayListner(float seconds, std::string tag);

private:
    void HidePointer();
    /// Shows the pointer following the control (and placed on it at once when asked) and lifts a
    /// copy; nothing once the pointer has gone for good.
    void PointAt(eng::SceneObject* control, bool place = false);
    void ShowLinesNow();
    void StartStep(const std::string& step);
    void StepEnded();
    void CreatePracticeBattle(eng::SceneObject* parent);
    void SetPracticeTrigger(const std::string& trigger);
    void SendSwordAura();
    void EndMainTutorial();
    void EndCrackTutorial();
    /// The control of that name on the top popup of the current scene, or none.
    static eng::SceneObject* TopPopupControl(const std::string& name);
    /// The battle scene's popup layer (the popup manager's object), or none.
    eng::SceneObject* PopupLayer() const;
};
