/*
 * Draws one owned hero's values, with the parts that stars and bought bonuses add to them, and
 * runs the purchase and the reset of those bonuses. A purchase goes from ButtonActionStatusOpen
 * through the ask dialog to Listener, which takes the payment, makes the roll and starts the
 * animation. The tags "SettingValue" and "EnchanceEnd" then hand the roll to the result panel and
 * redraw this one. Fill computes the price the next purchase will charge, so it has to run before
 * the button is used. ShowStatus sets mHeroKey, and the steps that touch the record look it up
 * again by that key.
 */
#include "heroes/csPopup_HeroBook_AbilityBook.h"

#include <cmath>

#include "core/assets/csBGMManager.h"
#include "core/base/csNumberText.h"
#include "core/links/ChangeNotices.h"
#include "core/popups/csPopupController.h"
#include "core/text/LO.h"
#include "core/text/csETCUtill.h"
#include "core/text/csStringNumberConverter.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "heroes/csAbilityRules.h"
#include "heroes/csHeroGrowth.h"
#include "heroes/csPopup_HeroBook_Ability_Success.h"
#include "heroes/csPopup_HeroBook_Choice.h"
#include "heroes/csPopup_HeroBook_New.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csRecordJson.h"
#include "state/playerdata/csSavePoint.h"
#include "state/stores/csPlayerInfoManager.h"
#include "state/stores/csReward.h"
#include "state/stores/csWeekQuestController.h"

namespace {

using Kind = links::CashWallet::CashStateType;
using csHeroGrowth::Cell;
using csHeroGrowth::IntCell;

// The number of purchases and the four bonus sums. The first purchase creates all five together
// and a reset zeroes them together, so a test for "StatusCount" stands for the whole group.
constexpr const char* kStatusFields[5] = {"StatusCount", "StatusHp", "StatusGold", "StatusAtk", "StatusCri"};

void SetText(const eng::Ref<eng::Label>& ref, const std::string& text) {
    if (auto* label = ref.get()) label->text = text;
}
void SetSprite(const eng::Ref<eng::Image>& ref, const std::string& sprite) {
    if (auto* image = ref.get()) image->sprite = sprite;
}

// A key without a table row yields one shared empty row, so callers can read cells without a null
// test. It is static because a reference to it leaves the function.
const csTableRow& SoldierRow(const std::string& heroKey) {
    static const csTableRow kNone;
    const csTableRow* row =
        csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, heroKey);
    return row ? *row : kNone;
}

// Text that does not parse counts as 0, which the callers take as no bonus.
float Number(const std::string& text) {
    return csNumberText::ParseFloat(text).value_or(0.0f);
}

// Any fraction rounds up: 12.1 becomes 13, and 12.0 stays 12.
int Ceil(float value) {
    return static_cast<int>(std::ceil(value));
}

// Badges and gems read with thousands separators, as on every other wallet label.
std::string Amount(Kind kind) {
    return csStringNumberConverter::CreateDigitString(
        csCashItemInfoManager::GetInstance()->GetItemCount_Cash(kind), false);
}

} // namespace

csPopup_HeroBook_AbilityBook::csPopup_HeroBook_AbilityBook() {
    bind("ButtonActionStatusOpen", [this] { ButtonActionStatusOpen(); });
    bind("ButtonActionStatusReset", [this] { ButtonActionStatusReset(); });
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
    bind("ButtonActionSuccessClose", [this] { ButtonActionSuccessClose(); });
}

void csPopup_HeroBook_AbilityBook::onEnable() {
    // The callback holds a Ref and tests it on each notice instead of capturing this, so a notice
    // that arrives after the panel is gone does nothing.
    eng::Ref<csPopup_HeroBook_AbilityBook> self(this);
    mWalletHeard = links::WalletChanged::Listen([self](Kind kind, const BigAmount&) {
        if (auto* panel = self.get();
            panel && (kind == Kind::CashStateType_BADGE || kind == Kind::CashStateType_GEM))
            panel->RefreshCashState();
    });
}

