/*
 * Two popups that spend memories: one breaks a chosen number of them into chips, the other trades
 * gems and a sealed memory for a memory of a drawn hero. Both read the held counts afresh from the
 * cash item manager and change them through csReward's Pay and Grant. A break is settled at once
 * and the animation's tags then reveal it, while an unsealing reveals its hero in the callback of
 * the save upload. Each popup's RegisterTemplate builds its objects and connects the buttons to
 * named actions.
 */
#include "items/csPopupMemoryDisassemble.h"

#include <algorithm>

#include "core/assets/csTableInfoManager.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopup_Indicator.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "items/csMemoryRules.h"
#include "items/csPopupInventory_MemoryTab.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csRecordJson.h"
#include "state/playerdata/csSavePoint.h"
#include "state/stores/csReward.h"

namespace {

using Kind = links::CashWallet::CashStateType;

void SetText(const eng::Ref<eng::Label>& ref, const std::string& text) {
    if (auto* label = ref.get()) label->text = text;
}
void SetSprite(const eng::Ref<eng::Image>& ref, const std::string& sprite) {
    if (auto* image = ref.get()) image->sprite = sprite;
}
void Show(const eng::Ref<eng::SceneObject>& ref, bool active) {
    if (auto* object = ref.get()) object->setActive(active);
}
template <class T> void Show(const eng::Ref<T>& ref, bool active) {
    if (auto* target = ref.get()) target->gameObject()->setActive(active);
}
bool Shown(const eng::Ref<eng::SceneObject>& ref) {
    // An empty reference counts as not shown.
    return ref && ref->activeSelf();
}

std::string Cell(const csTableRow* row, const char* column) {
    const std::string* cell = row ? row->Find(column) : nullptr;
    return cell ? *cell : std::string();
}

const csTableRow* SoldierRow(const std::string& heroKey) {
    return csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier,
                                                           heroKey);
}

int Counter(const std::string& key) {
    return csRecordJson::Low32(csCashItemInfoManager::GetInstance()->GetItemCount(key));
}

/// The break's reveal shows the chips; its end hides the animation.
eng::AnimatorController BreakClips() {
    eng::AnimatorController clips;
    clips.addState("Idle", 1, true);
    // The tag names must match those Listener compares. "ShowReward" at 0.5 swaps the panels while
    // the animation is still up; "AnimationDone" at 1.0 hides it, and without that tag Playing()
    // would stay true and keep the popup from closing.
    clips.addState("Start", 1.0f, false, "Idle").tag(0.5f, "ShowReward").tag(1.0f, "AnimationDone");
    // Lets the "Start" trigger begin the reveal from whichever state the animator is in.
    clips.addAnyTransition("Start", "Start");
    return clips;
}

} // namespace

// ---- Breaking ----

csPopupMemoryDisassemble::csPopupMemoryDisassemble() {
    bind("ButtonActionCountUp", [this] { ButtonActionCountUp(); });
    bind("ButtonActionCountDown", [this] { ButtonActionCountDown(); });
    bind("ButtonActionAssemble", [this] { ButtonActionAssemble(); });
}

int csPopupMemoryDisassemble::Held() const {
    return Counter(mMemoryKey);
}

bool csPopupMemoryDisassemble::Playing() const {
    // The animation object's active flag is the whole state of a running break. A popup without an
    // animation never counts as playing.
    return mAnimation && mAnimation->gameObject()->activeSelf();
}

void csPopupMemoryDisassemble::ShowPopup(csPopupController* popups, const csMemoryDisassembleArgs& args) {
    csPopupBase::ShowPopup(popups);
    mMemoryKey = args.memoryKey;
    // Puts back what an earlier break may have left: the animation hidden, the count panel in
    // front, the button's first label and a count of 1.
    Show(mAnimation, false);
    Show(mCountPanel, true);
    Show(mRewardPanel, false);
    SetText(mButtonLabel, LO::String("Text_1_485"));
    mDisassembleCount = 1;
    RefreshUI();
}

void csPopupMemoryDisassemble::RefreshUI() {
    const csTableRow* item = csMemoryView::ItemRow(mMemoryKey);
    SetSprite(mIcon, Cell(item, "Icon_Image"));
    if (mMemoryKey == "Memory_Unknown") {
        Show(mHeroPortrait, false);
        SetText(mNameLabel, LO::String(Cell(item, "Name")));
    } else {
        const std::string heroKey = csMemoryRules::HeroKeyOf(mMemoryKey);
        Show(mHeroPortrait, true);
        SetSprite(mHeroPortrait, Cell(SoldierRow(heroKey), "User_Icon"));
        SetText(mNameLabel, csMemoryView::HeroText(Cell(item, "Name"), heroKey));
    }
    RefreshAssembleCount();
}

