/*
 * Builds the object trees of the shop and the black market in code and hands their builders to the
 * engine under prefab paths. A builder creates the root with its main component, then adds
 * children and stores references to them in the component's fields. The shop's page builders take
 * the shop component, so that a page and the shop can reach each other. Lists are filled in index
 * order, and many buttons carry that index as a text argument, so the order of creation is part of
 * the contract with the components. Handlers are named by strings, which the compiler does not
 * check against the components.
 */
#include "items/csShopScreenTemplates.h"

#include <cstring>
#include <string>

#include "core/base/csNumberText.h"
#include "core/popups/csPopup_Indicator.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/csStringNumberConverter.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "items/csPopup_BlackMarket.h"
#include "items/csPopup_RandomPack.h"
#include "items/csPopup_Shop.h"
#include "items/csPopup_Shop_Box.h"
#include "items/csPopup_Shop_Gem.h"
#include "items/csPopup_Shop_Incentive.h"
#include "items/csPopup_Shop_Package.h"
#include "items/csPopup_Shop_Rotation.h"
#include "state/stores/csProductTable.h"

using namespace csTemplateParts;

namespace {

// The package page's offers: the object's name and its buttons.
struct PackageOffer {
    // Also the source of the offer's text key, so it must start with "Offer_".
    const char* name;
    // Name of the handler on the page component that the "Get_Button" calls.
    const char* button;
    // Handler of an additional "Ad_Button"; null when the offer has none.
    const char* second;
};
// An offer reads as its name: the text row "Shop_Offer_" and the offer's name without "Offer_".
std::string OfferNameKey(const std::string& offer) {
    // "Offer_Month" loses its first six characters and gives "Shop_Offer_Month". A name shorter
    // than the prefix would make substr throw.
    return "Shop_Offer_" + offer.substr(std::strlen("Offer_"));
}
// The position here becomes the position in the page's mItemContainer, so inserting or moving a
// row shifts the indices after it. The numbers in the handler names do not follow this order: the
// second row uses slot 8. "Offer_Random_SS3" is also looked up by name in BuildPackagePage and
// must be renamed in both places.
const PackageOffer kPackageOffers[15] = {
    {"Offer_SpeedUp_20m", "ButtonActionSlot_1", "ButtonActionVexoAdsSlot_1"},
    {"Offer_SpeedUp_3d", "ButtonActionSlot_8", nullptr},
    {"Offer_SpeedUp_Always", "ButtonActionSlot_9", nullptr},
    {"Offer_AdFree", "ButtonActionSlot_2", nullptr},
    {"Offer_AutoBox", "ButtonActionAutoBoxOpen", nullptr},
    {"Offer_Month", "ButtonActionSlot_3", nullptr},
    {"Offer_Starting", "ButtonActionSlot_4", nullptr},
    {"Offer_Legend", "ButtonActionSlot_5", nullptr},
    {"Offer_DevilBox", "ButtonActionDevilBoxPackage", nullptr},
    {"Offer_Honor", "ButtonActionHonorPackage", nullptr},
    {"Offer_Random_S", "ButtonActionSlot_6", nullptr},
    {"Offer_Random_SS", "ButtonActionSlot_7", nullptr},
    {"Offer_Random_SS3", "ButtonActionSlot_12", nullptr},
    {"Offer_Random_SS6", "ButtonActionSlot_13", nullptr},
    {"Offer_AutoBox_Month", "ButtonActionAutoBoxOpen_Month", nullptr},
};

// The year pay each ladder step needs.
const int kLadderThresholds[16] = {1, 3, 5, 8, 12, 16, 20, 25, 30, 40, 50, 60, 80, 100, 130, 160};

// Creates one offer with its name, its button and the cover for a closed offer, and returns it so
// that the caller can add more parts or list it. The child names are the same under each offer, so
// a part has to be looked up from its own offer and not from the row.
eng::SceneObject* Offer(eng::Engine& e, eng::SceneObject* row, const std::string& name, eng::Component* page,
                        const char* method) {
    auto* offer = e.createObject(name, row);
    KeyLabel(e, offer, "Name", OfferNameKey(name));
    // The price label goes under the button's own object, not directly under the offer.
    auto* get = Button(e, offer, "Get_Button", page, method)->gameObject();
    Label(e, get, "Number_Text");
    auto* cover = Hidden(e, offer, "Closed_Cover");
    Label(e, cover, "Complet_Text");
    Label(e, e.createObject("Done_Base", cover), "Get_Text");
    Hidden(e, cover, "Clear_Image")->addComponent<eng::Image>();
    return offer;
}

// Adds the page component first, because the offers' buttons are bound to it, then builds one
// offer for each row of kPackageOffers. The info buttons and their two panels sit beside the row,
// not in it.
void BuildPackagePage(eng::Engine& e, eng::SceneObject* page, csPopup_Shop* shop) {
    auto* package = page->addComponent<csPopup_Shop_Package>();
    package->mShopController = shop;
    auto* row = e.createObject("Content", page);
    // This rect is kept on the shop, as is the ladder's, while the gem page keeps its own.
    shop->mPackage_ContentRect = row->addComponent<eng::UiRect>();
    for (const auto& offer : kPackageOffers) {
        auto* object = Offer(e, row, offer.name, package, offer.button);
        if (offer.second) Button(e, object, "Ad_Button", package, offer.second);
        package->mItemContainer.emplace_back(object);
    }
    // Made after the loop and left out of mItemContainer, which therefore holds exactly the 15
    // offers of the table.
    Offer(e, row, "Offer_DragonItem", package, "ButtonActionDragonBox");
    Place(row, {0.5f, 0.5f}, {1200, 520}, {140, 30}, {0, -34});
    package->mSSRandom_2_CountLabel = Label(e, row->find("Offer_Random_SS3"), "Count_Text");
    auto* info = e.createObject("Info", page);
    Button(e, info, "Button_FirstInfo", package, "ButtonActionFirstInfo");
    Button(e, info, "Button_SecondInfo", package, "ButtonActionSecondInfo");
    Place(info, {1, 1}, {240, 40}, {110, 40}, {120, 0});
    package->mFirstInfoObj = Hidden(e, page, "FirstInfo");
    package->mSecondInfoObj = Hidden(e, page, "SecondInfo");
}

// Builds one button for each product that csPopup_Shop_Gem::Products() lists, in that order. The
// position ties together the button's argument, the entry in mItemContainer and the product.
void BuildGemPage(eng::Engine& e, eng::SceneObject* page, csPopup_Shop* shop) {
    auto* gems = page->addComponent<csPopup_Shop_Gem>();
    gems->mShopController = shop;
    auto* row = e.createObject("Content", page);
    gems->mContentRect = row->addComponent<eng::UiRect>();
    const auto products = csPopup_Shop_Gem::Products();
    for (std::size_t i = 0; i < products.size(); ++i) {
        // A product without an id still gets an object, such as "Gem_2", so that the positions
        // after it do not shift.
        const std::string name = products[i].empty() ? "Gem_" + std::to_string(i) : products[i];
        auto* offer = Button(e, row, name, gems, "ButtonAction", std::to_string(i))->gameObject();
        // A gem offer reads as the gems it gives, as its product row holds them.
        KeyLabel(e, offer, "Name", i < 4 ? "Shop_Offer_BonusGems" : "Shop_Offer_Gems");
        // The amount comes from the product's "Gem" reward. The label keeps its initial text when
        // the product is not found, has no such reward, or its count does not parse; with several
        // "Gem" rewards the last one that parses stands.
        auto* amount = Label(e, offer, "Amount");
        if (const auto* product = csProductTable::Find(products[i]))
            for (const auto& reward : product->rewards)
                if (reward.item == "Gem")
                    if (auto count = csNumberText::ParseInt64(reward.count))
                        amount->text = csStringNumberConverter::CreateDigitString(BigAmount(*count), false);
        Label(e, e.createObject("Price_Base", offer), "Number_Text");
        gems->mItemContainer.emplace_back(offer);
    }
    Place(row, {0.5f, 0.5f}, {1200, 300}, {140, 60}, {150, 0});
}

// Builds the chest page: three buttons in one row, with the free chest's time, progress and count
// as direct children of the page.
void BuildBoxPage(eng::Engine& e, eng::SceneObject* page, csPopup_Shop* shop) {
    auto* box = page->addComponent<csPopup_Shop_Box>();
    box->mShopController = shop;
    auto* buttons = e.createObject("Buttons", page);
    auto* free = Button(e, buttons, "Button_FreeBox", box, "ButtonActionFreeBoxGet")->gameObject();
    // The image is added to the button's own object, so mFreeOpenButton refers to the free chest's
    // button itself.
    box->mFreeOpenButton = free->addComponent<eng::Image>();
    KeyLabel(e, free, "Label", "Shop_Offer_FreeBox");
    KeyLabel(e, Button(e, buttons, "Button_StoredFreeBox", box, "ButtonActionShopBoxGet")->gameObject(),
             "Label", "Shop_Offer_StoredFreeBox");
    KeyLabel(e, Button(e, buttons, "Button_DragonBox", box, "ButtonActionDragonBoxBuy")->gameObject(),
             "Label", "Shop_Offer_DragonBox");
    Place(buttons, {0.5f, 0.5f}, {900, 80}, {280, 80}, {300, 0});
    box->mFreeBoxTime = Label(e, page, "FreeBox_Time");
    box->mFreeBoxTimeProgress = Image(e, page, "FreeBox_Progress");
    box->mFreeBoxCount = Label(e, page, "FreeBox_Count");
}

// Builds the pay ladder. A step has one button for its reward and a second one for its extra
// reward, both carrying the step's index.
void BuildIncentivePage(eng::Engine& e, eng::SceneObject* page, csPopup_Shop* shop) {
    auto* ladder = page->addComponent<csPopup_Shop_Incentive>();
    ladder->mShopController = shop;
    auto* row = e.createObject("Content", page);
    shop->mIncentive_ContentRect = row->addComponent<eng::UiRect>();
    // The 16 steps must match kLadderThresholds, which is read at the same index, and the 16 gem
    // amounts in csShopRules::LadderExtraGems.
    for (int i = 0; i < 16; ++i) {
        auto* step = e.createObject("Step_" + std::to_string(i), row);
        Button(e, step, "Get_Base", ladder, "ButtonActionGet", std::to_string(i))
            ->gameObject()
            ->addComponent<eng::Image>();
        Hidden(e, step, "Closed_Cover");
        auto* add = Button(e, step, "Add_Base", ladder, "ButtonActionGet_Reward_Addition", std::to_string(i))
                        ->gameObject();
        // Four state objects share the extra button's object. They are all made through Hidden, so
        // the page component has to pick the one to show.
        for (const char* state : {"Success_Base", "Off_Base", "On_Base", "Non_Base"})
            Hidden(e, add, state);
        ladder->mItemContainer.emplace_back(step);
        // Runs parallel to mItemContainer: entry 4 is the 12 needed by "Step_4".
        ladder->mDrovelList.push_back(kLadderThresholds[i]);
    }
    Place(row, {0.5f, 0.5f}, {1200, 520}, {140, 30}, {0, -32});
}

// Builds the left panel with the daily offer and links it both ways: the panel gets the shop, and
// the shop gets the panel in mPopupShop_LeftRot.
void BuildRotation(eng::Engine& e, eng::SceneObject* left, csPopup_Shop* shop) {
    auto* panel = Hidden(e, left, "Rotation");
    auto* rotation = panel->addComponent<csPopup_Shop_Rotation>();
    rotation->mPopupController = shop;
    KeyLabel(e, panel, "Name", "Shop_Offer_Rotation");
    rotation->mTimeText = Label(e, panel, "Time_Text");
    rotation->mPriceText = Label(e, panel, "Price_Text");
    rotation->mPurchasedCoverObj = Hidden(e, panel, "Purchased_Cover");
    // Four offers, because Get_Rotation_Index counts modulo 4; a different number here needs the
    // same change there. The list order is the index order.
    for (int i = 0; i < 4; ++i) {
        auto* offer = Hidden(e, panel, "Rotation_" + std::to_string(i));
        KeyLabel(e, offer, "Name", "Shop_Offer_Rotation_" + std::to_string(i));
        // The first offer alone has this second product label, so code that looks it up must
        // expect it to be absent on the others.
        if (i == 0) Label(e, offer, "Product_Text_2");
        rotation->mRotationList.emplace_back(offer);
    }
    auto* buttons = e.createObject("Buttons", panel);
    Button(e, buttons, "Button_BuyRotation", rotation, "ButtonAction_BuyPackage");
    // The argument is the info button's own number, 0 to 5, and not the index of the offer shown.
    for (int i = 0; i < 6; ++i)
        Button(e, buttons, "Button_ItemInfo_" + std::to_string(i), rotation, "ButtonAction_ItemInfo",
               std::to_string(i));
    Place(buttons, {0, 0.5f}, {200, 560}, {200, 60}, {0, -70});
    shop->mPopupShop_LeftRot = rotation;
}

// Creates the shop component before anything else, since the tabs, pages and left panels are bound
// to it or store themselves in it.
eng::SceneObject* BuildShop(eng::Engine& e, eng::SceneObject* parent) {
    auto* root = FillRoot(e, parent, "Popup_Shop");
    auto* shop = root->addComponent<csPopup_Shop>();
    auto* tabs = e.createObject("Tabs", root);
    // Must list the pages in the same order as pageNames below, as a tab passes its position to
    // ButtonActionTab. The part after "Button_Tab_" also forms the label key: "Button_Tab_Gem"
    // reads "Shop_Tab_Gem".
    const char* tabNames[4] = {"Button_Tab_Package", "Button_Tab_Gem", "Button_Tab_Box",
                               "Button_Tab_Incentive"};
    for (int i = 0; i < 4; ++i) {
        auto* tab = Button(e, tabs, tabNames[i], shop, "ButtonActionTab", std::to_string(i))->gameObject();
        shop->mTabBtnContainer.emplace_back(tab->addComponent<eng::Image>());
        // A tab reads as the page it opens.
        KeyLabel(e, tab, "Label", std::string("Shop_Tab_") + (tabNames[i] + std::strlen("Button_Tab_")));
    }
    Place(tabs, {0.5f, 1}, {880, 70}, {200, 70}, {220, 0});

    auto* pages = e.createObject("Pages", root);
    const char* pageNames[4] = {"Page_Package", "Page_Gem", "Page_Box", "Page_Incentive"};
    for (const char* name : pageNames)
        shop->mTabObjectContainer.emplace_back(Hidden(e, pages, name));
    // The indices follow pageNames, so reordering the names without these calls would build a
    // page's content under another page's object.
    BuildPackagePage(e, shop->mTabObjectContainer[0].get(), shop);
    BuildGemPage(e, shop->mTabObjectContainer[1].get(), shop);
    BuildBoxPage(e, shop->mTabObjectContainer[2].get(), shop);
    BuildIncentivePage(e, shop->mTabObjectContainer[3].get(), shop);

    auto* left = e.createObject("Left", root);
    // The rotation panel and the incentive panel share the left side. Both are made through
    // Hidden, so neither is chosen here.
    BuildRotation(e, left, shop);
    auto* incentive = Hidden(e, left, "Left_Incentive");
    shop->mLeftPageIncentive = incentive;
    KeyLabel(e, incentive, "Name", "Shop_Offer_Incentive");
    auto* buy = Button(e, incentive, "Button_PurchaseIncentive", shop, "ButtonAction_PurchaseIncentive")
                    ->gameObject();
    shop->mLeftPageIncentivePriceText = Label(e, buy, "Price_Text");
    Place(incentive, {0, 0.5f}, {200, 80}, {200, 80}, {0, 0});

    auto* buttons = e.createObject("Buttons", root);
    Button(e, buttons, "Button_Close", shop, "ButtonActionEscape");
    KeyLabel(e, Button(e, buttons, "Button_Event", shop, "ButtonActionShopEventPopup")->gameObject(), "Label",
             "Event1120_Title");
    Place(buttons, {1, 1}, {100, 170}, {100, 80}, {0, -90});

    auto* ask = Hidden(e, root, "Ask");
    auto* dialog = ask->addComponent<csPopup_Shop_Ask>();
    dialog->mMessageText = Label(e, ask, "Message");
    auto* answers = e.createObject("Answers", ask);
    // Both answers call the same handler, which tells them apart by the text "true" or "false".
    dialog->mPositiveText = Label(
        e, Button(e, answers, "Button_Yes", dialog, "ButtonActionResult", "true")->gameObject(), "Label");
    dialog->mNegativeText = Label(
        e, Button(e, answers, "Button_No", dialog, "ButtonActionResult", "false")->gameObject(), "Label");
    Place(answers, {0.5f, 0.4f}, {420, 80}, {200, 80}, {220, 0});
    shop->mSubPopupAsk = dialog;

    auto* indicator = Hidden(e, root, "Indicator");
    shop->mIndicator = indicator->addComponent<csPopup_Indicator>();
    shop->mIndicator->mMessage = Label(e, indicator, "Message");
    return root;
}

// Builds the black market with five slots, the wallet, the restock time and the panel that shows a
// bought hero. The slot number is both the argument of the slot's buttons and the index into the
// component's lists.
eng::SceneObject* BuildBlackMarket(eng::Engine& e, eng::SceneObject* parent) {
    auto* root = FillRoot(e, parent, "Popup_BlackMarket");
    auto* market = root->addComponent<csPopup_BlackMarket>();
    market->mPanelAnim = root->addComponent<eng::Animator>();
    auto* wallet = e.createObject("Wallet", root);
    market->mRainBowStoneLabel = Label(e, wallet, "RainbowGem");
    market->mGemLabel = Label(e, wallet, "Gem");
    market->mHonorLabel = Label(e, wallet, "Badge");
    market->mTimeLabel = Label(e, root, "Restock_Time");
    auto* slots = e.createObject("Slots", root);
    for (int slot = 0; slot < 5; ++slot) {
        const std::string index = std::to_string(slot);
        auto* object = e.createObject("Slot_" + index, slots);
        market->mPriceLabel.emplace_back(Label(e, object, "Price"));
        market->mNameLabel.emplace_back(Label(e, object, "Name"));
        market->mBuyObj.emplace_back(
            Button(e, object, "Button_Buy", market, "ButtonActionListener", index)->gameObject());
        market->mSoldOutList.emplace_back(Hidden(e, object, "SoldOut"));
        // Slots 3 and 4 end here, without chest, hero or half-price parts. The lists filled above
        // have five entries and those filled below have three, so an index of 3 or 4 is out of
        // range for the latter.
        if (slot > 2) continue;
        auto* chest = Hidden(e, object, "Chest_Type");
        market->mChestType.emplace_back(chest);
        market->mTopSprite.emplace_back(Image(e, chest, "Top"));
        market->mBottomSprite.emplace_back(Image(e, chest, "Bottom"));
        auto* hero = Hidden(e, object, "Hero_Type");
        market->mHeroType.emplace_back(hero);
        market->mHeroSprite.emplace_back(Image(e, hero, "Hero_Image"));
        Button(e, hero, "Button_HeroInfo", market, "ShowHeroInfo", index);
        auto* half = Hidden(e, object, "Half");
        market->mHalfObj.emplace_back(half);
        market->mHalfPriceLabel.emplace_back(Label(e, half, "Full_Price"));
        market->mHalfDownPriceLabel.emplace_back(Label(e, half, "Half_Price"));
        // Calls the same handler with the same slot number as "Button_Buy", so the handler cannot
        // tell from its argument which of the two was pressed.
        Button(e, half, "Button_BuyHalf", market, "ButtonActionListener", index);
        market->mPriceTypeObj.emplace_back(e.createObject("Price_Type", object));
    }
    Place(slots, {0.5f, 0.55f}, {1100, 300}, {200, 300}, {220, 0});
    auto* got = Hidden(e, root, "GetHero");
    market->mGetHeroPopup = got;
    market->mBuyHeroSprite = Image(e, got, "Hero_Image");
    market->mBuyNameLabel = Label(e, got, "Name");
    market->mProgress = Image(e, got, "Progress");
    market->mMaxProgress = Image(e, got, "MaxProgress");
    market->mCountLabel = Label(e, got, "Count");
    market->mMaxCountLabel = Label(e, got, "MaxCount");
    // This "Buttons" object belongs to the hero panel; the root gets another one of the same name
    // below, so a lookup by name must start from the right parent.
    auto* ok = e.createObject("Buttons", got);
    Button(e, ok, "Button_Ok", market, "ButtonActionGetPopupOk");
    Place(ok, {0.5f, 0.3f}, {200, 80}, {200, 80}, {0, 0});
    auto* buttons = e.createObject("Buttons", root);
    Button(e, buttons, "Button_Reset", market, "ButtonActionReset");
    Button(e, buttons, "Button_Close", market, "ButtonActionEscape");
    Place(buttons, {1, 1}, {200, 170}, {200, 80}, {0, -90});
    return root;
}

} // namespace

// The paths are the keys under which the engine finds the builders and must match those used to
// open the screens. The random pack registers its own template.
void csShopScreenTemplates::Register(eng::Engine& engine) {
    engine.registerTemplate("Prefabs/popup_new/Popup_Shop", BuildShop);
    engine.registerTemplate("Prefabs/popup_new/Popup_BlackMarket", BuildBlackMarket);
    csPopup_RandomPack::RegisterTemplate(engine);
}