void csPopup_HeroBook_AbilityBook::onDisable() {
    // Ends the subscription made in onEnable. While the panel is disabled it hears no wallet
    // changes.
    mWalletHeard.Reset();
}

// ShowStatus calls this as well as the notice, because changes made while the panel was disabled
// were not heard.
void csPopup_HeroBook_AbilityBook::RefreshCashState() {
    SetText(mBadgeLabel, Amount(Kind::CashStateType_BADGE));
    SetText(mGemLabel, Amount(Kind::CashStateType_GEM));
}

void csPopup_HeroBook_AbilityBook::Toast(const std::string& key) {
    // Without a book or its popup controller the message is dropped.
    auto* book = mHeroBook.get();
    if (auto* popups = book ? book->GetPopupController() : nullptr)
        popups->ShowToastMessage(LO::String(key), 2);
}

bool csPopup_HeroBook_AbilityBook::Online() {
    // The clock's own check says so only in the battle; the book is opened in the town too.
    if (engine().device().internetReachability != eng::Reachability::NotReachable) return true;
    auto* book = mHeroBook.get();
    if (auto* popups = book ? book->GetPopupController() : nullptr)
        popups->ShowToastMessage(LO::UILabelString("Text_1_388"), 2);
    // The answer is false even when there was no controller to show the toast, so callers stop in
    // either case.
    return false;
}

void csPopup_HeroBook_AbilityBook::ShowStatus(int index, const std::string& heroKey) {
    RefreshCashState();
    gameObject()->setActive(true);
    // Both are set before the ownership test, because ButtonActionClose hands mIndex back to the
    // book.
    mIndex = index;
    mHeroKey = heroKey;
    if (!csPlayerInfoManager::GetInstance()->GetHeroInfo(heroKey)) {
        ButtonActionClose();
        return;
    }
    Fill();
}

