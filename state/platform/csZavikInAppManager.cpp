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
#include "state/stores/csMailController.h"
#include "state/stores/csPlayerInfoManager.h"

namespace {

using CashKind = links::CashWallet::CashStateType;

const std::vector<std::string>& ProductIds() {
    static const std::vector<std::string> ids = {
        "vozuvored_inapp_5500",          "vozuvored_inapp_20000",         "vozuvored_inapp_70000",
        "vozuvored_inapp_95000",         "vozuvored_inapp_5500_bonus",    "vozuvored_inapp_20000_bonus",
        "vozuvored_inapp_70000_bonus",   "vozuvored_inapp_95000_bonus",   "vozuvored_package_month",
        "vozuvored_package_starting",    "vozuvored_package_legend",      "vozuvored_package_honor",
        "vozuvored_package_devilbox",    "vozuvored_package_autoboxopen", "vozuvored_package_autoboxopen30",
        "vozuvored_package_rank_s",      "vozuvored_package_rank_ss",     "vozuvored_package_rank_ss3",
        "vozuvored_package_rank_ss6",    "vozuvored_event_resultpass",    "vozuvored_package_normalhero",
        "vozuvored_package_limitedhero", "vozuvored_package_hiddenhero",  "vozuvored_rotation_9000",
        "vozuvored_rotation_30000",      "vozuvored_rotation_15000",      "vozuvored_package_incentive",
        "vozuvored_video_buff_5000",
    };
    return ids;
}

csCashItemInfoManager& Wallet() {
    return *csCashItemInfoManager::GetInstance();
}
void Flag(const std::string& key) {
    csPlayerSecure::GetInstance()->SetString(key, "Y");
}
void Count(const std::string& key, long amount) {
    Wallet().AddItemCount(key, BigAmount(amount));
}
void AddCash(CashKind kind, long amount) {
    Wallet().AddItemCount_Cash(kind, BigAmount(amount), true);
}
void Gems(long amount) {
    AddCash(links::CashWallet::CashStateType_GEM, amount);
}
void Badges(long amount) {
    AddCash(links::CashWallet::CashStateType_BADGE, amount);
}
void Mileage(long amount) {
    AddCash(links::CashWallet::CashStateType_Mileage, amount);
}
void Save() {
    csDataReadWriteManager::GetInstance()->SaveDataAll_Server();
}

void Mail(const std::string& title, const std::string& message, const std::string& item,
          const std::string& desc, const std::string& count, const std::string& desc2 = "") {
    csMailController::CreateLocalMail(LO::String(title), LO::String(message), item, desc, count, desc2);
}
void ChestMail(const std::string& grade, const std::string& count) {
    Mail("Text_1_585", "Text_1_586", "ItemBox", grade, count);
}
void HeroMail(const std::string& heroKey) {
    Mail("Text_1_585", "Text_1_586", "Hero", heroKey, "1");
}
void ItemMail(const std::string& itemKey) {
    Mail("Text_1_585", "Text_1_585", "Item", itemKey, "1");
}

std::string Field(const csTableRow& row, const std::string& name) {
    const std::string* value = row.Find(name);
    return value ? *value : std::string();
}

bool Matches(const std::optional<std::vector<std::string>>& allowed, const std::string& value) {
    return !allowed || std::find(allowed->begin(), allowed->end(), value) != allowed->end();
}

int DrawIndex(std::size_t size) {
    return eng::Engine::current().random().range(0, static_cast<int>(size));
}

} // namespace

csZavikInAppManager::csZavikInAppManager() {
    bind("HideIndicator", [this] { HideIndicator(); });
}

csZavikInAppManager* csZavikInAppManager::GetInstance() {
    return csSingletonInstance<csZavikInAppManager>("ZavikInAppManager");
}

void csZavikInAppManager::CustomInit() {
    Debug::Log("csZavikInAppManager GetInstance");
}

