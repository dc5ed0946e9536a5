// The hero book's sale, lock and moves between a battle slot, the town and the hero house, and the
// covers over the actions that are not open.
#include "core/assets/csBGMManager.h"
#include "core/logging/Debug.h"
#include "core/scene/SceneRoots.h"
#include "core/text/LO.h"
#include "engine/ListViews.h"
#include "heroes/csHeroGrowth.h"
#include "heroes/csHeroScreenLinks.h"
#include "heroes/csPopup_HeroBook_Choice.h"
#include "heroes/csPopup_HeroBook_New.h"
#include "heroes/csPopup_HeroBook_New_List.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csRecordJson.h"
#include "state/playerdata/csUserLogManager.h"
#include "state/stores/csPlayerInfoManager.h"
#include "state/stores/csReward.h"

namespace {

using csHeroGrowth::Cell;

// Fetched anew for each use instead of being kept in the book, so sale, lock and moves work on the
// one shared roster.
csPlayerInfoManager* Roster() {
    return csPlayerInfoManager::GetInstance();
}
// A null reference is skipped, so a missing button, mark or cover does not stop the others from
// being updated.
void Show(const eng::Ref<eng::SceneObject>& ref, bool active) {
    if (auto* object = ref.get()) object->setActive(active);
}
// The scene is told by which root exists. With neither a battle nor a town root, the tests built
// on these two simply do not apply.
bool InBattle() {
    return links::SceneRoots::BattleRoot() != nullptr;
}
bool InTown() {
    return links::SceneRoots::HouseRoot() != nullptr;
}
// True while the time manager holds a destination time for the hero; hero key "A" is looked up as
// "Respawn_A".
bool Respawning(const std::string& heroKey) {
    return csZavikTimeSyncManager::GetInstance()->IsContainsKey_DestTime("Respawn_" + heroKey);
}
// Reads a stored count with or without the "Count_" prefix: "Count_3" and "3" both give 3. The
// prefix is dropped only at the start of the text, and an absent or empty value gives whenEmpty,
// so each caller picks its own default.
int CountValue(const std::string& key, int whenEmpty) {
    std::string text = csPlayerSecure::GetInstance()->GetString(key);
    if (text.empty()) return whenEmpty;
    if (text.rfind("Count_", 0) == 0) text = text.substr(6);
    return csRecordJson::ParseInt(text);
}
// Touches the scene side only. Without a scenes object nothing happens here, and the caller's
// roster changes still go through.
void AddTownHero(const std::string& heroKey, int drawOrder) {
    if (auto* scenes = links::HeroScreenScenes::Get()) scenes->AddTownHero(heroKey, drawOrder);
}
void RemoveTownHero(const std::string& heroKey) {
    if (auto* scenes = links::HeroScreenScenes::Get()) scenes->RemoveTownHero(heroKey);
}

} // namespace

// Button bindings refer to these strings, not to the C++ methods, so renaming a method must leave
// its string alone or change both ends.
void csPopup_HeroBook_New::BindPlaceButtons() {
    bind("ButtonActionLock", [this] { ButtonActionLock(); });
    bind("ButtonActionSellPopup", [this] { ButtonActionSellPopup(); });
    bind("ButtonAction_Hero_To_Battle", [this] { ButtonAction_Hero_To_Battle(); });
    bind("ButtonAction_Hero_To_Village", [this] { ButtonAction_Hero_To_Village(); });
    bind("ButtonAction_Hero_To_Home", [this] { ButtonAction_Hero_To_Home(); });
    bind("ButtonActionCoverMessage_Sell", [this] { ButtonActionCoverMessage_Sell(); });
    bind("ButtonActionCoverMessage_Upgrade", [this] { ButtonActionCoverMessage_Upgrade(); });
    bind("ButtonActionCoverMessage_Ability", [this] { ButtonActionCoverMessage_Ability(); });
    bind("ButtonActionCoverMessage_HouseIn", [this] { ButtonActionCoverMessage_HouseIn(); });
}

void csPopup_HeroBook_New::Toast(const std::string& text) {
    if (auto* popups = GetPopupController()) popups->ShowToastMessage(text, 2.0f);
}