// Redraws everything from the record and the soldier table. Each value is built in layers: the
// table value raised by the level, then the stars' part in gold, then the abilities' part in pink.
// The abilities' part is computed inside the star branch, so a hero with no stars shows none.
void csPopup_HeroBook_AbilityBook::Fill() {
    const csRecord* hero = csPlayerInfoManager::GetInstance()->GetHeroInfo(mHeroKey);
    if (!hero) return;
    const csTableRow& row = SoldierRow(mHeroKey);
    const std::string type = Cell(row, "Type");
    static const std::pair<const char*, const char*> kIcons[] = {
        {"Class_1", "Synergy_Miner"},  {"Class_2", "Synergy_Devil"},    {"Class_3", "Synergy_Wizard"},
        {"Class_4", "Synergy_Knight"}, {"Class_5", "Synergy_Assassin"}, {"Class_6", "Synergy_Ranger"}};
    // A type outside the list leaves the class sprite as it was.
    for (const auto& [key, sprite] : kIcons)
        if (type == key) SetSprite(mClassSprite, sprite);
    SetSprite(mHeroSprite, Cell(row, "Icon"));

    // From here on s is the star count and v the number of ability purchases.
    const int s = csRecordJson::ParseInt(csRecordJson::Field(*hero, "HeroUpGradeCount"));
    const bool counted = hero->Contains("StatusCount");
    const int v = csRecordJson::ParseInt(csRecordJson::Field(*hero, "StatusCount"));
    std::string name = LO::String(Cell(row, "Name"));
    if (s > 0) name += " <Color=#FFC83D>+" + std::to_string(s) + "</Color>";
    SetText(mClassLabel, csETCUtill::ConverterClass(Cell(row, "Class")));
    SetText(mAtkSpeedLabel, Cell(row, "AttSpeed"));
    SetText(mMoveSpeedLabel, Cell(row, "MoveSpeed"));

    const int maxHp = IntCell(row, "MaxHp"), att = IntCell(row, "Att"), money = IntCell(row, "Money");
    const float c = csHeroGrowth::LevelFactor(csRecordJson::ParseInt(csRecordJson::Field(*hero, "Level")));
    int hp = maxHp, attack = att;
    // A factor of 0 leaves the table values. Otherwise the growth is rounded up and added: with
    // maxHp 200 and c 0.5, hp is 200 + 100 = 300.
    if (c != 0.0f) {
        hp = maxHp + Ceil(c * static_cast<float>(maxHp));
        attack = att + Ceil(c * static_cast<float>(att));
    }
    std::string hpText = std::to_string(hp);
    // "AD" attacks are written in orange, every other attack type in blue.
    std::string atkText = "<Color=#" +
                          std::string(Cell(row, "Normal_Attack_Type") == "AD" ? "FF7B23" : "58BBFF") + ">" +
                          std::to_string(attack) + "</Color>";
    int goldBonus = 0, goldAbility = 0;
    float cri = 0;
    bool criRead = false;
    if (s >= 1) {
        // The stars' and abilities' parts are taken from the values at the highest level, h and a,
        // not from the current level. They therefore stay the same while the hero levels up.
        const float e = csHeroGrowth::MaxLevelFactor(row);
        const int h = maxHp + Ceil(e * static_cast<float>(maxHp));
        const int a = att + Ceil(e * static_cast<float>(att));
        // Each star adds a tenth of the highest-level value: 2 stars on h = 500 show +100.
        hpText += "<Color=#FFC83D> +" +
                  std::to_string(Ceil(static_cast<float>(s) * 0.1f * static_cast<float>(h))) + "</Color>";
        atkText += "<Color=#FFC83D> +" +
                   std::to_string(Ceil(static_cast<float>(s) * 0.1f * static_cast<float>(a))) + "</Color>";
        // The halving is an integer division and comes first: money 25 with 3 stars gives 3 * 12 =
        // 36, not 37.
        goldBonus = s * (money / 2);
        if (counted && v >= 1) {
            name += " <Color=#FF8AFF>(+" + std::to_string(v) + ")</Color>";
            const float statusHp = Number(csRecordJson::Field(*hero, "StatusHp"));
            const float statusGold = Number(csRecordJson::Field(*hero, "StatusGold"));
            const float statusAtk = Number(csRecordJson::Field(*hero, "StatusAtk"));
            // The stored sums for hp, gold and attack are fractions: 0.25 on h = 1000 shows +250.
            // Gold takes its fraction of the table's money, since it has no level growth here.
            const int hpAmount = statusHp > 0 ? Ceil(statusHp * static_cast<float>(h)) : 0;
            goldAbility = statusGold > 0 ? Ceil(statusGold * static_cast<float>(money)) : 0;
            const int atkAmount = statusAtk > 0 ? Ceil(statusAtk * static_cast<float>(a)) : 0;
            if (hpAmount > 0) hpText += "<Color=#FF8AFF>(+" + std::to_string(hpAmount) + ")</Color>";
            if (atkAmount > 0) atkText += "<Color=#FF8AFF>(+" + std::to_string(atkAmount) + ")</Color>";
            // Unlike the other three, the critical bonus is already in percent and is not
            // multiplied by anything.
            cri = Number(csRecordJson::Field(*hero, "StatusCri"));
            criRead = true;
        }
    }
    SetText(mNameLabel, name);
    SetText(mHpLabel, hpText);
    SetText(mAtkLabel, atkText);
    // The parsed number only decides whether the bonus appears; the text printed is the record's
    // own.
    SetText(mCriLabel, criRead && cri > 0 ? Cell(row, "Cri") + "%<Color=#FF8AFF>(+" +
                                                csRecordJson::Field(*hero, "StatusCri") + "%)</Color>"
                                          : Cell(row, "Cri") + "%");
    std::string gold = "<Color=#FFF9D4FF>" + std::to_string(money) + " </Color>";
    if (s > 0) gold += "<Color=#FFC83D> +" + std::to_string(goldBonus) + "</Color>";
    if (goldAbility >= 1) gold += "<Color=#FF8AFF> (+" + std::to_string(goldAbility) + ")</Color>";
    SetText(mGoldLabel, gold);

    // The price depends on both the purchases made and the stars. It is kept in the member because
    // the button compares it with the wallet and Listener charges it. At the purchase limit only
    // the label changes to "Max"; the button tests the limit by itself.
    mStatusOpenPrice = csAbilityRules::OpenPrice(v, s);
    SetText(mPriceLabel,
            v >= csAbilityRules::kMaxPurchases ? std::string("Max") : std::to_string(mStatusOpenPrice));
}

