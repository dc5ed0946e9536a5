// The random recruit page of the recruit screen: recruits for gems or tickets by the recruit
// level's odds, the level's title and bar, and the three mileages with their exchanges.
#include <algorithm>
#include <sstream>

#include "core/assets/csTableInfoManager.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopup_Indicator.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "heroes/csPopup_HeroRecruit.h"
#include "heroes/csPopup_HeroRecruit_New_ContractInfo.h"
#include "heroes/csRandomRecruit.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csRecordJson.h"
#include "state/playerdata/csSavePoint.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csMailController.h"
#include "state/stores/csReward.h"

namespace {

using Kind = links::CashWallet::CashStateType;
using namespace csRandomRecruit;

csCashItemInfoManager* Wallet() {
    return csCashItemInfoManager::GetInstance();
}
// Counts are handled as plain ints on this page, so the wallet's amount goes through Low32 on
// every read.
int Counter(const std::string& key) {
    return csRecordJson::Low32(Wallet()->GetItemCount(key));
}
void Add(const std::string& key, int amount) {
    Wallet()->AddItemCount(key, BigAmount(amount));
}
// This helper and the two below skip a reference that holds no object, so a refresh still updates
// the other parts when one is not there.
void Show(const eng::Ref<eng::SceneObject>& ref, bool active) {
    if (auto* object = ref.get()) object->setActive(active);
}
void SetText(const eng::Ref<eng::Label>& ref, const std::string& text) {
    if (auto* label = ref.get()) label->text = text;
}
void SetFill(const eng::Ref<eng::Image>& ref, float fill) {
    if (auto* image = ref.get()) image->setFillAmount(fill);
}

/// "{0} ({1}/{2})" with the text, the mileage and its cost.
std::string MileageText(const std::string& text, int mileage, int cost) {
    // A mileage of 40 with a cost of 100 after the text "Bonus" reads "Bonus (40/100)".
    return text + " (" + std::to_string(mileage) + "/" + std::to_string(cost) + ")";
}

// The stream's default precision keeps six significant digits, so a roll of 12.345678 is logged as
// "12.3457".
std::string FloatText(float r) {
    std::ostringstream out;
    out << r;
    return out.str();
}

} // namespace

// Pays first, then raises the mileages and the recruit experience, then draws. A count of zero or
// less does nothing.
void csPopup_HeroRecruit::ButtonActionGetRandomHero_Gem(int count) {
    if (count <= 0) return;
    const csReward price{"Gem", "", std::to_string(kGemsPerDraw * count), ""};
    // The price, the heroes and the mileage go up in the recruit's one upload.
    csSavePoint save;
    // A payment that fails leaves here, before a counter, the experience or the mailbox has been
    // touched.
    if (!price.Pay()) return;
    // Both mileages grow by the paid count and not by the number of draws, so a recruit of 10 adds
    // 10 to each.
    Add("RandomGetHeroMileage_L", count);
    Add("RandomGetHeroMileage_LH", count);
    // This has to come before the draw: GetRandomHero reads the level afresh, so a level reached
    // here already sets the odds of these draws.
    csGameInfoController::GetInstance()->Add_HeroRecruit_Exp(count);
    RefreshLevelText();
    // Ten paid draws bring an eleventh for free: the price stays at 30 x 10 = 300 gems while 11
    // grades are rolled. Other counts draw just what they pay for.
    const int draws = count == 10 ? 11 : count;
    eng::Ref<csPopup_HeroRecruit> self(this);
    const bool drawn = GetRandomHero(draws, "Gem", kGemsPerDraw * count, [self, count] {
        // This runs later, from the reveal, so the screen is looked up again and nothing happens
        // when it is gone.
        if (auto* screen = self.get()) screen->ButtonActionGetRandomHero_Gem(count);
    });
    // A recruit that drew nobody gives its gems back.
    if (!drawn) price.Grant();
    RefreshMileage();
}

// Works like the gem recruit, with one ticket for each draw and no free one: 10 tickets give 10
// draws.
void csPopup_HeroRecruit::ButtonActionGetRandomHero_Ticket(int count) {
    if (count <= 0) return;
    const csReward tickets{"Ticket_GetRandomHero", "", std::to_string(count), ""};
    csSavePoint save;
    if (!tickets.Pay()) return;
    // The payment may have used the last ticket, so the count and the choice between ticket and
    // gem button are redrawn at once.
    RefreshTicketCount();
    RefreshRandomGetHeroTab();
    Add("RandomGetHeroMileage_L", count);
    Add("RandomGetHeroMileage_LH", count);
    csGameInfoController::GetInstance()->Add_HeroRecruit_Exp(count);
    RefreshLevelText();
    eng::Ref<csPopup_HeroRecruit> self(this);
    bool drawn = false;
    // Counted after the payment, so it only picks what the reveal offers next; the draws of this
    // call are paid in tickets either way.
    if (Counter("Ticket_GetRandomHero") > 0) {
        drawn = GetRandomHero(count, "Ticket", count, [self, count] {
            if (auto* screen = self.get()) screen->ButtonActionGetRandomHero_Ticket(count);
        });
    } else {
        // The last ticket: the reveal offers the same recruit for gems.
        drawn = GetRandomHero(count, "Gem", kGemsPerDraw * count, [self, count] {
            // Continuing from here is a full gem recruit with its own payment, so a repeat of 10
            // costs 300 gems and draws 11.
            if (auto* screen = self.get()) screen->ButtonActionGetRandomHero_Gem(count);
        });
    }
    // A recruit that drew nobody gives its tickets back.
    if (!drawn) {
        // The refund can lift the count from zero again, so the text and the button choice need a
        // second refresh.
        tickets.Grant();
        RefreshTicketCount();
        RefreshRandomGetHeroTab();
    }
    RefreshMileage();
}

