#pragma once
#include <string>
#include <vector>

#include "battle/flow/csBattleLinks.h"
#include "battle/flow/csTownLinks.h"
#include "core/events/csNotice.h"
#include "core/scene/csGameController.h"
#include "core/screen/csBatterySafeMode.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

/// The town scene's root ("SceneHouse"): it starts the scene (music, hero count, locks, the
/// start-of-run event pages, the leader portrait), keeps the currency labels and the mail mark
/// current, opens the town's screens on the scene's popup manager from its buttons, takes the
/// town's tags and moves to the battle and crack scenes. It is made again at every load of the
/// town; only the event-pages flag lasts the run.
class csTutorialController;
class csArbeitController;
class csHouseHeroController;

class csHouseController : public csGameController, public csTownRoot {
public:
    std::vector<eng::Ref<eng::SceneObject>> mHouseHeroList;
    eng::Ref<csBlackCover> mBlackCoverController;
    eng::Ref<csArbeitController> mArbeitController;
    eng::Ref<csHeroBar> mHeroButtonController;
    eng::Ref<csBottomTabs> mBottomTapController;
    eng::Ref<eng::SceneObject> mIngameUIBase;
    eng::Ref<eng::SceneObject> mTutorialBase;
    eng::Ref<eng::SceneObject> mTapItemNewObj;
    eng::Ref<eng::SceneObject> mUnderBlackCover;
    eng::Ref<eng::Image> mDragSprite;
    /// The town's battery saver overlay; may be unset.
    eng::Ref<csBatterySafeMode> mBatterySafeMode;
    eng::Ref<eng::Label> mGoldLabel;
    eng::Ref<eng::Label> mGemLabel;
    eng::Ref<eng::Label> mHonorLabel;
    eng::Ref<eng::Label> mRainbowGemLabel;
    eng::Ref<eng::SceneObject> mDungeonLockObj;
    eng::Ref<eng::SceneObject> mDungeonButtonBase;
    eng::Ref<eng::SceneObject> mMailNotiMarkObj;
    eng::Ref<eng::SceneObject> mOneDayButtonBase;
    eng::Ref<eng::Image> mLeaderCharacterImage;
    eng::Ref<eng::Image> mLeaderCharacterBgImage;
    /// The running tutorial guide, else none.
    eng::Ref<csTutorialController> mTutorialListener;
    /// Town heroes listed in the roster at start-up.
    int mHouseCount = 0;
    // The launch's status labels.
    eng::Ref<eng::Label> mYearDrovelLabel;
    eng::Ref<eng::Label> mNickNameLabel;
    eng::Ref<eng::Label> mHeroCountLabel;

    csHouseController();

    /// The current scene controller when it is the town's, else none; creates nothing.
    static csHouseController* GetInstance() { return GetCurrentAs<csHouseController>(); }
    /// Also makes the town the one the bars and the ad screens reach while it is current.
    void SetInstance() override;
    /// The town's start-up, in its fixed order (ending with the cover's fade-out).
    void Init() override;
    void MyOnEnable() override;
    void MyOnDisable() override;

    /// Gold redraws from the wallet; badges, gems and rainbow gems print the amount.
    void OnCashChangeEventDelegate(CashStateType kind, const BigAmount& amount) override;
    /// Gold, then gems and badges from the wallet (rainbow gems only change by event).
    void OnCashChangeEventDelegate() override;

    /// Hides the mail mark and shows it again once the mailbox has loaded at least one mail. The
    /// mark follows every change of the mailbox while the town is enabled.
    void RefreshMailMarkState();
    /// "Hero", "Item" or "Map": the bottom tab bar recounts that tab.
    void TapCountRefresh(const std::string& type) override;
    /// The hero table's "User_Icon" of "LeaderCharacter" ("Hero_30" when empty) on one of six
    /// background colours (CECABC for any other code).
    void RefreshLeaderCharacterImage();
    /// The attendance pages and the Christmas page, once a run.
    void ShowEventPage_AT_Start();
    /// Black cover, then "SceneCrack".
    void MoveSceneCrack();
    void RefreshHero() {}
    void StartCrackTutorial();
    /// Heroes left "Battle" by the last run come back as "Refresh"; the hero bar is rebuilt.
    void HeroState();
    /// Makes the town hero of the key (none for an empty key), appends it to the list and
    /// restores its job; the draw order is its place in the town list.
    csHouseHeroController* CreateHouseHero(const std::string& key, int order);
    /// The one-day pay button shows until it was taken today.
    void RefreshOneDayButton();
    /// A new game day brings the one-day pay button back.
    void TimerDoneMethod(const std::string& key);
    /// Pays the rewarded ad of the kind in "VexoAddState" (gold, badges, a chest opened, auto
    /// skill, a revive, job runs, hero speed-up).
    void VexoAddEnd() override;
    /// Auto skill on, counted down each second.
    virtual void AutoSkillVexoAdsOn();
    /// One second of auto skill.
    void AutoSkillTime();
    void AutoSkillOff();
    /// The speed-up runs down only in battle; the town changes nothing.
    void RefreshHeroSpeedUp(bool) {}
    /// The chest bar, when the town has one.
    eng::Ref<csItemBar> mItemButtonController;

