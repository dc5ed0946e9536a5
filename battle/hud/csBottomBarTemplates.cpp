/*
 * Creates the tab row, the hero, item and map panels and their slots as scene objects, and
 * registers the templates that are later created by path. Build is the entry for a battle root: it
 * calls BuildBars, stores the resulting bars in the root and sets the tutorial's targets.
 * BuildBars makes the tab controller first, because the item bar refers to it, and gives it the
 * panels once they exist. Buttons reach their controllers through method names, and the parts a
 * controller works with are stored in its fields.
 */
#include "battle/hud/csBottomBarTemplates.h"

#include <string>

#include "battle/flow/csMainGameController.h"
#include "battle/flow/csStageController.h"
#include "battle/hud/csAddBoxPopupController.h"
#include "battle/hud/csBottomTapController.h"
#include "battle/hud/csDragArrowController.h"
#include "battle/hud/csHeroButtonController.h"
#include "battle/hud/csHeroButtonDragDrop.h"
#include "battle/hud/csHeroItemButton.h"
#include "battle/hud/csItemButtonController.h"
#include "battle/units/csHeroProgressBarController.h"
#include "core/screen/csAnimationReceiver.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"

namespace csBottomBarTemplates {

namespace {

using eng::Engine;
using eng::SceneObject;

// Creates an object with its own UiRect; the bars, slots, panels and buttons start from this, so
// their size and place are set in one step.
SceneObject* Rect(Engine& engine, SceneObject* parent, const std::string& name, eng::Vec2 size,
                  eng::Vec2 position = {}) {
    auto* object = engine.createObject(name, parent);
    auto* rect = object->addComponent<eng::UiRect>();
    rect->sizeDelta = size;
    rect->anchoredPosition = position;
    return object;
}

// The label gets an object of its own, with no size or place set here; the caller keeps the
// returned component in order to write the text.
eng::Label* Label(Engine& engine, SceneObject* parent, const std::string& name) {
    return engine.createObject(name, parent)->addComponent<eng::Label>();
}

// The object can be referenced and given children at once, but stays inactive until its owner
// shows it. The faces of the slots are made this way, so a new slot shows none of them by itself.
SceneObject* Hidden(Engine& engine, SceneObject* parent, const std::string& name) {
    auto* object = engine.createObject(name, parent);
    object->setActive(false);
    return object;
}

// The method travels as text and has to match a name the target has bound, as
// csBottomTapController does in its constructor. Renaming it on one side alone still compiles, but
// the two names no longer meet.
void Button(Engine& engine, SceneObject* parent, const std::string& name, eng::Component* target,
            const char* method, eng::Vec2 size = {120, 40}, eng::Vec2 position = {}) {
    Rect(engine, parent, name, size, position)->addComponent<eng::Button>()->addBinding(target, method);
}

/// A horizontal scroll view over a content row; the row's width follows the slots shown.
eng::ScrollView* Scroll(Engine& engine, SceneObject* panel, SceneObject*& content) {
    // The view is returned and the row comes back through the content reference, since callers
    // need both: the view for their controller and the row as parent of the slots.
    auto* view = engine.createObject("Scroll", panel)->addComponent<eng::ScrollView>();
    view->horizontal = true;
    view->vertical = false;
    content = Rect(engine, view->gameObject(), "Content", {0, 170});
    view->content = content;
    return view;
}

/// One item bar slot: its four faces, the chest's buttons, countdown and prices.
csHeroItemButton* BuildItemSlot(Engine& engine, SceneObject* object, csItemButtonController* items) {
    // The faces are stored in the slot before the parts inside them are made, because several
    // later lines read the parent back from the slot's own fields.
    auto* slot = object->addComponent<csHeroItemButton>();
    slot->mItemController = items;
    auto* box = Hidden(engine, object, "Box");
    slot->mBoxObj = box;
    slot->mItemObj = Hidden(engine, object, "Item");
    slot->mEmptyObj = Hidden(engine, object, "Empty");
    slot->mCloseObj = Hidden(engine, object, "Close");
    slot->mNameLabel = Label(engine, object, "Name");
    slot->mCountLabel = Label(engine, object, "SlotCount");
    slot->mTimeLabel = Label(engine, box, "Time");
    slot->mTimeBar = engine.createObject("TimeBar", box)->addComponent<eng::Image>();
    // Makes a 60 by 30 button bound to this slot. The returned object is kept only for buttons the
    // slot has a field for; the picture, item info and slot open buttons are simply left in place.
    auto button = [&](SceneObject* parent, const char* name, const char* method, eng::Vec2 at) {
        auto* control = Rect(engine, parent, name, {60, 30}, at);
        control->addComponent<eng::Button>()->addBinding(slot, method);
        return control;
    };
    button(box, "Button_Picture", "ButtonActionShowInfo", {0, 10});
    slot->mDropButton = button(box, "Button_Drop", "BoxDrop", {-30, 60});
    // Start, big gem and collect share the place (0, -50), so they cover each other when shown
    // together. The ad and small gem buttons share that height at x -30 and 30; being 60 wide,
    // they meet at 0.
    slot->mStartButton = button(box, "Button_Start", "BoxOpen", {0, -50});
    slot->mVexoButton = button(box, "Button_Ad", "ButtonActionVexoOpen", {-30, -50});
    slot->mGemButton = button(box, "Button_Gem", "ButtonActionGemOpen", {30, -50});
    // The price hangs under its button and so appears and disappears with it; the button field
    // must already be set here.
    slot->mGemPriceLabel = Label(engine, slot->mGemButton.get(), "Price");
    // Both gem buttons run the same method; they differ in place and in the price label they
    // carry.
    slot->mBigGemButton = button(box, "Button_BigGem", "ButtonActionGemOpen", {0, -50});
    slot->mBigGemPriceLabel = Label(engine, slot->mBigGemButton.get(), "Price");
    slot->mCollectButton = button(box, "Button_Collect", "RealBoxOpen", {0, -50});
    button(slot->mItemObj.get(), "Button_ItemInfo", "ShowItemInfo", {0, 0});
    slot->mInfoSprite = engine.createObject("Icon", slot->mItemObj.get())->addComponent<eng::Image>();
    slot->mInfoCurrLevel = Label(engine, slot->mItemObj.get(), "Level");
    slot->mInfoMaxLevel = Label(engine, slot->mItemObj.get(), "MaxLevel");
    slot->mInfoClass = Label(engine, slot->mItemObj.get(), "Class");
    slot->mBoxTopSprite = engine.createObject("Top", box)->addComponent<eng::Image>();
    slot->mBoxBottomSprite = engine.createObject("Bottom", box)->addComponent<eng::Image>();
    button(slot->mCloseObj.get(), "Button_SlotOpen", "ButtonActionSlotOpen", {0, 0});
    slot->mPriceLabel = Label(engine, slot->mCloseObj.get(), "Price");
    return slot;
}

// Centre of slot i in a row that starts at -800, the left edge of the 1600 wide bar. With a cell
// of 140 and a gap of 10, slot 0 is at -800 + 70 = -730, slot 1 at -580 and slot 11 at 920, which
// is past the right edge and needs scrolling.
eng::Vec2 CellPosition(int i) {
    return {static_cast<float>(i) * (kCellWidth + kSpacing) - 800 + kCellWidth / 2, 0};
}

// Builds one hero slot with four hidden faces: Info, Die, Close and Empty. The drag image, black
// panel and guide are shared by the slots of one bar, so a slot must not treat them as its own.
// The roots decide which actions the slot offers.
csHeroButtonDragDrop* BuildHeroSlot(Engine& engine, SceneObject* row, int i, csHeroButtonController* bar,
                                    const Roots& roots, csDragArrowController* guide, SceneObject* drag,
                                    SceneObject* blackPanel, SceneObject* hpBarLayer) {
    auto* object = Rect(engine, row, "Slot_" + std::to_string(i), {kCellWidth, 170}, CellPosition(i));
    auto* slot = object->addComponent<csHeroButtonDragDrop>();
    // The trigger sits on the slot's outer object, not on a face, so it stays in place whichever
    // face is shown.
    object->addComponent<csMyEventTrigger>()->mEventReceiver = slot;
    slot->mHeroButtonController = bar;
    slot->mBattleController = roots.battle;
    slot->mHouseController = roots.town;
    slot->mDragArrowController = guide;
    slot->mCharacterDrag = drag;
    slot->mBlackPanel = blackPanel;
    slot->mHeroHpbarPanel = hpBarLayer;

    auto* info = Hidden(engine, object, "Info");
    slot->mInfoObj = info;
    slot->mInfoNameLabel = Label(engine, info, "Name");
    slot->mInfoLevelLabel = Label(engine, info, "Level");
    slot->mInfoAttLabel = Label(engine, info, "Att");
    slot->mInfoHpLabel = Label(engine, info, "Hp");
    slot->mInfoCharacterSprite = engine.createObject("Portrait", info)->addComponent<eng::Image>();
    slot->mInfoHpProgressbar = engine.createObject("HpBar", info)->addComponent<eng::Image>("Ui_Hp_Green");
    slot->mCharacterTypeSprite = engine.createObject("ClassIcon", info)->addComponent<eng::Image>();
    slot->mStateLabel = Label(engine, info, "State");
    auto* under = Label(engine, info, "UnderState");
    // Starts hidden inside the Info face, so showing that face does not show this label.
    under->gameObject()->setActive(false);
    slot->mUnderStateLabel = under;
    slot->mBattleCover = Hidden(engine, info, "BattleCover");
    slot->mRefreshCover = Hidden(engine, info, "RefreshCover");
    // The town places no hero: its slots move heroes into the town with the house button.
    if (roots.battle)
        Button(engine, info, "Button_Battle", slot, "ButtonActionBattle", {kCellWidth, 60}, {0, -40});
    // Info and heal sit at the same height on opposite sides, x -45 and 40, clear of the wide
    // buttons below them.
    Button(engine, info, "Button_Info", slot, "ButtonActionShowInfo", {40, 40}, {-45, 60});
    auto* levelUp = Rect(engine, info, "Button_LevelUp", {kCellWidth, 30}, {0, -75});
    levelUp->addComponent<eng::Button>()->addBinding(slot, "ButtonActionHeroLevelUp");
    slot->mLevelUpButton = levelUp;
    slot->mInfoLevelUpLabel = Label(engine, levelUp, "Price");
    slot->mLevelUpTypeSprite = engine.createObject("Currency", levelUp)->addComponent<eng::Image>();
    // The house button has the same size and place as the level-up button. It starts hidden, so
    // the level-up button is the one seen until the slot swaps them.
    auto* house = Rect(engine, info, "Button_House", {kCellWidth, 30}, {0, -75});
    house->addComponent<eng::Button>()->addBinding(slot, "ButtonActionInHouse");
    house->setActive(false);
    slot->mHouseButton = house;
    auto* heal = Rect(engine, info, "Button_Heal", {60, 30}, {40, 60});
    heal->addComponent<eng::Button>()->addBinding(slot, "ButtonActionHeal");
    // Hidden separately from the face: opening Info must not offer healing until the slot decides
    // so.
    heal->setActive(false);
    slot->mHealButtonObj = heal;

    auto* die = Hidden(engine, object, "Die");
    slot->mDieObj = die;
    slot->mNameLabel = Label(engine, die, "Name");
    slot->mDieClassLabel = Label(engine, die, "Class");
    slot->mCharacterTypeSprite_Die = engine.createObject("ClassIcon", die)->addComponent<eng::Image>();
    slot->mTimeLabel = Label(engine, die, "Time");
    slot->mTimeSlider = engine.createObject("TimeSlider", die)->addComponent<eng::Image>("Ui_Time_Bar");
    // Same size and place as the battle button of the Info face, so the main action stays where it
    // was when the faces change.
    Button(engine, die, "Button_Respawn", slot, "ButtonActionRespawn", {kCellWidth, 60}, {0, -40});

    auto* closed = Hidden(engine, object, "Close");
    slot->mCloseObj = closed;
    slot->mPriceLabel = Label(engine, closed, "Price");
    // As large as the cell, 140 by 170, so a tap anywhere on a closed slot counts; the empty face
    // does the same with its buy button.
    Button(engine, closed, "Button_SlotOpen", slot, "ButtonActionSlotOpen", {kCellWidth, 170});

    auto* empty = Hidden(engine, object, "Empty");
    slot->mEmptyObj = empty;
    Button(engine, empty, "Button_HeroBuy", slot, "ButtonActionHeroBuy", {kCellWidth, 170});
    return slot;
}

/// The floating bar of a placed hero: HP, gold carried and the gold bag's label.
SceneObject* BuildHeroHpBar(Engine& engine, SceneObject* parent) {
    // Runs as the factory of the "Ui_Hero_Hp" template, so it must keep the signature taking an
    // engine and a parent, and return the root of the new object. The bar component sits on that
    // root, and the money label under its own object so that both can be hidden together.
    auto* root = Rect(engine, parent, "Ui_Hero_Hp", {60, 12});
    auto* bar = root->addComponent<csHeroProgressBarController>();
    bar->mHpBar = Rect(engine, root, "Hp", {60, 8})->addComponent<eng::Image>("Ui_Hp_Green");
    bar->mGoldBar = Rect(engine, root, "Gold", {60, 4})->addComponent<eng::Image>("Ui_Gold_Bar");
    auto* money = engine.createObject("Money", root);
    bar->mMoneyObj = money;
    bar->mMoneyLabel = Label(engine, money, "MoneyLabel");
    return root;
}

} // namespace

// Call this before anything creates these templates by path.
void RegisterTemplates(Engine& engine) {
    // A path that is already registered keeps its template, so a repeated call does not replace
    // this one or the next.
    if (!engine.hasTemplate("Prefabs/ui_new/Ui_Hero_Hp"))
        engine.registerTemplate("Prefabs/ui_new/Ui_Hero_Hp", BuildHeroHpBar);
    if (!engine.hasTemplate("Prefabs/ui/Lvup"))
        engine.registerTemplate("Prefabs/ui/Lvup", [](Engine& e, SceneObject* parent) {
            auto* effect = e.createObject("Lvup", parent);
            effect->addComponent<csTimerDestroy>()->mTime = 1;
            return effect;
        });
    csAddBoxPopupController::RegisterTemplate(engine);
}

// Makes the bars without touching either root, which is why the caller has to store what is
// returned. The pointers in Bars refer to components of the new scene objects. The root in `roots`
// is passed on to the slots, and a null battle root is allowed.
Bars BuildBars(Engine& engine, SceneObject* parent, const std::string& name, const Roots& roots,
               csStageController* stage, csDragArrowController* guide, SceneObject* hpBarLayer) {
    // Null in the town, where there is no battle root, and in a battle whose root is of another
    // type. The tab bar takes that as the sign to refuse the Map tab and to skip the tutorial.
    auto* main = dynamic_cast<csMainGameController*>(roots.battle);
    auto* bottom = Rect(engine, parent, name, {1600, 260}, {0, -230});
    // Measured from the centres, the tab row ends at 105 - 25 = 80 and the panels begin at -20 +
    // 100 = 80, so they meet without overlapping. Changing one height means moving the other.
    auto* tabsObject = Rect(engine, bottom, "Tabs", {1600, 50}, {0, 105});
    auto* tabs = tabsObject->addComponent<csBottomTapController>();
    tabs->mMainController = main;
    tabs->mHouseController = roots.town;
    // The names, methods, labels and looks run in the order of csBottomTapController::Tab, because
    // the controller uses the tab number as an index into them.
    const char* names[] = {"Hero", "Item", "Map"};
    const char* methods[] = {"ButtonActionTapHero", "ButtonActionTapItem", "ButtonActionTapMap"};
    SceneObject* looks[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Tabs are 200 wide and 210 apart: their centres lie at -700, -490 and -280.
        auto* tab = Rect(engine, tabsObject, std::string("Tab_") + names[i], {200, 50},
                         {static_cast<float>(i) * 210 - 700, 0});
        tab->addComponent<eng::Button>()->addBinding(tabs, methods[i]);
        tabs->mListCountLabel.push_back(Label(engine, tab, "Count"));
        looks[i] = engine.createObject("Selected", tab);
        // The Hero look is lit here because the controller starts with Tab_Hero selected, and
        // selecting the current tab again changes nothing.
        looks[i]->setActive(i == 0);
    }
    tabs->mHeroTabObj = looks[0];
    tabs->mItemTabObj = looks[1];
    tabs->mMapTabObj = looks[2];

    // The drag image and the darkening panel of a slot dragged out of the bar, over the field.
    auto* blackPanel = Hidden(engine, parent, "HeroDragBlackPanel");
    // Placed in the layer of the HP bars, not in the bar, so hiding a panel does not hide the
    // picture being dragged.
    auto* drag = Hidden(engine, hpBarLayer, "CharacterDrag");
    drag->addComponent<eng::Image>();

    // Left active, unlike the other two panels, to match the tab selected at the start.
    auto* heroPanel = Rect(engine, bottom, "HeroPanel", {1600, 200}, {0, -20});
    auto* heroes = heroPanel->addComponent<csHeroButtonController>();
    heroes->mEnemyController = stage;
    heroes->mCellWidth = kCellWidth;
    heroes->mSpacing = kSpacing;
    heroes->mCountLabel = Label(engine, heroPanel, "Count");
    // Stands in the tab row, so it stays visible when another tab hides the hero panel and its own
    // counter.
    heroes->mCountLabel_List = Label(engine, tabsObject, "HeroListCount");
    SceneObject* heroRow = nullptr;
    // Fills heroRow, which the loop below needs as the parent of its slots.
    heroes->mScrollView = Scroll(engine, heroPanel, heroRow);
    for (int i = 0; i < kHeroSlotCount; ++i)
        heroes->mListButton.push_back(
            BuildHeroSlot(engine, heroRow, i, heroes, roots, guide, drag, blackPanel, hpBarLayer));
    // With a centre at 720 and a width of 120 the button ends at 780, inside the panel's edge at
    // 800. The storage button takes the same corner of the item panel.
    Button(engine, heroPanel, "Button_HeroBuy", heroes, "ShowHeroBuyPopup", {120, 40}, {720, 80});

    auto* itemPanel = Rect(engine, bottom, "ItemPanel", {1600, 200}, {0, -20});
    // Being hidden does not stop the building below: the slots and labels are still created and
    // linked.
    itemPanel->setActive(false);
    auto* items = itemPanel->addComponent<csItemButtonController>();
    items->mTapController = tabs;
    items->mCellWidth = kCellWidth;
    items->mSpacing = kSpacing;
    SceneObject* itemRow = nullptr;
    items->mScrollView = Scroll(engine, itemPanel, itemRow);
    // The slots are added in index order, so the place in mListButton agrees with the place on
    // screen; the tutorial targets rely on the first entry being the leftmost chest slot.
    for (int i = 0; i < csItemButtonController::kSlotCount; ++i) {
        auto* object =
            Rect(engine, itemRow, "ItemSlot_" + std::to_string(i), {kCellWidth, 170}, CellPosition(i));
        items->mListButton.push_back(BuildItemSlot(engine, object, items));
    }
    auto* storage = Rect(engine, itemPanel, "Button_AddBox", {120, 40}, {720, 80});
    storage->addComponent<eng::Button>()->addBinding(items, "ButtonActionAddBox");
    items->mAddBoxCount = Label(engine, storage, "Count");

    auto* mapPanel = Rect(engine, bottom, "MapPanel", {1600, 200}, {0, -20});
    mapPanel->setActive(false);
    // The tab controller can switch panels only from here on, since it shows and hides them
    // through these three fields.
    tabs->mHeroObj = heroPanel;
    tabs->mItemObj = itemPanel;
    tabs->mMapObj = mapPanel;
    // One view per tab in tab order. The map's view gets no content here; it is there so that
    // index 2 exists.
    tabs->mScrollView = {heroes->mScrollView, items->mScrollView,
                         engine.createObject("Scroll", mapPanel)->addComponent<eng::ScrollView>()};
    return {bottom, tabs, heroes, items};
}

// The battle entry; `root` must not be null, because the bars are stored in it without a check.
// Call it after the HUD exists if the HUD's storage button is to be linked, since a button that is
// not found is skipped.
void Build(Engine& engine, SceneObject* ui, csBattleSceneController* root, csStageController* stage,
           csDragArrowController* guide, SceneObject* hpBarLayer) {
    auto* main = dynamic_cast<csMainGameController*>(root);
    Roots roots;
    // The town stays unset, so the slots get a battle button and no town root.
    roots.battle = root;
    const Bars bars = BuildBars(engine, ui, "Bottom", roots, stage, guide, hpBarLayer);
    auto* heroes = bars.heroes;
    auto* tabs = bars.tabs;
    auto* items = bars.items;
    auto* tabsObject = tabs->gameObject();
    auto* heroPanel = heroes->gameObject();
    // The HUD's storage button opens the storage with the item bar, as the bar's own does.
    if (auto* hud = engine.find("Canvas_UI/Right/Button_AddBox"))
        if (auto* button = hud->getComponent<eng::Button>()) {
            // The old bindings go first; otherwise a tap would still run them along with the new
            // one.
            button->clearBindings();
            button->addBinding(items, "ButtonActionAddBox");
        }

    // The root holds the bars by interface. Each reference is made from the interface pointer
    // together with the component's own liveness, so it follows the lifetime of the component.
    root->mHeroButtonController = eng::Ref<csHeroBar>(heroes, heroes->liveness());
    root->mBottomTapController = eng::Ref<csBottomTabs>(tabs, tabs->liveness());
    root->mItemButtonController = eng::Ref<csItemBar>(items, items->liveness());

    // What the tutorial's pointer walk points at: the item tab, the first chest slot's start and
    // gem buttons, the recruit button and the map tab.
    if (!main) return;
    // Found by the names BuildBars gave the tabs; renaming a tab object there breaks this lookup.
    main->mTutorial_2_Obj = tabsObject->find("Tab_Item");
    // The first chest's face: its start button while it waits, its gem button once it counts
    // down (the practice chest is a "B", opened with the small gem button).
    main->mTutorial_3_Obj = items->mListButton.front()->mBoxObj.get();
    // Inactive along with its face at this point; the reference is taken now, and showing the
    // button is left to the slot.
    main->mTutorial_3_1_Obj = items->mListButton.front()->mGemButton.get();
    main->mTutorial_5_Obj = heroPanel->find("Button_HeroBuy");
    main->mTutorial_8_Obj = tabsObject->find("Tab_Map");
}

} // namespace csBottomBarTemplates
