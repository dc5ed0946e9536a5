// The player set-up that ends the launch chain, and the move to the first scene.
#include "core/base/csNumberText.h"
#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "core/assets/csBGMManager.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopup_Indicator.h"
#include "core/text/LO.h"
#include "core/text/csStringUtill.h"
#include "scenes/LaunchLinks.h"
#include "scenes/csIntroGameController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/server/csHeldReply.h"
#include "state/server/csZavikHttpManager.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csPlayerInfoManager.h"

namespace {

using JSONObject = Raradivav::JSON::JSONObject;
using StringMap = Raradivav::JSON::StringMap;

// The set-up code below reads an empty answer as "not written yet", so a default goes in only
// where the text is empty.
std::string Get(const std::string& key) {
    return csPlayerSecure::GetInstance()->GetString(key);
}
void Set(const std::string& key, const std::string& value) {
    csPlayerSecure::GetInstance()->SetString(key, value);
}
csCashItemInfoManager* Wallet() {
    return csCashItemInfoManager::GetInstance();
}

// Searching backwards from position 0 can match only at the front, so this is a starts-with test:
// "Number_7" gives "7", and text without the prefix comes back whole.
std::string WithoutPrefix(const std::string& value, const std::string& prefix) {
    return value.rfind(prefix, 0) == 0 ? value.substr(prefix.size()) : value;
}

/// The whole text as an integer, else the fallback.
int ParseInt(const std::string& text, int fallback) {
    return csNumberText::ParseInt32Or(text, fallback);
}

bool In(int value, std::initializer_list<int> set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

// Previous-map indexes that RepairMapProgress answers with map 1. The index counts from 0 and the
// map number from 1, so index 6 would lead to map 7, one of the maps the player is being moved out
// of.
constexpr std::initializer_list<int> kSmallSet = {6, 7, 10, 11};
constexpr std::initializer_list<int> kLargeSet = {6, 7, 10, 11, 19, 30, 31, 32, 33, 34};

} // namespace

// Writes the values that are reset at every launch, then splits: a new player is wiped and goes on
// through InitHeroData and the nickname, a returning one is repaired in place and goes straight to
// the chat request. Both ways meet in LoadChattingInfo.
void csIntroGameController::ReadyToMoveScene() {
    auto* wallet = Wallet();
    Set("BoxAutoOpenState", "Y");
    wallet->SetItemCount("Autobox_Month_Package", BigAmount(1));
    SetBlurSize(mBlurMaxValue);
    Set("TwitterState", "N");
    Set("Boss_Skill_7", "N");
    // Filled in only while empty, so a choice the player has already made survives the launch.
    if (Get("DamageLabelState").empty()) Set("DamageLabelState", "Y");
    if (Get("BoxPushState").empty()) Set("BoxPushState", "Y");
    if (wallet->GetItemCount("HouseItemInventoryCount").IsZero())
        wallet->SetItemCount("HouseItemInventoryCount", BigAmount(1));

    // A player who has not finished the tutorial starts over at every launch.
    const bool isNew = Get("OpenHeroButtonSlot_0") != "Y" || Get("TutorialSate") != "Y";
    // InitHeroData writes OpenHeroButtonSlot_0, so from the second launch on it is TutorialSate
    // that still marks an unfinished player as new. MoveScene later reads mIsFirst to pick the
    // scene.
    if (isNew) {
        mIsFirst = true;
        csPlayerInfoManager::GetInstance()->ResetHeroInfo();
        Set("IntroSceneState", "Y");
        Set("NewPlayerState", "Y");
        Set("NewPlayerGetCount", "Count_0");
        Set("TutorialSate", "");
        for (const char* key : {"CharacterBuyIndex_0", "CharacterBuyIndex_1", "CharacterBuyIndex_2"})
            Set(key, "N");
        for (auto kind :
             {links::CashWallet::CashStateType_GOLD, links::CashWallet::CashStateType_GEM,
              links::CashWallet::CashStateType_BADGE, links::CashWallet::CashStateType_RAINBOW_GEM})
            wallet->SetItemCount_Cash(kind, BigAmount(0));
        // The rest of the new player's set-up runs from this timer; returning here keeps the
        // returning player's repairs off the fresh data.
        invoke("InitHeroData", 0.3f);
        return;
    }

    mIsFirst = false;
    Set("TodaySuccess", "N");
    if (Get("Map_6_25_State") == "Y") Set("MapState_7", "Ready");
    Set("MacroQuestFailCount", "Count_0");
    Set("IntroSceneState", "Y");
    // Has to run before the MapState_10 and MapState_11 writes below. With a previous index of 10
    // the repair stores "Battle" in MapState_10, which the check below turns into "Wait"; with 11,
    // the "Ready" below replaces its "Battle".
    RepairMapProgress();
    Set("MapState_11", "Ready");
    Set("MapState_29", "Ready");
    if (Get("MapState_10") == "Battle") Set("MapState_10", "Wait");
    // Carries an amount from one key to the other. Zeroing the source makes this happen once;
    // otherwise each launch would overwrite the target with the old amount.
    if (const BigAmount plus = wallet->GetItemCount("Class__MaxLevelPlus"); !plus.IsZero()) {
        wallet->SetItemCount("Class_C_MaxLevelPlus", plus);
        wallet->SetItemCount("Class__MaxLevelPlus", BigAmount(0));
    }
    // SeedBlackMarket writes this key itself, so a returning player's market is drawn once and
    // then kept.
    if (Get("Black_Honor_Count").empty()) SeedBlackMarket();
    Set("DragonState", "N");
    Set("BattleHeroCount", "Count_0");
    Set("VexoAdsViewState", "N");
    Set("WaveGetGem", "Count_0");
    Set("WaveGetHonor", "Count_0");
    Set("ShowItemDevelopState", "N");
    LoadChattingInfo();
}

// Unreadable numbers fall back to map 1 and previous index 0. Example: MapNumber "Number_12" with
// AgoMapNumber "Number_5" sets MapState_5 to "Battle", MapNumber to "Number_6" and StageNumber to
// "Number_1"; with "Number_6" as the previous index, MapNumber becomes "Number_1". On a map
// outside the lists nothing is written.
void csIntroGameController::RepairMapProgress() {
    const int current = ParseInt(WithoutPrefix(Get("MapNumber"), "Number_"), 1);
    const std::string agoText = WithoutPrefix(Get("AgoMapNumber"), "Number_");
    const int ago = ParseInt(agoText, 0);
    auto backTo = [&](std::initializer_list<int> homeSet) {
        Set("MapState_" + agoText, "Battle");
        Set("MapNumber", In(ago, homeSet) ? "Number_1" : "Number_" + std::to_string(ago + 1));
        Set("StageNumber", "Number_1");
    };
    if (current == 11) {
        Set("MapState_10", "Wait");
        backTo(kSmallSet);
    } else if (In(current, {7, 8, 12, 20})) {
        backTo(kLargeSet);
        // Map 7 owns MapState_6 and map 8 owns MapState_7, one lower each. Coming after backTo,
        // this "Ready" wins over the "Battle" stored there when the previous index is that same
        // one.
        if (current == 7) Set("MapState_6", "Ready");
        if (current == 8) Set("MapState_7", "Ready");
    } else if (In(current, {30, 31, 32, 33, 34})) {
        backTo(kLargeSet);
    }
}

// With the upper end of range left out, as the index into three box types requires, honor starts
// at 3000, 6000 or 9000 and gems at 20 to 80 in steps of ten. Box types are drawn separately for
// each slot, so they can repeat.
void csIntroGameController::SeedBlackMarket() {
    auto& random = eng::Engine::current().random();
    Set("Black_Honor_Count", "Count_" + std::to_string(3000 * random.range(0, 3) + 3000));
    Set("Black_Gem_Count", "Count_" + std::to_string(10 * random.range(1, 8) + 10));
    static const char* const kBoxTypes[] = {"Devil", "Angel", "Hero"};
    for (int i = 0; i < 3; ++i) {
        const std::string slot = std::to_string(i);
        Set("BlackMarket_Slot_" + slot, "N");
        Set("Black_Box_Type_" + slot, kBoxTypes[random.range(0, 3)]);
    }
}

// Writes the whole starting state over whatever an earlier, unfinished run left, then hands over
// to CheckUserNickName, which either carries the chain on or ends it.
void csIntroGameController::InitHeroData() {
    auto* wallet = Wallet();
    auto* roster = csPlayerInfoManager::GetInstance();
    roster->ResetHeroInfo();
    csGameInfoController::GetInstance()->ResetInfo();
    Set("ShowItemDevelopState", "N");
    Set("DamageLabelState", "Y");
    Set("BoxPushState", "Y");

    wallet->SetItemCount("Arbeit_Count_1", BigAmount(40));
    wallet->SetItemCount("Arbeit_Count_3", BigAmount(5));
    wallet->SetItemCount("AddArbeitCountChargeCount", BigAmount(10));
    wallet->SetItemCount("PLAYER_GOLD", BigAmount(0));
    wallet->SetItemCount("PLAYER_GEM", BigAmount(0));
    wallet->SetItemCount("PLAYER_BADGE", BigAmount(0));

    for (const char* key : {"QuestSlotOpen_0", "QuestSlotOpen_1", "QuestSlotOpen_2"})
        Set(key, "Y");
    // The stored count repeats the flags: three QuestSlotOpen_ keys and "Count_3", just as the
    // four OpenHeroButtonSlot_ keys below go with "Count_4". Change them together.
    Set("QuestSlotOpen_Count", "Count_3");
    wallet->SetItemCount("QuestCount", BigAmount(8));

    Set("OpenHeroButtonSlotCount", "Count_4");
    for (int i = 0; i < 4; ++i)
        Set("OpenHeroButtonSlot_" + std::to_string(i), "Y");
    for (int i = 0; i < 3; ++i)
        Set("HeroBuySlotOpen_" + std::to_string(i), "Y");

    // The same pairing RepairMapProgress writes for a previous index of 0: MapState_0 in "Battle"
    // and MapNumber one higher.
    Set("MapState_0", "Battle");
    Set("MapState_10", "Ready");
    Set("MapState_11", "Ready");
    Set("MapNumber", "Number_1");
    Set("AgoMapNumber", "Number_0");
    Set("MapOpenCount", "Count_2");
    Set("OpenHeroItemButtonSlotCount", "Count_4");

    Set("StorySceneNumber", "Number_1");
    Set("StoryState_0", "Y");
    Set("GemMonthState", "N");
    Set("BoxOpenPunsCount", "Count_0");
    Set("QuestResetState", "Y");
    Set("QuestRefreshVexoAddCount", "Count_5");

    wallet->SetItemCount("HouseItemInventoryCount", BigAmount(1));
    wallet->SetItemCount("YearDrovel", BigAmount(700000));
    SeedBlackMarket();
    // Counts are added to the roster, so the reset at the top has to come first.
    roster->AddHeroCount("Hero_30", 1);
    roster->AddHeroCount("Hero_36", 1);
    CheckUserNickName();
}

// A player who chose a name but left before finishing the tutorial comes through here again and is
// not asked twice.
void csIntroGameController::CheckUserNickName() {
    if (!Get("UserNickName").empty()) {
        ShowWaitIndicator();
        LoadChattingInfo();
        return;
    }
    if (auto* indicator = mLoadingIndicator.get()) indicator->HideIndicator();
    // The player may take a while over the name: the recent chat is asked for once it is set.
    mAhead.chat.reset();
    auto* screen = links::LaunchServices::GetNickName();
    if (!screen) {
        DeadEnd(LO::String("Launch_NickNameCancelled"));
        return;
    }
    // The popup may answer long after this call. The chain number lets an answer for an abandoned
    // launch be dropped, and the Ref covers a controller that is gone by then.
    const int chain = mChain;
    eng::Ref<csIntroGameController> self(this);
    screen->ShowPopup_NickNameSet(mPopupController.get(), [self, chain](bool changed) {
        auto* intro = self.get();
        if (!intro || !intro->Current(chain)) return;
        if (!changed) {
            intro->DeadEnd(LO::String("Launch_NickNameCancelled"));
            return;
        }
        intro->ShowWaitIndicator();
        intro->LoadChattingInfo();
    });
}

// Uses the chat reply asked for ahead when there is one, else sends the request now; after the
// nickname screen it is the latter, as the held reply was dropped.
void csIntroGameController::LoadChattingInfo() {
    const int chain = mChain;
    eng::Ref<csIntroGameController> self(this);
    csHeldReply::TakeOrAsk(
        TakeAhead(&Ahead::chat),
        [](csHeldReply::Reader ask) {
            csZavikHttpManager::GetInstance()->GetRecent_ChatList(std::move(ask));
        },
        [self, chain](JSONObject& reply, csZavikHttpManager::ResponseStatus) {
            if (auto* intro = self.get()) intro->OnRecentChat(reply, chain);
        });
}

// Leads to MoveScene on both outcomes: at once after a good reply, after a delay when the chat
// failed. A reply for an older chain does nothing.
void csIntroGameController::OnRecentChat(JSONObject& reply, int chain) {
    if (!Current(chain)) return;
    const JSONObject* list = reply.IsObject() ? reply.GetField("normalChat") : nullptr;
    const JSONObject* status = reply.IsObject() ? reply.GetField("status") : nullptr;
    // A reply that is no object, a missing status and a status other than "1" all count as
    // failure.
    if (!status || status->Text() != "1") {
        // The chat is not worth stopping the game for: say so and go on after the toast.
        if (auto* popups = mPopupController.get())
            popups->ShowToastMessage(LO::String("Launch_ChatFailed"), 2);
        invoke("MoveScene", 2);
        return;
    }
    auto* chat = links::LaunchServices::GetChat();
    std::vector<StringMap> records;
    if (list && list->IsArray()) {
        for (int i = 0; i < list->Count(); ++i) {
            const JSONObject* element = (*list)[i];
            if (!element || !element->IsObject()) continue;
            // Read through the node: its texts come back unescaped, as the decoder expects them.
            auto field = [element](const char* name) -> std::optional<std::string> {
                const JSONObject* value = element->GetField(name);
                // Absent, null and nested values become "no value" and get the fallbacks below; an
                // empty text still counts as present.
                if (!value || value->IsNull() || value->IsObject() || value->IsArray()) return std::nullopt;
                return value->Text();
            };
            auto decoded = [](const std::string& text) {
                return csStringUtill::DecodeEncodedNonAsciiCharacters(text);
            };
            const auto nick = field("USER_NICK");
            const auto message = field("USER_MESSAGE");
            // The nick also stands in for a missing type or message: a record holding only
            // USER_NICK "Ann" gets UserID "NONE", vevivPoint "0", and "Ann" as nick, type and
            // message.
            StringMap record;
            record.Set("UserID", field("USER_ID").value_or("NONE"));
            record.Set("UserNick", nick ? decoded(*nick) : "Unknown");
            record.Set("vevivPoint", field("VEVIV_POINT").value_or("0"));
            record.Set("MessageType", field("MESSAGE_TYPE").value_or(nick.value_or("")));
            record.Set("UserMessage", message ? decoded(*message) : decoded(nick.value_or("")));
            record.Set("CREATE_DT", field("CREATE_DT").value_or(""));
            // UserID was set above, if only to "NONE", so Find has a value to return here.
            if (chat && chat->IsVanUser(*record.Find("UserID"))) continue;
            records.push_back(std::move(record));
        }
    }
    // The server lists the newest first; the panel shows the oldest first.
    std::reverse(records.begin(), records.end());
    // The panel is handed the list even when it is empty; with no chat service the records are
    // only counted in the log.
    if (chat) {
        chat->AppendMessages(records);
        chat->TryTo_Report_Refresh();
    } else if (!records.empty()) {
        Debug::Log("Recent chat kept by nobody: " + std::to_string(records.size()) + " records");
    }
    MoveScene();
}

void csIntroGameController::MoveScene() {
    // Drops the delayed call OnRecentChat may have left pending, so a direct call does not open
    // the scene a second time.
    cancelInvoke("MoveScene");
    csBGMManager::PlayEffect("Sound_0_01_button1");
    if (mIsFirst) {
        engine().load("SceneStory");
        return;
    }
    Set("WantedState", "N");
    Set("PvpState", "N");
    // The empty StoryState_8 lets this scene play once: the flag is written before loading, so the
    // next launch falls through to the house. Story flags count from 0 and scene numbers from 1,
    // hence 8 and "Number_9".
    if (Get("HeavenStage_1_Claer") == "Y" && Get("StoryState_8").empty()) {
        Set("StoryState_8", "Y");
        Set("StorySceneNumber", "Number_9");
        engine().load("SceneStory_Animation");
        return;
    }
    engine().load("SceneHouse");
}