void csPopup_HeroBook_AbilityBook::ButtonActionStatusOpen() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    // The tests run in the order network, ownership, purchase limit, badges. Nothing is charged
    // here; that waits for the yes answer in Listener.
    if (!Online()) return;
    const csRecord* hero = csPlayerInfoManager::GetInstance()->GetHeroInfo(mHeroKey);
    if (!hero) return;
    // A record without "StatusCount" has had no purchase yet, so the limit cannot apply.
    if (hero->Contains("StatusCount") &&
        csRecordJson::ParseInt(csRecordJson::Field(*hero, "StatusCount")) >= csAbilityRules::kMaxPurchases) {
        Toast("Text_1_415");
        return;
    }
    if (csCashItemInfoManager::GetInstance()->GetItemCount_Cash(Kind::CashStateType_BADGE) <
        BigAmount(mStatusOpenPrice)) {
        Toast("Text_1_128");
        return;
    }
    auto* ask = mAskPopup.get();
    if (!ask) return;
    eng::Ref<csPopup_HeroBook_AbilityBook> self(this);
    ask->ShowPopup(
        [self](bool yes) {
            // A no leaves everything as it was. A yes re-enters through Listener, as the
            // animation's tags do.
            if (auto* panel = self.get(); panel && yes) panel->Listener("ItemEnchanceYes");
        },
        LO::String("Text_1_408"), LO::String("Text_1_60"), LO::String("Text_1_61"));
}

// Carries out the steps that follow an answer or an animation event, one per tag. A tag not named
// here is ignored.
void csPopup_HeroBook_AbilityBook::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    auto* roster = csPlayerInfoManager::GetInstance();
    if (tag == "ItemEnchanceYes") {
        csRecord* hero = roster->GetHeroInfo(mHeroKey);
        if (!hero) return;
        // Without the roll's animation the roll is written now, and goes up with the price.
        csSavePoint save;
        // The balance was compared before the question was asked and may have changed since, so
        // the result of Pay decides. On failure the method leaves before any roll is made or any
        // field is created.
        if (!csReward{"Honor", "", std::to_string(mStatusOpenPrice), ""}.Pay()) {
            Toast("Text_1_128");
            return;
        }
        csWeekQuestController::GetInstance()->SetQuestCount("8", 1);
        // On the first purchase all the fields start at "0", so the count and the sums have
        // something to add to.
        if (!hero->Contains("StatusCount"))
            for (const char* field : kStatusFields)
                (*hero)[field] = "0";
        // The roll has to be stored before the animation starts, because "SettingValue" passes on
        // mHeroUpgradeValue. It is not in the record yet; the result panel writes it.
        mHeroUpgradeValue = csAbilityRules::Roll(engine().random());
        SetSprite(mRollHeroSprite, Cell(SoldierRow(mHeroKey), "Icon"));
        if (auto* anim = mRollAnimation.get()) {
            anim->gameObject()->setActive(true);
            anim->setTrigger("Start");
        } else {
            // With no animator to send the tags, both steps run at once and in the same order:
            // first the result, then the redraw.
            Listener("SettingValue");
            Listener("EnchanceEnd");
        }
    } else if (tag == "SettingValue") {
        eng::Ref<csPopup_HeroBook_AbilityBook> self(this);
        // The panel raises "StatusCount" and writes the roll itself. The callback given here only
        // hears which roll was kept.
        if (auto* success = mSuccessPanel.get())
            success->ShowAbility_Success(
                [self](const csInfoMap& roll) {
                    if (auto* panel = self.get()) panel->OnResult(roll);
                },
                Cell(SoldierRow(mHeroKey), "Icon"), mHeroUpgradeValue, mHeroKey);
    } else if (tag == "EnchanceEnd") {
        if (auto* anim = mRollAnimation.get()) anim->gameObject()->setActive(false);
        // Once "SettingValue" has run, the record holds the raised count, so this redraw also sets
        // the price of the next purchase.
        Fill();
    } else if (tag == "StatusResetYes") {
        // Tested again because the connection may have dropped while the question was open.
        if (!Online()) return;
        csRecord* hero = roster->GetHeroInfo(mHeroKey);
        if (!hero) return;
        // Opened before the payment, so that the gems and the cleared record go up together.
        csSavePoint save;
        if (!csReward{"Gem", "", std::to_string(csAbilityRules::kResetPrice), ""}.Pay()) {
            Toast("Text_1_127");
            return;
        }
        // The fields are cleared on a copy, which then goes to the roster in one call. With
        // "StatusCount" at 0 again, Fill computes the price as for a first purchase at the hero's
        // current stars.
        csRecord reset = *hero;
        for (const char* field : kStatusFields)
            reset[field] = "0";
        roster->SetHeroInfo(mHeroKey, &reset);
        Fill();
        save.UploadWhole();
    }
}

