#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battle/flow/csBattleLinks.h"
#include "battle/skills/csHeroSkillController.h"
#include "battle/units/csCrackSealer.h"
#include "battle/units/csEnemyBattleLinks.h"
#include "battle/units/csHeroBattleLinks.h"
#include "core/json/BigAmount.h"
#include "core/links/ChangeNotices.h"
#include "core/scene/csGameController.h"
#include "engine/Camera.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

/// The root controller shared by the two battle scenes ("SceneBattle" and "SceneCrack"): the
/// battle HUD with its currency labels and gold count-up, the auto-skill face, the speed-up and
/// automatic-chest icons, the six class synergy icons and the tabs' "new" marks, and the HUD
/// buttons, which open their screens on the scene's popup manager. It has no per-frame work: it
/// runs from its set-up, from calls of the units, bars and screens, and from named timers.
class csBattleSceneController : public csGameController, public csHeroBattleField, public csEnemyBattleField {
public:
    eng::Ref<eng::Label> mGoldLabel;
    eng::Ref<eng::Label> mGemLabel;
    eng::Ref<eng::Label> mHonorLabel;
    eng::Ref<eng::Label> mRainbowGemLabel;
    eng::Ref<eng::SceneObject> mUnderBlackCover;
    eng::Ref<csBlackCover> mBlackCoverController;
    eng::Ref<eng::SceneObject> mDamageUITransform;
    eng::Ref<eng::SceneObject> mIngameUiTransform;
    eng::Ref<eng::SceneObject> mUICanvasTransform;
    eng::Ref<eng::SceneObject> mTapHeroNewObj;
    eng::Ref<eng::SceneObject> mTapItemNewObj;
    eng::Ref<eng::SceneObject> mTapMapNewObj;
    eng::Ref<eng::Image> mAutoSkillImage;
    eng::Ref<eng::SceneObject> mSpeedIcon;
    eng::Ref<eng::SceneObject> mAutoBoxIcon;
    // The bars and lists of the scene; none until their parts are in the game.
    eng::Ref<csMapButtons> mMapButtonController;
    eng::Ref<csBottomTabs> mBottomTapController;
    eng::Ref<csHeroBar> mHeroButtonController;
    /// The skill executor of the scene.
    eng::Ref<csHeroSkillController> mSkillController;
    eng::Ref<csItemBar> mItemButtonController;
    eng::Ref<eng::SceneObject> mDragGrid;
    /// Index 0 to 5 for "Class_1" to "Class_6"; each icon's parent object shows its tier.
    std::vector<eng::Ref<eng::Image>> mSynergyIconUISpriteList;
    eng::Ref<eng::Camera> mUiCam;
    eng::Ref<eng::Camera> mMainCam;
    /// The crack dungeon's gate; the crack scene's builder sets it, the normal battle has none.
    eng::Ref<csCrackSealer> mCrackSealer;
    bool mHeroControlState = true;
    bool mAutoButtonState = false;
    std::int64_t mPauseStartTime = 0;
    int mAutoBoxOpenIng = 0;
    int mGetGold = 0;

    csBattleSceneController();

    /// The current scene controller when it is a battle scene's (normal or crack), else none.
    static csBattleSceneController* GetBattleSceneController() {
        return GetCurrentAs<csBattleSceneController>();
    }
    /// The popup manager of the current battle scene, else none.
    static csPopupController* GetBattlePopups() {
        auto* battle = GetBattleSceneController();
        return battle ? battle->mPopupController.get() : nullptr;
    }
    void SetInstance() override;
    /// What the heroes on the field ask of the scene.
    const std::vector<eng::Ref<csEnemyBase>>* LivingEnemies() override;
    bool HeroTouchBlocked() override;
    void ShowToast(const std::string& text, float seconds) override;
    eng::SceneObject* IngameUi() override { return mIngameUiTransform.get(); }
    /// What the enemies, the gate and the shots ask of the scene.
    const std::vector<eng::Ref<eng::SceneObject>>* HeroesOnField() override;
    csCrackSealer* CrackGate() override { return mCrackSealer.get(); }
    void EnemyDie(eng::SceneObject* enemy) override;
    void DeleteMonsterObject(eng::SceneObject* enemy) override;
    eng::Animator* MapAnimator() override;
    void NoticeGateDestroyed() override;
    eng::SceneObject* DamageLayer() override { return mDamageUITransform.get(); }
    eng::SceneObject* DamageUi() override { return mDamageUITransform.get(); }
    eng::SceneObject* InGameUiLayer() override { return mIngameUiTransform.get(); }
    eng::SceneObject* InterfaceCanvas() override { return mUICanvasTransform.get(); }
    bool GetHeroControlState() const { return mHeroControlState; }
    void SetHeroControlState(bool state) { mHeroControlState = state; }