// Recounts from the roster instead of adding or subtracting one, so repeated calls do no harm.
// Three heroes are stored as "Count_3", the form CountValue reads. Call it after the roster has
// changed.
void csPopup_HeroBook_New::SetTownHeroCount() {
    csPlayerSecure::GetInstance()->SetString("HouseHeroCount",
                                             "Count_" + std::to_string(Roster()->GetHouseHeroCount()));
}

// Offers the two places where the hero is not: a "Slot" hero gets the village and home buttons, a
// "House" hero battle and home, a "HousePopup" hero village and battle. An empty key or another
// state hides all three buttons and both icons.
void csPopup_HeroBook_New::Refresh_Hero_StateBtn() {
    Show(mVillageStateIcon, false);
    Show(mBattleStateIcon, false);
    const std::string state = mHeroKey.empty() ? std::string() : Roster()->GetHeroInfo(mHeroKey, "State");
    const bool house = state == "House", slot = state == "Slot", home = state == "HousePopup";
    Show(mButton_Hero_To_Village, home || slot);
    Show(mButton_Hero_To_Battle, home || house);
    Show(mButton_Hero_To_Home, house || slot);
    Show(mVillageStateIcon, house);
    Show(mBattleStateIcon, slot);
    // The list tab's visible cells are redrawn too, since a move also changes what they have to
    // show about the hero.
    if (auto* tab = mHeroBookTab.get())
        if (auto* list = tab->getComponent<csPopup_HeroBook_New_List>())
            if (auto* scroller = list->mScroller.get()) scroller->refreshActiveCellViews();
}

void csPopup_HeroBook_New::ButtonActionLock() {
    if (mCurrentPopupMode == OpenMode_CharBook) {
        Toast(LO::String("Text_1_1812"));
        return;
    }
    if (!Roster()->GetHeroInfo(mHeroKey)) return;
    // Any value but "Lock" counts as unlocked, an empty field included, so the first tap on such a
    // hero locks it.
    const bool locked = Roster()->GetHeroInfo(mHeroKey, "HeroLockState") == "Lock";
    if (locked) {
        // Unlocking alone does not open the sale: the cover is worked out again, because battle,
        // respawn or town may still forbid it.
        CheckEnableCover_HeroSell();
        Show(mLockMark, false);
        Show(mUnlockMark, true);
        Roster()->SetHeroInfo(mHeroKey, "HeroLockState", "UnLock");
        Toast(LO::UILabelString("Text_1_410"));
    } else {
        Show(mSellCover, true);
        Show(mLockMark, true);
        Show(mUnlockMark, false);
        Roster()->SetHeroInfo(mHeroKey, "HeroLockState", "Lock");
        Toast(LO::UILabelString("Text_1_411"));
    }
}

// Leaves the lock out of account, so ButtonActionLock calls this on unlocking and sets the cover
// itself on locking. In battle the cover stays over a hero that is unowned, respawning or
// fighting; in town it follows mIsHouseHero. Elsewhere the cover is left as it was.
void csPopup_HeroBook_New::CheckEnableCover_HeroSell() {
    if (InBattle()) {
        const csRecord* hero = Roster()->GetHeroInfo(mHeroKey);
        Show(mSellCover,
             !hero || Respawning(mHeroKey) || csRecordJson::Field(*hero, "BattleState") == "Battle");
    } else if (InTown()) {
        Show(mSellCover, mIsHouseHero);
    }
}

void csPopup_HeroBook_New::ButtonActionSellPopup() {
    auto* ask = mAskPopup.get();
    if (!ask || !Roster()->GetHeroInfo(mHeroKey)) return;
    // The answer comes through a callback, so the book is held by reference and tested again
    // before the sale goes on.
    eng::Ref<csPopup_HeroBook_New> self(this);
    ask->ShowPopup(
        [self](bool yes) {
            if (auto* book = self.get(); book && yes) book->ButtonActionSellYes();
        },
        LO::String("Text_1_59"), LO::String("Text_1_60"), LO::String("Text_1_61"));
}

