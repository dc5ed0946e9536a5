#include <gtest/gtest.h>

#include <functional>

#include "core/popups/csPopupStandIn.h"
#include "core/popups/csScreenArgs.h"
#include "core/scene/SceneRoots.h"
#include "core/scene/csGameController.h"
#include "engine/Audio.h"
#include "tests/core/PopupTestSupport.h"

using namespace popup_test;
using Strings = std::vector<std::string>;
using Raradivav::JSON::JSONObject;
using Raradivav::JSON::StringMap;

namespace {

/// The town's and battle's roots as a test sets them.
struct Roots : links::SceneRoots {
    // Null means that the scene is not there. Tests set these fields to choose where the player
    // is.
    csGameController* house = nullptr;
    csGameController* battle = nullptr;
    csGameController* House() override { return house; }
    csGameController* Battle() override { return battle; }
};

struct ShowCase {
    const char* operation;
    std::function<csPopupBase*(csPopupController&)> show;
    const char* templateName;
    const char* screenClass;
    Strings arguments;
};

const std::vector<ShowCase>& Cases() {
    // Static, so the lambdas in the table can use it without capturing it. It reaches the screen
    // as JSON text, with TYPE before COUNT as written here.
    static const csPopupController::StringMaps rewards{{{"TYPE", "Gold"}, {"COUNT", "5"}}};
    // Arguments are compared as text. Shop tab 3 reads TabType_Incentive, true reads True, a
    // callback reads listener or no listener, and a null object reads none. Some rows show more
    // than was passed: the hero book without arguments still names its operation, and the item
    // book puts ShowItemBook before the item.
    static const std::vector<ShowCase> cases = {
        {"ShowPopup_HeroRecruit",
         [](auto& m) { return m.ShowPopup_HeroRecruit(); },
         "Popup_HeroRecruit_New",
         "csPopup_HeroRecruit",
         {}},
        {"ShowPopup_HeroRecruit_New",
         [](auto& m) { return m.ShowPopup_HeroRecruit_New(); },
         "Popup_HeroRecruit_New",
         "csPopup_HeroRecruit",
         {}},
        {"CreateAddBoxPopup",
         [](auto& m) { return m.CreateAddBoxPopup(nullptr); },
         "Popup_AddBoxSlot",
         "csAddBoxPopupController",
         {"none"}},
        {"ShowPopup_Shop",
         [](auto& m) { return m.ShowPopup_Shop(3, "Incentive_13"); },
         "Popup_Shop",
         "csPopup_Shop",
         {"TabType_Incentive", "Incentive_13"}},
        {"ShowPopup_BattleFieldInfo",
         [](auto& m) { return m.ShowPopup_BattleFieldInfo([](const std::string&) {}); },
         "Popup_BattleFieldInfo",
         "csPopup_BattleFieldInfo",
         {"listener"}},
        {"ShowPopup_Tower(bool)",
         [](auto& m) { return m.ShowPopup_Tower(true); },
         "Popup_Tower",
         "csPopup_Tower",
         {"True"}},
        {"ShowPopup_Synergy",
         [](auto& m) { return m.ShowPopup_Synergy("Class_3"); },
         "Popup_Synergy",
         "csPopup_Synergy",
         {"Class_3"}},
        {"ShowPopupCrackDungeonClear",
         [](auto& m) { return m.ShowPopupCrackDungeonClear("Crack_2", "30", "4"); },
         "Popup_Crack_Clear",
         "csPopupCrackDungeonClear",
         {"Crack_2", "30", "4"}},
        {"ShowPopupCrackDungeonShop",
         [](auto& m) { return m.ShowPopupCrackDungeonShop(JSONObject::Parse(R"({"a":"1"})")); },
         "Popup_Crack_Shop",
         "csPopupCrackShop",
         {R"({"a":"1"})"}},
        {"EventPopupCreate",
         [](auto& m) { return m.EventPopupCreate(); },
         "Popup_Attendance",
         "csPopup_Attendance",
         {}},
        {"ShowRankPopup",
         [](auto& m) { return m.ShowRankPopup("M"); },
         "Popup_Rank",
         "csRankPopupController",
         {"M"}},
        {"ShowPopup_GoldMineClear",
         [](auto& m) { return m.ShowPopup_GoldMineClear({}, "Clear", "1,000", "OK"); },
         "Popup_GoldMineClear",
         "csPopup_GoldMineClear",
         {"no listener", "Clear", "1,000", "OK"}},
        {"ShowPopup_DailyDia",
         [](auto& m) { return m.ShowPopup_DailyDia("T", "a", "1", "b", "2", "s", true); },
         "Popup_DailyDia",
         "csPopup_DailyDia",
         {"T", "a", "1", "b", "2", "s", "True"}},
        {"ShowPaymentPopup",
         [](auto& m) { return m.ShowPaymentPopup("2500", "200", "B", "3"); },
         "Popup_GetPurchaseCash",
         "csPopup_GetPurchaseCash",
         {"2500", "200", "B", "3"}},
        {"ShowPopup_GetDayDrovel",
         [](auto& m) { return m.ShowPopup_GetDayDrovel(3, 2); },
         "Popup_GetDayDrovel",
         "csPopup_GetDayDrovel",
         {"3", "2"}},
        {"ShowPopup_RandomHero",
         [](auto& m) { return m.ShowPopup_RandomHero("Hero_7", rewards, true); },
         "Popup_RandomHero",
         "csHeroRollingController",
         {"Hero_7", R"([{"TYPE":"Gold","COUNT":"5"}])", "True"}},
        {"ShowPopup_DevilClear",
         [](auto& m) { return m.ShowPopup_DevilClear(2, [] {}); },
         "Popup_DevilClear",
         "csPopup_DevilClear",
         {"listener", "2"}},
        {"ShowPopup_HeroBook()",
         [](auto& m) { return m.ShowPopup_HeroBook(); },
         "Popup_HeroBook_New",
         "csPopup_HeroBook_New",
         {"ShowPopup_Herobook"}},
        {"ShowPopup_ItemInfoBook",
         [](auto& m) { return m.ShowPopup_ItemInfoBook("Item_Type_02"); },
         "Popup_ItemInfo",
         "csPopup_ItemInfo",
         {"ShowItemBook", "Item_Type_02"}},
        {"ShowPopup_Event_NewYear",
         [](auto& m) { return m.ShowPopup_Event_NewYear(); },
         "Popup_Event_Newyear",
         "csPopup_Event_Newyear",
         {}},
        {"HouseItemPopupCreate",
         [](auto& m) { return m.HouseItemPopupCreate(); },
         "Popup_Inventory_New",
         "csPopup_Inventory",
         {}},
        {"ShowPopupGetHeroChain",
         [](auto& m) {
             // The two hero names are joined by a comma into a single argument, so this row has
             // four texts and not five.
             return m.ShowPopupGetHeroChain({"Hero_1", "Hero_2"}, "Gem", 50, {});
         },
         "Popup_Gethero_Chain",
         "csPopupGetHeroChain",
         {"Hero_1,Hero_2", "Gem", "50", "no listener"}},
    };
    return cases;
}

// Gives each test a fresh popup scene with the town present, the usual case for these operations.
class ShowOperations : public ::testing::Test {
protected:
    void SetUp() override {
        // The provider hands out a pointer to the member, so a test can change the roots later
        // without providing them again.
        links::ServiceLink<links::SceneRoots>::Provide([this] { return &roots; });
        // Without a town or battle root the first two rows of the table would open nothing.
        roots.house = s.engine.createObject("GameController")->addComponent<csGameController>();
    }
    PopupScene s;
    Roots roots;
};

} // namespace

