/*
 * Fills a list of village jobs and sells room for more heroes. ShowPopup runs the screen's
 * RefreshState, which gives each row its index; the row then draws itself from the job table, the
 * item counts and the heroes' stored work state. A refill runs from the row's button through a
 * question and an ad to Refill, which sets the count and redraws the screen and the town. The
 * capacity page works on its own: it derives the price from the stored capacity, takes gems and
 * stores one more place.
 */
#include "scenes/csPopup_VillageWork.h"

#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "core/scene/csGameController.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "scenes/csArbeitController.h"
#include "scenes/csHouseController.h"
#include "scenes/csHouseHeroController.h"
#include "state/platform/csVexoAdsController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/server/csZavikFireBaseAnalytics.h"
#include "state/stores/csPlayerInfoManager.h"
#include "state/stores/csReward.h"

namespace {

using csSecureText::SetValue;
using csSecureText::Value;
using eng::Engine;
using eng::SceneObject;

// Reaches the popups through the current game controller, so rows and the capacity page can use it
// without a controller of their own; without either object the text is dropped.
void Toast(const std::string& text) {
    if (auto* root = csGameController::GetCurrent())
        if (auto* popups = root->mPopupController.get()) popups->ShowToastMessage(text, 2);
}

void Replace(std::string& text, const std::string& what, const std::string& with) {
    // The search resumes after the inserted text, so a replacement that contains `what` is not
    // replaced again. `what` must not be empty, as an empty text is found at every position and
    // the loop would not end.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

eng::Label* LabelAt(Engine& engine, SceneObject* parent, const std::string& name) {
    return engine.createObject(name, parent)->addComponent<eng::Label>();
}

} // namespace

// A job row

csPopup_VillageWork_Default::csPopup_VillageWork_Default() {
    bind("ButtonActionShowAD", [this] { ButtonActionShowAD(); });
}

// Keeps the index, so that later calls of RefreshState alone redraw the same job.
void csPopup_VillageWork_Default::Reload(int index) {
    mSelectIndex = index;
    RefreshState();
}

void csPopup_VillageWork_Default::RefreshState() {
    // A negative index means that no job has been assigned, and job numbers below would come out
    // under 1.
    if (mSelectIndex < 0) return;
    // Rows count from 0 and jobs from 1: index 0 reads job 1, shows "Arbeit_1" and counts runs
    // under "Arbeit_Count_1".
    const int job = mSelectIndex + 1;
    const std::string number = std::to_string(job);
    const auto cell = [job](const char* column) { return csArbeitController::JobCell(job, column); };
    const auto set = [](const eng::Ref<eng::Label>& label, const std::string& text) {
        if (auto* shown = label.get()) shown->text = text;
    };
    set(mLockStateText, "---");
    set(mTitleText, LO::String(cell("Name")));
    std::string grade = LO::String("Text_1_1809");
    Replace(grade, "{0}", cell("Grade"));
    set(mDescText2, grade);
    if (auto* icon = mIconImage.get()) icon->sprite = "Arbeit_" + number;
    const bool open = csArbeitController::JobOpen(job);
    // The two groups are opposites, and the branches below fill just the labels of the visible
    // one.
    if (auto* group = mUnLockBaseObject.get()) group->setActive(open);
    if (auto* group = mLockBaseObject.get()) group->setActive(!open);
    if (open) {
        std::string runs = LO::UILabelString("Text_1_260");
        Replace(runs, "[VALUE]",
                "<Color=#E22B3AFF>" +
                    csCashItemInfoManager::GetInstance()->GetItemCount("Arbeit_Count_" + number).ToString() +
                    "</Color>");
        set(mDescText1, runs);
        set(mTimeText, csHouseHeroController::ArbeitTimeText(csNumberText::ParseInt32Or(cell("Time"), 0)));
    } else {
        auto* tables = csTableInfoManager::GetInstance();
        // The job's "Stage" cell is the row key in the stage table; a value that is not found
        // becomes "" instead of stopping the row.
        const auto stage = [&](const char* column) {
            auto value = tables->GetTableData(csTableInfoManager::TABLEKEY_StageLevel, cell("Stage"), column);
            return value ? *value : std::string();
        };
        set(mLockConditionText, LO::String(stage("MapName")) + " " + LO::String(stage("SubName")));
    }
    const std::string type = cell("ValueType");
    const std::string value = cell("Value");
    // Any type other than Gem and Honor is drawn as gold. The colour below repeats the same
    // choice, so a new type has to be added to both.
    const char* picture = type == "Gem" ? "Ui_Icon_Dia" : type == "Honor" ? "Ui_Icon_Badge" : "Ui_Icon_Gold";
    const char* colour = type == "Gem"     ? "<color=#27FFF2FF>"
                         : type == "Honor" ? "<color=#FFC046FF>"
                                           : "<color=#FEEBBDFF>";
    if (auto* image = mPriceTypeImage.get()) image->sprite = picture;
    set(mPriceText, colour + value + "</color>");
    // One hero is enough to cover the row: the stored index must equal this job's number as text
    // and the state must be "Y". Both are needed, since an index with another state does not count
    // as working.
    bool worked = false;
    for (const auto& key : csPlayerInfoManager::GetInstance()->GetHeroInfo().Keys()) {
        auto* roster = csPlayerInfoManager::GetInstance();
        if (roster->GetHeroInfo(key, "ArbeitIndex") == number &&
            roster->GetHeroInfo(key, "ArbeitState") == "Y") {
            worked = true;
            break;
        }
    }
    if (auto* cover = mClosedCover.get()) cover->setActive(worked);
}

void csPopup_VillageWork_Default::ButtonActionShowAD() {
    auto* wallet = csCashItemInfoManager::GetInstance();
    // Refuses early when no refill is left, before the question is asked.
    if (!(wallet->GetItemCount("AddArbeitCountChargeCount") > BigAmount(0))) {
        Toast(LO::String("Text_1_1801"));
        return;
    }
    auto* screen = mPopupController.get();
    // The row holds no popup controller itself and borrows the one of its screen, which BuildPopup
    // links to it.
    auto* popups = screen ? screen->GetPopupController() : nullptr;
    if (!popups) return;
    // Both the question and the ad answer later, so the callbacks hold a Ref and check that the
    // row still exists.
    eng::Ref<csPopup_VillageWork_Default> self(this);
    popups->ShowPopup_Choice(
        [self](bool yes) {
            if (!yes) return;
            auto* ads = csVexoAdsController::GetVexoAdsController();
            // Readiness is tested before the refill is counted off, so an ad that cannot be shown
            // costs nothing.
            if (!ads || !ads->IsReady()) {
                Toast(LO::String("Text_1_1800"));
                return;
            }
            // The day's refill goes with the ad shown, watched to the end or not.
            auto* wallet = csCashItemInfoManager::GetInstance();
            // The count is read again because it may have changed while the question was open; the
            // test below keeps it from going under 0.
            const BigAmount left = wallet->GetItemCount("AddArbeitCountChargeCount");
            if (left > BigAmount(0)) wallet->SetItemCount("AddArbeitCountChargeCount", left - BigAmount(1));
            ads->ShowAD([self](bool watched) {
                if (auto* row = self.get(); row && watched) row->Refill();
            });
        },
        LO::String("Text_1_232"), LO::String("Text_1_60"), LO::String("Text_1_61"));
}

// Sets the runs to the job's "Count" cell instead of adding to them: with 1 run left and a cell of
// 5 the result is 5, not 6. A cell that is not a number gives 0.
void csPopup_VillageWork_Default::Refill() {
    auto* wallet = csCashItemInfoManager::GetInstance();
    if (auto* analytics = csZavikFireBaseAnalytics::GetInstance())
        analytics->AddLoging("VEXO_AD_ARBEIT_RESET");
    const int job = mSelectIndex + 1;
    wallet->SetItemCount("Arbeit_Count_" + std::to_string(job),
                         BigAmount(csNumberText::ParseInt32Or(csArbeitController::JobCell(job, "Count"), 0)));
    // Redraws the whole screen through the parent, after the new count is stored, so that the rows
    // read it.
    if (auto* screen = mPopupController.get()) screen->RefreshState();
    // The town is refreshed only when it exists; its heroes come first, and then the job
    // controller gets the hero list.
    if (auto* town = csHouseController::GetInstance()) {
        town->RefreshHero();
        if (auto* jobs = town->mArbeitController.get()) jobs->RefreshArbeit(town->mHouseHeroList);
    }
}

// The capacity page

csPopup_VillageWork_First::csPopup_VillageWork_First() {
    bind("ButtonActionBuy", [this] { ButtonActionBuy(); });
}

// Price of the next place by the number already held: 2 or fewer cost 10, 3 cost 20, 4 cost 30.
// From 5 on the last line applies: k = 3 gives 20 * 3 + 20 = 80, and 6 held give 100.
int csPopup_VillageWork_First::Price(int held) {
    const int k = held - 2;
    if (k <= 0) return 10;
    if (k <= 2) return 10 + 10 * k;
    return 20 * k + 20;
}

// "Count_5" gives 5; an empty or unreadable value gives 2, the capacity at which Price starts.
int csPopup_VillageWork_First::Capacity() {
    std::string text = Value("HouseMaxHeroCount");
    if (text.rfind("Count_", 0) == 0) text.erase(0, 6);
    return csNumberText::ParseInt32Or(text, 2);
}

// Label and price come from one reading of the capacity, so they agree with each other.
void csPopup_VillageWork_First::RefreshHouseCount() {
    const int held = Capacity();
    if (auto* label = mCountText.get())
        label->text = "<Color=#E70303>" + std::to_string(held) + "</Color> / " + std::to_string(kMostHeroes);
    mCountPrice = Price(held);
    if (auto* label = mPriceText.get()) label->text = std::to_string(mCountPrice);
}

void csPopup_VillageWork_First::ButtonActionBuy() {
    if (!csTimerCheckedUtill::GetInstance()->CheckNetwork()) return;
    const int held = Capacity();
    // The limit is tested before the payment, so no gems are taken once the house is full.
    if (held >= kMostHeroes) {
        Toast(LO::UILabelString("Text_1_261"));
        return;
    }
    // The price follows the rule, never the label.
    const int price = Price(held);
    // A payment that fails returns before the capacity is written.
    if (!csReward{"Gem", "", std::to_string(price), ""}.Pay()) {
        Toast(LO::UILabelString("Text_1_127"));
        return;
    }
    // Stores one more than the count the price was based on; the refresh then shows the price of
    // the following place.
    SetValue("HouseMaxHeroCount", "Count_" + std::to_string(held + 1));
    RefreshHouseCount();
}

// The screen

csPopup_VillageWork::csPopup_VillageWork() {
    bind("ButtonActionEscape", [this] { ButtonActionEscape(); });
}

void csPopup_VillageWork::ShowPopup(csPopupController* popups) {
    csPopupBase::ShowPopup(popups);
    RefreshState();
}

void csPopup_VillageWork::RefreshState() {
    // The position in mRows is the job index, so rows must stay in job order.
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (auto* row = mRows[i].get()) row->Reload(static_cast<int>(i));
}

namespace {

SceneObject* BuildPopup(Engine& engine, SceneObject* parent) {
    auto* root = engine.createObject(csPopup_VillageWork::kTemplateName, parent);
    auto* rect = root->addComponent<eng::UiRect>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    auto* popup = root->addComponent<csPopup_VillageWork>();
    csTemplateParts::Button(engine, root, "Button_Close", popup, "ButtonActionEscape");

    auto* first = engine.createObject("Capacity", root);
    auto* page = first->addComponent<csPopup_VillageWork_First>();
    page->mTitleText = LabelAt(engine, first, "Title");
    page->mCountText = LabelAt(engine, first, "Count");
    // The icon is fixed because ButtonActionBuy takes gems and nothing else.
    page->mPriceTypeIcon = engine.createObject("PriceIcon", first)->addComponent<eng::Image>("Ui_Icon_Dia");
    page->mPriceText = LabelAt(engine, first, "Price");
    csTemplateParts::Button(engine, first, "Button_Buy", page, "ButtonActionBuy");
    popup->mFirst = eng::Ref<csPopup_VillageWork_First>(page);

    auto* list = engine.createObject("Jobs", root);
    popup->mDefaultListContainer = list->ref();
    for (int i = 0; i < csPopup_VillageWork::kJobs; ++i) {
        auto* object = engine.createObject("Item_Type_" + std::to_string(i + 1), list);
        // Rows are placed downwards in steps of 80: the third one, i = 2, sits at -160.
        object->setLocalPosition({0, -80.0f * static_cast<float>(i), 0});
        auto* row = object->addComponent<csPopup_VillageWork_Default>();
        // The link back to the screen is needed by ButtonActionShowAD to ask its question and by
        // Refill to redraw all rows.
        row->mPopupController = eng::Ref<csPopup_VillageWork>(popup);
        row->mTitleText = LabelAt(engine, object, "Title");
        row->mDescText2 = LabelAt(engine, object, "Grade");
        row->mIconImage = engine.createObject("Icon", object)->addComponent<eng::Image>();
        row->mPriceTypeImage = engine.createObject("RewardIcon", object)->addComponent<eng::Image>();
        row->mPriceText = LabelAt(engine, object, "Reward");
        // What hangs under this object appears and vanishes with it, so the refill button can be
        // pressed only for an open job.
        auto* open = engine.createObject("UnLock", object);
        row->mUnLockBaseObject = open->ref();
        row->mDescText1 = LabelAt(engine, open, "Runs");
        row->mTimeText = LabelAt(engine, open, "Time");
        csTemplateParts::Button(engine, open, "Button_Refill", row, "ButtonActionShowAD");
        auto* locked = engine.createObject("Lock", object);
        row->mLockBaseObject = locked->ref();
        row->mLockStateText = LabelAt(engine, locked, "LockState");
        row->mLockConditionText = LabelAt(engine, locked, "Condition");
        auto* cover = engine.createObject("Closed_Cover", object);
        // Hidden until RefreshState finds a hero at work on this job.
        cover->setActive(false);
        row->mClosedCover = cover->ref();
        // Appended in loop order, which gives the first row index 0 and so job 1.
        popup->mRows.emplace_back(row);
    }
    return root;
}

} // namespace

void csPopup_VillageWork::Register(Engine& engine) {
    engine.registerTemplate(csPopupController::TemplatePath(kTemplateName), BuildPopup);
}