void csZavikInAppManager::Init_Convert_InAppKey() {
    if (!mInAppItemKeyConverter.empty()) return;
    for (const auto& id : ProductIds())
        if (id != "vozuvored_inapp_5500") mInAppItemKeyConverter[id] = id;
}

std::string csZavikInAppManager::GetIphoneItemKey(const std::string& productId) const {
    for (const auto& [key, value] : mInAppItemKeyConverter)
        if (value == productId) return key;
    return productId;
}

void csZavikInAppManager::DisPatchPurchase(const std::string& productId) {
    Count("Prev_InAppCount_" + productId, 1);
    Count("InAppCount", 1);

    csGameController* battle = links::SceneRoots::BattleRoot();
    csGameController* town = battle ? nullptr : links::SceneRoots::HouseRoot();
    csGameController* root = battle ? battle : town;
    csPopupController* popups = root ? root->mPopupController.get() : nullptr;

    std::string id = productId;
    for (const auto& [key, value] : mInAppItemKeyConverter)
        if (value == productId) id = key;

    GrantRow(id, popups, root != nullptr, battle != nullptr);

    Count("Next_InAppCount_" + id, 1);
    if (OnRefreshOnPurchase) OnRefreshOnPurchase(id);
}

bool csZavikInAppManager::GrantRow(const std::string& id, csPopupController* popups, bool scene,
                                   bool battle) {
    auto* link = csInAppSceneFallback::Scenes();
    auto toast = [popups](const std::string& key) {
        if (popups) popups->ShowToastMessage(LO::String(key), 2.0f);
    };
    auto payment = [&](const char* honor, const char* gem, const char* grade, const char* count) {
        if (popups) link->ShowPaymentPopup(popups, honor, gem, grade, count);
    };
    auto autoOpen = [&] {
        if (scene) link->AutoBoxOpenStart(battle);
    };

    // The plain gem packs: gems, free shop chests, an optional first-purchase flag.
    struct GemPack {
        const char* id;
        long gems;
        long mileage;
        long freeBoxes;
        const char* flag;
    };
    static const GemPack gemPacks[] = {
        {"vozuvored_inapp_20000", 220, 200, 1, nullptr},
        {"vozuvored_inapp_70000", 900, 700, 3, nullptr},
        {"vozuvored_inapp_95000", 1600, 950, 6, nullptr},
        {"vozuvored_inapp_5500_bonus", 100, 50, 0, "ShopEvent_Type_1"},
        {"vozuvored_inapp_20000_bonus", 440, 200, 1, "ShopEvent_Type_2"},
        {"vozuvored_inapp_70000_bonus", 1800, 700, 3, "ShopEvent_Type_3"},
        {"vozuvored_inapp_95000_bonus", 3200, 950, 6, "ShopEvent_Type_4"},
    };
    for (const auto& pack : gemPacks) {
        if (id != pack.id) continue;
        Gems(pack.gems);
        if (pack.freeBoxes > 0) Count("ShopFreeBox", pack.freeBoxes);
        toast("Text_1_508");
        if (pack.flag) Flag(pack.flag);
        Mileage(pack.mileage);
        Save();
        return true;
    }

    if (id == "vozuvored_inapp_5500") {
        Gems(50);
        toast("Text_1_508");
        Save();
        Mileage(50);
        return true;
    }
    if (id == "vozuvored_package_month") {
        Gems(200);
        Wallet().SetItemCount("GetMonthCount", BigAmount(1));
        Count("GemMonthCount", 13);
        if (popups) {
            std::string value = LO::String("Text_1_297");
            if (auto at = value.find("[VALUE]"); at != std::string::npos) value.replace(at, 7, "13");
            link->ShowPopup_DailyDia(popups, LO::String("Text_1_295"), LO::String("Text_1_296"), value,
                                     LO::String("Text_1_298"), "200", "Ui_Icon_Dia", false);
        }
        Flag("GetMonthGemState");
        Flag("EventSlot_3");
        Mileage(50);
    } else if (id == "vozuvored_package_starting") {
        Gems(200);
        Badges(2500);
        ChestMail("A", "3");
        payment("2500", "200", "B", "3");
        Flag("EventSlot_4");
        Mileage(89);
    } else if (id == "vozuvored_package_legend") {
        Gems(1200);
        Badges(9000);
        ChestMail("S", "4");
        payment("9000", "1200", "A", "4");
        Flag("EventSlot_5");
        Mileage(160);
    } else if (id == "vozuvored_package_honor") {
        Gems(600);
        Badges(40000);
        Flag("EventSlot_10");
        Mileage(160);
    } else if (id == "vozuvored_package_devilbox") {
        Gems(2000);
        Badges(20000);
        ChestMail("SS", "4");
        payment("20000", "2000", "S", "4");
        Flag("EventSlot_11");
        Mileage(320);
    } else if (id == "vozuvored_package_autoboxopen") {
        Gems(100);
        autoOpen();
        Flag("EventSlot_12");
        Flag("BoxAutoOpenState");
        Mileage(30);
    } else if (id == "vozuvored_package_autoboxopen30") {
        Gems(300);
        Count("Autobox_Month_Package", 30);
        autoOpen();
        Flag("BoxAutoOpenState");
        Mileage(50);
    } else if (id == "vozuvored_package_rank_s") {
        Gems(300);
        GiveRankHero({}, "S", popups);
        Mileage(150);
    } else if (id == "vozuvored_package_rank_ss") {
        Gems(600);
        GiveRankHero({"N", "L", "LR", "U"}, "SS", popups);
        Mileage(300);
    } else if (id == "vozuvored_package_rank_ss3") {
        Count("vozuvored_package_rank_ss3_LIMIT", 1);
        if (Wallet().GetItemCount("vozuvored_package_rank_ss3_LIMIT") >= BigAmount(3)) Flag("EventSlot_13");
        std::vector<csTableRow> reveal;
        const auto heroes =
            GetRandomHeroList(std::vector<std::string>{"SS"}, std::vector<std::string>{"N", "L", "LR", "U"});
        // An empty candidate list gives nothing of its kind rather than reading past the list.
        if (!heroes.empty()) {
            const csTableRow& hero = heroes[DrawIndex(heroes.size())];
            GivePackHero(Field(hero, "Key"));
            reveal.push_back(hero);
        } else {
            Debug::LogError("No hero to draw for vozuvored_package_rank_ss3");
        }
        const auto items =
            GetRandomItemList(std::vector<std::string>{"S"}, std::vector<std::string>{"Normal"});
        if (!items.empty()) {
            const csTableRow& item = items[DrawIndex(items.size())];
            Mail("Text_1_659", "Text_1_660", "Item", Field(item, "Key"), "1");
            reveal.push_back(item);
        } else {
            Debug::LogError("No item to draw for vozuvored_package_rank_ss3");
        }
        if (popups) link->ShowPopup_RandomPack(popups, reveal, true);
    } else if (id == "vozuvored_package_rank_ss6") {
        Gems(600);
        auto candidates =
            GetRandomHeroList(std::vector<std::string>{"SS"}, std::vector<std::string>{"N", "L", "LR", "U"});
        std::vector<csTableRow> reveal;
        for (int i = 0; i < 4 && !candidates.empty(); ++i) {
            const int at = DrawIndex(candidates.size());
            const csTableRow hero = candidates[at];
            candidates.erase(candidates.begin() + at);
            GivePackHero(Field(hero, "Key"));
            Save();
            reveal.push_back(hero);
        }
        if (reveal.size() < 4) Debug::LogError("Too few heroes to draw for vozuvored_package_rank_ss6");
        if (popups) link->ShowPopup_RandomPack(popups, reveal, true);
        Flag("EventSlot_14");
    } else if (id == "vozuvored_event_resultpass") {
        Flag("IsBuyInsuranceEventPass3");
        Mileage(190);
        return true; // reaches the server with the next regular upload
    } else if (id == "vozuvored_package_normalhero") {
        Mail("Text_1_585", "Text_1_585", "Hero", "Hero_77", "1", "85");
        toast("Text_1_1872");
        Flag("vozuvored_package_normalhero_20191120_key");
        Mileage(250);
    } else if (id == "vozuvored_package_limitedhero") {
        Mail("Text_1_585", "Text_1_585", "Hero", "Hero_78", "1", "85");
        toast("Text_1_1872");
        Flag("vozuvored_package_limitedhero_20191120_key");
        Mileage(320);
    } else if (id == "vozuvored_package_hiddenhero") {
        Flag("vozuvored_package_hiddenhero_20191120_key");
        Mileage(790);
    } else if (id == "vozuvored_rotation_9000") {
        GiveRotation9000(popups);
        Flag("Shop_Rotate_Today_Purchase");
        Mileage(90);
    } else if (id == "vozuvored_rotation_30000") {
        Gems(1400);
        Flag("Shop_Rotate_Today_Purchase");
        Mileage(300);
    } else if (id == "vozuvored_rotation_15000") {
        Gems(300);
        for (const char* item : {"Item_Type_98", "Item_Type_99", "Item_Type_102"})
            ItemMail(item);
        Flag("Shop_Rotate_Today_Purchase");
        Mileage(150);
    } else if (id == "vozuvored_package_incentive") {
        Gems(1000);
        Flag("Player_Purchased_Incentive_Package");
        Mileage(300);
    } else if (id == "vozuvored_video_buff_5000") {
        Gems(500);
        Badges(500);
        link->OnRefreshPurchaseState();
        Flag("vozuvored_video_buff_5000_Purcased");
        Flag("SkillAutoVexoAds");
        Flag("EventSlot_2");
        Mileage(100);
    } else {
        return false;
    }
    Save();
    return true;
}