void csPopup_HeroBook_New::ButtonActionSellYes() {
    // A copy keeps the key fixed through all the steps of the sale, up to closing the book.
    const std::string key = mHeroKey;
    const csRecord* hero = Roster()->GetHeroInfo(key);
    if (!hero) return;
    // The cover over the button is not the only guard: a hero that must stay is never sold.
    if (csRecordJson::Field(*hero, "HeroLockState") == "Lock") {
        Toast(LO::String("Text_1_1813"));
        return;
    }
    if ((InBattle() && csRecordJson::Field(*hero, "BattleState") == "Battle") || Respawning(key)) {
        Toast(LO::String("Text_1_1807"));
        return;
    }
    csBGMManager::PlayEffect("Sound_0_01_button1");
    csPlayerSecure::GetInstance()->SetString(key + "_MaxGradeState", "N");
    const csTableRow* row =
        csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, key);
    const std::string price = row ? Cell(*row, "SellPrice") : std::string();
    // The price is checked before anything is granted or removed. A missing table row leaves the
    // price text empty, and a refused amount ends the sale with the hero still in the roster.
    const csReward sale{"Honor", "", price, ""};
    if (sale.Check() != csReward::Refusal::None) {
        Debug::LogError("Hero sale: no SellPrice amount for " + key + ": '" + price + "'");
        return;
    }
    sale.Grant();
    // The log entry and the town test both read the hero's record, so they must come before
    // RemoveHero takes it out of the roster.
    csUserLogManager::RemoveHero_Log("SELL", csRecordJson::ToJson(*hero));
    const bool townHero = csRecordJson::Field(*hero, "State") == "House";
    if (townHero) RemoveTownHero(key);
    Roster()->RemoveHero(key);
    if (townHero) SetTownHeroCount();
    CloseObject();
}

void csPopup_HeroBook_New::ButtonAction_Hero_To_Battle() {
    auto* roster = Roster();
    if (!roster->GetHeroInfo(mHeroKey)) return;
    const std::string key = mHeroKey;
    // The old place is read before State is overwritten; it decides which house list to leave and
    // whether the town count must be stored again.
    const std::string before = roster->GetHeroInfo(key, "State");
    // With no stored slot count the limit is 0, so the move is refused. With 5 slots, a count of 4
    // passes and 5 does not.
    const int slots = CountValue("OpenHeroButtonSlotCount", 0);
    if (roster->GetHeroCount() >= slots) {
        Toast(LO::UILabelString("Text_1_133"));
        return;
    }
    if (roster->GetHeroInfo(key, "ArbeitState") == "Y") {
        roster->SetHeroInfo(key, "ArbeitIndex", "0");
        roster->SetHeroInfo(key, "ArbeitState", "N");
        roster->SetHeroInfo(key, "ArbeitServerStartTime", "0");
        roster->SetHeroInfo(key, "ArbeitIngTime", "0");
    }
    // From here on the move is certain; a refusal above leaves the hero's stored values untouched.
    csPlayerSecure::GetInstance()->SetString("CurrentHp_" + key, "100");
    if (before == "House") {
        RemoveTownHero(key);
        roster->RemoveHeroInHouse(key);
    } else if (before == "HousePopup") {
        roster->RemoveHeroInHousePopup(key);
    }
    roster->SetHeroInfo(key, "State", "Slot");
    // "Ready" differs from the "Battle" that the sale and the cover messages test for, so the move
    // alone does not make the hero count as fighting.
    roster->SetHeroInfo(key, "BattleState", "Ready");
    if (before == "House") SetTownHeroCount();
    Refresh_Hero_StateBtn();
}

void csPopup_HeroBook_New::ButtonAction_Hero_To_Village() {
    auto* roster = Roster();
    if (!roster->GetHeroInfo(mHeroKey)) return;
    const std::string key = mHeroKey;
    const int count = roster->GetHouseHeroCount();
    // The town holds 2 heroes when no maximum is stored: a count of 1 lets the hero in, 2 shows
    // the toast and changes nothing.
    if (count >= CountValue("HouseMaxHeroCount", 2)) {
        Toast(LO::UILabelString("Text_1_257"));
        return;
    }
    if (roster->GetHeroInfo(key, "State") == "HousePopup") roster->RemoveHeroInHousePopup(key);
    // A negative answer is taken as not yet in the house, so a hero already listed there is not
    // added twice.
    if (roster->HouseHaveHeroState(key) < 0) roster->AddHeroInHouse(key);
    roster->SetHeroInfo(key, "State", "House");
    // The count taken before the hero was added serves as its draw order: the first hero gets 0,
    // the next 1.
    AddTownHero(key, count);
    SetTownHeroCount();
    Refresh_Hero_StateBtn();
}