    /// The scene's start-up, in its fixed order (ending with the recent normal stage); from then on
    /// an inventory change gives the items again to the heroes on the field.
    void Init() override;
    void MyOnEnable() override { RefreshFieldNoticeMark(); }
    /// Gold: drops the count-up still running; the other kinds are ignored here.
    void OnCashChangeEventDelegate(CashStateType kind, const BigAmount& amount) override;
    using csGameController::OnCashChangeEventDelegate;

    /// Adds to the gold counted up on the gold label, 0.02 s a step.
    void GetGoldInvoke(int amount);
    void GetGoldOne();
    void RefreshFieldNoticeMark();

    void RefreshSynergyIcon(int index);
    void SetSynergyIcon(int index);
    void ButtonActionShowSynergyEffect(int index);

    /// Files a chest found in battle into the extra storage or the item bar: true when filed;
    /// false, after the toast "Text_1_122", when both are full, and false for a grade the chest
    /// record does not know. A tapped field chest (`chest`) then plays its pick-up.
    bool BoxGet(eng::SceneObject* chest, const std::string& grade, int mapNumber, const std::string& name,
                bool noWait);
    /// The filing of BoxGet without the scene: the chest record goes into "AddBox" or "Box" and the
    /// list's name is returned; "" when both are full or the grade is unknown. The town files through it.
    static std::string FileChest(const std::string& grade, int mapNumber, const std::string& name,
                                 bool noWait);
    /// The Box table key of the six dropping grades; "" for every other grade.
    static std::string CreateBoxKey(const std::string& grade);
    /// Bottom sprite, top sprite and key suffix of a grade; empty for an unknown grade.
    static std::vector<std::string> SettingImage(const std::string& grade);
    /// Seconds a chest of the grade takes to open; none for an unknown grade.
    static std::optional<int> BoxOpenSeconds(const std::string& grade);
    void ButtonActionTestBoxGet() { BoxGet(nullptr, "PVP", 12, "PVP", false); }

    void HeroDie(eng::SceneObject* hero) override;
    void AllHeroRespawn();
    /// Only for "Class_2": every hero on the field recomputes its maximum HP (the Devil tier's cut).
    void HeroSynergyRefresh(const std::string& classKey);
    /// The battle items' bonuses again on every hero on the field, then the class items' synergy
    /// values; after an item changes.
    void HeroItemRefresh();
    /// Each listed hero takes the battle items' bonuses afresh (by its own class and grade), then
    /// recomputes its maximum HP, bag, walking speed and attack interval.
    static void ItemValueAdd(const std::vector<eng::Ref<eng::SceneObject>>& heroes);
    /// "Hero", "Item" or "Map": the bottom tab bar recounts that tab.
    void TapCountRefresh(const std::string& tab);
    void ShowHeroInfo(int index);
    void ShowHeroBuyPopup();

    /// Monthly gems, then the quit reward.
    void CheckOnRefreshDrovel();
    /// The daily share of the yearly pay, by mail.
    void ShowOneDayReward();
    /// Heroes left "Battle" by the last run come back as "Refresh".
    void HeroState();