void csZavikInAppManager::GiveRankHero(const std::vector<std::string>& limited, const std::string& grade,
                                       csPopupController* popups) {
    std::optional<std::vector<std::string>> kinds;
    if (!limited.empty()) kinds = limited;
    const auto candidates = GetRandomHeroList(std::vector<std::string>{grade}, kinds);
    if (candidates.empty()) {
        Debug::LogError("No " + grade + " hero to draw");
        return;
    }
    const std::string heroKey = Field(candidates[DrawIndex(candidates.size())], "Key");
    if (popups) csInAppSceneFallback::Scenes()->ShowPopup_RandomHero(popups, heroKey, candidates, true);
    HeroMail(heroKey);
}

void csZavikInAppManager::GivePackHero(const std::string& heroKey) {
    const bool owned = csPlayerInfoManager::GetInstance()->HaveHeroState(heroKey);
    for (int copies = owned ? 3 : 1; copies > 0; --copies)
        HeroMail(heroKey);
}

void csZavikInAppManager::GiveRotation9000(csPopupController*) {
    switch (csInAppSceneFallback::Scenes()->GetRotationIndex()) {
    case 0: {
        Badges(20000);
        BigAmount gold = Wallet().GetItemCount("YearDrovel");
        gold /= BigAmount(20);
        gold += BigAmount(1000000);
        Wallet().AddItemCount_Cash(links::CashWallet::CashStateType_GOLD, gold, true);
        break;
    }
    case 1: {
        Gems(160);
        static const char* items[] = {"Item_Type_98", "Item_Type_99", "Item_Type_102"};
        for (int i = 0; i < 2; ++i)
            ItemMail(items[DrawIndex(3)]);
        break;
    }
    case 2:
        Count("Ticket_GetRandomHero", 5);
        Count("Ticket_GetRandomHero_Inapp_count_total", 5);
        Mail("Text_1_585", "Text_1_585", "Memory_Chip", "", "30");
        break;
    default:
        break;
    }
}