// Runs when the player keeps a roll in the result panel, which has already written it to the
// record. What remains is to redraw and upload; an empty roll changes nothing.
void csPopup_HeroBook_AbilityBook::OnResult(const csInfoMap& roll) {
    if (roll.empty()) return;
    Fill();
    csSavePoint save;
    save.UploadWhole();
}

void csPopup_HeroBook_AbilityBook::ButtonActionStatusReset() {
    if (!Online()) return;
    if (csCashItemInfoManager::GetInstance()->GetItemCount_Cash(Kind::CashStateType_GEM) <
        BigAmount(csAbilityRules::kResetPrice)) {
        Toast("Text_1_127");
        return;
    }
    const csRecord* hero = csPlayerInfoManager::GetInstance()->GetHeroInfo(mHeroKey);
    // With no purchases on record there is nothing to reset, so the player is not asked.
    if (!hero || csRecordJson::ParseInt(csRecordJson::Field(*hero, "StatusCount")) <= 0) return;
    auto* book = mHeroBook.get();
    auto* popups = book ? book->GetPopupController() : nullptr;
    // This question goes through the book's popup controller, not mAskPopup; without a controller
    // nothing can be asked and nothing is reset.
    if (!popups) return;
    eng::Ref<csPopup_HeroBook_AbilityBook> self(this);
    popups->ShowPopup_Choice(
        [self](bool yes) {
            if (auto* panel = self.get(); panel && yes) panel->Listener("StatusResetYes");
        },
        LO::String("Text_1_409"), LO::String("Text_1_60"), LO::String("Text_1_61"));
}

void csPopup_HeroBook_AbilityBook::ButtonActionSuccessClose() {
    if (auto* object = mSuccessObject.get()) object->setActive(false);
}

void csPopup_HeroBook_AbilityBook::ButtonActionClose() {
    // Closing takes two steps while the success object is up: the first call hides only that
    // object, the next one leaves the panel.
    if (auto* object = mSuccessObject.get(); object && object->activeSelf()) {
        object->setActive(false);
        return;
    }
    gameObject()->setActive(false);
    // The book draws the hero again on return, so bonuses bought or reset here show in its values.
    if (auto* book = mHeroBook.get()) book->ShowHeroBookInfo(mIndex, book->mIsHouseHero);
}
