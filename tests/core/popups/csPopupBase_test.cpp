/*
 * Opens money popups over a test wallet and compares their label texts with the amounts. A popup
 * fills its labels when it opens and follows wallet changes only while it is on top, so the tests
 * also count the wallet's listeners as popups are stacked and closed. The rest covers the base's
 * back key and its shop shortcuts, which depend on the manager that opened the popup.
 */
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "tests/core/PopupTestSupport.h"

using namespace popup_test;
using Kind = links::CashWallet::CashStateType;

TEST(csPopupBase, MoneyLabelsShowGoldInPlainDigitsAndTheRestWithSeparators) {
    struct Case {
        Kind kind;
        const char* amount;
        const char* label;
        const char* text;
    };
    // Gold and Badge are above 2,147,483,647, so an amount cut to a signed 32-bit number would
    // show. 999 is the largest amount that needs no separator.
    const std::vector<Case> cases{
        {links::CashWallet::CashStateType_GOLD, "40000000123", "Gold", "40000000123"},
        {links::CashWallet::CashStateType_GEM, "12345", "Gem", "12,345"},
        {links::CashWallet::CashStateType_BADGE, "3000000000", "Badge", "3,000,000,000"},
        {links::CashWallet::CashStateType_RAINBOW_GEM, "999", "RainbowGem", "999"},
    };
    PopupScene s;
    auto* popup = s.manager->ShowPopup<csPopupBase>("Popup_A");
    auto* root = popup->gameObject();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        s.wallet.Change(c.kind, BigAmount::Parse(c.amount));
        EXPECT_EQ(Label(root, c.label), c.text);
    }
    // Mileage has no label: nothing changes.
    s.wallet.Change(links::CashWallet::CashStateType_Mileage, 77);
    EXPECT_EQ(Label(root, "Gold"), "40000000123");
    EXPECT_EQ(Label(root, "Gem"), "12,345");
    EXPECT_EQ(Label(root, "Badge"), "3,000,000,000");
    EXPECT_EQ(Label(root, "RainbowGem"), "999");
}

TEST(csPopupBase, OpeningFillsTheLabelsAndAPopupWithoutLabelsIsLeftAlone) {
    PopupScene s;
    // The amounts are written directly, without Change, so the labels can only have been filled by
    // the opening itself.
    s.wallet.amounts[links::CashWallet::CashStateType_GOLD] = 1500;
    s.wallet.amounts[links::CashWallet::CashStateType_GEM] = 2500;
    auto* root = s.manager->ShowPopup<csPopupBase>("Popup_A")->gameObject();
    EXPECT_EQ(Label(root, "Gold"), "1500");
    EXPECT_EQ(Label(root, "Gem"), "2,500");
    EXPECT_EQ(Label(root, "Badge"), "0");

    s.manager->DontClosePoopupCreate(); // a plain popup: no labels
    s.wallet.Change(links::CashWallet::CashStateType_GOLD, 10);
    EXPECT_EQ(s.manager->StackNames().back(), "DontClosePanel");
}

TEST(csPopupBase, OnlyTheTopFollowsTheWalletAndTheOneBelowCatchesUpWhenUncovered) {
    PopupScene s;
    auto* a = s.manager->ShowPopup<csPopupBase>("Popup_A")->gameObject();
    auto* b = s.manager->ShowPopup<csPopupBase>("Popup_B")->gameObject();
    s.wallet.Change(links::CashWallet::CashStateType_GOLD, 700);
    EXPECT_EQ(Label(b, "Gold"), "700");
    // A is covered and keeps its old text. The single listener counted next is B's.
    EXPECT_EQ(Label(a, "Gold"), "0");
    EXPECT_EQ(links::WalletChanged::ListenerCount(), 1u);

    b->getComponent<csPopupBase>()->CloseObject();
    // The wallet has not changed since B was opened over A, so A must have read the amount again
    // when it was uncovered.
    EXPECT_EQ(Label(a, "Gold"), "700");
    EXPECT_EQ(links::WalletChanged::ListenerCount(), 1u);
    a->getComponent<csPopupBase>()->CloseObject();
    // A subscription left behind here would outlive its popup and be called on the next wallet
    // change.
    EXPECT_EQ(links::WalletChanged::ListenerCount(), 0u);
}

TEST(csPopupBase, TheBackKeyDoesNothingWithoutAnEscapeAction) {
    // In this scene the back key does not ask to quit either, so the stack shows only what the
    // popup itself did.
    PopupScene s("SceneCrack");
    auto* popup = s.manager->ShowPopup<csPopupBase>("Popup_A");
    s.PressBack();
    EXPECT_FALSE(popup->destroyed());
    EXPECT_TRUE(s.manager->IsShowingPopup());
}

TEST(csPopupBase, TheShopShortcutsNeedAManager) {
    PopupScene s;
    s.engine.registerTemplate("Prefabs/popup_new/Popup_Shop", [](eng::Engine& e, eng::SceneObject* parent) {
        return BuildMoneyPopup(e, parent, "Popup_Shop");
    });
    auto* loose = s.engine.createObject("Loose");
    // Added straight to an object and not opened through the manager, so it has no manager to open
    // a shop with.
    auto* alone = loose->addComponent<csPopupBase>();
    alone->ButtonActionMoveShop_Gold();
    alone->ButtonActionMoveShop_Gem();
    EXPECT_FALSE(s.manager->IsShowingPopup());
    // The missing manager stops the sound as well as the shop.
    EXPECT_TRUE(s.engine.audio().played().empty());

    auto* popup = s.manager->ShowPopup<csPopupBase>("Popup_A");
    popup->ButtonActionMoveShop_Gem();
    EXPECT_EQ(s.manager->StackNames(), (std::vector<std::string>{"Popup_A", "Popup_Shop"}));
    EXPECT_EQ(s.engine.audio().played(), (std::vector<std::string>{"Sound_0_01_button1"}));
}