TEST_F(ShowOperations, EachOpensItsScreensTemplateWithItsArgumentsShown) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.operation);
        csPopupBase* popup = c.show(*s.manager);
        // The lines below use the pointer, so a refused opening ends the test here. The trace
        // names the operation that failed.
        ASSERT_NE(popup, nullptr);
        // Exactly one name is expected, which also shows that the row before left nothing open.
        EXPECT_EQ(s.Stack(), Strings{c.templateName});
        auto* standIn = popup->gameObject()->getComponent<csPopupStandIn>();
        ASSERT_NE(standIn, nullptr);
        EXPECT_EQ(standIn->GetPopupController(), s.manager);
        EXPECT_EQ(Label(popup->gameObject(), "Screen"), c.screenClass);
        Strings shown;
        // The labels are read in child order, so the arguments must be added in the order they are
        // passed. The Arguments object has to exist even for a screen that has none.
        for (auto* label : popup->gameObject()->find("Arguments")->children())
            shown.push_back(label->getComponent<eng::Label>()->text);
        EXPECT_EQ(shown, c.arguments);
        // Each row has to clear its own popup, or the stack check of the next row would see two
        // names.
        popup->CloseObject();
        EXPECT_TRUE(s.Stack().empty());
    }
}

TEST_F(ShowOperations, EveryStandInHasItsTemplateAndALandedScreenIsOpenedInstead) {
    for (const auto& screen : csPopupStandIn::Screens())
        EXPECT_TRUE(s.engine.hasTemplate(std::string("Prefabs/popup_new/") + screen.templateName))
            << screen.templateName;

    // A screen that lands registers its template over the stand-in and gets the manager.
    s.engine.registerTemplate("Prefabs/popup_new/Popup_Menu", [](eng::Engine& e, eng::SceneObject* parent) {
        return BuildMoneyPopup(e, parent, "Popup_Menu");
    });
    csPopupBase* menu = s.manager->ShowPopup_Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->gameObject()->getComponent<csPopupStandIn>(), nullptr);
    EXPECT_EQ(menu->GetPopupController(), s.manager);
}

