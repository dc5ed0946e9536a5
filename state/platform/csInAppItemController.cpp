/*
 * Turns a product or coupon tag into its rewards: mails, currency, flags and popups. BuyAndGrant
 * starts a store purchase and hands its transaction id to Listener, while a coupon's tag is first
 * registered through AcceptCouponResult. Listener lets RunTag work only after TakeGrant has used
 * up a matching purchase or coupon. Coupon tags draw heroes from the lists of MakeLists, and the
 * pack tags read their heroes from csPlayerSecure, so those keys must be written before the pack
 * tag runs.
 */
#include "state/platform/csInAppItemController.h"
#include "core/base/csNumberText.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>

#include "core/assets/csTableInfoManager.h"
#include "core/json/BigAmount.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/scene/SceneRoots.h"
#include "core/scene/csGameController.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "state/platform/csZavikInAppManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csSavePoint.h"
#include "state/stores/csMailController.h"
#include "state/stores/csPlayerInfoManager.h"
#include "state/stores/csReward.h"
#include "state/stores/csWeekQuestController.h"

namespace {

/// Coupon results not yet granted, by tag.
struct CouponGrants {
    // Duplicates count: the same tag accepted twice allows two grants.
    std::multiset<std::string> tags;
};

csPlayerSecure& Secure() {
    return *csPlayerSecure::GetInstance();
}
csCashItemInfoManager& Wallet() {
    return *csCashItemInfoManager::GetInstance();
}
void Flag(const std::string& key) {
    Secure().SetString(key, "Y");
}
// Joins the action's save point when one is open; alone it uploads at once.
void Save() {
    csSavePoint save;
    save.UploadWhole();
}
void AddCash(links::CashWallet::CashStateType kind, long amount) {
    csReward::Of(kind, BigAmount(amount)).Grant();
}

/// The decimal number in the text, or none.
std::optional<int> Number(std::string_view text) {
    return csNumberText::ParseInt32(text);
}

std::string Field(const csTableRow* row, const std::string& name) {
    // A null row or a missing column both read as "", which matches none of the grades in
    // MakeLists.
    const std::string* value = row ? row->Find(name) : nullptr;
    return value ? *value : std::string();
}

/// The battle's or the town's popup manager while that scene is current.
csPopupController* ScenePopups() {
    // Outside both scenes this is null, and the callers then skip their popups and toasts while
    // the grants go on.
    auto* root = links::SceneRoots::BattleRoot();
    if (!root) root = links::SceneRoots::HouseRoot();
    return root ? root->mPopupController.get() : nullptr;
}

void ChestMail(const std::string& grade, const std::string& count) {
    csMailController::CreateLocalMail(LO::String("Text_1_585"), LO::String("Text_1_586"), "ItemBox", grade,
                                      count);
}

} // namespace

std::string csInAppItemController::TwoDigits(int number) {
    // 7 gives "07" and 12 gives "12"; a negative number is left unpadded. Hero and item keys are
    // built from this form.
    std::string text = std::to_string(number);
    return number >= 0 && number < 10 ? "0" + text : text;
}

csInAppItemController::csInAppItemController() {
    bindText("Listener", [this](const std::string& tag) { Listener(tag); });
}

void csInAppItemController::start() {
    // Listener makes the same check, so the lists are also there when a tag arrives before
    // start().
    if (mRandomSList.empty()) MakeLists();
}

void csInAppItemController::MakeLists() {
    const csTableRows* rows =
        csTableInfoManager::GetInstance()->GetTableDataContainer(csTableInfoManager::TABLEKEY_TableSoldier);
    if (!rows) return;
    for (const auto& key : rows->Keys()) {
        // A match at position 0 is a prefix test. "Hero_07" leaves "07", which is kept as 7 and
        // padded again by TwoDigits when the key is rebuilt; a key whose rest is not a number is
        // skipped.
        if (key.rfind("Hero_", 0) != 0) continue;
        const auto number = Number(std::string_view(key).substr(5));
        if (!number) continue;
        const csTableRow* row = rows->Find(key);
        const std::string grade = Field(row, "Class");
        const std::string limited = Field(row, "Limited");
        // The SS heroes are split by "Limited": those with "N" feed the ss3 and ss6 coupons, those
        // with "L" or "LR" the single SS coupon. Any other value leaves the hero out of every
        // draw.
        if (grade == "S")
            mRandomSList.push_back(*number);
        else if (grade == "SS" && limited == "N")
            mRandomSSList.push_back(*number);
        else if (grade == "SS" && (limited == "L" || limited == "LR"))
            mRandomSSListCoupon.push_back(*number);
    }
}