    // What the bars and the hero slots ask of the town.
    csPopupController* TownPopups() override { return mPopupController.get(); }
    /// The walking figure of a hero the hero bar sent into the town, with its job restored.
    void AddHouseHero(const std::string& heroKey, int order) override;
    eng::SceneObject* ItemNewMark() override { return mTapItemNewObj.get(); }

    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;

    // Buttons of the town's template.
    /// Black cover, then "SceneBattle".
    void ButtonActionMainMove();
    /// "SceneBattle" at once, without the cover.
    void MovePlayScene();
    void ButtonActionShowArbeit();
    void ButtonActionHousePopup();
    void ButtonActionGoldPlus();
    void ButtonActionShowItemDevelop();
    void ButtonActionGemPlus();
    void ButtonActionShowShop() { ButtonActionGemPlus(); }
    void ButtonActionHonorPlus();
    void ButtonActionBlackMarket();
    void ButtonActionHouseInventory();
    void ButtonActionAddBox();
    void ButtonActionDungeonPopup();
    void ButtonActionMailBox();
    void ButtonActionShowQuestPopup();
    void ButtonActionShowOptionPopup();
    void ButtonActionEventPopup();
    void ButtonActionOpenEvent();
    void ButtonActionOpenEvent_NewYear();
    void ButtonAction_Event_Insurance2();
    void ButtonAction_Event_20191120();
    void ButtonAction_Share_SNS();
    /// Starts automatic chest opening: "AutoBoxOpenStartTime" = "Time_" + the game clock (only
    /// once the clock runs) and "AutoBoxOpenIngTime" = "Time_0".
    void AutoBoxOpenStart();
    /// Files a chest that reached the player in the town (a mail, a shop reward) into the extra
    /// storage or the item bar; false, after the toast "Text_1_122", when both are full, and false
    /// for a class without pictures. A given chest object plays its pick-up.
    bool BoxGet(eng::SceneObject* chest, const std::string& grade, int mapNumber, const std::string& mapName,
                bool noTime);
    /// Bottom picture, top picture and key suffix of a chest class; empty for any other class.
    static std::vector<std::string> SettingImage(const std::string& grade);
    /// The day's share of the yearly pay, once a game day, by mail; returns the gold mailed
    /// (-1 when it was taken today).
    int ShowOneDayReward();
    /// The day's share of the yearly pay with the bonus of the pay items worn in battle.
    static int DayPay(int yearPay);
    /// The monthly gems once a game day while paid days are left, then the offline reward.
    void CheckOnRefreshDrovel();
    /// Whether a ranking season ended since the last visit; its reward screen opens when it did.
    void CheckRankReward();

    /// An event is open when its flag is "Y", or its pass was bought and its delay flag is "Y".
    static bool IsEventOpen(const std::string& flag, const std::string& pass, const std::string& delay);
    /// The Christmas event is open.
    static bool ChristmasOpen();

private:
    /// The scene's popup manager, or none.
    csPopupController* Popups() const { return mPopupController.get(); }
    void Toast(const std::string& text);
    /// Loads the scene behind the black cover, or at once when the scene has none.
    void MoveBehindCover(const std::string& scene);
    void RefreshGoldLabel();
    /// Sets "VexoAddState" and shows an ad; when it was watched, logs the event and pays.
    void AdThenPay(const std::string& kind, const std::string& analyticsEvent, bool payFirst);
    /// The instant-open roll of the global item "Item_10" at its level.
    bool InstantChest(int level);
    /// A daily ad counter falls by one, never below 0; returns what is left.
    static int TakeAdCount(const std::string& key, int empty);

    csNoticeSubscription mMailboxHeard;
};
