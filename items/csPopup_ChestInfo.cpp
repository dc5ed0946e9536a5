/*
 * Shows the details of one chest, with its contents, grade range and opening price, and lets the
 * player open it for gems or drop it. ShowBoxInfo fills the labels and keeps the chest's list,
 * index and key, on which the later actions rely. TimeSetting updates the countdown and, at its
 * end, the price. The buttons check and then ask through a dialog, whose yes comes back to
 * Listener as a tag that pays and opens, or sells. The price label is also the working price: the
 * open button and Listener both read the amount back from it.
 */
#include "items/csPopup_ChestInfo.h"

#include "core/assets/csBGMManager.h"
#include "core/base/csNumberText.h"
#include "core/links/ItemBars.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "core/text/csStringUtill.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "items/csChestRules.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csReward.h"

namespace {

/// How a class's name is looked up: a key of the interface texts, a key of the game texts, or the
/// text itself.
enum class NameKind { UiKey, GameKey, Plain };

// One row supplies all that depends on the class: name, counting price, gem icon and grade range.
// Adding a class means adding a row here.
struct ClassRow {
    const char* chestClass;
    const char* name;
    NameKind kind;
    int price;
    const char* gemIcon;
    /// The treasure's grade range, or none to keep the row's own.
    const char* grades;
};

// Marks a row without a fixed price; CountingPrice then asks csChestRules::OpenPrice. It must stay
// a value no real price can take.
constexpr int kRiddle = -1;

// Every class the details know, in one table: a class missing here keeps the template's name.
constexpr ClassRow kClasses[] = {
    {"C", "Text_1_150", NameKind::UiKey, 1, "Ui_Icon_Dia", nullptr},
    {"B", "Text_1_151", NameKind::UiKey, 2, "Ui_Icon_Dia", nullptr},
    {"A", "Text_1_152", NameKind::UiKey, 4, "Ui_Icon_Dia", nullptr},
    {"S", "Text_1_153", NameKind::UiKey, 8, "Ui_Icon_Dia", nullptr},
    {"SS", "Text_1_376", NameKind::UiKey, 10, "Ui_Icon_Dia", "B-SS"},
    {"W", "Text_1_378", NameKind::UiKey, 20, "Ui_Icon_Rainbow", "B-SS"},
    {"X", "Text_1_150", NameKind::UiKey, 20, "Ui_Icon_Dia", "B-SS"},
    {"XX", "Text_1_151", NameKind::UiKey, 20, "Ui_Icon_Dia", "SS-SS"},
    {"Y", "NewYearBox", NameKind::Plain, 20, "Ui_Icon_Rainbow", nullptr},
    {"Q", "Box", NameKind::Plain, 20, "Ui_Icon_Dia", "S-SS"},
    {"D_R", "Dragon", NameKind::Plain, 20, "Ui_Icon_Dia", "A-SS"},
    {"DDR", "Dragon", NameKind::Plain, 20, "Ui_Icon_Dia", "SS-SS"},
    {"D_B", "Dragon", NameKind::Plain, 20, "Ui_Icon_Dia", "A-SS"},
    {"D_W", "Dragon", NameKind::Plain, 20, "Ui_Icon_Dia", "A-SS"},
    {"D_G", "Dragon", NameKind::Plain, 20, "Ui_Icon_Dia", "A-SS"},
    {"D_E", "BOX", NameKind::Plain, 20, "Ui_Icon_Dia", "S-SS"},
    {"J_E", "BOX", NameKind::Plain, kRiddle, "Ui_Icon_Dia", "A-SS"},
    {"J_D", "BOX", NameKind::Plain, kRiddle, "Ui_Icon_Dia", "A-SS"},
    {"PVP", "PVP", NameKind::Plain, 20, "Ui_Icon_Dia", "B-SS"},
    {"Christmas", "Text_1_1931", NameKind::GameKey, 20, "Ui_Icon_Dia", nullptr},
};

// Compares the text exactly, case included, and returns null for an unknown class, which each
// caller has to handle.
const ClassRow* FindClass(const std::string& chestClass) {
    for (const auto& row : kClasses)
        if (chestClass == row.chestClass) return &row;
    return nullptr;
}

bool Online(eng::Engine& engine) {
    return engine.device().internetReachability != eng::Reachability::NotReachable;
}

void Write(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (auto* target = label.get()) target->text = text;
}

// An absent label or text that is no number reads as 0, so the price label must hold plain digits
// without a unit or other decoration.
long long LabelNumber(const eng::Ref<eng::Label>& label) {
    return label ? csNumberText::ParseInt64(label->text).value_or(0) : 0;
}

} // namespace

csPopup_ChestInfo::csPopup_ChestInfo() {
    bind("ButtonActionGemOpen", [this] { ButtonActionGemOpen(); });
    bind("ButtonActionDrop", [this] { ButtonActionDrop(); });
}

// The price while the chest still counts down: class "S" gives 8, a class without a row gives 1,
// and "J_E" or "J_D" give whatever OpenPrice returns.
int csPopup_ChestInfo::CountingPrice(const std::string& chestClass) {
    const ClassRow* row = FindClass(chestClass);
    if (!row) return 1;
    return row->price == kRiddle ? csChestRules::OpenPrice(chestClass) : row->price;
}

