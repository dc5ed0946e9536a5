/*
 * Spends one memory and some rainbow gems to raise a hero's carving value, and draws the value,
 * its milestones and the hero's sub skills. The carving value and memory count are read from
 * csCashItemInfoManager under keys built from the hero key, so a redraw after a payment shows the
 * new numbers. ShowPopup must store the hero key before RefreshUI, because each lookup depends on
 * it. A paid carving adds a random gain, opens the result panel and then redraws the main screen.
 * Register supplies the factory that builds the widget tree and wires the references the drawing
 * code fills.
 */
#include "heroes/csPopupCarving.h"

#include <algorithm>

#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "heroes/csHeroGrowth.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csRecordJson.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csReward.h"

namespace {

using Kind = links::CashWallet::CashStateType;
using csHeroGrowth::Cell;

// Indexed by slot 0 to 2. The first main column carries no digit, so the names cannot be built
// from the slot number.
constexpr const char* kMainSkill[3] = {"SkillType", "SkillType2", "SkillType3"};
constexpr const char* kSubSkill[3] = {"Sub_Skill_1", "Sub_Skill_2", "Sub_Skill_3"};
constexpr const char* kMainPer[3] = {"SkillPer", "SkillPer2", "SkillPer3"};
constexpr const char* kSubPer[3] = {"Sub_Skill_1_Per", "Sub_Skill_2_Per", "Sub_Skill_3_Per"};

// Like the helpers below, does nothing when the reference is unset, so a layout may leave a widget
// out.
void SetText(const eng::Ref<eng::Label>& ref, const std::string& text) {
    if (auto* label = ref.get()) label->text = text;
}
void SetSprite(const eng::Ref<eng::Image>& ref, const std::string& sprite) {
    if (auto* image = ref.get()) image->sprite = sprite;
}
void Show(const eng::Ref<eng::SceneObject>& ref, bool active) {
    if (auto* object = ref.get()) object->setActive(active);
}
// For references to components: switches the whole object the component sits on. A scene object
// reference picks the plain overload above instead.
template <class T> void Show(const eng::Ref<T>& ref, bool active) {
    if (auto* target = ref.get()) target->gameObject()->setActive(active);
}

// Falls back to one static empty row, so callers can hold the reference without a null check when
// the hero has no table row.
const csTableRow& SoldierRow(const std::string& heroKey) {
    static const csTableRow kNone;
    const csTableRow* row =
        csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, heroKey);
    return row ? *row : kNone;
}

std::string SkillCell(const std::string& skillKey, const char* column) {
    return csGameInfoController::GetInstance()->GetItemXmlInfo("Skill", skillKey, column);
}

// Narrows the stored count to an int, so that callers can compare it with plain limits and print
// it.
int Counter(const std::string& key) {
    return csRecordJson::Low32(csCashItemInfoManager::GetInstance()->GetItemCount(key));
}

// A slot counts as empty when its cell is "NULL" or blank; its icon is hidden and keeps its old
// sprite. The cover appears only when all three slots are empty, so one filled slot is enough to
// remove it.
void DrawSubSkills(const csTableRow& row, const std::array<eng::Ref<eng::Image>, 3>& icons,
                   const eng::Ref<eng::SceneObject>& cover) {
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        const std::string skill = Cell(row, kSubSkill[i]);
        const bool exists = skill != "NULL" && !skill.empty();
        Show(icons[static_cast<std::size_t>(i)], exists);
        if (exists) SetSprite(icons[static_cast<std::size_t>(i)], SkillCell(skill, "SkillIcon"));
        any = any || exists;
    }
    Show(cover, !any);
}

// Sets each mark both ways, on or off, so a panel shown earlier for another hero keeps no stale
// marks.
void DrawMarks(const std::array<eng::Ref<eng::SceneObject>, 4>& marks, int carving) {
    const auto lit = csCarving::Marks(carving);
    for (std::size_t i = 0; i < marks.size(); ++i)
        Show(marks[i], lit[i]);
}

} // namespace

