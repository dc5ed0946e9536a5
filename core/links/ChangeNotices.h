#pragma once
#include <string>

#include "core/events/csNotice.h"
#include "core/json/BigAmount.h"
#include "core/links/CashWallet.h"

namespace links {

// The changes many screens follow, each raised by the store it names (see csNotice.h).

/// A wallet amount was stored: its kind and the amount now held (`csCashItemInfoManager`).
struct WalletChanged : csNotice<WalletChanged, CashWallet::CashStateType, const BigAmount&> {};

/// A hero joined or left the roster, or a hero's copies ("HeroCount") or upgrades
/// ("HeroUpGradeCount") changed (`csPlayerInfoManager`). The battle's own field writes (a hero's
/// state, level or timers) do not raise it: the hero bar that makes them redraws itself.
struct RosterChanged : csNotice<RosterChanged> {};

/// An item was added, replaced, moved between battle and house, or removed (`csItemInfoManager`).
struct InventoryChanged : csNotice<InventoryChanged> {};

/// A local mail was added, read or deleted, or the server confirmed a read or a deletion
/// (`csMailController`).
struct MailboxChanged : csNotice<MailboxChanged> {};

/// The quest list or a quest's count or state changed: for the quest store (`csQuestManager`) to
/// raise when it lands; nothing raises it before.
struct QuestListChanged : csNotice<QuestListChanged> {};

/// A chest joined or left a chest list of the table views ("Box", "AddBox", ...), named by the
/// argument (`csGameInfoController`); a field written on a listed chest does not raise it.
struct ChestListChanged : csNotice<ChestListChanged, const std::string&> {};

} // namespace links
