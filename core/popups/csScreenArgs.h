#pragma once
#include <string>
#include <tuple>
#include <vector>

#include "core/events/csMulticast.h"
#include "core/json/JSONObject.h"
#include "core/popups/csScreenOpening.h"

// What the popup manager's named show operations open their screens with, one struct per way of
// opening (see csScreenOpening.h). A screen that lands derives from csOpenedWith<its struct>; a
// screen that only its own folder opens keeps its struct beside its class instead.

using csTextListener = csMulticast<const std::string&>;
using csStringMaps = std::vector<Raradivav::JSON::StringMap>;

// ---- Shop, packages and payments ----

struct csShopArgs {
    static constexpr const char* kTemplate = "Popup_Shop";
    int tabType = 0;
    std::string etcString;
    static const char* TabName(int tab) {
        switch (tab) {
        case 0:
            return "TabType_Package";
        case 1:
            return "TabType_Gem";
        case 2:
            return "TabType_Box";
        case 3:
            return "TabType_Incentive";
        default:
            return "TabType_Unknown";
        }
    }
    auto Fields() const { return std::tuple<const char*, const std::string&>(TabName(tabType), etcString); }
};

struct csDailyDiaArgs {
    static constexpr const char* kTemplate = "Popup_DailyDia";
    std::string title, firstName, firstValue, secondName, secondValue, secondSprite;
    bool isMonth = false;
    auto Fields() const {
        return std::tie(title, firstName, firstValue, secondName, secondValue, secondSprite, isMonth);
    }
};

/// What a payment granted.
struct csPaymentArgs {
    static constexpr const char* kTemplate = "Popup_GetPurchaseCash";
    std::string honor, gem, className, count;
    auto Fields() const { return std::tie(honor, gem, className, count); }
};

/// The ad reward offer: the answer goes to the listener.
struct csAdOfferArgs {
    static constexpr const char* kTemplate = "Popup_GetCashFromAdMovie";
    csMulticast<bool> listener;
    std::string title, typeMsg, typeSprite, count, value;
    auto Fields() const { return std::tie(listener, title, typeMsg, typeSprite, count, value); }
};

struct csEventSharingArgs {
    static constexpr const char* kTemplate = "Popup_Event_Sharing";
    csMulticast<bool> listener;
    auto Fields() const { return std::tie(listener); }
};

// ---- Rewards and results ----

struct csRandomPackArgs {
    static constexpr const char* kTemplate = "Popup_RandomPack";
    csStringMaps rewardInfo;
    bool isSendMail = false;
    auto Fields() const { return std::tie(rewardInfo, isSendMail); }
};

/// The random pack of one hero's range.
struct csRandomPackHeroArgs {
    static constexpr const char* kTemplate = "Popup_RandomPack";
    std::string heroKey;
    csStringMaps heroRange;
    bool isSendMail = false;
    auto Fields() const { return std::tie(heroKey, heroRange, isSendMail); }
};

struct csRandomHeroArgs {
    static constexpr const char* kTemplate = "Popup_RandomHero";
    std::string heroKey;
    csStringMaps heroRange;
    bool isSendMail = false;
    auto Fields() const { return std::tie(heroKey, heroRange, isSendMail); }
};

struct csHeroChainArgs {
    static constexpr const char* kTemplate = "Popup_Gethero_Chain";
    std::vector<std::string> heroList;
    std::string priceType;
    int continuePrice = 0;
    csMulticast<> continueMethod;
    auto Fields() const { return std::tie(heroList, priceType, continuePrice, continueMethod); }
};

struct csDayDrovelArgs {
    static constexpr const char* kTemplate = "Popup_GetDayDrovel";
    int day = 0;
    int year = 0;
    auto Fields() const { return std::tie(day, year); }
};

struct csEnhanceArgs {
    static constexpr const char* kTemplate = "Popup_Enhance";
    csMulticast<> listener;
    std::string sprite, level, success;
    auto Fields() const { return std::tie(listener, sprite, level, success); }
};

// ---- Maps, stages and modes ----

/// The stage selection hands the chosen stage key to the listener.
struct csBattleFieldInfoArgs {
    static constexpr const char* kTemplate = "Popup_BattleFieldInfo";
    csTextListener listener;
    auto Fields() const { return std::tie(listener); }
};

struct csGoldMineEnterArgs {
    static constexpr const char* kTemplate = "Popup_GoldMineEnter";
    csTextListener listener;
    auto Fields() const { return std::tie(listener); }
};

struct csGoldMineClearArgs {
    static constexpr const char* kTemplate = "Popup_GoldMineClear";
    csMulticast<> listener;
    std::string title, goldAmountText, okBtnText;
    auto Fields() const { return std::tie(listener, title, goldAmountText, okBtnText); }
};

struct csTowerArgs {
    static constexpr const char* kTemplate = "Popup_Tower";
    bool christmasState = false;
    auto Fields() const { return std::tie(christmasState); }
};

struct csMapClearArgs {
    static constexpr const char* kTemplate = "Popup_MapClear";
    std::string mapNumberString;
    auto Fields() const { return std::tie(mapNumberString); }
};

struct csMapInfoArgs {
    static constexpr const char* kTemplate = "Popup_MapInfo";
    int map = 0;
    auto Fields() const { return std::tie(map); }
};

