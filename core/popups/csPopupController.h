#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/json/JSONObject.h"
#include "core/events/csEventListener.h"
#include "core/events/csEventReceiver.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

class csCheckEventPopup;
class csPopupBase;
class csPopup_Choice;
class csPopup_Comment;
class csPopup_Get_Reward;
class csPopup_Get_Reward_List;
class csPopup_Indicator;
class csPopup_MessageDefault;
class csToastMessage;

/// The popup manager of one scene: a stack of open popups of which only the top one is active. It
/// creates each popup from its template "Prefabs/popup_new/<name>", destroys it when it closes,
/// shows toasts, owns the scene's busy indicator and asks whether to quit when the back key is
/// pressed with no popup open in the town, story or battle scene.
///
/// Every change of the stack goes through CreatePopupDefault, CloseObject and ClearPopup, so a popup
/// may close itself, open another or close the one below it while handling a button.
class csPopupController : public csEventReceiver {
public:
    using AllPopupClosed = csEventListener::ActionListener;
    static constexpr const char* kTemplateFolder = "popup_new";
    /// The shop's package tab, which both shop shortcuts open.
    static constexpr int ShopTab_Package = 0;

    /// Runs when the last popup closes with notification (not on ClearPopup).
    AllPopupClosed OnAllPopupClosed;
    eng::Ref<eng::SceneObject> mLoadingIndicator; // set by the template; unused
    eng::Ref<eng::SceneObject> mUIBase;           // the scene's UI root; ClearPopup resets its scale
    eng::Ref<eng::SceneObject> mQuestNewObj;      // the new-quest marker the tower popup switches on
    std::vector<eng::Ref<eng::SceneObject>> mObjectContainer; // the stack, bottom first
    eng::Ref<eng::SceneObject> mCurrentShowedObject;          // the top, the only active popup
    eng::Ref<csToastMessage> mToastMessage;
    bool mIsMainPopupController = false; // set by the template; unused
    /// While true the back key never asks to quit; set once the player chose to quit.
    bool mIsWaitingQuit = false;
    eng::Ref<csPopup_Indicator> mIndicator;

    csPopupController();

    // The stack

    /// Deactivates the top, creates the template under this manager's object filling its area,
    /// pushes it and activates it. A missing template is logged and changes nothing (none returned).
    eng::SceneObject* CreatePopupDefault(const std::string& templateName, bool unused = false);
    /// Creates the popup and returns its component of kind T; when the template lacks one it is
    /// logged, the object goes and the previous top comes back.
    template <class T> T* CreatePopup(const std::string& templateName) {
        auto* object = CreatePopupDefault(templateName);
        if (!object) return nullptr;
        if (auto* popup = object->getComponent<T>()) return popup;
        DiscardBrokenPopup(object, templateName);
        return nullptr;
    }
    /// The common show operation: creates the popup, then calls its ShowPopup with this manager
    /// first and the arguments after it. Each popup kind's show operation is one call of this.
    template <class T, class... Args> T* ShowPopup(const std::string& templateName, Args&&... args) {
        T* popup = CreatePopup<T>(templateName);
        if (popup) popup->ShowPopup(this, std::forward<Args>(args)...);
        return popup;
    }
    /// Removes the object from the stack wherever it lies, re-activates the new top, destroys the
    /// object, and runs OnAllPopupClosed when that emptied the stack and notify is set.
    void CloseObject(eng::SceneObject* popup, bool notify);
    /// Destroys every popup without the all-closed event and resets the UI root's scale.
    void ClearPopup();
    bool IsShowingPopup() const;
    int CheckIsPopupShowing() const;
    /// The popups' object names, bottom first.
    std::vector<std::string> StackNames() const;

    // Toasts and quitting

    /// Shows the text for that many seconds on the scene's toast; dropped when there is none.
    void ShowToastMessage(const std::string& text, float seconds);
    /// "Exit_Yes": saves the chest lists, uploads everything and quits 0.7 s later.
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    /// Releases the in-app store and quits (also armed by name).
    void QuitAction();
    /// The quit step without a manager: what the upload's answer runs. Once per run.
    static void QuitApplication();

    // Show operations of the shared popups

    csPopup_Choice* ShowPopup_Choice(const csEventListener::ActionListener_BOOL& listener,
                                     const std::string& messageString, const std::string& positive,
                                     const std::string& negative);
    csPopup_MessageDefault* ShowPopup_MessageDefault(const std::string& message,
                                                     const csEventListener::ActionListener& listener);
    csPopup_Comment* ShowPopup_Comment();
    csPopup_Get_Reward* ShowPopup_Get_Reward(const std::string& type, const std::string& name,
                                             const std::string& itemSprite, const std::string& className,
                                             const std::string& value);
    csPopup_Get_Reward_List*
    ShowPopup_Get_Reward_List(const std::vector<Raradivav::JSON::StringMap>& itemContainer);
    /// Plays the button sound and opens the shop.
    csPopupBase* ShowPopup_Shop(int tabType, const std::string& etcString);
    /// Opens the event check panel when "EVENT_BIG_THREE" is "Y".
    void SecondEventPopup();
    /// Reads the event flags and opens nothing.
    void ThirdEventPopup();
    /// A panel with no back-key action that stays until the scene ends or ClearPopup.
    csPopupBase* DontClosePoopupCreate();

    // Kept for their callers; they open nothing.
    void MacroPopupCreate() {}
    void CreateDungeonPopup() {}
    void ShowEventPopup() {}
    void ShowPopup_EventHero() {}
    void ShowChristmasPackagePopup() {}
    void ShowDragonClearPopup(const std::vector<std::string>&, const std::vector<std::string>&) {}
    void ShowDragonFailPopup(csEventReceiver*) {}
    void ShowTreePopup() {}
    void ShowTreePopup(bool) {}

    /// The stack of the current scene's popup manager, for the driver's drawing.
    static std::vector<std::string> CurrentStackNames();

    /// The back key with no popup open asks whether to quit.
    void update() override;

private:
    void DiscardBrokenPopup(eng::SceneObject* object, const std::string& templateName);
    /// Drops popups destroyed behind the manager's back and keeps the top the live last one.
    void PruneStack();
    void OnQuitAnswer(bool quit);
};