// Rolls all the heroes, mails them, then uploads and opens the reveal. It returns false before a
// mail is made when nobody was drawn, which tells the caller to refund; true means that the heroes
// are in the mailbox.
bool csPopup_HeroRecruit::GetRandomHero(int draws, const std::string& priceType, int price,
                                        const csEventListener::ActionListener& continueMethod) {
    const Pools pools = DrawPools();
    // The level becomes part of a row key, so it is held to the range 1 to 7 before the lookup.
    const int level = std::clamp(csGameInfoController::GetInstance()->Get_HeroRecruit_Level(), 1, 7);
    const auto odds = LevelOdds(level);
    if (!odds) {
        Debug::LogError("Random recruit: no HeroRecruitInfo row Recruit_Lev_" + std::to_string(level));
        return false;
    }
    auto& random = engine().random();
    std::vector<std::string> result;
    for (int i = 0; i < draws; ++i) {
        const float r = random.range(0.0f, 100.0f);
        Debug::Log("랜덤 뽑기 주사위 입니다 : " + FloatText(r));
        const std::string grade = GradeWalk(r, *odds);
        auto pool = pools.find(grade);
        // A draw yields nobody when r lies past the sum of the odds or the grade has no heroes, so
        // the result can be shorter than the number of draws.
        if (grade.empty() || pool == pools.end() || pool->second.empty()) continue;
        // The upper bound of an int range is not drawn, so size() gives a valid index. Each hero
        // of the grade is equally likely, and the same one can come up again in a later draw.
        result.push_back(pool->second[random.range(0, static_cast<int>(pool->second.size()))]);
    }
    if (result.empty()) return false;
    // The mails are made before the upload below is started, and the reveal afterwards only shows
    // the keys.
    AddHero_SendMail(result);

    eng::Ref<csPopup_Indicator> indicator;
    auto* popups = GetPopupController();
    // The waiting indicator is used only when the option reads "Y". Otherwise the reference stays
    // empty and the callback has nothing to switch off.
    const auto option = csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_Option,
                                                                        "Using_Save_Indicator", "Value");
    if (popups && option && *option == "Y") {
        indicator = popups->mIndicator;
        if (auto* shown = indicator.get()) shown->ShowPopup("Wait...", 0);
    }
    eng::Ref<csPopup_HeroRecruit> self(this);
    csSavePoint save;
    // The reveal opens from the upload's callback, after this function may have returned, so the
    // callback holds its own copies of the keys, the price and the continue action.
    save.UploadWhole([self, indicator, result, priceType, price, continueMethod] {
        if (auto* shown = indicator.get()) shown->SetOff();
        // The indicator is switched off even when the screen is gone; only the reveal needs the
        // screen.
        auto* screen = self.get();
        auto* popups = screen ? screen->GetPopupController() : nullptr;
        if (popups) popups->ShowPopupGetHeroChain(result, priceType, price, continueMethod);
    });
    return true;
}

// Makes one mail of one hero for each key, so a hero drawn twice arrives as two mails.
void csPopup_HeroRecruit::AddHero_SendMail(const std::vector<std::string>& heroKeys) {
    for (const std::string& key : heroKeys)
        csMailController::CreateLocalMail(LO::String("Text_1_2153"), LO::String("Text_1_2153"), "Hero", key,
                                          "1", "");
}

void csPopup_HeroRecruit::RefreshTicketCount() {
    SetText(mTicketCountText, std::to_string(Counter("Ticket_GetRandomHero")));
}

// Exactly one of the two buttons is shown: the ticket one while at least one ticket is left, else
// the gem one.
void csPopup_HeroRecruit::RefreshRandomGetHeroTab() {
    const bool tickets = Counter("Ticket_GetRandomHero") > 0;
    Show(mRandomGetheroButton_Ticket_1, tickets);
    Show(mRandomGetheroButton_Gem_1, !tickets);
    RefreshMileage();
}