namespace csCarving {

// "SS" has no line of its own and gets 100 from the last return, the same as an unknown grade. A
// new grade with another price needs a line here and an entry in Listed.
int Price(const std::string& grade) {
    if (grade == "S") return 70;
    if (grade == "A") return 50;
    if (grade == "B") return 30;
    if (grade == "C") return 10;
    return 100;
}

// Kept apart from Price because Price answers 100 for unknown grades too, so its result cannot
// tell whether the grade is known.
bool Listed(const std::string& grade) {
    return grade == "SS" || grade == "S" || grade == "A" || grade == "B" || grade == "C";
}

// The limits are inclusive: 30 lights the first two marks, 72 the first three. Values above 100
// light all four, so the uncapped counter can be passed in.
std::array<bool, 4> Marks(int carving) {
    return {carving >= 10, carving >= 30, carving >= 70, carving >= 100};
}

} // namespace csCarving

// Expects the gain to be in the counter already, since the value before the carving is worked out
// backwards. With a counter of 47 after a gain of 7, the label reads 40% followed by +7% and the
// bar fills to 0.47.
void csPopupCarving_Success::ShowSuccessPopup(const std::string& heroKey, int gain) {
    gameObject()->setActive(true);
    const int v = Counter("CarvingValue_" + heroKey);
    const int p = std::min(v, 100);
    SetText(mValueLabel,
            std::to_string(p - gain) + "% <Color=#FFC000>+" + std::to_string(gain) + "%</Color>");
    if (auto* bar = mBar.get()) bar->setFillAmount(static_cast<float>(p) / 100.0f);
    DrawSubSkills(SoldierRow(heroKey), mSubSkillIcon, mSubSkillCover);
    DrawMarks(mMarks, v);
}

// Fills the upper section with the main skill and the lower one with the sub skill. Only skills of
// type "Active" show a chance; others hide that label. For slot 1 the chances come from
// "SkillPer2" and "Sub_Skill_2_Per".
void csPopupCarving_SkillInfo::ShowSkillInfo(const std::string& heroKey, const std::string& mainSkill,
                                             const std::string& subSkill, int slot) {
    gameObject()->setActive(true);
    const csTableRow& row = SoldierRow(heroKey);
    // Keeps the column arrays within bounds whatever slot the caller passes.
    const int s = std::clamp(slot, 0, 2);
    if (mainSkill == "NULL") {
        Show(mCurrent.mEmptyBase, true);
        SetText(mCurrent.mDescLabel, LO::String("Text_1_1929"));
        SetText(mCurrent.mKindLabel, "None");
        Show(mCurrent.mPerLabel, false);
    } else {
        Show(mCurrent.mEmptyBase, false);
        SetSprite(mCurrent.mIcon, SkillCell(mainSkill, "SkillIcon"));
        SetText(mCurrent.mDescLabel, LO::String(SkillCell(mainSkill, "SkillDec")));
        const bool active = SkillCell(mainSkill, "Type") == "Active";
        SetText(mCurrent.mKindLabel, LO::String(active ? "Text_1_1930" : "Text_1_329"));
        Show(mCurrent.mPerLabel, active);
        if (active) SetText(mCurrent.mPerLabel, Cell(row, kMainPer[s]) + "%");
    }
    const bool sub = subSkill != "NULL";
    Show(mChangeSection, sub);
    // The hidden section keeps its old contents, which the next call with a sub skill overwrites.
    if (!sub) return;
    SetSprite(mChange.mIcon, SkillCell(subSkill, "SkillIcon"));
    SetText(mChange.mDescLabel, LO::String(SkillCell(subSkill, "SkillDec")));
    const bool active = SkillCell(subSkill, "Type") == "Active";
    SetText(mChange.mKindLabel, LO::String(active ? "Text_1_1930" : "Text_1_329"));
    Show(mChange.mPerLabel, active);
    if (active) SetText(mChange.mPerLabel, Cell(row, kSubPer[s]) + "%");
}

// The names must match the method names given to Button in Register. The slot arrives there as
// text; a parse that ends in -1 is turned away by the range check in ButtonActionShowSkillInfo.
csPopupCarving::csPopupCarving() {
    bind("ButtonActionCarving", [this] { ButtonActionCarving(); });
    bindText("ButtonActionShowSkillInfo", [this](const std::string& slot) {
        ButtonActionShowSkillInfo(csRecordJson::ParseInt(slot, -1));
    });
}

// The key has to be set before RefreshUI, which builds its counter names and finds the table row
// from it.
void csPopupCarving::ShowPopup(csPopupController* popups, const csCarvingArgs& args) {
    csPopupBase::ShowPopup(popups);
    mHeroKey = args.heroKey;
    RefreshUI();
}