struct csLuckyBoxClearArgs {
    static constexpr const char* kTemplate = "Popup_LuckyBoxClear";
    std::string level;
    auto Fields() const { return std::tie(level); }
};

/// The heaven's entry, with the stage controller it starts.
struct csHeavenEnterArgs {
    static constexpr const char* kTemplate = "Popup_HeavenEnter";
    csScreenObject stage;
    auto Fields() const { return std::tie(stage); }
};

/// The devil dome's entry, with the stage controller it starts.
struct csDevilDomeEnterArgs {
    static constexpr const char* kTemplate = "Popup_DevilDomeEnter";
    csScreenObject stage;
    auto Fields() const { return std::tie(stage); }
};

struct csDevilClearArgs {
    static constexpr const char* kTemplate = "Popup_DevilClear";
    csMulticast<> listener;
    int type = 0;
    auto Fields() const { return std::tie(listener, type); }
};

struct csDungeonFailArgs {
    static constexpr const char* kTemplate = "Popup_DungeonFail";
    csMulticast<> listener;
    std::string title, desc, okBtnText;
    auto Fields() const { return std::tie(listener, title, desc, okBtnText); }
};

// ---- The crack dungeon ----

struct csCrackClearArgs {
    static constexpr const char* kTemplate = "Popup_Crack_Clear";
    std::string mapKey, rainbowGemCount, memoryCount;
    auto Fields() const { return std::tie(mapKey, rainbowGemCount, memoryCount); }
};

struct csCrackShopArgs {
    static constexpr const char* kTemplate = "Popup_Crack_Shop";
    Raradivav::JSON::JSONObject shopInfo;
    auto Fields() const { return std::tie(shopInfo); }
};

struct csMemoryDisassembleArgs {
    static constexpr const char* kTemplate = "Popup_MemoryDisassemble";
    std::string memoryKey;
    auto Fields() const { return std::tie(memoryKey); }
};

// ---- Heroes ----

struct csSynergyArgs {
    static constexpr const char* kTemplate = "Popup_Synergy";
    std::string synergyKey;
    auto Fields() const { return std::tie(synergyKey); }
};

/// The hero book on the index-th hero of the hero house (flag set) or of the battle heroes.
struct csHeroBookArgs {
    static constexpr const char* kTemplate = "Popup_HeroBook_New";
    int index = 0;
    bool isHouseHero = false;
    auto Fields() const { return std::tie(index, isHouseHero); }
};

/// The hero book's preview of any hero by key, with the opener's tag ("Buy", "Black" or "").
struct csHeroBookPreviewArgs {
    static constexpr const char* kTemplate = "Popup_HeroBook_New";
    std::string heroKey, agoType;
    auto Fields() const { return std::tie(heroKey, agoType); }
};

/// The hero book on its list tab.
struct csHeroBookListArgs {
    static constexpr const char* kTemplate = "Popup_HeroBook_New";
    auto Fields() const { return std::tuple("ShowPopup_Herobook"); }
};

struct csCarvingArgs {
    static constexpr const char* kTemplate = "Popup_Carving_Set";
    std::string heroKey;
    auto Fields() const { return std::tie(heroKey); }
};

/// The single revive of one hero bar slot, at the slot's price ("Gold" or "Gem").
struct csRespawnArgs {
    static constexpr const char* kTemplate = "Popup_Respawn";
    csScreenObject slot;
    std::string index, type, price;
    auto Fields() const { return std::tie(slot, index, type, price); }
};

// ---- Items and chests ----

/// The extra chest storage, with the item bar whose chest count it refreshes (or none).
struct csAddBoxArgs {
    static constexpr const char* kTemplate = "Popup_AddBoxSlot";
    csScreenObject itemBar;
    auto Fields() const { return std::tie(itemBar); }
};

/// Breaking an owned item, with the item bar to refresh afterwards (or none).
struct csItemCrashArgs {
    static constexpr const char* kTemplate = "Popup_ItemCrash";
    csScreenObject itemBar;
    std::string pid;
    bool isPopup = false;
    auto Fields() const { return std::tie(itemBar, pid, isPopup); }
};

struct csChestOpenArgs {
    static constexpr const char* kTemplate = "Popup_ChestOpen";
    std::string boxKey;
    int index = 0;
    std::string type;
    auto Fields() const { return std::tie(boxKey, index, type); }
};

/// The item detail of an owned item.
struct csItemInfoArgs {
    static constexpr const char* kTemplate = "Popup_ItemInfo";
    std::string pid;
    bool popup = false;
    auto Fields() const {
        return std::tuple<const char*, const std::string&, bool>("ShowItemInfo", pid, popup);
    }
};

/// The item detail's book page of an item kind.
struct csItemBookArgs {
    static constexpr const char* kTemplate = "Popup_ItemInfo";
    std::string itemKey;
    auto Fields() const { return std::tuple<const char*, const std::string&>("ShowItemBook", itemKey); }
};

// ---- Ranking ----

/// The ranking screen on the ranking type's tab.
struct csRankArgs {
    static constexpr const char* kTemplate = "Popup_Rank";
    std::string tag;
    auto Fields() const { return std::tie(tag); }
};

struct csRankRewardArgs {
    static constexpr const char* kTemplate = "Popup_RankReward";
    Raradivav::JSON::JSONObject reward;
    auto Fields() const { return std::tie(reward); }
};