void csPopup_HeroBook_New::ButtonAction_Hero_To_Home() {
    auto* roster = Roster();
    if (!roster->GetHeroInfo(mHeroKey)) return;
    const std::string key = mHeroKey;
    // Read before State changes, because only a hero leaving the town needs its scene object
    // removed and the town count stored again.
    const bool townHero = roster->GetHeroInfo(key, "State") == "House";
    if (townHero) {
        RemoveTownHero(key);
        roster->RemoveHeroInHouse(key);
    }
    // The hero house takes it even when every slot is full.
    roster->AddHeroInHousePopup(key);
    roster->SetHeroInfo(key, "State", "HousePopup");
    if (townHero) SetTownHeroCount();
    Refresh_Hero_StateBtn();
}

// The first reason that applies gives the message, so a locked hero that is fighting gets the
// battle text. When no reason applies, the tap stays silent.
void csPopup_HeroBook_New::ButtonActionCoverMessage_Sell() {
    if (mCurrentPopupMode == OpenMode_CharBook) return Toast(LO::String("Text_1_1812"));
    const csRecord* hero = Roster()->GetHeroInfo(mHeroKey);
    if (!hero) return;
    if (InBattle() && csRecordJson::Field(*hero, "BattleState") == "Battle")
        return Toast(LO::String("Text_1_1807"));
    if (InTown() && mIsHouseHero) return Toast(LO::String("Text_1_1810"));
    if (csRecordJson::Field(*hero, "HeroLockState") == "Lock") Toast(LO::String("Text_1_1813"));
}

void csPopup_HeroBook_New::ButtonActionCoverMessage_Upgrade() {
    if (mCurrentPopupMode == OpenMode_CharBook) return Toast(LO::String("Text_1_1812"));
    const csRecord* hero = Roster()->GetHeroInfo(mHeroKey);
    if (!hero) return;
    if (InBattle() && csRecordJson::Field(*hero, "BattleState") == "Battle")
        return Toast(LO::String("Text_1_1807"));
    if (InTown() && mIsHouseHero) Toast(LO::String("Text_1_1810"));
    const csTableRow* row =
        csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, mHeroKey);
    if (!row) return;
    // The copies message needs both conditions: stars still below GradeMax and fewer copies than
    // the next star costs. The cost depends on the present stars and on whether BuyPriceType is
    // "HONOR".
    const int stars = csRecordJson::ParseInt(csRecordJson::Field(*hero, "HeroUpGradeCount"));
    const int copies = csRecordJson::ParseInt(csRecordJson::Field(*hero, "HeroCount"));
    if (stars < csHeroGrowth::IntCell(*row, "GradeMax") &&
        copies < csHeroGrowth::CopiesNeeded(stars, Cell(*row, "BuyPriceType") == "HONOR"))
        Toast(LO::String("Text_1_1814"));
}

void csPopup_HeroBook_New::ButtonActionCoverMessage_Ability() {
    if (mCurrentPopupMode == OpenMode_CharBook) return Toast(LO::String("Text_1_1812"));
    const csRecord* hero = Roster()->GetHeroInfo(mHeroKey);
    if (!hero) return;
    if (InBattle() && csRecordJson::Field(*hero, "BattleState") == "Battle")
        return Toast(LO::String("Text_1_1807"));
    if (InTown() && mIsHouseHero) return Toast(LO::String("Text_1_1810"));
    // A hero without a single star gets its own message, but only in battle or in town.
    const int stars = csRecordJson::ParseInt(csRecordJson::Field(*hero, "HeroUpGradeCount"));
    if (stars < 1 && (InBattle() || InTown())) Toast(LO::String("Text_1_1811"));
}

// Looks at the open scene alone and not at the hero, unlike the other three cover messages.
void csPopup_HeroBook_New::ButtonActionCoverMessage_HouseIn() {
    if (mCurrentPopupMode == OpenMode_CharBook) return Toast(LO::String("Text_1_1812"));
    if (InBattle())
        Toast(LO::String("Text_1_1807"));
    else if (InTown())
        Toast(LO::String("Text_1_1810"));
}
