#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/assets/csTableInfoManager.h"
#include "core/json/BigAmount.h"
#include "core/links/CashWallet.h"
#include "core/links/ServiceLink.h"
#include "state/playerdata/csRecordJson.h"

namespace links {

/// What a reward asks of the scenes above the stores: filing a chest. The scene builders provide
/// it; with none a chest cannot be filed, so its mail is kept.
class MailScenes {
public:
    virtual ~MailScenes() = default;
    /// True while the battle scene or the town is current, the scenes that file chests.
    virtual bool CanFileChests() = 0;
    /// `BoxGet` of the current battle root or town with no source chest.
    virtual bool BoxGet(const std::string& grade, int mapNumber, const std::string& mapName,
                        bool noWaitingTime) = 0;

    static MailScenes* Get() { return ServiceLink<MailScenes>::Get(); }
};

/// The package grant of a product id, for a reward that carries one. The in-app manager provides it.
class ProductGrants {
public:
    virtual ~ProductGrants() = default;
    /// True when every part of the product's row can be given now.
    virtual bool CanGrant(const std::string& productId) = 0;
    virtual void Grant(const std::string& productId) = 0;

    static ProductGrants* Get() { return ServiceLink<ProductGrants>::Get(); }
};

} // namespace links

/// One reward as mails, passes and products carry it: the kind word (`item`), its description
/// (a grade, a hero key, an item key or a product id) and its amount as decimal text. A hero's
/// level travels beside it. Every grant and price of the game is one of these: it is checked
/// before anything is taken or deleted, then granted or paid in one place.
struct csReward {
    std::string item;
    std::string desc;
    std::string count;
    std::string level; // a hero's level ("MAX" or a number); empty gives level 1
    /// A reward or price the game works out itself (a stage's gold, a chest's loot, a shop's
    /// price), never one read from a mail: its currency and counter amounts are any whole amount
    /// from 0, not held to a mail's 32 bits, and it may name "Mileage" or a "Counter" (desc: the
    /// player data key).
    bool own = false;

    /// The reward of a mail record (`item`, `itemdesc`, `itemCount`, `itemdesc2`).
    static csReward FromMail(const csRecord& mail);
    /// The game's own reward of that many of a currency ("Gold", "Gem", ...) or counter word
    /// ("Memory_Chip", "Memory_Hero" with the hero key, "Counter" with the key, ...).
    static csReward Of(const std::string& item, const BigAmount& amount, const std::string& desc = {});
    static csReward Of(const std::string& item, std::int64_t amount, const std::string& desc = {});
    /// The game's own reward of that much of a currency kind.
    static csReward Of(links::CashWallet::CashStateType kind, const BigAmount& amount);

    /// Why a reward cannot be given now.
    enum class Refusal {
        None,       // it can be given
        Nothing,    // a notice, or a random item of no grade: nothing to give
        NoRoom,     // no room for the chests or the item
        NoScene,    // chests outside the town and the battle
        Broken,     // a field, number or table row the grant needs is missing
        OutOfRange, // an amount that is a number but no amount a reward can carry
        NoProduct,  // a product id that no row of the product table can grant
    };
    Refusal Check() const;

    /// What a grant shows afterwards.
    struct Shown {
        std::string overlayType, overlayCount, overlayKey; // the received overlay, when a type is set
        bool toastReceived = false;                        // "Text_1_155"
        bool closeRead = false;                            // the read view closes
    };
    /// Gives a reward that passed Check. A word outside the vocabulary gives nothing.
    Shown Grant() const;

    /// Takes the reward as a price (a currency or a named counter): false, and nothing taken, when
    /// the balance is short or the amount is no amount.
    bool Pay() const;

    /// One line for logs and the driver: item, description and count.
    std::string Describe() const;

    bool IsCurrency() const;
    bool IsProduct() const;
};

/// The rules rewards are given by, shared with the mailbox and the packages.
namespace csRewardRules {

/// The largest amount one reward carries: a count must fit a signed 32-bit number.
constexpr std::int64_t kMaxAmount = 2147483647;
/// The amount of a count text: none when it is not a whole decimal number, and `OutOfRange`
/// when it is one beyond 0 .. kMaxAmount.
struct Amount {
    bool number = false;
    bool inRange = false;
    std::int32_t value = 0;
};
Amount ReadAmount(const std::string& text);

/// The copies a hero can take in all, from its upgrades done up to its top grade.
int CopyCapacity(int upgrades, int gradeMax, bool boughtWithBadges);
/// True while the hero can take another copy (a hero not owned can).
bool IsEnableGetHero(const std::string& heroKey);
/// The memory chips paid for a hero that can take no more copies, by grade.
int RefundChips(const std::string& grade, const std::string& limited);
int HeroRefundChipCount(const std::string& heroKey);
/// Gives the hero at the level ("MAX" or a number, never above its top level), or a copy of an
/// owned one; raises an owned hero's level to it either way. "Hero" when a hero or a copy was
/// given, "" when it can take no more copies.
std::string HeroGet(const std::string& heroKey, const std::string& levelText);

/// Where a chest of the grade is filed from: its map number and name, and whether it opens
/// without waiting.
struct ChestFiling {
    int mapNumber = 0;
    std::string mapName;
    bool noWaitingTime = true;
};
ChestFiling ChestFilingOf(const std::string& grade);
/// Room for that many chests in one storage: the extra storage when it is allowed, else the item bar.
bool HasChestRoom(int count);
/// Room for one more battle item on the item bar.
bool HasItemRoom();

/// The stored dungeon tickets ("Count_" and a number, empty reads 3) after adding the count.
std::string DungeonTicketsAfter(const std::string& stored, std::int32_t count);
/// A wide sum clamped into 32 bits, so that no amount wraps.
std::int32_t Clamp32(std::int64_t value);

/// TableSoldier rows whose "Class" is one of the grades and "Limited" one of the kinds, in table
/// order; none for a list matches every value.
std::vector<csTableRow> HeroRows(const std::optional<std::vector<std::string>>& grades,
                                 const std::optional<std::vector<std::string>>& limited);
/// Item rows whose "Class" is one of the grades (none: any) and "Event_Type" one of the event
/// types (none: "Normal" only), in table order.
std::vector<csTableRow> ItemRows(const std::optional<std::vector<std::string>>& grades,
                                 const std::optional<std::vector<std::string>>& eventTypes);

} // namespace csRewardRules