void csInAppItemController::AcceptCouponResult(const std::string& tag) {
    eng::Engine::current().runScoped<CouponGrants>().tags.insert(tag);
}

bool csInAppItemController::TakeGrant(const std::string& tag, const csInfoMap* info) {
    // The purchase is tried first. Without a transaction id, or when the store does not consume
    // it, a waiting coupon with the same tag can still allow the grant.
    if (info) {
        auto it = info->find(kTransactionId);
        if (it != info->end() && eng::Engine::current().platform().store().consume(it->second, tag))
            return true;
    }
    auto& coupons = eng::Engine::current().runScoped<CouponGrants>().tags;
    if (auto it = coupons.find(tag); it != coupons.end()) {
        // Erasing by iterator removes one entry; erasing by tag would drop every waiting coupon of
        // that tag.
        coupons.erase(it);
        return true;
    }
    return false;
}

void csInAppItemController::Listener(const std::string& tag, const csInfoMap* info, eng::SceneObject*) {
    if (mRandomSList.empty()) MakeLists();
    Debug::Log("Inapp Key === " + tag);
    if (!TakeGrant(tag, info)) {
        Debug::LogWarning("Inapp Key refused without a confirmed purchase or coupon: " + tag);
        return;
    }
    // The coupon branches call RunTag again for the pack they stand for. Those inner calls do not
    // pass TakeGrant, because the coupon's own tag has already been used up here.
    RunTag(tag);
}

void csInAppItemController::BuyAndGrant(const std::string& productId) {
    // The store may answer after this component is gone, so the callback checks the handle before
    // it grants.
    auto self = ref();
    eng::Engine::current().platform().store().purchase(
        productId, [self, productId](const eng::StorePurchase& answer) {
            auto* controller = static_cast<csInAppItemController*>(self.get());
            if (!controller) return;
            if (!answer.purchased()) {
                Debug::LogWarning("Purchase of " + productId + " not completed: " + answer.error);
                return;
            }
            // Listener uses the map only during the call, so a local one is enough.
            const csInfoMap info{{kTransactionId, answer.transactionId}};
            controller->Listener(productId, &info);
            // Open shop screens redraw as after any grant.
            csZavikInAppManager::GetInstance()->PublicRefreshOnPurchase();
        });
}

void csInAppItemController::Toast(const std::string& grade) {
    auto* popups = ScenePopups();
    if (!popups) return;
    std::string text = LO::String("Text_1_325");
    // 7 is the length of "[VALUE]". A text without the placeholder is shown as it is.
    if (auto at = text.find("[VALUE]"); at != std::string::npos) text.replace(at, 7, grade);
    popups->ShowToastMessage(text, 2.0f);
}

