#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/events/csEventListener.h"
#include "core/events/csEventReceiver.h"
#include "core/json/JSONObject.h"
#include "core/popups/csScreenOpening.h"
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
    /// The template path of a popup by its name: "Prefabs/popup_new/<name>".
    static std::string TemplatePath(const std::string& name) {
        return std::string("Prefabs/") + kTemplateFolder + "/" + name;
    }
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
    /// Opens a screen with its arguments (csScreenOpening.h): creates the template Args::kTemplate,
    /// then a screen deriving from csOpenedWith<Args> gets this manager and the arguments, a stand-in
    /// shows the fields, and any other screen gets its plain ShowPopup. None when the template is
    /// missing or has no popup.
    template <csScreenArguments Args> csPopupBase* Open(const Args& args) {
        eng::SceneObject* object = CreateScreen(Args::kTemplate);
        if (!object) return nullptr;
        if (IsStandIn(object))
            ShowStandIn(object, Args::kTemplate, csStandInTexts(args));
        else if (auto* screen = object->getComponent<csOpenedWith<Args>>())
            screen->ShowPopup(this, args);
        else
            ShowPlain(object, std::tuple_size_v<decltype(args.Fields())> > 0);
        return PopupOf(object);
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
    /// Stores when the game stopped ("QuitServerTime", the server's seconds), which the game server
    /// counts the offline reward from; the quit paths call it before their last upload.
    static void MarkQuitTime();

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
    /// Plays the button sound and opens the shop on the tab with the extra text.
    csPopupBase* ShowPopup_Shop(int tabType, const std::string& etcString);
    /// Opens the event check panel when "EVENT_BIG_THREE" is "Y".
    void SecondEventPopup();
    /// Reads the event flags and opens nothing.
    void ThirdEventPopup();
    /// A panel with no back-key action that stays until the scene ends or ClearPopup.
    csPopupBase* DontClosePoopupCreate();

    // Show operations of the game's screens. Each builds its screen's arguments (csScreenArgs.h) and
    // opens it with them through Open; one without arguments opens the template with the plain
    // ShowPopup. A screen whose class is not in the game yet is a stand-in that shows the fields
    // (csPopupStandIn); listeners are kept for the screen that will call them.
    using TextListener = csMulticast<const std::string&>;
    using StringMaps = std::vector<Raradivav::JSON::StringMap>;

    /// Both open the recruit screen only while the town or the battle root is current.
    csPopupBase* ShowPopup_HeroRecruit();
    csPopupBase* ShowPopup_HeroRecruit_New();
    /// The extra chest storage: the screen takes the item bar (or none) and fills its list.
    csPopupBase* CreateAddBoxPopup(csScreenObject buttonController);
    csPopupBase* ShowPopup_BattleFieldInfo(const TextListener& listener);
    csPopupBase* ShowPopup_GoldMineEnter(const TextListener& listener);
    csPopupBase* ShowPopup_Tower();
    csPopupBase* ShowPopup_Tower(bool christmasState);
    csPopupBase* ShowPopup_HeroSave();
    csPopupBase* ShowPopup_Menu();
    csPopupBase* ShowPopup_JustDove();
    csPopupBase* ShowPopup_Synergy(const std::string& synergyKey);
    csPopupBase* ShowPopup_Leader_Select();
    csPopupBase* ShowPopupCrack();
    csPopupBase* ShowPopupCrackDungeonClear(const std::string& mapKey, const std::string& rainbowGemCount,
                                            const std::string& memoryCount);
    csPopupBase* ShowPopupCrackDungeonFail();
    csPopupBase* ShowPopupCrackDungeonShop(const Raradivav::JSON::JSONObject& shopInfoJO);
    csPopupBase* ShowPopupMemoryDisassemble(const std::string& memoryKey);
    csPopupBase* ShowPopupCrackIngameTutorial();
    csPopupBase* ShowPopup_Attendance();
    /// The event popup is the attendance screen.
    csPopupBase* EventPopupCreate();
    csPopupBase* ShowPopup_QuestBook();
    csPopupBase* ShowPopup_Setting();
    csPopupBase* ShowPopup_NickNameSet();
    /// The ranking screen: this manager, then its tab, own rank and rank list for the ranking type.
    csPopupBase* ShowRankPopup(const std::string& tag);
    csPopupBase* ShowPopup_Language();
    csPopupBase* ShowPopup_RankReward(const Raradivav::JSON::JSONObject& jsonObject);
    csPopupBase* ShowPopup_Attendance_New();
    csPopupBase* ShowPopup_GoldMineClear(const csEventListener::ActionListener& listener,
                                         const std::string& title, const std::string& goldAmountText,
                                         const std::string& okBtnText);
    csPopupBase* ShowPopup_DailyDia(const std::string& title, const std::string& firstName,
                                    const std::string& firstValue, const std::string& secondName,
                                    const std::string& secondValue, const std::string& secondSprite,
                                    bool isMonth);
    csPopupBase* ShowPaymentPopup(const std::string& honor, const std::string& gem,
                                  const std::string& className, const std::string& count);
    csPopupBase* ShowPopup_Respawn(csScreenObject com, const std::string& index, const std::string& type,
                                   const std::string& price);
    csPopupBase* ShowPopup_LuckyBoxEnter();
    csPopupBase* ShowPopup_LuckyBoxClear(const std::string& level);
    csPopupBase* ShowPopup_GetDayDrovel(int day, int year);
    csPopupBase* ShowPopup_MapClear(const std::string& mapNumberString);
    csPopupBase* ShowPopup_RandomPack(const StringMaps& rewardInfo, bool isSendMail);
    csPopupBase* ShowPopup_RandomPack(const std::string& heroKey, const StringMaps& heroRange,
                                      bool isSendMail);
    csPopupBase* ShowPopup_RandomHero(const std::string& heroKey, const StringMaps& heroRange,
                                      bool isSendMail);
    csPopupBase* ShowAddGetPopup(const csEventReceiver::Listening_Bool& listener, const std::string& title,
                                 const std::string& typeMsg, const std::string& typeSprite,
                                 const std::string& count, const std::string& value);
    csPopupBase* ShowPopup_Event_Sharing(const csEventListener::ActionListener_BOOL& listener);
    csPopupBase* ShowPopup_HeroBook(int index, bool isHouseHero);
    csPopupBase* ShowPopup_HeroBook(const std::string& key, const std::string& ago);
    csPopupBase* ShowPopup_HeroBook();
    csPopupBase* ShowPopupCarving(const std::string& heroKey);
    csPopupBase* ShowPopupUnseal();
    csPopupBase* ShowPopup_HeavenEnter(csScreenObject controller);
    csPopupBase* ShowPopup_DevilDomeEnter(csScreenObject controller);
    csPopupBase* ShowPopup_DevilClear(int type, const csEventListener::ActionListener& listener);
    csPopupBase* ShowPopup_Enhance(const csEventListener::ActionListener& listener, const std::string& sprite,
                                   const std::string& level, const std::string& success);
    csPopupBase* ShowPopup_DungeonFail(const csEventListener::ActionListener& listener,
                                       const std::string& title, const std::string& desc,
                                       const std::string& okBtnText);
    /// The caller fills the returned screen.
    csPopupBase* ShowPopup_ChestInfo();
    csPopupBase* QuestScrollPopupCreate();
    csPopupBase* ShowPopup_Newdeal();
    csPopupBase* ShowPopup_ItemCrash(csScreenObject itemController, const std::string& pid, bool isPopup);
    csPopupBase* ShowPopup_ChestOpen(const std::string& boxKey, int index, const std::string& type);
    csPopupBase* ShowPopup_ItemInfo(const std::string& pid, bool popup);
    csPopupBase* ShowPopup_ItemInfoBook(const std::string& itemKey);
    csPopupBase* ShowcsPopup_ItemDevelop();
    csPopupBase* ArbeitPopupCreate();
    csPopupBase* ShowPopup_Event_1120();
    csPopupBase* HouseItemPopupCreate();
    csPopupBase* ShowPopup_Mail();
    csPopupBase* ShowPopup_Auto();
    csPopupBase* ShowPopup_BlackMarket();
    csPopupBase* ShowPopup_DnSEnter();
    csPopupBase* ShowPopup_HeroHouse();
    csPopupBase* ShowPopup_MapInfo(int map);
    csPopupBase* ShowPopup_TimeReward();
    csPopupBase* ShowPopup_Event_Xmas();
    csPopupBase* ShowPopup_Event_NewYear();
    csPopupBase* ShowPopup_Event_Insurance_2();
    csPopupBase* ShowPopup_Event_Pixie();
    csPopupBase* ShowPopupGetHeroChain(const std::vector<std::string>& heroList, const std::string& priceType,
                                       int continuePrice,
                                       const csEventListener::ActionListener& continueMethod);
    csPopupBase* ShowPopup_VideoBuff();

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
    /// Opens a screen that takes no arguments: a stand-in shows none, a landed screen gets its plain
    /// ShowPopup.
    csPopupBase* OpenScreen(const char* templateName);
    // Open's steps that need the popup classes.
    eng::SceneObject* CreateScreen(const char* templateName);
    static bool IsStandIn(eng::SceneObject* screen);
    void ShowStandIn(eng::SceneObject* screen, const char* templateName,
                     const std::vector<std::string>& fields);
    void ShowPlain(eng::SceneObject* screen, bool hasArguments);
    static csPopupBase* PopupOf(eng::SceneObject* screen);
    void DiscardBrokenPopup(eng::SceneObject* object, const std::string& templateName);
    /// Drops popups destroyed behind the manager's back and keeps the top the live last one.
    void PruneStack();
    void OnQuitAnswer(bool quit);
};