void csZavikInAppManager::BuyProduct(const std::string& productId, PurchaseListener listener) {
    auto self = ref();
    if (OnStartPurchaseProcess) OnStartPurchaseProcess();
    eng::Engine::current().platform().store().purchase(
        productId, [self, productId, listener](const eng::StorePurchase& answer) {
            bool granted = false;
            auto& store = eng::Engine::current().platform().store();
            if (!answer.purchased()) {
                Debug::LogWarning("Purchase of " + productId + " not completed: " + answer.error);
                // A player who cancelled knows why nothing came; a store that failed is said so.
                if (answer.result == eng::StorePurchase::Result::Failed)
                    if (auto* scenes = links::PopupScenes::Get())
                        if (auto* popups = scenes->CurrentPopups())
                            popups->ShowToastMessage(LO::String("Shop_PurchaseFailed"), 2.0f);
            } else if (answer.productId != productId || !store.consume(answer.transactionId, productId)) {
                Debug::LogError("Purchase of " + productId + " not confirmed by the store");
            } else if (auto* manager = static_cast<csZavikInAppManager*>(self.get())) {
                manager->DisPatchPurchase(productId);
                granted = true;
            }
            if (listener) listener(granted);
        });
}

std::string csZavikInAppManager::GetInAppItemPrice(const std::string& productId) {
    auto price = eng::Engine::current().platform().store().localizedPrice(productId);
    return price && !price->empty() ? *price : std::string("Purchase");
}