// Tests whether the hero at the index can still be received. If not, it takes that hero out of a
// copy of the list, draws another from the rest and calls itself, one entry shorter each time,
// until a hero fits or none is left. The caller sets mHeroKey for the first hero and each redraw
// replaces it, so after true it names the hero to give.
bool csInAppItemController::HeroKeySettig(const std::vector<int>& numbers, int index, bool threeCopies) {
    // An empty list (a table without such heroes) has nobody to give.
    if (index < 0 || index >= static_cast<int>(numbers.size())) {
        mRandomHeroState = false;
        return false;
    }
    const std::string heroKey = "Hero_" + TwoDigits(numbers[index]);
    auto* roster = csPlayerInfoManager::GetInstance();
    // A hero not yet owned is accepted without looking at the copy limit.
    bool receivable = !roster->HaveHeroState(heroKey);
    if (!receivable) {
        auto* tables = csTableInfoManager::GetInstance();
        const auto table = csTableInfoManager::TABLEKEY_TableSoldier;
        // Counts that are missing or unreadable are taken as 0.
        const int count = Number(roster->GetHeroInfo(heroKey, "HeroCount")).value_or(0);
        const int upgrades = Number(roster->GetHeroInfo(heroKey, "HeroUpGradeCount")).value_or(0);
        const int gradeMax =
            Number(tables->GetTableData(table, heroKey, "GradeMax").value_or("")).value_or(0);
        const bool badges = tables->GetTableData(table, heroKey, "BuyPriceType").value_or("") == "HONOR";
        int cap = csPlayerInfoManager::CopyCap(upgrades, gradeMax, badges);
        // Leaves room for the pack's three copies. With a cap of 10, a count of 6 passes and 7
        // does not, where a single copy would pass up to 9.
        if (threeCopies) cap -= 3;
        receivable = count < cap;
    }
    if (receivable) {
        mRandomHeroState = true;
        return true;
    }
    if (numbers.size() < 2) {
        mRandomHeroState = false;
        return false;
    }
    std::vector<int> rest = numbers;
    rest.erase(rest.begin() + index);
    // The result is used as an index, so the size itself must not come back from range().
    const int next = eng::Engine::current().random().range(0, static_cast<int>(rest.size()));
    mHeroKey = TwoDigits(rest[next]);
    return HeroKeySettig(rest, next, threeCopies);
}

bool csInAppItemController::DrawCoupon(const std::vector<int>& numbers, bool threeCopies,
                                       const std::string& grade) {
    mRandomHeroState = false;
    // With an empty list any index fails the bounds check in HeroKeySettig, so the draw ends in
    // the toast; the key below is left empty for the same reason.
    const int index = eng::Engine::current().random().range(0, static_cast<int>(numbers.size()));
    mHeroKey = numbers.empty() ? std::string() : TwoDigits(numbers[index]);
    if (HeroKeySettig(numbers, index, threeCopies)) return true;
    Toast(grade);
    return false;
}

// Mails one hero of a pack, in several copies when it is already owned, and pays the gems.
// position is the hero's place in the pack: the first place pays the gems and the last one clears
// the stored copy count, so a pack's heroes must be passed in order from 0. An empty packKind
// means a single hero outside any pack.
void csInAppItemController::HeroGetSetting(const std::string& heroNumber, const std::string& grade,
                                           const std::string& gems, const std::string& packKind,
                                           int position) {
    const std::string heroKey = "Hero_" + heroNumber;
    bool owned = csPlayerInfoManager::GetInstance()->HaveHeroState(heroKey);
    // A hero drawn twice in one pack counts as owned the second time, even if the roster does not
    // list it yet. If places 0 and 2 both hold "05", place 2 finds it at place 0 and may send
    // extra copies.
    if (!owned && !packKind.empty() && position > 0) {
        const std::string prefix = packKind == "3" ? "RandomHero_3_GetKey_" : "RandomHeroGetKey_";
        for (int earlier = 0; earlier < position && !owned; ++earlier)
            owned = Secure().GetString(prefix + std::to_string(earlier)) == heroNumber;
    }
    int mails = 1;
    // A new hero is sent once whatever the stored count says. For an owned one "Hero_3" gives
    // three mails, while "Hero_0" fails the test for a positive number and leaves one.
    if (owned) {
        std::string copies = Secure().GetString("RandomHeroAddHero");
        if (copies.rfind("Hero_", 0) == 0) copies.erase(0, 5);
        // Packs only ever store "Hero_0" or "Hero_3"; anything else is not trusted beyond three copies.
        if (const auto n = Number(copies); n && *n > 0) mails = std::min(*n, 3);
    }
    for (int i = 0; i < mails; ++i)
        HeroGet(grade, heroKey);
    // The ss6 pack passes "600" with each of its four heroes; paying at place 0 alone makes that
    // 600 in total, not 2400.
    if (position == 0) GemGet(gems);
    const int last = packKind == "3" ? 0 : 3;
    // Clearing the count before the last place would leave the later heroes of the pack with one
    // copy each.
    if (packKind.empty() || position == last) Secure().SetString("RandomHeroAddHero", "Hero_0");
}