void csPopup_ChestInfo::ShowBoxInfo(const std::string& type, int index) {
    auto* lists = csGameInfoController::GetInstance();
    // Two records are joined here: the chest's own entry in the list, for looks, name, class and
    // time, and the "Box" table row found by its key, for the contents.
    const csRecord chest = lists->GetItemInfo(type, index);
    mIndex = index;
    mKey = csRecordJson::Field(chest, "Key");
    mType = type;
    const csRecord row = lists->GetItemXmlInfo("Box", mKey);

    if (auto* top = mBoxTopSprite.get()) top->sprite = csRecordJson::Field(chest, "Top");
    if (auto* bottom = mBoxBottomSprite.get()) bottom->sprite = csRecordJson::Field(chest, "Bottom");
    Write(mMapNameLabel, csStringUtill::DecodeEncodedNonAsciiCharacters(csRecordJson::Field(chest, "Name")));
    // Set before the class lookup, so a class without a row still gets an icon and not the one
    // from a chest shown earlier.
    if (auto* icon = mGemSprite.get()) icon->sprite = "Ui_Icon_Dia";

    const std::string chestClass = csRecordJson::Field(chest, "Class");
    const ClassRow* known = FindClass(chestClass);
    if (known) {
        const std::string name = known->kind == NameKind::UiKey     ? LO::UILabelString(known->name)
                                 : known->kind == NameKind::GameKey ? LO::String(known->name)
                                                                    : std::string(known->name);
        Write(mBoxClassName, name);
        if (auto* icon = mGemSprite.get()) icon->sprite = known->gemIcon;
    }

    Write(mGoldLabel, csRecordJson::Field(row, "Gold"));
    Write(mHonorLabel, csRecordJson::Field(row, "Honor"));
    Write(mGemLabel, csRecordJson::Field(row, "Gem"));
    const std::string* treasureB = row.Find("Tresuer_B");
    // The row's own range is "B-S" when "Tresuer_B" is present and not "0", otherwise "-". A range
    // from kClasses overrides it: "SS" reads "B-SS" whatever the row says, while "S" keeps the
    // row's result.
    std::string grades = treasureB && *treasureB != "0" ? "B-S" : "-";
    if (known && known->grades) grades = known->grades;
    Write(mItemClasslabel, grades);

    // An "EndTime" other than "0" asks the counting price, so a "B" chest shows 2. With "0" the
    // price is 0, except for riddle classes, which show their OpenPrice.
    const bool waits = csRecordJson::Field(chest, "EndTime") != "0";
    int price = 0;
    if (waits)
        price = CountingPrice(chestClass);
    else if (csChestRules::RiddleClass(chestClass))
        price = csChestRules::OpenPrice(chestClass);
    Write(mPriceGemLabel, std::to_string(price));
}

// Takes the countdown text and whether it has ended. The price label is left alone until the end;
// then it falls to 0, or to the OpenPrice for a riddle class. The class is read again from the
// list through the stored type and index.
void csPopup_ChestInfo::TimeSetting(const std::string& time, bool end) {
    Write(mTimeLabel, time);
    mTimeSetting = end;
    if (!end) return;
    const std::string chestClass = csGameInfoController::GetInstance()->GetItemInfo(mType, mIndex, "Class");
    Write(mPriceGemLabel,
          csChestRules::RiddleClass(chestClass) ? std::to_string(csChestRules::OpenPrice(chestClass)) : "0");
}

// The connection and the room on the item bar are checked before anything else, so they also hold
// for a chest whose countdown has ended.
void csPopup_ChestInfo::ButtonActionGemOpen() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    auto* popups = GetPopupController();
    if (!popups) return;
    if (!Online(engine())) {
        popups->ShowToastMessage(LO::UILabelString("Text_1_388"), 2);
        return;
    }
    if (csChestRules::ItemBarFull()) {
        popups->ShowToastMessage(LO::UILabelString("Text_1_122"), 2);
        return;
    }
    // Once the countdown has ended, the chest goes straight to the opening popup, with no question
    // and no payment taken here.
    if (mTimeSetting) {
        CloseOnly();
        popups->ShowPopup_ChestOpen(mKey, mIndex, mType);
        return;
    }
    const auto gems =
        csCashItemInfoManager::GetInstance()->GetItemCount_Cash(links::CashWallet::CashStateType_GEM);
    // Stops before the dialog when the gems fall short. Nothing is paid yet; Listener compares the
    // balance again after the answer.
    if (gems < BigAmount(LabelNumber(mPriceGemLabel))) {
        popups->ShowToastMessage(LO::UILabelString("Text_1_127"), 2);
        return;
    }
    Ask("Text_1_360", "GemOpenYes");
}

void csPopup_ChestInfo::ButtonActionDrop() {
    Ask("Text_1_387", "BoxDropYes");
}

