/*
 * Follows an enemy's death through the stage controller: the kill count, event counters and
 * quests, the chest roll and storage, the boss summon and the first clear rewards. StageKills
 * joins the flow fixture to a real enemy factory, and its helpers kill by dealing damage and then
 * reporting the death by hand. Results are read from the shared wallet, chest lists and fixture
 * log. Boss tests go through a fixed order of summon, end of warning, kill or time-out, and
 * finally the cover's callback, which starts the next stage. The later tests cover the chest
 * button on the field, small timers, developer keys and map buttons.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "battle/flow/csBattleSceneController.h"
#include "battle/flow/csBuffVideoManager.h"
#include "battle/flow/csChestButtonSetting.h"
#include "battle/flow/csMonsterFactoryController.h"
#include "battle/flow/csStageManager.h"
#include "battle/flow/csStageTemplates.h"
#include "battle/units/csHeroBase.h"
#include "core/assets/csTableInfoManager.h"
#include "engine/Input.h"
#include "engine/Widgets.h"
#include "social/csSocialScreenTemplates.h"
#include "state/links/QuestStore.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemInfoManager.h"
#include "state/stores/csMailController.h"
#include "state/stores/csQuestManager.h"
#include "tests/battle/flow/BattleFlowFixture.h"

namespace {

using battle_test::BattleFlowTest;
using Type = csEnemyBase::MonsterType;

// Returned as text, so expectations compare exact digits whatever the size. A counter that was not
// raised yet reads as "0".
std::string Counter(const std::string& key) {
    return csCashItemInfoManager::GetInstance()->GetItemCount(key).ToString();
}
// Gold can pass the range of a 32-bit integer in these tests, which is why it too is compared as
// text.
std::string Gold() {
    return csCashItemInfoManager::GetInstance()
        ->GetItemCount_Cash(links::CashWallet::CashStateType_GOLD)
        .ToString();
}

// The chest code asks this tab bar which tab is open to decide on the "new" mark. The selected
// index is the one thing a test sets, and the count updates do nothing.
struct FakeTabs : eng::Component, csBottomTabs {
    int selected = 0;
    void HeroCount() override {}
    void ItemCount() override {}
    void MapCount() override {}
    int GetSelectIndex() const override { return selected; }
};

// Counts refreshes, so a test can tell that the item bar was redrawn once per stored chest and not
// at all on a refusal.
struct FakeItemBar : eng::Component, csItemBar {
    int refreshed = 0;
    void RefreshList() override { ++refreshed; }
};

/// The battle scene of the flow fixture with a real enemy factory and chest layer.
class StageKills : public BattleFlowTest {
protected:
    csMonsterFactoryController* factory = nullptr;
    FakeTabs* tabs = nullptr;
    FakeItemBar* itemBar = nullptr;

    // The order matters: the scene has to exist before the factory and interface objects are
    // attached to its stage and root. Pending spawns are cancelled before the frame is stepped,
    // and whatever is still on the field is removed last, so a test begins with no enemies.
    void SetUp() override {
        BattleFlowTest::SetUp();
        BuildScene<csMainGameController>("SceneBattle", "NormalBattle");
        factory = AddEnemyFactory();
        stage->mEnemyField = battle_test::LinkTo<csEnemyField>(factory);
        root->mIngameUiTransform = engine.createObject("IngameUI");
        root->mUICanvasTransform = engine.createObject("Canvas_UI");
        root->mTapItemNewObj = engine.createObject("ItemNew");
        // The marks start hidden, so finding one active later proves that the tested action showed
        // it.
        root->mTapItemNewObj->setActive(false);
        root->mTapMapNewObj = engine.createObject("MapNew");
        root->mTapMapNewObj->setActive(false);
        tabs = root->gameObject()->addComponent<FakeTabs>();
        root->mBottomTapController = battle_test::LinkTo<csBottomTabs>(tabs);
        itemBar = root->gameObject()->addComponent<FakeItemBar>();
        root->mItemButtonController = battle_test::LinkTo<csItemBar>(itemBar);
        // Four slots are shared by chests and battle items, which sets the limit that the storage
        // test fills.
        SetValue("OpenHeroItemButtonSlotCount", "Count_4");
        stage->cancelInvoke(); // no spawns or ore but those a test makes
        engine.step(1.0f / 60);
        factory->DeleteMonsterAll();
    }

    // Creation uses the stage's current map key, so changing that key beforehand changes how the
    // enemy is made. The position is then fixed, which makes the place of a dropped chest
    // predictable.
    csEnemyBase* Enemy(float x = 0.5f, Type type = Type::MonsterType_Normal, const char* key = "Monster01") {
        auto* enemy = factory->CreateMonster(stage->mCurrentMapKey, type, key, 1);
        EXPECT_NE(enemy, nullptr);
        if (enemy) enemy->gameObject()->setPosition({x, 0.02f, 0});
        return enemy;
    }
    /// An enemy dies and reports, as the enemy's own death will.
    void Kill(csEnemyBase* enemy) {
        // One point over the maximum is enough to kill. Damage alone does not tell the stage, so
        // the report has to follow, and it needs the object to be dying already.
        enemy->SubHp(enemy->GetMaxHP() + 1);
        stage->EnemyDie(enemy->gameObject());
    }
    // With no bonus set, a chance of 0 cannot win the roll, so tests that count kills stay free of
    // chests. The value belongs to the current map and has to be set again after another stage is
    // started.
    void NoChests() { stage->mCurrentMapInfo.Set("Box_Per", "0"); }
    // Objects marked as destroyed can still be among the children, so they are skipped, as are
    // children that are not chests.
    int FieldChests() {
        int n = 0;
        for (auto* child : root->mIngameUiTransform->children())
            if (!child->destroyed() && child->getComponent<csChestButtonSetting>()) ++n;
        return n;
    }
    // "Box" selects the item bar's chests, and other text selects the extra storage.
    static std::size_t Held(const char* list) {
        auto* lists = csGameInfoController::GetInstance();
        return std::string(list) == "Box" ? lists->mBoxContainer.size() : lists->mAddBoxContainer.size();
    }
    // Returns a copy of the newest record, or an empty record when nothing is held, so a missing
    // chest shows up as a failed comparison and not as a crash.
    static csRecord LastChest(const char* list) {
        auto* lists = csGameInfoController::GetInstance();
        const auto& held = std::string(list) == "Box" ? lists->mBoxContainer : lists->mAddBoxContainer;
        return held.empty() ? csRecord() : *held.back();
    }
    // A single step slightly longer than the warning, after which the boss exists if the summon
    // still stands.
    void WarningEnds() { engine.step(csStageTemplates::kBossWarningSeconds + 0.1f); }
};

TEST_F(StageKills, AKillIsCountedOnceAndFeedsBuffsAndEventCounters) {
    NoChests();
    auto* enemy = Enemy();
    const eng::Ref<eng::SceneObject> object = enemy->gameObject();
    Kill(enemy);
    // The same pointer is reported again, and the stage count and both event counters must stay at
    // 1.
    stage->EnemyDie(object.rawUnchecked()); // a second hit's report of the same death
    EXPECT_EQ(stage->mEnemyDieCount, 1);
    EXPECT_EQ(Counter("Event_NewYear_MonsterKillCount"), "1");
    EXPECT_EQ(Counter("Event_XMas_MonsterKillCount"), "1");
    EXPECT_EQ(factory->GetMonsterCount(), 0);
    EXPECT_FALSE(object);
    EXPECT_EQ(log.back(), "info.kills 1/10");
    // The death also arms the next spawn, without which the field would run empty.
    EXPECT_TRUE(stage->isInvoking("CreateEnemySetting"));
}

TEST_F(StageKills, AKillDuringAStageOrMapChangeIsNotCounted) {
    // Either flag alone must stop the count, so they are set one at a time.
    for (bool stageChange : {true, false}) {
        auto* enemy = Enemy();
        stage->mEnemyDieCount = 0;
        stage->mStageChange = stageChange;
        stage->mMapChange = !stageChange;
        // A certain chest makes the empty field below meaningful: it can only come from the kill
        // being ignored, not from bad luck.
        stage->mCurrentMapInfo.Set("Box_Per", "100");
        Kill(enemy);
        EXPECT_EQ(stage->mEnemyDieCount, 0);
        EXPECT_EQ(FieldChests(), 0);
        EXPECT_NE(enemy->gameObject(), nullptr); // left to the code that clears the field
        factory->DeleteMonsterAll();
    }
    // The event counters are raised before the stage looks at the change flags, so both kills are
    // in them although the stage count stayed at 0.
    EXPECT_EQ(Counter("Event_NewYear_MonsterKillCount"), "2");
    EXPECT_EQ(Counter("Event_XMas_MonsterKillCount"), "2");
}

TEST_F(StageKills, CrackKillsOnlyLeaveTheField) {
    auto* enemy = Enemy();
    // The key is switched after the enemy was made. Creation would otherwise follow the crack's
    // rules, which need an aura template.
    stage->mCurrentMapKey = "Crack_01_01";
    Kill(enemy);
    EXPECT_EQ(stage->mEnemyDieCount, 0);
    EXPECT_EQ(Counter("Event_NewYear_MonsterKillCount"), "1");
    // A crack kill counts for one event and not for the other, so the two counters cannot be
    // merged.
    EXPECT_EQ(Counter("Event_XMas_MonsterKillCount"), "0");
    EXPECT_EQ(factory->GetMonsterCount(), 0);
}

TEST_F(StageKills, TheTowerCastleStaysForItsNextWaveAndEachFallIsADeath) {
    stage->mCurrentMapKey = "Tower";
    stage->mCurrentWaveInfo = csTableRow{{"Hp", "500"}};
    auto* castle = factory->Create_Tower();
    ASSERT_NE(castle, nullptr);
    for (int wave = 0; wave < 2; ++wave) {
        // Reviving to full HP stands for the start of a wave. Without it the second round would
        // hit a castle that is already dead.
        castle->Character_Revive(1.0);
        castle->SubHp(castle->GetMaxHP() + 1);
        stage->EnemyDie(castle->gameObject());
        engine.step(1.0f / 60);
    }
    EXPECT_EQ(Counter("Event_NewYear_MonsterKillCount"), "2");
    // The castle is still listed after two deaths, whereas an ordinary enemy would have been
    // removed by the first report.
    EXPECT_EQ(factory->GetMonsterCount(), 1);
}

TEST_F(StageKills, TheChestRollDrawsTheChanceThenTheGrade) {
    struct Case {
        float chance, weight; // a weight below 0 is not drawn
        bool won;
        const char* grade; // "" when no chest comes
    };
    // "Box_Per" 5 with a bonus of 10; weights C 70, B 20, A 10 (total 100).
    const Case cases[] = {
        {14.9f, 10, true, "C"}, {15, -1, false, ""},  {14, 75, true, "B"},
        {14, 95, true, "A"},    {14, 100, false, ""}, {0, 69.9f, true, "C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.chance) + " " + std::to_string(c.weight));
        // All six weights are written, so the map's own figures cannot shift the limits or the
        // total.
        for (const auto& [column, weight] :
             {std::pair{"Box_C", "70"}, std::pair{"Box_B", "20"}, std::pair{"Box_A", "10"},
              std::pair{"Box_S", "0"}, std::pair{"Box_SS", "0"}, std::pair{"Box_W", "0"}})
            stage->mCurrentMapInfo.Set(column, weight);
        stage->mCurrentMapInfo.Set("Box_Per", "5");
        stage->mBoxGetPerAdd = 10;
        auto* enemy = Enemy(0.7f);
        // A lost chance must not consume a second number, so such a case scripts just one.
        engine.random().scriptFloats(c.weight < 0 ? std::vector<float>{c.chance}
                                                  : std::vector<float>{c.chance, c.weight});
        EXPECT_EQ(stage->Try_To_RewardBox(enemy->gameObject()), c.won);
        const int chests = FieldChests();
        EXPECT_EQ(chests, c.grade[0] ? 1 : 0);
        for (auto* child : root->mIngameUiTransform->children())
            if (auto* chest = child->getComponent<csChestButtonSetting>(); chest && !child->destroyed()) {
                EXPECT_EQ(chest->mClass, c.grade);
                EXPECT_FLOAT_EQ(child->position().x, 0.7f);
                EXPECT_EQ(chest->mMapNumber, 1);
                EXPECT_EQ(chest->mMapName, "NONE");
                // The chest is removed here, or the next case would count it as its own.
                engine.destroy(child);
            }
        factory->DeleteMonsterAll();
    }
}

TEST_F(StageKills, AutomaticPickUpFilesChestsOrLeavesThemOnTheField) {
    struct Case {
        const char* autoOpen;
        const char* flagKey;
        const char* flag;
        const char* autoGet;
        const char* grade;
        bool filed;
    };
    // With automatic opening on, the grade's own flag decides: "N" leaves the chest on the field
    // and an empty flag files it, with C at index 0 and S at index 3. With automatic opening off,
    // the general "GetBoxAutoState" decides instead, and the empty grade flag is ignored.
    const Case cases[] = {
        {"Y", "BoxAutoGetState_0", "N", "", "C", false}, {"Y", "BoxAutoGetState_3", "", "", "S", true},
        {"Y", "BoxAutoGetState_0", "N", "", "XX", true}, // outside the six grades
        {"N", "BoxAutoGetState_0", "", "Y", "C", true},  {"N", "BoxAutoGetState_0", "", "N", "C", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.autoOpen) + " " + c.grade);
        SetValue("BoxAutoOpenState", c.autoOpen);
        SetValue(c.flagKey, c.flag);
        SetValue("GetBoxAutoState", c.autoGet);
        // The count is compared with its value before the call, so the check is about this one
        // chest.
        const auto before = Held("Box");
        stage->CreateBoxButton(c.grade, 0.3f);
        EXPECT_EQ(Held("Box"), before + (c.filed ? 1 : 0));
        EXPECT_EQ(FieldChests(), c.filed ? 0 : 1);
        for (auto* child : root->mIngameUiTransform->children())
            engine.destroy(child);
        csGameInfoController::GetInstance()->ResetInfo("Box");
    }
}

TEST_F(StageKills, TheChestRecordOfEachKindOfChest) {
    struct Case {
        const char* what;
        const char* grade;
        int map;
        const char* name;
        bool noWait;
        const char* key;
        const char* bottom;
        const char* top;
        const char* endTime;
    };
    const Case cases[] = {
        {"field C", "C", 1, "NONE", false, "Box_1_4", "box_D_1", "box_D_2", "60"},
        {"field SS", "SS", 3, "NONE", false, "Box_7_5", "box_S_1", "box_S_2", "7200"},
        {"red mail", "D_R", 10, "Red", false, "Box_10_1", "box_R_1", "box_R_2", "7200"},
        {"event chest", "D_E", 10, "EVENT", false, "Box_10_7", "box_A_1", "box_A_2", "7200"},
        {"test chest", "PVP", 12, "PVP", false, "Box_12_1", "box_P_1", "box_P_2", "0"},
        {"incentive", "S", 0, "Incentive", true, "Box_4_4", "box_A_1", "box_A_2", "0"},
    };
    // Entire records are compared, so a field that is added, dropped or renamed fails here. The
    // last case shows noWait giving an EndTime of 0 to a grade S chest, while the PVP chest has 0
    // without it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        csGameInfoController::GetInstance()->ResetInfo("Box");
        ASSERT_TRUE(root->BoxGet(nullptr, c.grade, c.map, c.name, c.noWait));
        const csRecord expected{{"Key", c.key},           {"Top", c.top},         {"Bottom", c.bottom},
                                {"StartServerTime", "0"}, {"OpenIngTime", "0"},   {"OpenBoxPushIndex", "100"},
                                {"EndTime", c.endTime},   {"OpenState", "Ready"}, {"Name", c.name},
                                {"Class", c.grade}};
        EXPECT_EQ(LastChest("Box"), expected);
    }
    // Six cases, six refreshes: storing a chest redraws the bar once.
    EXPECT_EQ(itemBar->refreshed, 6);
    EXPECT_TRUE(root->mTapItemNewObj->activeSelf());
}

TEST_F(StageKills, AnUnknownGradeIsRefusedWithoutARecord) {
    // The refusal comes before anything is stored, so there is neither a record nor a redraw of
    // the bar.
    EXPECT_FALSE(root->BoxGet(nullptr, "Z", 1, "NONE", false));
    EXPECT_EQ(Held("Box"), 0u);
    EXPECT_EQ(itemBar->refreshed, 0);
}

TEST_F(StageKills, AutomaticOpeningStartsTheChestAtTheGameClock) {
    SetValue("BoxAutoOpenState", "Y");
    ASSERT_TRUE(root->BoxGet(nullptr, "C", 1, "NONE", false));
    // The chest skips the "Ready" state that the records above start in and is already opening
    // when it is stored.
    EXPECT_EQ(csRecordJson::Field(LastChest("Box"), "OpenState"), "Ing");
    EXPECT_EQ(csRecordJson::Field(LastChest("Box"), "StartServerTime"), "0"); // the clock is not running
}

TEST_F(StageKills, TheExtraStorageFirstThenTheItemBarThenNoRoom) {
    // This state opens the extra storage, which has a single row here and is filled before the
    // item bar.
    SetValue("GetIncentiveState_12", "Y");
    ASSERT_TRUE(root->BoxGet(nullptr, "C", 1, "NONE", false));
    EXPECT_EQ(Held("AddBox"), 1u);
    ASSERT_TRUE(root->BoxGet(nullptr, "C", 1, "NONE", false)); // its one row is taken
    EXPECT_EQ(Held("Box"), 1u);
    ASSERT_TRUE(root->BoxGet(nullptr, "C", 1, "NONE", false));
    tabs->selected = 1; // the item tab is open: no "new" mark
    root->mTapItemNewObj->setActive(false);
    ASSERT_TRUE(root->BoxGet(nullptr, "C", 1, "NONE", false));
    EXPECT_FALSE(root->mTapItemNewObj->activeSelf());
    // Four slots: three chests and one battle item leave no room.
    auto* items = csItemInfoManager::GetInstance();
    // Just the item bar's list is emptied. The extra row stays taken, so the next two chests land
    // in the bar, and with two battle items they use up the four slots. The chest after that is
    // refused and the count stays at 2.
    csGameInfoController::GetInstance()->ResetInfo("Box");
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(root->BoxGet(nullptr, "C", 1, "NONE", false));
    items->AddItemInfo(csRecord{{"Key", "Item_Type_01"}});
    items->AddItemInfo(csRecord{{"Key", "Item_Type_02"}});
    ASSERT_EQ(items->GetItemCount(csItemInfoManager::ItemState_Battle), 2);
    EXPECT_FALSE(root->BoxGet(nullptr, "C", 1, "NONE", false));
    EXPECT_EQ(Held("Box"), 2u);
}

TEST_F(StageKills, TheWaitSkippingItemDrawsAgainstItsValue) {
    csCashItemInfoManager::GetInstance()->SetItemCount("Item_10_Level", BigAmount(1));
    const float value = 5; // "Item_10" at level 1
    // A draw equal to the value still wins and sets the waiting time to 0. Half a point more
    // loses, and the chest keeps its normal 60.
    for (const auto& [draw, endTime] : {std::pair{value, "0"}, std::pair{value + 0.5f, "60"}}) {
        engine.random().scriptFloats({draw});
        ASSERT_TRUE(root->BoxGet(nullptr, "C", 1, "NONE", false));
        EXPECT_EQ(csRecordJson::Field(LastChest("Box"), "EndTime"), endTime) << draw;
        csGameInfoController::GetInstance()->ResetInfo("Box");
    }
}

TEST_F(StageKills, TheTenthKillOfAnUnclearedStageBringsTheBoss) {
    NoChests();
    // Nine kills stay one short of the goal of 10, so the boss must not have been summoned yet.
    for (int i = 0; i < 9; ++i)
        Kill(Enemy());
    EXPECT_FALSE(stage->mBossStage);
    auto* last = Enemy();
    Enemy(-0.5f); // still on the field when the warning ends
    // The tenth kill raises both boss flags and sets the count back to 0 at once. The boss itself
    // does not exist until the warning is over.
    Kill(last);
    EXPECT_TRUE(stage->mBossStage);
    EXPECT_TRUE(stage->mBossCreating);
    EXPECT_EQ(stage->mEnemyDieCount, 0);
    EXPECT_EQ(engine.audio().calls().back().key, "Sound_0_13_warning");
    WarningEnds();
    // A count of exactly 1 shows both that the boss came and that the leftover enemy was cleared
    // for it.
    ASSERT_EQ(factory->GetMonsterCount(), 1);
    auto* boss = factory->GetMonsterAll().front().get();
    EXPECT_EQ(boss->mCurrentMonsterType, Type::MonsterType_Boss);
    EXPECT_EQ(boss->mEnemyKey, "Boss01");
    EXPECT_EQ(info->seconds, 60);
    EXPECT_EQ(Counter("Event_NewYear_MonsterKillCount"), "10"); // the enemy cleared away did not report
}

TEST_F(StageKills, AClearedStageNeverSummonsItsBossItself) {
    NoChests();
    SetValue("Normal_Stage_Clear_Map_01_01", "Y");
    // Twelve kills go past the goal of 10. On a cleared stage the count simply runs on, and the
    // boss is left to the button.
    for (int i = 0; i < 12; ++i)
        Kill(Enemy());
    EXPECT_EQ(stage->mEnemyDieCount, 12);
    EXPECT_FALSE(stage->mBossStage);
}

TEST_F(StageKills, AWarningEndingAfterTheSummonWasCalledOffMakesNoBoss) {
    stage->ButtonActionBossCreate();
    // The warning's delayed call still fires, so it has to check this flag again before it creates
    // the boss.
    stage->mBossCreating = false; // as entering the gold mine does
    WarningEnds();
    EXPECT_EQ(factory->GetMonsterCount(), 0);
}

TEST_F(StageKills, TheBossTimeOutRestartsTheStageBehindTheCover) {
    stage->ButtonActionBossCreate();
    WarningEnds();
    // An extra enemy and a count of 4 give the restart something to clean up, so the zeros below
    // are not just starting values.
    Enemy();
    ASSERT_TRUE(info->done);
    stage->mEnemyDieCount = 4;
    // Calling the callback that the summon gave to the timer display plays a time-out. The restart
    // itself waits for the cover's callback.
    info->done(true);
    ASSERT_TRUE(cover->shown);
    cover->shown();
    EXPECT_EQ(stage->mCurrentMapKey, "Map_01_01");
    EXPECT_EQ(stage->mEnemyDieCount, 0);
    EXPECT_FALSE(stage->mBossStage);
    EXPECT_EQ(factory->GetMonsterCount(), 0);
    // Enemies swept away by the restart were not killed, so the event counter must not move.
    EXPECT_EQ(Counter("Event_NewYear_MonsterKillCount"), "0");
    EXPECT_TRUE(stage->isInvoking("CreateEnemySetting"));
    EXPECT_EQ(log.back().rfind("cover.hide", 0), 0u);
}

TEST_F(StageKills, TheBossDeathPaysTheFirstClearAndStartsTheNextStage) {
    stage->ButtonActionBossCreate();
    WarningEnds();
    auto* boss = factory->GetMonsterAll().front().get();
    Kill(boss);
    EXPECT_NE(std::find(log.begin(), log.end(), "info.cancel"), log.end());
    // The boss timer's callback has to be dropped with the cancel, or a late time-out could
    // restart a stage that was just won.
    EXPECT_FALSE(info->done);
    EXPECT_TRUE(csStageManager::IsStageClear("Map_01_01"));
    EXPECT_EQ(Counter("Event_Insurance_BossKillCount_3"), "1");
    // Payment and the clear flag come with the death itself, before the cover is in. The change to
    // the next stage comes after it.
    EXPECT_EQ(Gold(), "500");
    EXPECT_TRUE(root->mTapMapNewObj->activeSelf());
    ASSERT_TRUE(cover->shown);
    cover->shown();
    EXPECT_EQ(stage->mCurrentMapKey, "Map_01_02");
    EXPECT_EQ(csStageManager::GetCurrentStage(), "Map_01_02");
    // The next stage is also saved as the last normal stage, as happens whenever a normal map is
    // entered.
    EXPECT_EQ(Value("recent_normal_play_stage"), "Map_01_02");
}

TEST_F(StageKills, TheFirstClearOfAnActsLastStageShowsTheActsClear) {
    struct Case {
        const char* stage;
        std::vector<std::string> shown;
    };
    // Map_01_04 is not the last stage of its act, so nothing may open. Map_02_05 is, and its
    // screen receives "2", the act's number without the leading zero.
    for (const Case& c : std::vector<Case>{{"Map_01_04", {}}, {"Map_02_05", {"Popup_MapClear"}}}) {
        SCOPED_TRACE(c.stage);
        root->mPopupController->ClearPopup();
        stage->InitStage(c.stage);
        stage->ButtonActionBossCreate();
        WarningEnds();
        Kill(factory->GetMonsterAll().front().get());
        // Other screens may be on the stack as well, so it is filtered down to the one this test
        // is about.
        std::vector<std::string> stack;
        for (const auto& name : root->mPopupController->StackNames())
            if (name == "Popup_MapClear") stack.push_back(name);
        EXPECT_EQ(stack, c.shown);
        if (!c.shown.empty()) {
            EXPECT_EQ(
                root->mPopupController->mCurrentShowedObject->getComponent<csPopupStandIn>()->mArguments,
                std::vector<std::string>{"2"});
        }
        ASSERT_TRUE(cover->shown);
        cover->shown();
        // The callback has started another stage by now. Its field is emptied so that the next
        // round finds its boss at the front of the list.
        factory->DeleteMonsterAll();
    }
}

TEST_F(StageKills, ABossOfAClearedStageOnlyBringsAMessage) {
    SetValue("Normal_Stage_Clear_Map_01_01", "Y");
    stage->ButtonActionBossCreate();
    WarningEnds();
    // The callback is emptied first, so that a cover requested by the kill would be noticed.
    cover->shown.clear();
    Kill(factory->GetMonsterAll().front().get());
    // A repeated boss kill pays no gold and does not move on: the stage key stays as it was.
    EXPECT_EQ(Gold(), "0");
    EXPECT_FALSE(cover->shown);
    EXPECT_EQ(stage->mCurrentMapKey, "Map_01_01");
    EXPECT_NE(csPopupStandIn::ClassOf("Popup_MessageDefault"), "csPopup_MessageDefault"); // a real screen
}

TEST_F(StageKills, TheLastStageStaysAfterTheCover) {
    stage->InitStage("Map_M_08_03");
    stage->ButtonActionBossCreate();
    WarningEnds();
    Kill(factory->GetMonsterAll().front().get());
    ASSERT_TRUE(cover->shown);
    cover->shown();
    // The cover runs as after any first clear, but with no following stage the same one is entered
    // again and still counts as cleared.
    EXPECT_EQ(stage->mCurrentMapKey, "Map_M_08_03");
    EXPECT_TRUE(csStageManager::IsStageClear("Map_M_08_03"));
}

TEST_F(StageKills, FirstClearRewardsInTheirOrderWithTheGoldBuffOnThePaymentOnly) {
    // The stage's row: gold 1500, gems 20, badges 100, rainbow gems and items "NULL", a hero, a ticket.
    csBuffVideoManager::GetInstance()->StartBuff(links::VideoBuffs::VideoBuff_GOLD); // 20 %
    // The returned list is what the player sees. It shows the plain 1500, while the wallet
    // receives 1500 × 1.2 = 1800. Reward columns holding "NULL" give no entry.
    const auto shown = stage->NormalStageClearReward("Map_02_01");
    using Map = Raradivav::JSON::StringMap;
    const std::vector<Map> expected{
        Map{{"TYPE", "Gold"}, {"COUNT", "1500"}, {"DESC", ""}},
        Map{{"TYPE", "Gem"}, {"COUNT", "20"}, {"DESC", ""}},
        Map{{"TYPE", "Honor"}, {"COUNT", "100"}, {"DESC", ""}},
        Map{{"TYPE", "Hero"}, {"COUNT", "1"}, {"DESC", "Hero_09"}},
        Map{{"TYPE", "Ticket_GetRandomHero"}, {"COUNT", "1"}, {"DESC", "1"}},
    };
    EXPECT_EQ(shown, expected);
    auto* wallet = csCashItemInfoManager::GetInstance();
    EXPECT_EQ(wallet->GetItemCount_Cash(links::CashWallet::CashStateType_GOLD).ToString(), "1800");
    EXPECT_EQ(wallet->GetItemCount_Cash(links::CashWallet::CashStateType_GEM).ToString(), "20");
    EXPECT_EQ(wallet->GetItemCount_Cash(links::CashWallet::CashStateType_BADGE).ToString(), "100");
    EXPECT_EQ(Counter("Ticket_GetRandomHero"), "1");
    const auto mails = csMailController::GetLocalMailContainer();
    ASSERT_TRUE(mails.has_value());
    // The clear leaves a single mail in the local mailbox, next to the amounts paid straight into
    // the wallet.
    EXPECT_EQ(mails->size(), 1u);
}

// A late stage's gold with the buff is beyond 32 bits: it is paid whole, not wrapped.
TEST_F(StageKills, AFirstClearsBuffedGoldBeyond32BitsIsPaidWhole) {
    auto* rows = const_cast<csTableRows*>(
        csTableInfoManager::GetInstance()->GetTableDataContainer(csTableInfoManager::TABLEKEY_StageLevel));
    csTableRow row = *rows->Find("Map_02_01");
    // 2,000,000,000 still fits a signed 32-bit integer, but a fifth more makes 2,400,000,000,
    // which is above the limit of 2,147,483,647. The overflow could therefore only happen in the
    // buffed payment.
    row.Set("Rw_Gold", "2000000000");
    rows->Set("Map_02_01", row);
    csBuffVideoManager::GetInstance()->StartBuff(links::VideoBuffs::VideoBuff_GOLD); // 20 %
    stage->NormalStageClearReward("Map_02_01");
    EXPECT_EQ(Gold(), "2400000000");
}

TEST_F(StageKills, EveryNormalFirstClearPaysTheGoldItShows) {
    // A figure the integer parse refused ("800.0") once showed on the list and paid nothing.
    const csTableRows* stages =
        csTableInfoManager::GetInstance()->GetTableDataContainer(csTableInfoManager::TABLEKEY_StageLevel);
    ASSERT_NE(stages, nullptr);
    // The wallet is not emptied between stages, so the expected gold is a running sum, held in a
    // wide integer because it grows with every stage.
    long long paid = 0;
    for (const auto& key : stages->Keys()) {
        if (*stages->Find(key)->Find("MapGrade") != "Normal") continue;
        SCOPED_TRACE(key);
        const auto shown = stage->NormalStageClearReward(key);
        // This is an ASSERT because the lines below read the first entry, which an empty list
        // would not have.
        ASSERT_FALSE(shown.empty());
        ASSERT_EQ(*shown.front().Find("TYPE"), "Gold");
        // The figure is taken from the list and then looked for in the wallet, so the test needs
        // no amounts of its own and follows changes to the table.
        const long long figure = std::stoll(*shown.front().Find("COUNT"));
        EXPECT_GT(figure, 0);
        paid += figure;
        EXPECT_EQ(Gold(), std::to_string(paid));
    }
}

TEST_F(StageKills, NoRewardColumnsOpenAnEmptyList) {
    // A stage without a table row must give an empty list and no payment, not an error.
    EXPECT_TRUE(stage->NormalStageClearReward("Map_Unknown").empty());
    EXPECT_EQ(Gold(), "0");
}

/// The quest store's view the kill count uses.
struct Quests : links::QuestStore {
    std::vector<std::map<std::string, std::string>> held;
    std::int32_t GetQuestCount() override { return static_cast<std::int32_t>(held.size()); }
    // Map indexing adds an empty entry for a field that is not there, so a missing field reads as
    // "" here.
    std::string GetQuestInfo(std::int32_t i, const std::string& field) override { return held[i][field]; }
    void SetQuestInfo(std::int32_t i, const std::string& field, const std::string& value) override {
        held[i][field] = value;
    }
};

TEST_F(StageKills, AKillAdvancesEveryMonsterQuestOfItsEnemyUpToItsGoal) {
    NoChests();
    Quests quests;
    // Quests 1 and 3 name Monster01, quest 2 Monster02.
    quests.held = {{{"Type", "Monster"}, {"Key", "Quest_1"}, {"Count", "2"}, {"CurrentCount", "1"}},
                   {{"Type", "Monster"}, {"Key", "Quest_2"}, {"Count", "5"}, {"CurrentCount", "0"}},
                   {{"Type", "Monster"}, {"Key", "Quest_3"}, {"Count", "2"}, {"CurrentCount", "2"}},
                   {{"Type", "Stage"}, {"Key", "Quest_1"}, {"Count", "5"}, {"CurrentCount", "0"}},
                   {{"Type", "Monster"}, {"Key", "Quest_3"}, {"Count", "9"}, {"CurrentCount", "3"}}};
    links::ServiceLink<links::QuestStore>::Provide([&quests]() -> links::QuestStore* { return &quests; });
    auto* marker = engine.createObject("QuestNew");
    marker->setActive(false);
    root->mPopupController->mQuestNewObj = marker;
    // The first entry goes from 1 to its goal of 2 and the last from 3 to 4. The third is already
    // at 2 of 2 and stays. The second names another enemy, and the fourth has the right key but is
    // not of type "Monster".
    Kill(Enemy(0.5f, Type::MonsterType_Normal, "Monster01"));
    EXPECT_EQ(quests.held[0]["CurrentCount"], "2");
    EXPECT_EQ(quests.held[1]["CurrentCount"], "0");
    EXPECT_EQ(quests.held[2]["CurrentCount"], "2");
    EXPECT_EQ(quests.held[3]["CurrentCount"], "0");
    EXPECT_EQ(quests.held[4]["CurrentCount"], "4");
    EXPECT_TRUE(marker->activeSelf());
}

TEST_F(StageKills, AQuestCompletedByKillsIsClaimedInTheQuestBookAndRemoved) {
    NoChests();
    csQuestManager::Provide();
    csSocialScreenTemplates::Register(engine);
    // The book shows a quest through its slot, so slot 0 is opened before the book is.
    csPlayerSecure::GetInstance()->SetString("QuestSlotOpen_0", "Y");
    auto* quests = csQuestManager::GetInstance();
    // Monster1 names Monster01 in the Quest table.
    quests->AddQuestInfo(std::make_shared<csRecord>(csRecord{{"Type", "Monster"},
                                                             {"Key", "Monster1"},
                                                             {"Count", "2"},
                                                             {"CurrentCount", "0"},
                                                             {"EnemyKey", "Monster01"},
                                                             {"RewardValue", "300"}}));
    Kill(Enemy(0.5f, Type::MonsterType_Normal, "Monster01"));
    // A kill of another enemy in between must leave the count at 1.
    Kill(Enemy(0.5f, Type::MonsterType_Normal, "Monster02"));
    EXPECT_EQ(quests->GetQuestInfo(0, "CurrentCount"), "1");
    Kill(Enemy(0.5f, Type::MonsterType_Normal, "Monster01"));
    EXPECT_EQ(quests->GetQuestInfo(0, "CurrentCount"), "2");
    // Taken after the kills, so the difference at the end is the claim's 300 and nothing else.
    const std::string before = Gold();

    auto* popups = root->mPopupController.get();
    popups->ShowPopup_QuestBook();
    engine.step(1.0f / 60);
    auto* book = popups->mCurrentShowedObject.get();
    ASSERT_NE(book, nullptr);
    // Selecting the slot comes first, because the claim button acts on the quest shown in the
    // detail part. Each click must also be accepted by the button.
    ASSERT_TRUE(book->find("List/QuestSlot_0/Button_Show")->getComponent<eng::Button>()->click());
    ASSERT_TRUE(book->find("Detail/Button_Claim")->getComponent<eng::Button>()->click());
    EXPECT_EQ(BigAmount::Parse(Gold()), BigAmount::Parse(before) + BigAmount(300));
    EXPECT_EQ(quests->GetQuestCount(), 0);
    // The removal has to reach the saved data too, or the claimed quest would be back after the
    // next load.
    const auto saved = csPlayerSecure::GetInstance()->GetJsonObject("QuestInfo");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->Count(), 0);
}

TEST_F(StageKills, BossSilenceReachesEveryHeroOnTheField) {
    std::vector<csHeroBase*> heroes;
    for (int i = 0; i < 2; ++i) {
        heroes.push_back(engine.createObject("Hero")->addComponent<csHeroBase>());
        stage->mHeroObj.emplace_back(heroes.back()->gameObject());
    }
    // The empty entry comes last in the list and must be skipped both when the silence starts and
    // when it ends.
    stage->mHeroObj.emplace_back(nullptr); // a hero gone meanwhile
    stage->BossSkillSilence();
    for (auto* hero : heroes)
        EXPECT_TRUE(hero->mSilenceObj);
    stage->BossSkillSilenceEnd();
    for (auto* hero : heroes)
        EXPECT_FALSE(hero->mSilenceObj);
}

// --- The chest on the field ---

class FieldChest : public StageKills {
protected:
    csChestButtonSetting* chest = nullptr;
    // Creates the chest from its template without the roll or the automatic pick-up. The tutorial
    // flag is set before SettingImage and before the first frame, so it applies from the start.
    void Make(const std::string& grade, bool tutorial = false) {
        auto* object = engine.instantiate("Prefabs/ui_new/Ui_Chest", root->mIngameUiTransform.get());
        ASSERT_NE(object, nullptr);
        chest = object->getComponent<csChestButtonSetting>();
        chest->mTutorial = tutorial;
        chest->SettingImage(grade, 1, "NONE");
    }
};

TEST_F(FieldChest, CountsDownTenGameSecondsThenExpires) {
    Make("C");
    const eng::Ref<eng::SceneObject> object = chest->gameObject();
    engine.step(1.0f / 60);
    EXPECT_EQ(chest->mTimeLabel->text, "10");
    engine.time().timeScale = 2;
    // 290 steps at double speed are about 9.7 game seconds. The label rounds the rest up to "1",
    // and the two half-second steps, worth one game second each, take the chest past 10.
    for (int i = 0; i < 5 * 60 - 10; ++i)
        engine.step(1.0f / 60);
    EXPECT_TRUE(object);
    EXPECT_EQ(chest->mTimeLabel->text, "1");
    engine.step(0.5f);
    engine.step(0.5f);
    EXPECT_FALSE(object);
    EXPECT_EQ(Held("Box"), 0u);
}

TEST_F(FieldChest, ATapFilesItOnceAndAFailedTapLeavesItTappable) {
    Make("B");
    engine.step(1.0f / 60);
    chest->ButtonActionBoxGet();
    // The second tap arrives while the first chest is still in the scene, and the flag set by the
    // first tap must keep it from being filed twice.
    chest->ButtonActionBoxGet();
    EXPECT_EQ(Held("Box"), 1u);
    EXPECT_TRUE(chest->mIsGet);
    EXPECT_FALSE(chest->mTimeBox->activeSelf());
    EXPECT_EQ(csRecordJson::Field(LastChest("Box"), "Name"), "NONE");

    // With one slot and the B chest already in it, the next tap finds no room. The chest must stay
    // tappable, and its countdown must go on.
    SetValue("OpenHeroItemButtonSlotCount", "Count_1");
    Make("A");
    engine.step(1.0f / 60);
    chest->ButtonActionBoxGet();
    EXPECT_FALSE(chest->mIsGet);
    EXPECT_TRUE(chest->mTouch);
    const eng::Ref<eng::SceneObject> object = chest->gameObject();
    for (int i = 0; i < 11; ++i)
        engine.step(1.0f);
    EXPECT_FALSE(object); // expired on time
}

TEST_F(FieldChest, ATutorialChestStaysUntilTapped) {
    Make("B", true);
    const eng::Ref<eng::SceneObject> object = chest->gameObject();
    // Fifteen seconds are well past the ten after which an ordinary chest expires.
    for (int i = 0; i < 15; ++i)
        engine.step(1.0f);
    EXPECT_TRUE(object);
    EXPECT_TRUE(chest->mTimeBox->activeSelf());
}

TEST_F(FieldChest, SpritesFollowTheClass) {
    // Several grades share a picture letter, and for some it differs from the grade itself: C uses
    // D and SS uses S. The ending _2 is the top half and _1 the bottom.
    const std::pair<const char*, const char*> cases[] = {
        {"C", "D"}, {"SS", "S"}, {"J_D", "J"}, {"Christmas", "X"}, {"D_W", "DW"}};
    for (const auto& [grade, letter] : cases) {
        Make(grade);
        EXPECT_EQ(chest->mBoxTop->sprite, std::string("box_") + letter + "_2") << grade;
        EXPECT_EQ(chest->mBoxBottom->sprite, std::string("box_") + letter + "_1") << grade;
    }
    Make("Q"); // outside the table: the template's images stay
    EXPECT_EQ(chest->mBoxTop->sprite, "box_D_2");
}

// --- Small timers and keys ---

TEST_F(StageKills, TheAutoGoldTickerCallsTheFirstFullBagAfterItsCount) {
    // Overrides the hero's Listener to count the "Money" calls. Other tags are ignored, so
    // unrelated messages cannot falsify the number.
    struct MoneyHero : csHeroBase {
        int heard = 0;
        void Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) override {
            heard += tag == "Money";
        }
    };
    std::vector<MoneyHero*> heroes;
    // The first hero holds 5 of 10 and is passed over. The other two are both full, which shows
    // that one round calls just the first of them.
    for (int money : {5, 10, 10}) {
        auto* hero = engine.createObject("Hero")->addComponent<MoneyHero>();
        hero->mMaxMoney = 10;
        hero->mMoney = money;
        heroes.push_back(hero);
        stage->mHeroObj.emplace_back(hero->gameObject());
    }
    stage->mGetAutoGoldMaxTime = 3;
    // The direct call counts 1 and arms the timer. The first step brings it to 2, the second to
    // the limit of 3, where the hero is called, the count returns to 0 and the timer is armed
    // again.
    stage->GetAutoGoldTimeCount();
    engine.step(1.05f);
    EXPECT_EQ(heroes[1]->heard, 0);
    engine.step(1.0f);
    EXPECT_EQ(heroes[1]->heard, 1);
    EXPECT_EQ(heroes[2]->heard, 0);
    EXPECT_EQ(stage->mGetAutoGoldTime, 0);
    EXPECT_TRUE(stage->isInvoking("GetAutoGoldTimeCount"));
    stage->GetAutoGoldEnd();
    EXPECT_FALSE(stage->isInvoking("GetAutoGoldTimeCount"));
}

TEST_F(StageKills, TheDungeonSecondCountRunsOnGameTime) {
    stage->DungeonTimeRefresh();
    for (int i = 0; i < 3; ++i)
        engine.step(1.0f);
    // The direct call already counts as the first second, and three more follow from the steps.
    EXPECT_EQ(stage->mDungeonTime, 4);
}

TEST_F(StageKills, TheDeveloperKeysChangeTheGameSpeedButNeverToZero) {
    auto press = [this](const char* key) {
        engine.input().queueKeyPress(key);
        engine.step(1.0f / 60);
        engine.step(1.0f / 60);
    };
    // At speed 1 the down key has no effect, as one step less would be 0 and stop the game. Up and
    // down otherwise move the speed by 1.
    press("DownArrow");
    EXPECT_EQ(engine.time().timeScale, 1);
    press("UpArrow");
    EXPECT_EQ(engine.time().timeScale, 2);
    press("DownArrow");
    EXPECT_EQ(engine.time().timeScale, 1);
}

TEST_F(StageKills, TheSpecialMapButtonsOpenTheirScreens) {
    struct Case {
        const char* method;
        const char* screen;
        bool treeBefore, treeAfter;
    };
    const Case cases[] = {{"ButtonActionDevilEnterPopup", "Popup_DevilDomeEnter", true, true},
                          {"ButtonActionHeavenEnterPopup", "Popup_HeavenEnter", true, true},
                          {"ButtonActionCastleBattle", "Popup_Tower", true, false},
                          {"ButtonActionLuckyBox", "Popup_LuckyBoxEnter", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // The flag is preset per case to the opposite of an expected change, so the castle button
        // must clear it and the lucky box button must set it. The other two leave it as it was.
        stage->mChristmasTree = c.treeBefore;
        // The methods are called by name, so a renamed method fails here and not at the button
        // that uses the name.
        ASSERT_TRUE(stage->callMethod(c.method));
        auto* top = root->mPopupController->mCurrentShowedObject.get();
        ASSERT_NE(top, nullptr);
        EXPECT_NE(top->name().find(c.screen), std::string::npos) << top->name();
        EXPECT_EQ(stage->mChristmasTree, c.treeAfter);
        // The screen is closed before the next case, so that the top one is the screen just
        // opened.
        root->mPopupController->CloseObject(top, false);
    }
    stage->ButtonActionChristmasBattle();
    EXPECT_TRUE(stage->mChristmasTree);
}

} // namespace