// Level 7 and above shows as MAX, and so does a level without an "Exp" cell, since there is no
// goal to measure against.
void csPopup_HeroRecruit::RefreshLevelText() {
    auto* info = csGameInfoController::GetInstance();
    const int level = info->Get_HeroRecruit_Level();
    const auto need = csTableInfoManager::GetInstance()->GetTableData(
        csTableInfoManager::TABLEKEY_HeroRecruitInfo, "Recruit_Lev_" + std::to_string(level), "Exp");
    const std::string title = LO::String("Text_1_2262");
    if (level < 7 && need) {
        const int exp = info->Get_HeroRecruit_Exp();
        const int needed = csRecordJson::ParseInt(*need);
        SetText(mTitleText, title + " Lv." + std::to_string(level));
        SetText(mExpText, "(" + std::to_string(exp) + " / " + *need + ")");
        // With 30 of 120 experience the bar stands at 0.25. It stops at 1, and a goal of zero or
        // less gives a full bar instead of a division by zero.
        SetFill(mProgressRecruitExp,
                needed > 0 ? std::min(1.0f, static_cast<float>(exp) / static_cast<float>(needed)) : 1.0f);
    } else {
        SetText(mTitleText, title + " Lv. MAX");
        SetText(mExpText, "(MAX)");
        SetFill(mProgressRecruitExp, 1.0f);
    }
}

void csPopup_HeroRecruit::ButtonAction_Recruit_Percent() {
    if (auto* page = mRecruit_InfoController.get()) page->ShowContract_Info();
}

void csPopup_HeroRecruit::ButtonActionHow_GetTicket() {
    if (auto* popups = GetPopupController()) popups->ShowToastMessage(LO::String("Text_1_1963"), 2.0f);
}

// ---- Mileages ----

void csPopup_HeroRecruit::RefreshTicketMileageSlider() {
    // Whole tickets are converted in one go: a mileage of 120 pays 100 for 2 tickets and leaves 20
    // in the wallet.
    const int mileage = Counter("Mileage_RandomHeroTicket");
    if (mileage >= kTicketMileage) {
        const int tickets = mileage / kTicketMileage;
        // The tickets are granted only when the mileage was really taken.
        if (csReward{"Mileage_RandomHeroTicket", "", std::to_string(kTicketMileage * tickets), ""}.Pay())
            csReward{"Ticket_GetRandomHero", "", std::to_string(tickets), ""}.Grant();
        RefreshTicketCount();
        RefreshRandomGetHeroTab();
    }
    // Drawn from the mileage as it was, so the gauge shows full right after a conversion.
    SetFill(mTicketMileageSliderImage,
            std::min(1.0f, static_cast<float>(mileage) / static_cast<float>(kTicketMileage)));
    SetText(mTicketMileageSliderText,
            "(" + std::to_string(mileage) + "/" + std::to_string(kTicketMileage) + ")");
}

// Exactly one of the three button bases ends up shown. With 150 L and 200 LH mileage it is the LH
// one, and the L exchange opens once the LH mileage is spent.
void csPopup_HeroRecruit::RefreshMileage() {
    const int l = Counter("RandomGetHeroMileage_L");
    const int lh = Counter("RandomGetHeroMileage_LH");
    SetText(mBonusGetHeroText_L, MileageText(LO::String("Text_1_1984"), l, kMileageL));
    SetText(mBonusGetHeroText_LH, MileageText(LO::String("Text_1_1985"), lh, kMileageLH));
    const Exchange open = OpenExchange(l, lh);
    Show(mBonusGetButtonBase_Enable_LH, open == Exchange::LH);
    Show(mBonusGetButtonBase_Enable_L, open == Exchange::L);
    Show(mBonusGetButtonBase_Disable, open == Exchange::None);
}

// Trades a full mileage for one random limited hero. The counter names what is paid, while the
// kind is the "Limited" value of the rows to draw from.
void csPopup_HeroRecruit::UseMileage(const char* counter, int cost, const char* kind) {
    if (Counter(counter) < cost) return;
    const std::vector<std::string> pool = LimitedPool(kind);
    // The pool is checked before the payment, so an empty one costs no mileage.
    if (pool.empty() || !csReward{counter, "", std::to_string(cost), ""}.Pay()) return;
    const std::string key = pool[engine().random().range(0, static_cast<int>(pool.size()))];
    AddHero_SendMail({key});
    // An exchange has no price to show and no continue action, so the reveal gets an empty type, 0
    // and an empty callback.
    if (auto* popups = GetPopupController()) popups->ShowPopupGetHeroChain({key}, "", 0, {});
    RefreshMileage();
}

void csPopup_HeroRecruit::ButtonActionUseMileage_L() {
    UseMileage("RandomGetHeroMileage_L", kMileageL, "L");
}

void csPopup_HeroRecruit::ButtonActionUseMileage_LH() {
    // The wallet counter says LH, but the soldier rows mark the same heroes with "LR".
    UseMileage("RandomGetHeroMileage_LH", kMileageLH, "LR");
}