void csInAppItemController::HeroGet(const std::string&, const std::string& heroKey) {
    csMailController::CreateLocalMail(LO::String("Text_1_585"), LO::String("Text_1_586"), "Hero", heroKey,
                                      "1");
    // This runs per mail, so a hero sent in three copies reports to the week quest three times.
    csWeekQuestController::GetInstance()->SetQuestCount("5", 1);
    Save();
}

void csInAppItemController::GemGet(const std::string& gems) {
    // The ss3 pack passes "0" because it gives an item instead of gems.
    if (gems == "0") return;
    csReward::Of(links::CashWallet::CashStateType_GEM, BigAmount::Parse(gems)).Grant();
}

void csInAppItemController::RandomItemGet() {
    // The item key must already be stored; the ss3 coupon writes it before it runs the pack's tag.
    csMailController::CreateLocalMail(LO::String("Text_1_585"), LO::String("Text_1_586"), "Item",
                                      Secure().GetString("RandomHeroGet_Item"), "1");
}

void csInAppItemController::RunTag(const std::string& tag) {
    csSavePoint save; // a tag's grants upload once
    auto* popups = ScenePopups();
    auto payment = [&](const char* honor, const char* gem, const char* grade, const char* count) {
        if (popups) popups->ShowPaymentPopup(honor, gem, grade, count);
    };

    if (tag == "vozuvored_package_month") {
        Wallet().SetItemCount("GetMonthCount", BigAmount(1));
        Flag("GemMonthState");
        csReward::Of("Counter", 13, "GemMonthCount").Grant();
        AddCash(links::CashWallet::CashStateType_GEM, 200);
        Flag("EventSlot_3");
        if (popups) {
            std::string value = LO::String("Text_1_297");
            // The 13 shown here repeats the counter granted above, and the "200" below repeats the
            // gems, so change each pair together.
            if (auto at = value.find("[VALUE]"); at != std::string::npos) value.replace(at, 7, "13");
            popups->ShowPopup_DailyDia(LO::String("Text_1_295"), LO::String("Text_1_296"), value,
                                       LO::String("Text_1_298"), "200", "Ui_Icon_Dia", false);
        }
        Save();
    } else if (tag == "vozuvored_package_starting") {
        Flag("EventSlot_4");
        ChestMail("A", "3");
        AddCash(links::CashWallet::CashStateType_BADGE, 2500);
        AddCash(links::CashWallet::CashStateType_GEM, 200);
        payment("2500", "200", "B", "3");
        Save();
    } else if (tag == "vozuvored_package_legend") {
        Flag("EventSlot_5");
        ChestMail("S", "4");
        AddCash(links::CashWallet::CashStateType_BADGE, 9000);
        AddCash(links::CashWallet::CashStateType_GEM, 1200);
        payment("9000", "1200", "A", "4");
        Save();
    } else if (tag == "vozuvored_package_honor") {
        Flag("EventSlot_10");
        AddCash(links::CashWallet::CashStateType_BADGE, 40000);
        AddCash(links::CashWallet::CashStateType_GEM, 600);
    } else if (tag == "vozuvored_package_devilbox") {
        Flag("EventSlot_11");
        AddCash(links::CashWallet::CashStateType_BADGE, 20000);
        AddCash(links::CashWallet::CashStateType_GEM, 2000);
        ChestMail("SS", "4");
        payment("20000", "2000", "S", "4");
        Save();
    } else if (tag == "vozuvored_package_rank_s") {
        // No hero is drawn here: the number must already be stored, without "Hero_", because
        // HeroGetSetting adds that prefix.
        HeroGetSetting(Secure().GetString("RandomHeroGetKey"), "S", "300", "", 0);
    } else if (tag == "vozuvored_package_rank_ss") {
        HeroGetSetting(Secure().GetString("RandomHeroGetKey"), "SS", "600", "", 0);
    } else if (tag == "vozuvored_package_rank_ss3") {
        HeroGetSetting(Secure().GetString("RandomHero_3_GetKey_0"), "SS", "0", "3", 0);
        RandomItemGet();
        std::string left = Secure().GetString("HeroPackCount");
        if (left.rfind("Count_", 0) == 0) left.erase(0, 6);
        // An empty count means three packs, so the first run stores "Count_2". "Count_1" leads to
        // 0 and sets the slot's flag. An unreadable count is read as 0, raised to 1 and also ends
        // at 0.
        const int packs = std::max(left.empty() ? 3 : Number(left).value_or(0), 1) - 1;
        Secure().SetString("HeroPackCount", "Count_" + std::to_string(packs));
        if (packs < 1) Flag("EventSlot_13");
    } else if (tag == "vozuvored_package_rank_ss6") {
        for (int position = 0; position < 4; ++position)
            HeroGetSetting(Secure().GetString("RandomHeroGetKey_" + std::to_string(position)), "SS", "600",
                           "6", position);
        Flag("EventSlot_14");
    } else if (tag == "vozuvored_package_rank_s_Coupon") {
        // The drawn hero is passed on directly through mHeroKey, so this branch does not touch the
        // stored "RandomHeroGetKey".
        if (DrawCoupon(mRandomSList, false, "S")) HeroGetSetting(mHeroKey, "S", "300", "", 0);
    } else if (tag == "vozuvored_package_rank_ss_Coupon") {
        if (DrawCoupon(mRandomSSListCoupon, false, "SS")) HeroGetSetting(mHeroKey, "SS", "600", "", 0);
    } else if (tag == "vozuvored_package_rank_ss3_Coupon") {
        // The copy count is set to three only once a hero is found, so a failed draw leaves
        // "Hero_0" and no extra copies for a later grant.
        Secure().SetString("RandomHeroAddHero", "Hero_0");
        if (!DrawCoupon(mRandomSSList, true, "SS")) return;
        Secure().SetString("RandomHeroAddHero", "Hero_3");
        int item = eng::Engine::current().random().range(3, 39);
        // The rolls 25, 26 and 27 all become 23, so four different rolls lead to "Item_Type_23"
        // and none to those three.
        if (item >= 25 && item <= 27) item = 23;
        Secure().SetString("RandomHero_3_GetKey_0", mHeroKey);
        Secure().SetString("RandomHeroGet_Item", "Item_Type_" + TwoDigits(item));
        // The pack's tag reads the hero and the item from the keys just written, so it has to come
        // after them. It also lowers "HeroPackCount", as a purchase does.
        RunTag("vozuvored_package_rank_ss3");
    } else if (tag == "vozuvored_package_rank_ss6_Coupon") {
        // Each call draws one hero, stores it under the running count and calls the same tag again
        // until four are stored. Mails and gems come only with the pack's tag at the end, so a
        // failed draw at any step grants nothing.
        if (!DrawCoupon(mRandomSSList, true, "SS")) {
            mHeroRandomGetCount = 0;
            return;
        }
        Secure().SetString("RandomHeroAddHero", "Hero_3");
        Secure().SetString("RandomHeroGetKey_" + std::to_string(mHeroRandomGetCount), mHeroKey);
        ++mHeroRandomGetCount;
        if (mHeroRandomGetCount < 4) {
            RunTag(tag);
        } else {
            // Reset before the grant, so that the next coupon stores its heroes from place 0
            // again.
            mHeroRandomGetCount = 0;
            RunTag("vozuvored_package_rank_ss6");
        }
    } else if (tag == "Class_S_Random") {
        // Calls HeroGet directly, so it sends a single mail, pays no gems and neither reads nor
        // clears the stored copy count.
        if (DrawCoupon(mRandomSList, false, "S")) HeroGet("S", "Hero_" + mHeroKey);
    }
}