void csPopupMemoryDisassemble::RefreshAssembleCount() {
    SetText(mCountLabel, std::to_string(mDisassembleCount));
    // The up button is covered once the count reaches what is held, the down button at 1. The
    // covers are for display; the count handlers test the same limits themselves.
    Show(mUpCover, mDisassembleCount >= Held());
    Show(mDownCover, mDisassembleCount < 2);
    // For a count of 3 the label reads "3 - 6" for hero memories and "9 - 18" for sealed ones.
    const auto [low, high] = csMemoryRules::ChipRange(mDisassembleCount, mMemoryKey == "Memory_Unknown");
    SetText(mRewardRangeLabel, std::to_string(low) + " - " + std::to_string(high));
}

void csPopupMemoryDisassemble::ButtonActionCountUp() {
    if (mDisassembleCount < Held()) ++mDisassembleCount;
    RefreshAssembleCount();
}

void csPopupMemoryDisassemble::ButtonActionCountDown() {
    if (mDisassembleCount > 1) --mDisassembleCount;
    RefreshAssembleCount();
}

void csPopupMemoryDisassemble::ButtonActionAssemble() {
    // One button has two jobs, told apart by the count panel. With the panel hidden a result is on
    // display, so the press goes back to choosing a count, or closes the popup when no memory is
    // left.
    if (!Shown(mCountPanel)) {
        if (Held() <= 0) {
            CloseObject();
            return;
        }
        mDisassembleCount = 1;
        SetText(mButtonLabel, LO::String("Text_1_485"));
        Show(mCountPanel, true);
        Show(mRewardPanel, false);
        RefreshUI();
        return;
    }
    // The count panel stays visible until the "ShowReward" tag, although the memories are already
    // paid. Without this test a second press in that time would break more of them.
    if (Playing()) return;
    // The count held may have dropped since the count was chosen, so it is capped again; with none
    // left nothing is paid.
    mDisassembleCount = std::min(mDisassembleCount, Held());
    if (mDisassembleCount <= 0) return;
    // The memories are paid before any chips are drawn or granted, so a refused payment ends here
    // with no chips given.
    if (!csReward::Of("Counter", mDisassembleCount, mMemoryKey).Pay()) return;
    const auto [low, high] = csMemoryRules::ChipRange(mDisassembleCount, mMemoryKey == "Memory_Unknown");
    // The upper end of range is exclusive, hence the + 1: two sealed memories give low 6 and high
    // 12, and range(6, 13) draws 6 to 12.
    const int chips = engine().random().range(low, high + 1);
    csReward::Of("Memory_Chip", chips).Grant();
    SetText(mResultLabel, LO::String("Text_1_1873") + " X " + std::to_string(chips));
    // The chips are already granted and the result text is set, so the animation merely reveals
    // them.
    if (auto* anim = mAnimation.get()) {
        anim->gameObject()->setActive(true);
        anim->setTrigger("Start");
    } else {
        // With no animator there are no tags to wait for, so the result is shown directly.
        Listener("ShowReward");
    }
}

void csPopupMemoryDisassemble::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    if (tag == "ShowReward") {
        // The count panel's visibility also decides what the main button does next, so hiding it
        // here turns the button into the way back.
        Show(mCountPanel, false);
        Show(mRewardPanel, true);
        SetText(mButtonLabel, LO::String("Text_1_29"));
    } else if (tag == "AnimationDone") {
        Show(mAnimation, false);
    }
}

void csPopupMemoryDisassemble::CloseObject() {
    // A close request during the animation is dropped, not kept for later; the player has to ask
    // again once it has ended.
    if (!Playing()) csPopupBase::CloseObject();
}

void csPopupMemoryDisassemble::ButtonActionEscape() {
    CloseObject();
}

