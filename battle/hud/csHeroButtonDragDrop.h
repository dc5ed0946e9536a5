#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battle/flow/csTownLinks.h"
#include "core/events/csEventReceiver.h"
#include "core/json/JSONObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

class csBattleSceneController;
class csDragArrowController;
class csHeroBase;
class csHeroButtonController;
class csPopupController;

/// One slot of the hero bar. It shows its hero's name, class, level, attack, HP and state, and is
/// the only way a hero reaches the field: dragged upward (or its battle button pressed) it
/// creates the unit, fills in its battle values and places it. It also levels its hero up, sells
/// the next slot, and takes a hero on the field back into the bar.
class csHeroButtonDragDrop : public csEventReceiver {
public:
    eng::Ref<csHeroButtonController> mHeroButtonController;
    /// The town's root when the bar stands in the town; else the battle's is set.
    eng::Ref<csTownRoot> mHouseController;
    eng::Ref<csBattleSceneController> mBattleController;
    eng::Ref<csDragArrowController> mDragArrowController;
    eng::Ref<eng::SceneObject> mCharacterDrag;
    eng::Ref<eng::SceneObject> mBlackPanel;
    eng::Ref<eng::SceneObject> mHeroHpbarPanel;

    std::string mHeroKey;
    Raradivav::JSON::StringMap mXml;
    std::string mHeroName;
    std::string mHeroObjName;
    eng::Ref<csHeroBase> mHeroBase;
    bool mIsWatedState = false;
    bool mBattleState = true;
    bool mHouseState = false;
    int mIndex = 0;
    int mListIndex = 0;
    bool mDragState = false;
    float mHpPrgressAgoValue = 0;
    float mCurrentHpValue = 0;
    double mMaxHp = 0;
    int mBattleReadyTime = 0;
    /// HP regained per regeneration tick.
    int mRefresHp = 3;
    float mHpProgressValue = 0;
    /// The HP subscription on the bound unit.
    std::uint64_t mHpToken = 0;

    // Widgets of the slot's template.
    eng::Ref<eng::SceneObject> mInfoObj;
    eng::Ref<eng::Label> mInfoNameLabel;
    eng::Ref<eng::Label> mInfoLevelLabel;
    eng::Ref<eng::Label> mInfoAttLabel;
    eng::Ref<eng::Label> mInfoHpLabel;
    eng::Ref<eng::Image> mInfoCharacterSprite;
    eng::Ref<eng::Image> mInfoHpProgressbar;
    eng::Ref<eng::SceneObject> mHouseButton;
    eng::Ref<eng::SceneObject> mLevelUpButton;
    eng::Ref<eng::Label> mInfoLevelUpLabel;
    eng::Ref<eng::Image> mLevelUpTypeSprite;
    eng::Ref<eng::SceneObject> mHealButtonObj;
    eng::Ref<eng::Label> mStateLabel;
    eng::Ref<eng::Label> mUnderStateLabel;
    eng::Ref<eng::SceneObject> mBattleCover;
    eng::Ref<eng::SceneObject> mRefreshCover;
    eng::Ref<eng::SceneObject> mDieObj;
    eng::Ref<eng::Label> mNameLabel;
    eng::Ref<eng::Label> mDieClassLabel;
    eng::Ref<eng::Label> mTimeLabel;
    eng::Ref<eng::Image> mTimeSlider;
    eng::Ref<eng::SceneObject> mCloseObj;
    eng::Ref<eng::Label> mPriceLabel;
    eng::Ref<eng::SceneObject> mEmptyObj;
    eng::Ref<eng::Image> mCharacterTypeSprite;
    eng::Ref<eng::Image> mCharacterTypeSprite_Die;

    csHeroButtonDragDrop();

    /// The wanted and house flags for the scene the bar stands in.
    void RefreshState();
    /// Binds the slot to the index-th slot hero, or shows it empty, on sale or hidden.
    void SetIndex(int index, const std::vector<std::string>& keys,
                  const std::vector<eng::Ref<eng::SceneObject>>& fieldHeroes, bool add);
    void RefreshInfo();
    void EmptySlot();
    void SlotOpen();