TEST_F(ShowOperations, AStandInClosesOnTheBackKey) {
    s.manager->ShowPopup_Mail();
    s.PressBack();
    EXPECT_TRUE(s.Stack().empty());
}

TEST_F(ShowOperations, TheRecruitScreenOpensOnlyInTheTownOrTheBattle) {
    struct Case {
        const char* scene;
        bool house, battle;
        bool opens;
    };
    // The scene names only label the trace. What decides the result is which root is set: town,
    // battle, or neither in the last two cases.
    for (const Case& c : {Case{"SceneHouse", true, false, true}, Case{"SceneBattle", false, true, true},
                          Case{"SceneCrack", false, false, false}, Case{"SceneStory", false, false, false}}) {
        SCOPED_TRACE(c.scene);
        // One controller plays both roles in turn. It is kept here because the next line may clear
        // the field that holds it.
        auto* root = roots.house;
        roots.house = c.house ? root : nullptr;
        roots.battle = c.battle ? root : nullptr;
        csPopupController* manager = s.manager;
        const std::vector<std::function<csPopupBase*()>> recruits = {
            [manager] { return manager->ShowPopup_HeroRecruit(); },
            [manager] { return manager->ShowPopup_HeroRecruit_New(); }};
        for (const auto& open : recruits) {
            csPopupBase* popup = open();
            // A refused opening returns null and leaves the stack empty, so callers have to check
            // the result.
            EXPECT_EQ(popup != nullptr, c.opens);
            EXPECT_EQ(s.Stack(), c.opens ? Strings{"Popup_HeroRecruit_New"} : Strings{});
            if (popup) popup->CloseObject();
        }
        // Put back for the next pass, which reads its root from this field. After the battle case
        // it would otherwise read null.
        roots.house = root;
    }
}

TEST_F(ShowOperations, TheShopShortcutsOpenThePackageTabAfterTheButtonSound) {
    auto* base = s.manager->ShowPopup<csPopupBase>("Popup_A");
    base->ButtonActionMoveShop_Gem();
    EXPECT_EQ(s.Stack(), (Strings{"Popup_A", "Popup_Shop"}));
    auto* shop = s.manager->mCurrentShowedObject->getComponent<csPopupStandIn>();
    // The shortcut names the tab only, so the second argument arrives as an empty text and is
    // still shown as an argument.
    EXPECT_EQ(shop->mArguments, (Strings{"TabType_Package", ""}));
    const auto played = s.engine.audio().played();
    ASSERT_FALSE(played.empty());
    // Only the last sound is compared, so this test allows others before it.
    EXPECT_EQ(played.back(), "Sound_0_01_button1");
}