    /// Screen height × 1280 ÷ (width × 720).
    float GetCurrentCameraSize() const;
    void SetUiCamSize();
    /// Starts the game clock from the server time, retrying every 10 s until it runs.
    void GetServerTime();
    /// The fill of a bar from two big values (see the rule in the source).
    static float GetFloatFromBigintegerBase(const BigAmount& max, const BigAmount& current);
    void MovePlayScene();
    eng::Routine LoadBattleScene();

    // HUD buttons.
    void ButtonActionGoldPlus();
    void ButtonActionGemPlus();
    void ButtonActionShowShop();
    /// The badge ad offer.
    void ButtonActionHonorPlus();
    void ButtonActionEventPopup();
    void ButtonActionShowOptionPopup();
    void ButtonActionShowQuestPopup();
    void ButtonActionShowItemDevelop();
    void ButtonActionShowArbeit();
    void ButtonActionHouseInventory();
    void ButtonActionMailBox();
    void ButtonActionDungeonEnterPopup();
    void ButtonActionBlackMarket();
    void ButtonActionHousePopup();
    void ButtonActionDungeonPopup();
    void ButtonActionAddBox();
    void ButtonActionShowAutoPopup();
    void MacroPopupCreate();
    void DontClosePopupCreate();
    void ButtonActionLeaderBoardOne();
    void ButtonActionKakao() {}
    void ButtonActionMainMove() {}
    void ButtonActionDragonMove() {}

    // Rewarded-ad rewards and timed boosts (auto skill, hero speed-up, automatic chest opening).

    /// The tags of the HUD and of the battle popups: the ad offers, the shop result's cover and
    /// the way to item development. Both battle scenes take them; any other tag does nothing.
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    // The five virtual operations are what the auto play popups ask of the scene.
    /// Pays the watched ad named by "VexoAddState". A counted reward with none left, or one whose
    /// slot or list index is out of range, pays nothing, takes nothing and is logged.
    virtual void VexoAddEnd();
    /// Stores the reward kind and shows a rewarded ad: once watched it records the analytics event
    /// (when one is given) and the current battle scene pays; not watched, nothing is paid and a
    /// toast says so. `done` then hears whether the ad was watched.
    static void ShowRewardedAd(const std::string& kind, const std::string& analyticsEvent,
                               const csEventListener::ActionListener_BOOL& done = {});
    void ButtonActionSkillAuto();
    void ButtonActionSkillOn();
    virtual void ButtonActionSkillOff();
    virtual void AutoSkillVexoAdsOn();
    /// One second of auto skill.
    void AutoSkillTime();
    void AutoSkillOff();
    virtual void RefreshHeroSpeedUp(bool on);
    /// One second of the hero speed-up.
    void HeroSpeedTime();
    virtual void HeroSpeedUpTimeOut();
    void AutoBoxOpenStart();
    /// Resumes the automatic chest opening period from its stored start.
    void AutoBoxOpenTimeSetting();
    /// One second of the automatic chest opening period.
    void AutoBoxOpenTimeRefresh();

    /// Pause: the local clock and "QuitServerTime"; focus: the user key exists.
    void onApplicationPause(bool paused) override;
    void onApplicationFocus(bool focused) override;

protected:
    /// The scene's popup manager, or none.
    csPopupController* Popups() const { return mPopupController.get(); }
    void ToastText(const std::string& key, float seconds);
    /// Fades the cover out; it goes when the fade ends.
    void FadeOutCover();

private:
    csNoticeSubscription mItemsHeard;
    /// The named timers of the boosts and the ad rewards' buttons.
    void BindAdRewards();
    /// Gold or badges for an ad: one of the five daily ads of that currency.
    void PayCurrencyAd(const std::string& countKey, bool gold);
    /// Opens the chest of "VexoAddBoxOpenListIndex" in the list "VexoAddBoxType"; false when
    /// nothing was opened.
    bool OpenChestForAd();
    /// In the normal battle, once every hero of the bar has fallen: the revive-all popup.
    void OfferReviveAll();
};