void csPopupMemoryDisassemble::RegisterTemplate(eng::Engine& engine) {
    engine.registerTemplate(
        csPopupController::TemplatePath(kTemplateName), [](eng::Engine& e, eng::SceneObject* parent) {
            using namespace csTemplateParts;
            auto* root = FillRoot(e, parent, kTemplateName);
            auto* popup = root->addComponent<csPopupMemoryDisassemble>();
            popup->mIcon = Image(e, root, "Icon");
            popup->mHeroPortrait = Image(e, root, "HeroPortrait");
            popup->mNameLabel = Label(e, root, "Name");
            auto* count = e.createObject("CountPanel", root);
            popup->mCountPanel = count;
            popup->mCountLabel = Label(e, count, "Count");
            popup->mRewardRangeLabel = Label(e, count, "RewardRange");
            // The last argument is an action name that has to equal the one bound in the
            // constructor, as it is matched as text and the compiler can't check it.
            auto* up = Button(e, count, "Button_Up", popup, "ButtonActionCountUp");
            popup->mUpCover = Hidden(e, up->gameObject(), "Cover");
            auto* down = Button(e, count, "Button_Down", popup, "ButtonActionCountDown");
            popup->mDownCover = Hidden(e, down->gameObject(), "Cover");
            auto* reward = Hidden(e, root, "RewardPanel");
            popup->mRewardPanel = reward;
            popup->mResultLabel = Label(e, reward, "Result");
            auto* main = Button(e, root, "Button_Assemble", popup, "ButtonActionAssemble");
            popup->mButtonLabel = Label(e, main->gameObject(), "Label");
            Button(e, root, "Button_Close", popup, "ButtonActionEscape");
            auto* animObject = Hidden(e, root, "BreakAnimation");
            auto* anim = animObject->addComponent<eng::Animator>();
            anim->setController(BreakClips());
            // The listener keeps a reference and tests it on each tag, not a bare pointer, so a
            // tag that arrives once the popup is gone is ignored.
            eng::Ref<csPopupMemoryDisassemble> self(popup);
            anim->setTagListener([self](const std::string& tag) {
                if (auto* screen = self.get()) screen->Listener(tag);
            });
            popup->mAnimation = anim;
            return root;
        });
}

// ---- Unsealing ----

csPopupUnseal::csPopupUnseal() {
    bind("ButtonActionUnseal", [this] { ButtonActionUnseal(); });
    bind("ButtonActionShowInfo", [this] { ButtonActionShowInfo(); });
}

void csPopupUnseal::ShowPopup(csPopupController* popups) {
    csPopupBase::ShowPopup(popups);
    ShowInfo();
}

void csPopupUnseal::ShowInfo() {
    SetText(mCountLabel, "x" + std::to_string(Counter("Memory_Unknown")));
    SetText(mPriceLabel, std::to_string(csMemoryRules::kUnsealPrice));
    RefreshShowInfoState();
}

void csPopupUnseal::RefreshShowInfoState() {
    // Panel and cover follow one flag. ShowInfo applies the flag without resetting it, so a popup
    // object shown again keeps the player's last choice.
    Show(mInfoPanel, mShowInfoState);
    Show(mInfoCover, mShowInfoState);
}

void csPopupUnseal::ButtonActionShowInfo() {
    mShowInfoState = !mShowInfoState;
    RefreshShowInfoState();
}