namespace {

/// A landed gold mine result: it keeps what it was opened with.
class TestGoldMineClear : public csPopupBase, public csOpenedWith<csGoldMineClearArgs> {
public:
    using csPopupBase::ShowPopup;
    // This overload would hide the base's ShowPopup, so the using line above keeps that one
    // visible. The base call comes first and takes the manager, which GetPopupController gives
    // back later.
    void ShowPopup(csPopupController* popups, const csGoldMineClearArgs& args) override {
        csPopupBase::ShowPopup(popups);
        opened = args;
        ++openings;
    }
    csGoldMineClearArgs opened;
    // Counted so that a screen opened twice, with the second call overwriting the first, does not
    // pass unnoticed.
    int openings = 0;
};

/// A component of an upper layer that a screen is opened with.
class TestSlot : public eng::Component {};

} // namespace

TEST_F(ShowOperations, AScreenIsOpenedWithItsArgumentsAndItsStandInShowsThem) {
    // The listener counts into this local by reference, so a copy of the listener, wherever it is
    // kept, still adds to the same number.
    int heard = 0;
    const csGoldMineClearArgs args{[&heard] { ++heard; }, "Clear", "1,000", "OK"};

    // No template is named here. The type of the arguments alone picks the screen.
    csPopupBase* standIn = s.manager->Open(args);
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->gameObject()->getComponent<csPopupStandIn>()->mArguments,
              (Strings{"listener", "Clear", "1,000", "OK"}));
    standIn->CloseObject();
    EXPECT_EQ(heard, 0) << "a stand-in calls no listener";

    s.engine.registerTemplate("Prefabs/popup_new/Popup_GoldMineClear",
                              [](eng::Engine& e, eng::SceneObject* parent) {
                                  auto* root = e.createObject("Popup_GoldMineClear", parent);
                                  root->addComponent<TestGoldMineClear>();
                                  return root;
                              });
    // The named show operation and Open reach the same screen with the same fields.
    auto* screen = dynamic_cast<TestGoldMineClear*>(
        s.manager->ShowPopup_GoldMineClear(args.listener, "Clear", "1,000", "OK"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->openings, 1);
    EXPECT_EQ(screen->GetPopupController(), s.manager);
    EXPECT_EQ(screen->opened.title, "Clear");
    EXPECT_EQ(screen->opened.goldAmountText, "1,000");
    EXPECT_EQ(screen->opened.okBtnText, "OK");
    ASSERT_TRUE(screen->opened.listener);
    screen->opened.listener();
    // The count goes from 0 to 1, so the listener that came through the named operation is the one
    // given in args.
    EXPECT_EQ(heard, 1);
    // Calling the listener does not close the screen. It stays on the stack until something closes
    // it.
    EXPECT_EQ(s.Stack(), Strings{"Popup_GoldMineClear"});
}

TEST_F(ShowOperations, AScreenObjectReadsBackOnlyAsItsOwnClassAndWhileItLives) {
    auto* slot = s.engine.createObject("Slot")->addComponent<TestSlot>();
    // The handle does not own the component. It has to notice by itself when the object is
    // destroyed.
    const csScreenObject handle(slot);
    EXPECT_EQ(handle.As<TestSlot>().get(), slot);
    // Asking for a class that the component does not have gives null, not a wrongly cast pointer.
    EXPECT_EQ(handle.As<csPopupBase>().get(), nullptr);
    // The text tells only whether the handle holds something, not what it holds.
    EXPECT_EQ(csStandInText(handle), "set");
    s.engine.destroy(slot->gameObject());
    // A frame runs before the handle is read again, so the test makes no promise about reads
    // between the destroy call and that frame.
    s.engine.step(kFrame);
    EXPECT_FALSE(handle);
    EXPECT_EQ(handle.As<TestSlot>().get(), nullptr);
    // A handle made from null counts as empty, the same text that CreateAddBoxPopup shows for a
    // null argument.
    EXPECT_EQ(csStandInText(csScreenObject(nullptr)), "none");
}