std::vector<csTableRow>
csZavikInAppManager::GetRandomHeroList(const std::optional<std::vector<std::string>>& grades,
                                       const std::optional<std::vector<std::string>>& limited) {
    std::vector<csTableRow> out;
    const csTableRows* rows =
        csTableInfoManager::GetInstance()->GetTableDataContainer(csTableInfoManager::TABLEKEY_TableSoldier);
    if (!rows) return out;
    for (const auto& key : rows->Keys()) {
        const csTableRow* row = rows->Find(key);
        if (row && Matches(grades, Field(*row, "Class")) && Matches(limited, Field(*row, "Limited")))
            out.push_back(*row);
    }
    return out;
}

std::vector<csTableRow>
csZavikInAppManager::GetRandomItemList(const std::optional<std::vector<std::string>>& grades,
                                       const std::optional<std::vector<std::string>>& eventTypes) {
    std::vector<csTableRow> out;
    const csTableRows* rows =
        csTableInfoManager::GetInstance()->GetTableDataContainer(csTableInfoManager::TABLEKEY_Item);
    if (!rows) return out;
    const std::vector<std::string> types = eventTypes.value_or(std::vector<std::string>{"Normal"});
    for (const auto& key : rows->Keys()) {
        const csTableRow* row = rows->Find(key);
        if (row && Matches(grades, Field(*row, "Class")) && Matches(types, Field(*row, "Event_Type")))
            out.push_back(*row);
    }
    return out;
}

void csZavikInAppManager::PublicRefreshOnPurchase() {
    if (OnRefreshOnPurchase) OnRefreshOnPurchase("");
}

void csZavikInAppManager::DestoryInAPP() {
    auto* live = csSingletonExisting<csZavikInAppManager>();
    if (!live) return;
    Debug::Log("csZavikInAppManager DestoryInAPP");
    eng::Engine::current().destroy(live->gameObject());
    eng::Engine::current().runScoped<csSingletonSlot<csZavikInAppManager>>().instance = {};
}

namespace {

struct PlatformLinks : links::PlatformLinks {
    void DestoryInAPP() override { csZavikInAppManager::DestoryInAPP(); }
    void MoveOtherProcess(const std::string& url) override {
        csAndroidPlugInManager::GetInstance()->MoveOtherProcess(url);
    }
};

} // namespace

void csZavikInAppManager::ProvidePlatformLinks() {
    links::ServiceLink<links::PlatformLinks>::Provide(
        [] { return &eng::Engine::current().runScoped<PlatformLinks>(); });
}

void csZavikInAppManager::ShowIndicator() {
    eng::Engine::current().platform().plugin().startIndicator();
    invoke("HideIndicator", 10.0f);
}

void csZavikInAppManager::HideIndicator() {
    eng::Engine::current().platform().plugin().stopIndicator();
}