void csPopupUnseal::ButtonActionUnseal() {
    auto* popups = GetPopupController();
    auto toast = [popups](const char* key) {
        if (popups) popups->ShowToastMessage(LO::String(key), 2);
    };
    // Both holdings are tested before anything is drawn or paid, and each shortage has its own
    // message. The memory comes first, so a player short of both is told about the memory.
    if (Counter("Memory_Unknown") <= 0) {
        toast("Text_1_1936");
        return;
    }
    auto* wallet = csCashItemInfoManager::GetInstance();
    if (wallet->GetItemCount_Cash(Kind::CashStateType_RAINBOW_GEM) < BigAmount(csMemoryRules::kUnsealPrice)) {
        toast("Text_1_371");
        return;
    }
    // Pairs each key of the hero table with its class, which UnsealHero takes as the grade. The
    // pairs keep the order of the table's keys.
    std::vector<std::pair<std::string, std::string>> heroes;
    if (const auto* table = csTableInfoManager::GetInstance()->GetTableDataContainer(
            csTableInfoManager::TABLEKEY_TableSoldier))
        for (const auto& key : table->Keys())
            heroes.emplace_back(key, Cell(SoldierRow(key), "Class"));
    // The hero is drawn before the payment, so a table without a hero to give costs the player
    // nothing.
    const std::string heroKey = csMemoryRules::UnsealHero(heroes, engine().random());
    if (heroKey.empty()) {
        Debug::LogError("Unseal: the hero table holds no hero to give");
        return;
    }
    // The save point is created before the holdings change and uploaded after the last change;
    // keep further changes to them between the two.
    csSavePoint save;
    // The gems go first: if this payment is refused, the sealed memory and the hero's counter are
    // still untouched.
    if (!csReward::Of(Kind::CashStateType_RAINBOW_GEM, BigAmount(csMemoryRules::kUnsealPrice)).Pay()) return;
    csReward::Of("Memory_Unknown", 1).Pay();
    // Builds the key that HeroKeyOf takes apart: "Hero_03" is counted under "Memory_Hero_03".
    csReward::Of("Counter", 1, "Memory_" + heroKey).Grant();
    mRewardHeroKey = heroKey;
    SetText(mCountLabel, "x" + std::to_string(Counter("Memory_Unknown")));

    eng::Ref<csPopup_Indicator> indicator;
    const auto option = csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_Option,
                                                                        "Using_Save_Indicator", "Value");
    // The waiting notice appears only when the option table's value is exactly "Y". Otherwise the
    // reference stays empty and the callback has nothing to switch off.
    if (popups && option && *option == "Y") {
        indicator = popups->mIndicator;
        if (auto* shown = indicator.get()) shown->ShowPopup("Wait...", 0);
    }
    // The callback may run after this popup is gone, so it captures references and its own copy of
    // the hero key in place of this.
    eng::Ref<csPopupUnseal> self(this);
    save.UploadWhole([self, indicator, heroKey] {
        // The notice is switched off before the popup is tested; the other way round, a popup
        // already gone would leave it on the screen.
        if (auto* shown = indicator.get()) shown->SetOff();
        auto* screen = self.get();
        if (!screen) return;
        const csTableRow* row = SoldierRow(heroKey);
        Show(screen->mRewardPanel, true);
        // The picture goes by class, so a hero of class "S" shows "Icon_Memory_S"; the portraits
        // below are the hero's own.
        SetSprite(screen->mRewardMemoryImage, "Icon_Memory_" + Cell(row, "Class"));
        for (auto& image : screen->mRewardHeroImages)
            SetSprite(image, Cell(row, "User_Icon"));
        std::string text = LO::String("Text_1_1867");
        if (auto at = text.find("{0}"); at != std::string::npos)
            text.replace(at, 3, LO::String(Cell(row, "Name")));
        SetText(screen->mRewardNameLabel, text);
    });
}

void csPopupUnseal::CloseObject() {
    // Closing works in layers: with the reward on display the request puts away just that panel,
    // and the next one closes the popup. If the reward's close button is not active, the request
    // is ignored.
    if (!Shown(mRewardPanel)) {
        csPopupBase::CloseObject();
        return;
    }
    if (Shown(mRewardCloseButton)) Show(mRewardPanel, false);
}

void csPopupUnseal::ButtonActionEscape() {
    CloseObject();
}

void csPopupUnseal::RegisterTemplate(eng::Engine& engine) {
    engine.registerTemplate(
        csPopupController::TemplatePath(kTemplateName), [](eng::Engine& e, eng::SceneObject* parent) {
            using namespace csTemplateParts;
            auto* root = FillRoot(e, parent, kTemplateName);
            auto* popup = root->addComponent<csPopupUnseal>();
            popup->mRainbowGemText = Label(e, root, "RainbowGem");
            popup->mCountLabel = Label(e, root, "Count");
            popup->mPriceLabel = Label(e, root, "Price");
            auto* unseal = Button(e, root, "Button_Unseal", popup, "ButtonActionUnseal");
            KeyLabel(e, unseal->gameObject(), "Label", "Memory_Unseal");
            auto* info = Button(e, root, "Button_Info", popup, "ButtonActionShowInfo");
            popup->mInfoCover = Hidden(e, info->gameObject(), "Cover");
            popup->mInfoPanel = Hidden(e, root, "InfoPanel");
            Button(e, root, "Button_Close", popup, "ButtonActionEscape");
            // The reward panel starts hidden because CloseObject reads its visibility; were it
            // visible from the start, the first close would hide the panel and not the popup.
            auto* reward = Hidden(e, root, "RewardPanel");
            popup->mRewardPanel = reward;
            popup->mRewardMemoryImage = Image(e, reward, "MemoryImage");
            // The reward can show the portrait in several images; this layout adds one, and the
            // callback fills however many the list holds.
            popup->mRewardHeroImages.push_back(Image(e, reward, "HeroImage"));
            popup->mRewardNameLabel = Label(e, reward, "Name");
            // This button and the popup's own close button share one action, and CloseObject picks
            // the layer to close. The object is kept because its visibility decides whether the
            // reward may be dismissed.
            popup->mRewardCloseButton =
                Button(e, reward, "Button_Close", popup, "ButtonActionEscape")->gameObject();
            return root;
        });
}
