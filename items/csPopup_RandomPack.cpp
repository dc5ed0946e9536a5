/*
 * Shows the contents of an opened pack on a fixed set of cards, each drawn as a hero or as an
 * item. RegisterTemplate builds the cards, and ShowPopup fills them by looking up child objects by
 * path, so the names in the two must agree. ShowPopup also starts a timer whose "StartEnd" reaches
 * Listener and sets mIsEnableExit, which both closing handlers test before they close the popup.
 */
#include "items/csPopup_RandomPack.h"

#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "engine/Engine.h"

namespace {

// A missing column reads as an empty string, so ShowPopup treats a record without a "Key" like one
// with an empty key.
std::string Field(const Raradivav::JSON::StringMap& record, const char* name) {
    const std::string* value = record.Find(name);
    return value ? *value : std::string();
}

// A path that does not exist, or an object without an image, is passed over silently; a renamed
// child shows up as a card that is not filled.
void SetSprite(eng::SceneObject* card, const char* path, const std::string& sprite) {
    auto* object = card->find(path);
    if (auto* image = object ? object->getComponent<eng::Image>() : nullptr) image->sprite = sprite;
}

void SetText(eng::SceneObject* card, const char* path, const std::string& text) {
    auto* object = card->find(path);
    if (auto* label = object ? object->getComponent<eng::Label>() : nullptr) label->text = text;
}

} // namespace

csPopup_RandomPack::csPopup_RandomPack() {
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
    // The name must match the one given to invoke in ShowPopup; it turns the timer into an
    // ordinary Listener tag.
    bind("StartEnd", [this] { Listener("StartEnd"); });
}

void csPopup_RandomPack::ShowPopup(csPopupController* popups, const csRandomPackArgs& args) {
    csPopupBase::ShowPopup(popups);
    mIsSendMail = args.isSendMail;
    const auto& records = args.rewardInfo;
    for (std::size_t i = 0; i < mItemListContainer.size(); ++i) {
        auto* card = mItemListContainer[i].get();
        if (!card) continue;
        // The size is tested first, so records is not read past its end. With 2 records and 4
        // cards, cards 2 and 3 are hidden; records beyond the last card are not shown.
        if (i >= records.size() || Field(records[i], "Key").empty()) {
            card->setActive(false);
            continue;
        }
        card->setActive(true);
        const auto& record = records[i];
        // The kind is told from the key alone: "Hero" anywhere in it, in this spelling, makes the
        // card a hero.
        const bool hero = Field(record, "Key").find("Hero") != std::string::npos;
        // Both halves are set for each card, so one that showed a hero before can show an item
        // now.
        if (auto* type = card->find("Hero_Type")) type->setActive(hero);
        if (auto* type = card->find("Item_Type")) type->setActive(!hero);
        SetText(card, "Name_Base/Name_Text", LO::String(Field(record, "Name")));
        if (hero) {
            SetSprite(card, "Hero_Type/Hero_Image", Field(record, "SlotIcon"));
        } else {
            // The background sprite is picked by grade: class "A" gives "Item_Bg_A".
            SetSprite(card, "Item_Type", "Item_Bg_" + Field(record, "Class"));
            SetSprite(card, "Item_Type/Item_Image", Field(record, "Icon"));
            SetText(card, "Item_Type/Ranck_Base/Ranck_Text", Field(record, "Class"));
        }
    }
    // The opening's end: the template's animation has no clip here, so a timer stands for it.
    invoke("StartEnd", mOpenSeconds);
}

void csPopup_RandomPack::Listener(const std::string& tag, const csInfoMap* info,
                                  eng::SceneObject* transform) {
    csPopupBase::Listener(tag, info, transform);
    if (tag == "StartEnd") mIsEnableExit = true;
}

void csPopup_RandomPack::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    if (mIsEnableExit) CloseObject();
}

void csPopup_RandomPack::ButtonActionClose() {
    // The mail notice is a toast on the popup controller, so it does not depend on this popup
    // staying open.
    if (mIsSendMail)
        if (auto* popups = GetPopupController()) popups->ShowToastMessage(LO::String("Text_1_663"), 2);
    if (mIsEnableExit) CloseObject();
}

void csPopup_RandomPack::RegisterTemplate(eng::Engine& engine) {
    using namespace csTemplateParts;
    engine.registerTemplate("Prefabs/popup_new/Popup_RandomPack",
                            [](eng::Engine& e, eng::SceneObject* parent) {
                                auto* root = FillRoot(e, parent, "Popup_RandomPack");
                                auto* popup = root->addComponent<csPopup_RandomPack>();
                                auto* cards = e.createObject("Cards", root);
                                for (int i = 0; i < 4; ++i) {
                                    auto* card = e.createObject("Card_" + std::to_string(i), cards);
                                    auto* hero = e.createObject("Hero_Type", card);
                                    Image(e, hero, "Hero_Image");
                                    auto* item = e.createObject("Item_Type", card);
                                    // Item_Type carries an image of its own, because ShowPopup
                                    // sets the grade background on this object and the icon on its
                                    // child.
                                    item->addComponent<eng::Image>();
                                    Image(e, item, "Item_Image");
                                    Label(e, e.createObject("Ranck_Base", item), "Ranck_Text");
                                    Label(e, e.createObject("Name_Base", card), "Name_Text");
                                    // The order of the cards here is the order in which ShowPopup
                                    // deals out the records.
                                    popup->mItemListContainer.emplace_back(card);
                                }
                                Place(cards, {0.5f, 0.6f}, {880, 260}, {200, 260}, {220, 0});
                                auto* buttons = e.createObject("Buttons", root);
                                Button(e, buttons, "Button_Close", popup, "ButtonActionClose");
                                Place(buttons, {0.5f, 0.15f}, {240, 80}, {240, 80}, {0, 0});
                                return root;
                            });
}