// Enabling can come before ShowPopup has set a hero; the empty key then skips the count instead of
// asking for a bare "Memory_" item.
void csPopupCarving::CustomOnEnable() {
    if (!mHeroKey.empty()) SetText(mMemoryCountLabel, "x" + std::to_string(Counter("Memory_" + mHeroKey)));
}

void csPopupCarving::RefreshUI() {
    SetText(mMemoryCountLabel, "x" + std::to_string(Counter("Memory_" + mHeroKey)));
    const csTableRow& row = SoldierRow(mHeroKey);
    for (auto& image : mHeroImages)
        SetSprite(image, Cell(row, "SlotIcon"));
    for (auto& image : mMemoryImages)
        SetSprite(image, "Icon_Memory_" + Cell(row, "Class"));
    SetSprite(mHeroPortrait, Cell(row, "User_Icon"));
    DrawSubSkills(row, mSubSkillIcon, mSubSkillCover);
    const int value = Counter("CarvingValue_" + mHeroKey);
    // The stored value can pass 100, so the text and the bar use a capped copy.
    const int p = std::min(value, 100);
    SetText(mCarvingLabel, std::to_string(p) + "%");
    if (auto* bar = mCarvingBar.get()) bar->setFillAmount(static_cast<float>(p) / 100.0f);
    const std::string grade = Cell(row, "Class");
    // For a grade that is not listed the label keeps its previous text.
    if (csCarving::Listed(grade)) SetText(mPriceLabel, "x" + std::to_string(csCarving::Price(grade)));
    DrawMarks(mMarks, value);
}

// Nothing is taken until all three checks have passed. A grade A hero costs 50 gems, so 50 in the
// wallet is enough and 49 ends in a toast.
void csPopupCarving::ButtonActionCarving() {
    auto* popups = GetPopupController();
    // Without a popup controller the message is dropped, but the refusal still stands.
    auto toast = [popups](const char* key) {
        if (popups) popups->ShowToastMessage(LO::String(key), 2);
    };
    auto* wallet = csCashItemInfoManager::GetInstance();
    const std::string carvingKey = "CarvingValue_" + mHeroKey;
    if (Counter(carvingKey) >= 100) {
        toast("Text_1_1962");
        return;
    }
    const int price = csCarving::Price(Cell(SoldierRow(mHeroKey), "Class"));
    if (wallet->GetItemCount_Cash(Kind::CashStateType_RAINBOW_GEM) < BigAmount(price)) {
        toast("Text_1_371");
        return;
    }
    const std::string memoryKey = "Memory_" + mHeroKey;
    if (Counter(memoryKey) <= 0) {
        toast("Text_1_1934");
        return;
    }
    // Both were checked above, so the one cannot be taken without the other.
    if (!csReward{memoryKey, "", "1", ""}.Pay() || !csReward{"RainBow", "", std::to_string(price), ""}.Pay())
        return;
    // The upper bound is exclusive, so the gain is 1 to 10. A carving started at 99 can therefore
    // store up to 109, which the capped displays show as 100.
    const int gain = engine().random().range(1, 11);
    wallet->AddItemCount(carvingKey, BigAmount(gain));
    // Must follow AddItemCount, as the panel reads the raised counter and subtracts the gain from
    // it.
    if (auto* success = mSuccess.get()) success->ShowSuccessPopup(mHeroKey, gain);
    RefreshUI();
}

// A slot without a sub skill opens nothing, since there would be nothing to compare the main skill
// with.
void csPopupCarving::ButtonActionShowSkillInfo(int slot) {
    if (slot < 0 || slot > 2) return;
    const csTableRow& row = SoldierRow(mHeroKey);
    const std::string sub = Cell(row, kSubSkill[slot]);
    if (sub == "NULL" || sub.empty()) return;
    if (auto* panel = mSkillInfo.get())
        panel->ShowSkillInfo(mHeroKey, Cell(row, kMainSkill[slot]), sub, slot);
}

// Shared by the close buttons of the screen and of both panels. It closes one layer per call: the
// result panel first, then the skill panel, and the screen itself only when neither is open.
void csPopupCarving::ButtonActionEscape() {
    if (mSuccess && mSuccess->gameObject()->activeSelf()) {
        Show(mSuccess, false);
    } else if (mSkillInfo && mSkillInfo->gameObject()->activeSelf()) {
        Show(mSkillInfo, false);
    } else {
        CloseObject();
    }
}

