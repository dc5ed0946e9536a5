/*
 * Sells packages and gives out what their product rows list. BuyProduct first asks CanGrant, then
 * the store, and consumes the confirmed transaction before DisPatchPurchase counts the purchase
 * and GrantProduct walks the row's rewards in order. Rewards end up in the wallet, in player flags
 * or as local mail, while popups are shown only when a scene root offers them. A pending grant is
 * kept from before the consume until the upload has carried the result, so these steps must stay
 * in this order.
 */
#include "state/platform/csZavikInAppManager.h"

#include <algorithm>

#include "core/events/csSingleton.h"
#include "core/json/BigAmount.h"
#include "core/links/PlatformLinks.h"
#include "core/logging/Debug.h"
#include "core/popups/PopupScenes.h"
#include "core/popups/csPopupController.h"
#include "core/scene/SceneRoots.h"
#include "core/scene/csGameController.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "state/platform/csAndroidPlugInManager.h"
#include "state/platform/csInAppSceneFallback.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csDataReadWriteManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csSavePoint.h"
#include "state/stores/csMailController.h"
#include "state/stores/csPendingGrants.h"
#include "state/stores/csPlayerInfoManager.h"
#include "state/stores/csProductTable.h"
#include "state/stores/csReward.h"

namespace {

csCashItemInfoManager& Wallet() {
    return *csCashItemInfoManager::GetInstance();
}

// Title and message are text keys looked up here; the other values are passed on as they are.
void Mail(const std::string& title, const std::string& message, const std::string& item,
          const std::string& desc, const std::string& count, const std::string& desc2 = "") {
    csMailController::CreateLocalMail(LO::String(title), LO::String(message), item, desc, count, desc2);
}
// One mail carries one copy, so several copies of a hero mean several mails.
void HeroMail(const std::string& heroKey) {
    Mail("Text_1_585", "Text_1_586", "Hero", heroKey, "1");
}
void ItemMail(const std::string& itemKey) {
    Mail("Text_1_585", "Text_1_585", "Item", itemKey, "1");
}

// A column the row does not have reads as empty text.
std::string Field(const csTableRow& row, const std::string& name) {
    const std::string* value = row.Find(name);
    return value ? *value : std::string();
}

// The upper bound is excluded, so the result is a valid index for a size of at least 1. Callers
// make sure the list is not empty first.
int DrawIndex(std::size_t size) {
    return eng::Engine::current().random().range(0, static_cast<int>(size));
}

/// The words of a reward's level field as a list of limited kinds; none when it is empty.
std::optional<std::vector<std::string>> Kinds(const std::string& words) {
    if (words.empty()) return std::nullopt;
    std::vector<std::string> kinds;
    std::size_t from = 0;
    // Splits at single spaces: "L LR" gives "L" and "LR", and a lone word gives itself. The last
    // word is pushed before the loop ends, so it is not lost.
    for (std::size_t at = words.find(' ');; at = words.find(' ', from)) {
        kinds.push_back(words.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    return kinds;
}

std::int32_t AmountOf(const csReward& reward) {
    return csRewardRules::ReadAmount(reward.count).value;
}

/// The amount of the row's reward of that kind, as text ("0" when it has none).
std::string RowAmount(const csProduct& product, const char* item) {
    // The first reward of the kind decides. The popups use this to show the same amount that the
    // row's own reward grants.
    for (const csReward& reward : product.rewards)
        if (reward.item == item) return reward.count;
    return "0";
}

/// The package kinds a product row may list beside the rewards of the mail vocabulary.
bool IsPackageStep(const std::string& item) {
    // Must match the branches of GrantProduct. A kind missing here makes CanGrant refuse the
    // product; a kind listed here without a branch there would pass the check and give nothing.
    static const char* const kSteps[] = {
        "Counter",    "SetCounter", "Flag",     "FlagAtCount", "Toast",       "ChestMail",
        "HeroMail",   "ItemMail",   "Payment",  "DailyDia",    "AutoBoxOpen", "VideoBuffs",
        "RandomHero", "PackHeroes", "PackItem", "RandomPack",  "Rotation9000"};
    for (const char* step : kSteps)
        if (item == step) return true;
    return false;
}

// Lets code that knows only the link grant a product. Grant goes straight to DisPatchPurchase
// without the store or a check of its own, so the caller has to ask CanGrant first.
struct ProductLink : links::ProductGrants {
    bool CanGrant(const std::string& productId) override { return csZavikInAppManager::CanGrant(productId); }
    void Grant(const std::string& productId) override {
        csZavikInAppManager::GetInstance()->DisPatchPurchase(productId);
    }
};

} // namespace

csZavikInAppManager::csZavikInAppManager() {
    // ShowIndicator schedules the hiding by this name, so the two texts must stay the same.
    bind("HideIndicator", [this] { HideIndicator(); });
}

csZavikInAppManager* csZavikInAppManager::GetInstance() {
    return csSingletonInstance<csZavikInAppManager>("ZavikInAppManager");
}

void csZavikInAppManager::CustomInit() {
    Debug::Log("csZavikInAppManager GetInstance");
}

void csZavikInAppManager::Init_Convert_InAppKey() {
    // A filled map is kept, so repeated calls cost nothing. Each id is mapped to itself, and the
    // one id left out is still returned unchanged by GetIphoneItemKey.
    if (!mInAppItemKeyConverter.empty()) return;
    for (const csProduct& product : csProductTable::All())
        if (product.id != "vozuvored_inapp_5500") mInAppItemKeyConverter[product.id] = product.id;
}

std::string csZavikInAppManager::GetIphoneItemKey(const std::string& productId) const {
    // Searches backwards, from the value to its key; an id without an entry is its own key.
    for (const auto& [key, value] : mInAppItemKeyConverter)
        if (value == productId) return key;
    return productId;
}

void csZavikInAppManager::DisPatchPurchase(const std::string& productId) {
    // Everything the purchase writes, its counters too, goes up in one upload at the end.
    csSavePoint save;
    // Counted before the rewards run, so a "FlagAtCount" reward that names one of these counters
    // already sees this purchase. The "Next_" counter follows only after the rewards.
    Wallet().AddItemCount("Prev_InAppCount_" + productId, BigAmount(1));
    Wallet().AddItemCount("InAppCount", BigAmount(1));

    // A battle takes precedence over the town. With neither, the popups are null and the rewards
    // are still given, only without anything shown.
    csGameController* battle = links::SceneRoots::BattleRoot();
    csGameController* town = battle ? nullptr : links::SceneRoots::HouseRoot();
    csGameController* root = battle ? battle : town;
    csPopupController* popups = root ? root->mPopupController.get() : nullptr;

    // Turns the store's id back into the table's id. Without a match it stays the given id, and
    // the row, the "Next_" counter and the refresh event below use the result.
    std::string id = productId;
    for (const auto& [key, value] : mInAppItemKeyConverter)
        if (value == productId) id = key;

    const csProduct* product = csProductTable::Find(id);
    if (product) GrantProduct(*product, popups, root != nullptr, battle != nullptr);

    Wallet().AddItemCount("Next_InAppCount_" + id, BigAmount(1));
    // Only a row marked to save asks for the whole upload here; BuyProduct asks for one itself
    // after the grant.
    if (product && product->saves) save.UploadWhole();
    if (OnRefreshOnPurchase) OnRefreshOnPurchase(id);
}

bool csZavikInAppManager::CanGrant(const std::string& productId) {
    const csProduct* product = csProductTable::Find(productId);
    if (!product) {
        Debug::LogError("No product row for " + productId + ": it cannot be granted");
        return false;
    }
    // One reward that cannot be given refuses the whole package, before the player pays.
    // Currencies and hero tickets need an amount in range, other kinds must be known package
    // steps, and the drawing kinds need at least one candidate in the tables.
    for (const csReward& reward : product->rewards) {
        bool ok = true;
        if (reward.IsCurrency() || reward.item == "Ticket_GetRandomHero")
            ok = csRewardRules::ReadAmount(reward.count).inRange;
        else if (!IsPackageStep(reward.item))
            ok = false;
        else if (reward.item == "RandomHero" || reward.item == "PackHeroes")
            ok = !csRewardRules::HeroRows(std::vector<std::string>{reward.desc}, Kinds(reward.level)).empty();
        else if (reward.item == "PackItem")
            ok = !csRewardRules::ItemRows(std::vector<std::string>{reward.desc},
                                          std::vector<std::string>{"Normal"})
                      .empty();
        if (!ok) {
            Debug::LogError("The product " + productId + " cannot give " + reward.Describe());
            return false;
        }
    }
    return true;
}

void csZavikInAppManager::GrantProduct(const csProduct& product, csPopupController* popups, bool scene,
                                       bool battle) {
    auto* link = csInAppSceneFallback::Scenes();
    // Collects the rows drawn by "PackHeroes" and "PackItem" for the "RandomPack" popup, so that
    // reward has to come after them in the product row.
    std::vector<csTableRow> reveal;
    for (const csReward& reward : product.rewards) {
        const std::string& step = reward.item;
        if (reward.IsCurrency() || step == "Ticket_GetRandomHero") {
            reward.Grant();
        } else if (step == "Counter") {
            csReward::Of("Counter", AmountOf(reward), reward.desc).Grant();
        } else if (step == "SetCounter") {
            Wallet().SetItemCount(reward.desc, BigAmount(AmountOf(reward)));
        } else if (step == "Flag") {
            csPlayerSecure::GetInstance()->SetString(reward.desc, "Y");
        } else if (step == "FlagAtCount") {
            // Here desc names the counter and level the flag. The comparison is "at least", so
            // with an amount of 5 a counter at 4 leaves the flag alone, while 5 or a jump to 6
            // sets it.
            if (Wallet().GetItemCount(reward.desc) >= BigAmount(AmountOf(reward)))
                csPlayerSecure::GetInstance()->SetString(reward.level, "Y");
        } else if (step == "Toast") {
            if (popups) popups->ShowToastMessage(LO::String(reward.desc), 2.0f);
        } else if (step == "ChestMail") {
            Mail("Text_1_585", "Text_1_586", "ItemBox", reward.desc, reward.count);
        } else if (step == "HeroMail") {
            Mail("Text_1_585", "Text_1_585", "Hero", reward.desc, reward.count, reward.level);
        } else if (step == "ItemMail") {
            ItemMail(reward.desc);
        } else if (step == "Payment") {
            // Only shows the amounts; the honor and gems themselves come from the row's own
            // rewards of those kinds.
            if (popups)
                popups->ShowPaymentPopup(RowAmount(product, "Honor"), RowAmount(product, "Gem"), reward.desc,
                                         reward.count);
        } else if (step == "DailyDia") {
            if (popups) {
                std::string value = LO::String("Text_1_297");
                // The placeholder is seven characters long, hence the 7 below. Only its first
                // occurrence is replaced, and a text without it is shown unchanged.
                if (auto at = value.find("[VALUE]"); at != std::string::npos)
                    value.replace(at, 7, reward.count);
                popups->ShowPopup_DailyDia(LO::String("Text_1_295"), LO::String("Text_1_296"), value,
                                           LO::String("Text_1_298"), RowAmount(product, "Gem"), "Ui_Icon_Dia",
                                           false);
            }
        } else if (step == "AutoBoxOpen") {
            // Needs a battle or town root; without one the opening is not started at all.
            if (scene) link->AutoBoxOpenStart(battle);
        } else if (step == "VideoBuffs") {
            link->OnRefreshPurchaseState();
        } else if (step == "RandomHero") {
            GiveRankHero(Kinds(reward.level), reward.desc, popups);
        } else if (step == "PackHeroes") {
            auto candidates = GetRandomHeroList(std::vector<std::string>{reward.desc}, Kinds(reward.level));
            const std::int32_t wanted = AmountOf(reward);
            std::int32_t given = 0;
            // Each drawn hero leaves the list, so one reward does not draw the same entry twice.
            // With 3 wanted and 2 candidates, two are given and the shortage is logged.
            for (; given < wanted && !candidates.empty(); ++given) {
                const int at = DrawIndex(candidates.size());
                // A copy, not a reference: the erase on the next line would otherwise change or
                // invalidate the row still used below.
                const csTableRow hero = candidates[at];
                candidates.erase(candidates.begin() + at);
                GivePackHero(Field(hero, "Key"));
                reveal.push_back(hero);
            }
            if (given < wanted) Debug::LogError("Too few heroes to draw for " + product.id);
        } else if (step == "PackItem") {
            // Uses the same filter as CanGrant, so a product that passed there finds its
            // candidates here.
            const auto items =
                GetRandomItemList(std::vector<std::string>{reward.desc}, std::vector<std::string>{"Normal"});
            if (!items.empty()) {
                const csTableRow& item = items[DrawIndex(items.size())];
                Mail("Text_1_659", "Text_1_660", "Item", Field(item, "Key"), "1");
                reveal.push_back(item);
            } else {
                Debug::LogError("No item to draw for " + product.id);
            }
        } else if (step == "RandomPack") {
            if (popups) popups->ShowPopup_RandomPack(reveal, true);
        } else if (step == "Rotation9000") {
            GiveRotation9000();
        }
    }
    // Mileage is a field of the product and not one of its rewards, so it is given after the loop.
    if (product.mileage > 0)
        csReward::Of(links::CashWallet::CashStateType_Mileage, BigAmount(product.mileage)).Grant();
}

void csZavikInAppManager::GiveRankHero(const std::optional<std::vector<std::string>>& limited,
                                       const std::string& grade, csPopupController* popups) {
    // Draws one hero from the whole candidate list and, unlike a pack, always sends a single copy,
    // whether or not the player owns the hero.
    const auto candidates = GetRandomHeroList(std::vector<std::string>{grade}, limited);
    if (candidates.empty()) {
        Debug::LogError("No " + grade + " hero to draw");
        return;
    }
    const std::string heroKey = Field(candidates[DrawIndex(candidates.size())], "Key");
    // The popup only presents the draw. The hero itself arrives by the mail below, so it is given
    // even when no popup can be shown.
    if (popups) popups->ShowPopup_RandomHero(heroKey, candidates, true);
    HeroMail(heroKey);
}

void csZavikInAppManager::GivePackHero(const std::string& heroKey) {
    // Ownership is read once, before the first mail, so the number of copies is settled for the
    // whole loop: three for an owned hero, one for a new one.
    const bool owned = csPlayerInfoManager::GetInstance()->HaveHeroState(heroKey);
    for (int copies = owned ? 3 : 1; copies > 0; --copies)
        HeroMail(heroKey);
}

void csZavikInAppManager::GiveRotation9000() {
    // The index is only read here, not moved on. The fallback returns 0 to 3, and an index outside
    // 0 to 2 gives nothing.
    switch (csInAppSceneFallback::Scenes()->GetRotationIndex()) {
    case 0: {
        csReward{"Honor", "", "20000", ""}.Grant();
        // Gold is a twentieth of this counter plus a fixed million: 40,000,000 gives 2,000,000 +
        // 1,000,000 = 3,000,000. The division works on a copy, so the counter keeps its value.
        BigAmount gold = Wallet().GetItemCount("YearDrovel");
        gold /= BigAmount(20);
        gold += BigAmount(1000000);
        csReward::Of(links::CashWallet::CashStateType_GOLD, gold).Grant();
        break;
    }
    case 1: {
        csReward{"Gem", "", "160", ""}.Grant();
        static const char* items[] = {"Item_Type_98", "Item_Type_99", "Item_Type_102"};
        // The two draws are independent, so both mails can hold the same item.
        for (int i = 0; i < 2; ++i)
            ItemMail(items[DrawIndex(3)]);
        break;
    }
    case 2:
        // The counter entry below carries the same 5 as the tickets; change both together.
        csReward::Of("Ticket_GetRandomHero", 5).Grant();
        csReward::Of("Counter", 5, "Ticket_GetRandomHero_Inapp_count_total").Grant();
        Mail("Text_1_585", "Text_1_585", "Memory_Chip", "", "30");
        break;
    default:
        break;
    }
}

void csZavikInAppManager::BuyProduct(const std::string& productId, PurchaseListener listener) {
    if (!CanGrant(productId)) {
        // Refused before the store takes anything.
        if (listener) listener(false);
        return;
    }
    // The store may answer after DestoryInAPP has removed this manager. The callback therefore
    // holds a reference it can test, and falls back to GetInstance so that a paid purchase is
    // still granted.
    auto self = ref();
    if (OnStartPurchaseProcess) OnStartPurchaseProcess();
    eng::Engine::current().platform().store().purchase(
        productId, [self, productId, listener](const eng::StorePurchase& answer) {
            // Turns true only after the grant has run, so the listener hears false for a
            // cancelled, failed or unconfirmed purchase.
            bool granted = false;
            auto& store = eng::Engine::current().platform().store();
            if (!answer.purchased()) {
                Debug::LogWarning("Purchase of " + productId + " not completed: " + answer.error);
                // A player who cancelled knows why nothing came; a store that failed is said so.
                if (answer.result == eng::StorePurchase::Result::Failed)
                    if (auto* scenes = links::PopupScenes::Get())
                        if (auto* popups = scenes->CurrentPopups())
                            popups->ShowToastMessage(LO::String("Shop_PurchaseFailed"), 2.0f);
            } else if (answer.productId != productId) {
                Debug::LogError("Purchase of " + productId + " not confirmed by the store");
            } else {
                // Once consumed the store will not answer for it again: the grant is kept on the
                // device until the upload that carries it.
                const std::string pending = csPendingGrants::Keep({productId, "", "1", ""});
                if (!store.consume(answer.transactionId, productId)) {
                    // Nothing will be granted for this transaction, so the record kept just before
                    // is taken back.
                    csPendingGrants::Drop(pending);
                    Debug::LogError("Purchase of " + productId + " not confirmed by the store");
                } else {
                    // Opened before the grant so that the grant's writes and the mark that it was
                    // applied belong to the same upload.
                    csSavePoint save;
                    if (auto* manager = static_cast<csZavikInAppManager*>(self.get()))
                        manager->DisPatchPurchase(productId);
                    else
                        GetInstance()->DisPatchPurchase(productId);
                    granted = true;
                    // Marked as applied right after the grant, but dropped only in the upload's
                    // callback. In between, the record stays on the device and shows that the
                    // rewards were already given.
                    csPendingGrants::Applied(pending);
                    save.UploadWhole([pending] { csPendingGrants::Drop(pending); });
                }
            }
            if (listener) listener(granted);
        });
}

std::string csZavikInAppManager::GetInAppItemPrice(const std::string& productId) {
    auto price = eng::Engine::current().platform().store().localizedPrice(productId);
    // A missing or empty price becomes a plain word, so the caller gets text it can show.
    return price && !price->empty() ? *price : std::string("Purchase");
}

std::vector<csTableRow>
csZavikInAppManager::GetRandomHeroList(const std::optional<std::vector<std::string>>& grades,
                                       const std::optional<std::vector<std::string>>& limited) {
    return csRewardRules::HeroRows(grades, limited);
}

std::vector<csTableRow>
csZavikInAppManager::GetRandomItemList(const std::optional<std::vector<std::string>>& grades,
                                       const std::optional<std::vector<std::string>>& eventTypes) {
    return csRewardRules::ItemRows(grades, eventTypes);
}

void csZavikInAppManager::PublicRefreshOnPurchase() {
    // The empty id tells listeners to refresh without naming a purchase.
    if (OnRefreshOnPurchase) OnRefreshOnPurchase("");
}

void csZavikInAppManager::DestoryInAPP() {
    // Looks only for a living manager; GetInstance would create one just to destroy it.
    auto* live = csSingletonExisting<csZavikInAppManager>();
    if (!live) return;
    Debug::Log("csZavikInAppManager DestoryInAPP");
    eng::Engine::current().destroy(live->gameObject());
    // Empties the slot as well, so that a later GetInstance does not hold on to the destroyed
    // object.
    eng::Engine::current().runScoped<csSingletonSlot<csZavikInAppManager>>().instance = {};
}

namespace {

struct PlatformLinks : links::PlatformLinks {
    void DestoryInAPP() override { csZavikInAppManager::DestoryInAPP(); }
    // Links go through csAndroidPlugInManager here, not through the method of the same name in
    // csNativePluginManager.
    void MoveOtherProcess(const std::string& url) override {
        csAndroidPlugInManager::GetInstance()->MoveOtherProcess(url);
    }
};

} // namespace

void csZavikInAppManager::ProvidePlatformLinks() {
    // The function asks for the current engine when it runs, so the link belongs to that run and
    // not to the one in which it was registered.
    links::ServiceLink<links::PlatformLinks>::Provide(
        [] { return &eng::Engine::current().runScoped<PlatformLinks>(); });
    ProvideProductGrants();
}

void csZavikInAppManager::ProvideProductGrants() {
    // Can also be called alone, when only product grants are needed and not the other platform
    // links.
    links::ServiceLink<links::ProductGrants>::Provide(
        [] { return &eng::Engine::current().runScoped<ProductLink>(); });
}

void csZavikInAppManager::ShowIndicator() {
    eng::Engine::current().platform().plugin().startIndicator();
    // Hides the indicator after ten seconds even if nobody calls HideIndicator, so a missing
    // answer cannot leave it on screen.
    invoke("HideIndicator", 10.0f);
}

void csZavikInAppManager::HideIndicator() {
    eng::Engine::current().platform().plugin().stopIndicator();
}