    /// The pointer's screen position while it is held after going down on this slot.
    void OnDrag(eng::Vec2 screen);
    /// False at the release.
    void OnPress(bool down);
    /// Creates the hero at field x and places it; refused with a toast for a sixth hero.
    void HeroBattle(float x, bool dragon);
    /// Takes a hero on the field back into the bar (refused while a special map's battle runs).
    static void InBottomSlot(csHeroBase& hero);
    bool WantedHeroSelectState() const;
    std::string GetCharacterState() const;
    const std::string& GetHeroKey() const { return mHeroKey; }
    void SetBattleReadyTime(int seconds) { mBattleReadyTime = seconds; }
    void SetCurrentHp(float ratio) { mCurrentHpValue = ratio; }
    /// The level-up price, the slot shows and charges.
    /// The next level's price; none when the hero row lacks its price or currency.
    std::optional<int> LevelUpPrice() const;
    int LevelCap() const;
    /// Gold of the next slot for `open` unlocked slots.
    static int SlotPrice(int open) { return open * 2500 - 9500; }
    /// The price of the next level of a hero at `level` whose row's "UpgradePrice" is `price`.
    static int LevelUpPriceOf(int price, int level);

    void ButtonActionBattle();
    void ButtonActionHeroLevelUp();
    void ButtonActionSlotOpen();
    void ButtonActionShowInfo();
    void ButtonActionHeroBuy();
    void ButtonActionHeal();
    void ButtonActionRespawn();
    void ButtonActionInHouse();
    void AllRespawn();

    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    void Listener(const std::string& tag, const eng::PointerEventData& data) override;

    void InvokeReset();
    /// One second of the wait after a return at full HP.
    void RefreshBattleReady();
    /// One tick of the HP a hero back from the field hurt regains in the bar.
    void RefreshHp();
    /// A tenth of a second of the bar's fill catching up with the last tick.
    void HpProgressBar();
    /// Each server second: the death countdown of a fallen hero, and its return when it ends.
    void RefreshRespawnTime();
    void RespawnTimerDone(const std::string& key);
    /// One second of the older death countdown kept in the hero record ("CurrentDieTime"); the
    /// slot's template may call it, the game's own countdown is the server clock's.
    void RespawnTime();
    /// The death panel in place of the info panel.
    void HeroDie();
    /// "CurrentHp_" key = "Hp_" + the percent.
    void SaveHeroRecentHP(double percent);
    void onEnable() override;
    void onDisable() override;
    /// The bound unit's HP change: label, bar and the ratio kept for its return.
    void ShowUnitHp(double current, double max, float ratio);
    void onDestroy() override {
        UnbindUnit();
        csEventReceiver::onDestroy();
    }

private:
    void BindIndex(int index, const std::vector<std::string>& keys,
                   const std::vector<eng::Ref<eng::SceneObject>>& fieldHeroes, bool add);
    /// Binds the unit on the field both ways and follows its HP.
    void BindUnit(csHeroBase* hero);
    void UnbindUnit();
    bool HasRecord() const;
    /// The popup manager of the slot's scene root: the battle's, else the town's.
    csPopupController* Popups() const;
    // The town's halves of the slot's buttons.
    void ShowInfoInTown(csTownRoot& town);
    void HeroBuyInTown(csTownRoot& town);
    /// The hero's figure walks in the town once its record says it lives there.
    void MoveIntoTown(csTownRoot& town, int order);
    std::string Cell(const char* column) const;
    void Toast(const std::string& key) const;
    void HideDrag();
    /// The pointer's world point on the field.
    eng::Vec3 WorldPoint(eng::Vec2 screen) const;
    void SwitchToWantedTemplates();
    /// Writes the battle values of the hero into the unit; the gold bag size as text.
    std::string HeroValueSetting(csHeroBase& hero);
    void RefreshBar(bool add);
    /// Takes the purchased slot (after yes in the dialog); the balance is checked again here.
    void SlotPurchase();
    void LevelUpHpMax();
};