void csPopup_ChestInfo::Ask(const std::string& question, const char* tag) {
    auto* popups = GetPopupController();
    if (!popups) return;
    // The reference is tied to this popup's lifetime, so an answer given after it is gone does
    // nothing. The tag is copied into a string that the callback owns.
    eng::Ref<csPopup_ChestInfo> self(this, liveness());
    popups->ShowPopup_Choice(
        [self, tag = std::string(tag)](bool yes) {
            if (yes && self) self->Listener(tag);
        },
        LO::UILabelString(question), LO::UILabelString("Text_1_60"), LO::UILabelString("Text_1_61"));
}

// Receives the confirmed answers from Ask. Without a popup controller neither action runs, since
// opening needs it for the next popup.
void csPopup_ChestInfo::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    auto* popups = GetPopupController();
    if (!popups) return;
    if (tag == "GemOpenYes") {
        if (!Online(engine())) return;
        const long long price = LabelNumber(mPriceGemLabel);
        auto* wallet = csCashItemInfoManager::GetInstance();
        const auto gem = links::CashWallet::CashStateType_GEM;
        // The balance may have changed while the dialog stood open.
        if (wallet->GetItemCount_Cash(gem) < BigAmount(price)) {
            popups->ShowToastMessage(LO::UILabelString("Text_1_127"), 2);
            return;
        }
        if (csChestRules::RiddleClass(
                csGameInfoController::GetInstance()->GetItemInfo(mType, mIndex, "Class"))) {
            auto* player = csPlayerSecure::GetInstance();
            std::string left = player->GetString("RiddleBoxNoTimeCount");
            // The count is stored as "Count_" and a number: "Count_2" loses its 6-character prefix
            // and is written back as "Count_1". An empty value starts from 3, so the first use
            // stores "Count_2". At 0, or with text that is no number, nothing is written.
            if (left.rfind("Count_", 0) == 0) left.erase(0, 6);
            const int count = left.empty() ? 3 : csNumberText::ParseInt32Or(left, 0);
            if (count > 0) player->SetString("RiddleBoxNoTimeCount", "Count_" + std::to_string(count - 1));
        }
        csReward::Of(gem, BigAmount(price)).Pay();
        // Copied while the popup is still open, because closing it and reopening the storage both
        // come before the chest is opened.
        const std::string key = mKey, type = mType;
        const int index = mIndex;
        const bool storage = mAddBoxPopup;
        CloseOnly();
        if (storage) links::ItemBars::ReopenStorage();
        popups->ShowPopup_ChestOpen(key, index, type);
    } else if (tag == "BoxDropYes") {
        // mAddBoxPopup tells which list mIndex counts in; the wrong list would sell another chest.
        const std::string list = mAddBoxPopup ? "AddBox" : "Box";
        auto* lists = csGameInfoController::GetInstance();
        // Selling takes the live entry, not a copy from GetItemInfo. If the index no longer finds
        // one, nothing is sold, but the bars are still refreshed and the popup closes.
        if (auto* live = lists->GetRealItemInfo(list, mIndex)) lists->SellItem(list, live);
        links::ItemBars::Refresh();
        CloseOnly();
    }
}

// Closes without the button sound. The confirmed actions and the direct opening use it, the latter
// having already played that sound.
void csPopup_ChestInfo::CloseOnly() {
    csPopupBase::CloseObject();
}

void csPopup_ChestInfo::CloseObject() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    CloseOnly();
}

void csPopup_ChestInfo::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    CloseObject();
}

// Builds the popup's object tree and connects each widget to its field. The two action buttons
// refer to their methods by name, so these strings must match the bindings in the constructor.
void csPopup_ChestInfo::RegisterTemplate(eng::Engine& engine) {
    engine.registerTemplate(
        "Prefabs/popup_new/Popup_ChestInfo", [](eng::Engine& e, eng::SceneObject* parent) {
            using namespace csTemplateParts;
            auto* root = FillRoot(e, parent, "Popup_ChestInfo");
            auto* popup = root->addComponent<csPopup_ChestInfo>();
            auto* chest = e.createObject("Chest", root);
            popup->mBoxTopSprite = Image(e, chest, "Top");
            popup->mBoxBottomSprite = Image(e, chest, "Bottom");
            popup->mMapNameLabel = Label(e, root, "MapName");
            popup->mBoxClassName = Label(e, root, "ClassName");
            popup->mGoldLabel = Label(e, root, "Gold");
            popup->mHonorLabel = Label(e, root, "Honor");
            auto* gem = e.createObject("Gem", root);
            popup->mGemSprite = Image(e, gem, "Icon");
            popup->mGemLabel = Label(e, gem, "Value");
            popup->mItemClasslabel = Label(e, root, "ItemClass");
            popup->mTimeLabel = Label(e, root, "Time");
            auto* open = Button(e, root, "Button_GemOpen", popup, "ButtonActionGemOpen")->gameObject();
            popup->mPriceGemLabel = Label(e, open, "Price");
            Button(e, root, "Button_Drop", popup, "ButtonActionDrop");
            Button(e, root, "Button_Close", popup, "CloseObject");
            return root;
        });
}