void csPopupCarving::Register(eng::Engine& engine) {
    // The factory captures nothing and gets the engine as a parameter, so it does not depend on
    // this call's locals when a popup is built later.
    engine.registerTemplate(
        csPopupController::TemplatePath(kTemplateName), [](eng::Engine& e, eng::SceneObject* parent) {
            using namespace csTemplateParts;
            auto* root = FillRoot(e, parent, kTemplateName);
            auto* popup = root->addComponent<csPopupCarving>();
            popup->mRainbowGemText = Label(e, root, "RainbowGem");
            popup->mMemoryCountLabel = Label(e, root, "MemoryCount");
            popup->mPriceLabel = Label(e, root, "Price");
            popup->mCarvingLabel = Label(e, root, "CarvingLabel");
            popup->mCarvingBar = Image(e, root, "CarvingBar");
            popup->mHeroPortrait = Image(e, root, "HeroPortrait");
            for (int i = 0; i < 2; ++i) {
                popup->mHeroImages[static_cast<std::size_t>(i)] =
                    Image(e, root, "HeroImage_" + std::to_string(i));
                popup->mMemoryImages[static_cast<std::size_t>(i)] =
                    Image(e, root, "MemoryImage_" + std::to_string(i));
            }
            auto* skills = e.createObject("SubSkills", root);
            for (int i = 0; i < 3; ++i) {
                auto* icon = Image(e, skills, "Icon_" + std::to_string(i));
                popup->mSubSkillIcon[static_cast<std::size_t>(i)] = icon;
                // Placed under the icon, so DrawSubSkills hides the button together with an empty
                // slot's icon. The index travels as text to the handler bound with bindText.
                Button(e, icon->gameObject(), "Button_Info", popup, "ButtonActionShowSkillInfo",
                       std::to_string(i));
            }
            popup->mSubSkillCover = Hidden(e, skills, "Cover");
            auto* marks = e.createObject("Marks", root);
            for (int i = 0; i < 4; ++i)
                popup->mMarks[static_cast<std::size_t>(i)] = Hidden(e, marks, "Mark_" + std::to_string(i));
            auto* carve = Button(e, root, "Button_Carving", popup, "ButtonActionCarving");
            KeyLabel(e, carve->gameObject(), "Label", "Carving_Carve");
            Button(e, root, "Button_Close", popup, "ButtonActionEscape");

            // The two panels are children of the popup, but their close buttons target the popup,
            // where ButtonActionEscape decides which layer to close.
            auto* resultObject = Hidden(e, root, "Success");
            auto* result = resultObject->addComponent<csPopupCarving_Success>();
            popup->mSuccess = result;
            result->mValueLabel = Label(e, resultObject, "Value");
            result->mBar = Image(e, resultObject, "Bar");
            for (int i = 0; i < 3; ++i)
                result->mSubSkillIcon[static_cast<std::size_t>(i)] =
                    Image(e, resultObject, "SubSkill_" + std::to_string(i));
            result->mSubSkillCover = Hidden(e, resultObject, "SubSkillCover");
            for (int i = 0; i < 4; ++i)
                result->mMarks[static_cast<std::size_t>(i)] =
                    Hidden(e, resultObject, "Mark_" + std::to_string(i));
            Button(e, resultObject, "Button_Close", popup, "ButtonActionEscape");

            auto* infoObject = Hidden(e, root, "SkillInfo");
            auto* info = infoObject->addComponent<csPopupCarving_SkillInfo>();
            popup->mSkillInfo = info;
            // Builds the same set of widgets for both halves of the comparison, so ShowSkillInfo
            // can fill them alike.
            auto section = [&e](eng::SceneObject* under) {
                csPopupCarving_SkillInfo::Section s;
                s.mIcon = Image(e, under, "Icon");
                s.mKindLabel = Label(e, under, "Kind");
                s.mPerLabel = Label(e, under, "Per");
                s.mDescLabel = Label(e, under, "Desc");
                s.mEmptyBase = Hidden(e, under, "EmptyBase");
                return s;
            };
            info->mCurrent = section(e.createObject("Current", infoObject));
            auto* change = e.createObject("Change", infoObject);
            // Holds the parent of the lower widgets, so one Show call hides the whole sub skill
            // half.
            info->mChangeSection = change;
            info->mChange = section(change);
            Button(e, infoObject, "Button_Close", popup, "ButtonActionEscape");
            return root;
        });
}
