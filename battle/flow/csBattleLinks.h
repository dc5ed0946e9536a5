#pragma once
#include <string>

#include "core/events/csEventListener.h"
#include "core/links/ServiceLink.h"

namespace eng {
class SceneObject;
}
class csMainGameController;
class csEnemyBase;

// What the battle flow asks of the battle's HUD (a layer above it) and of the battle parts that are
// not in the game yet. Each scene reference reads as none until its part is in, and the step that
// needs it is skipped then.

/// The scene's full-screen black cover (`csUIBlackCoverController` of the HUD).
class csBlackCover {
public:
    virtual ~csBlackCover() = default;
    /// Fades in; the callback runs when the cover is fully in.
    virtual void ShowBlackCover(const csEventListener::ActionListener& onShown) = 0;
    /// Fades out; the callback runs when the fade has ended, and the cover then goes unless a
    /// callback was given without auto-hide.
    virtual void HideBlackCover(const csEventListener::ActionListener& onHidden, bool autoHide) = 0;
};

/// The stage info bar over the field (`csStageInfoBase`).
class csStageInfoPanel {
public:
    virtual ~csStageInfoPanel() = default;
    virtual void ReleaseTargetMonster() = 0;
    virtual void SetStageMode(const std::string& stageKey) = 0;
    virtual void SetMonsterGuageValue(int killed, int goal) = 0;
    virtual void SetStageName(const std::string& name) = 0;
    /// Follows the boss and starts its timer on real time; the callback hears true when the time
    /// ran out and false when the timer was cancelled.
    virtual void SetTargetMonster(csEnemyBase* boss, float seconds,
                                  csEventListener::ActionListener_BOOL callback) = 0;
    /// True when a running timer was cancelled (its callback then heard false).
    virtual bool CancelTimer() = 0;
};

/// The enemy list of the scene's enemy factory (`csMonsterFactoryController`), as the stage
/// flow clears it.
class csEnemyField {
public:
    virtual ~csEnemyField() = default;
    /// Deletes every enemy on the field, dead or alive, without a death report.
    virtual void DeleteMonsterAll() = 0;
    /// Takes the first enemy out of the living list; when `letItDie` is set and it is alive it
    /// dies first (reporting its death), then its object is deleted. False when the list was empty.
    virtual bool DeleteFirstEnemy(bool letItDie) = 0;
};

/// The hero bar (`csHeroButtonController`).
class csHeroBar {
public:
    virtual ~csHeroBar() = default;
    virtual void Init() = 0;
    virtual void RefreshList(bool scrollToTop) = 0;
    /// The i-th slot revives its hero at once.
    virtual void AllRespawn(int index) = 0;
};

/// The world map's stage buttons (`csMapButtonController`).
class csMapButtons {
public:
    virtual ~csMapButtons() = default;
    virtual void CustomStart() = 0;
    /// The number of map rows, the maps looked at for news.
    virtual int MapListButtonCount() = 0;
};

/// The bottom tab bar (`csBottomTapController`).
class csBottomTabs {
public:
    virtual ~csBottomTabs() = default;
    virtual void HeroCount() = 0;
    virtual void ItemCount() = 0;
    virtual void MapCount() = 0;
    /// The selected tab (1 the item tab, 2 the map tab); -1 for a bar that does not say.
    virtual int GetSelectIndex() const { return -1; }
    /// Selects the hero tab.
    virtual void ButtonActionTapHero() {}

    /// Recounts the tab named "Hero", "Item" or "Map"; any other name counts nothing.
    void RefreshCount(const std::string& tab) {
        if (tab == "Hero")
            HeroCount();
        else if (tab == "Item")
            ItemCount();
        else if (tab == "Map")
            MapCount();
    }
};

/// The item bar (`csItemButtonController`): its slots show the held chests and battle items.
class csItemBar {
public:
    virtual ~csItemBar() = default;
    virtual void RefreshList() = 0;
    /// A watched ad opens the chest of the index-th slot at once; false when nothing opened.
    virtual bool OpenChestAtOnce(int /*index*/) { return false; }
};

/// The class synergy of the heroes on the field (`csSynergyController`), one a battle scene.
class csSynergyCounts {
public:
    virtual ~csSynergyCounts() = default;
    /// Heroes of the class key ("Class_1" .. "Class_6") on the field.
    virtual int GetHeroCount(const std::string& classKey) = 0;
    virtual void RefreshAddValues() = 0;

    static csSynergyCounts* Get() { return links::ServiceLink<csSynergyCounts>::Get(); }
};

/// The battle tutorial guide (`csTutorialController`) made from "Popup_Tuto_Npc", as the battle
/// root sets it up; tags reach it through the root's `mTutorialListener`.
class csTutorialGuide {
public:
    virtual ~csTutorialGuide() = default;
    virtual void SetMainController(csMainGameController* controller) = 0;
    virtual void Init() = 0;
};
