#include "core/popups/csPopupController.h"

#include "core/popups/BattleScreens.h"

#include <algorithm>

#include "core/assets/csBGMManager.h"
#include "core/assets/csGameObjectManager.h"
#include "core/links/ChestListStore.h"
#include "core/links/PlatformLinks.h"
#include "core/links/PlayerDataUpload.h"
#include "core/links/PlayerValues.h"
#include "core/logging/Debug.h"
#include "core/popups/HeroBookScreen.h"
#include "core/popups/PopupScenes.h"
#include "core/popups/csCheckEventPopup.h"
#include "core/popups/csPopupBase.h"
#include "core/popups/csPopupStandIn.h"
#include "core/popups/csPopup_Choice.h"
#include "core/popups/csPopup_Comment.h"
#include "core/popups/csPopup_Get_Reward.h"
#include "core/popups/csPopup_Get_Reward_List.h"
#include "core/popups/csPopup_Indicator.h"
#include "core/popups/csPopup_MessageDefault.h"
#include "core/popups/csToastMessage.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Widgets.h"

csPopupController::csPopupController() {
    bind("QuitAction", [this] { QuitAction(); });
}

eng::SceneObject* csPopupController::CreatePopupDefault(const std::string& templateName, bool) {
    auto* templates = csGameObjectManager::GetInstance();
    const std::string path = templates->PrefabPath(templateName, kTemplateFolder);
    if (!engine().hasTemplate(path)) {
        // Nothing is opened and the stack stays as it was, the top still showing.
        Debug::LogError("Popup template not found: " + path);
        return nullptr;
    }
    PruneStack();
    if (auto* top = mCurrentShowedObject.get(); top && top->activeSelf()) top->setActive(false);

    auto* popup = templates->GetGameObjectFromPrefabString(templateName, gameObject(), kTemplateFolder);
    popup->localPosition = {0, 0, 0};
    popup->localScale = {1, 1, 1};
    if (auto* rect = popup->getComponent<eng::UiRect>()) {
        // Both edge offsets zero: a template anchored to the edges fills the manager's area.
        rect->anchoredPosition = {0, 0};
        rect->sizeDelta = {0, 0};
    }
    mCurrentShowedObject = popup;
    mObjectContainer.emplace_back(popup);
    popup->setActive(true);
    return popup;
}

void csPopupController::DiscardBrokenPopup(eng::SceneObject* object, const std::string& templateName) {
    Debug::LogError("Popup template without its popup component: " + templateName);
    CloseObject(object, false);
}

void csPopupController::CloseObject(eng::SceneObject* popup, bool notify) {
    std::erase_if(mObjectContainer, [popup](const eng::Ref<eng::SceneObject>& entry) {
        return !entry || entry.get() == popup;
    });
    if (mObjectContainer.empty()) {
        mCurrentShowedObject = nullptr;
    } else {
        mCurrentShowedObject = mObjectContainer.back();
        mCurrentShowedObject->setActive(true);
    }
    if (popup) engine().destroy(popup);
    if (mObjectContainer.empty() && notify && OnAllPopupClosed) OnAllPopupClosed();
}

void csPopupController::ClearPopup() {
    auto popups = mObjectContainer;
    for (auto& entry : popups)
        if (auto* object = entry.get()) object->setActive(false);
    for (auto& entry : popups)
        if (auto* object = entry.get()) engine().destroy(object);
    mObjectContainer.clear();
    if (auto* base = mUIBase.get()) base->localScale = {1, 1, 1};
    mCurrentShowedObject = nullptr;
}

void csPopupController::PruneStack() {
    const auto before = mObjectContainer.size();
    std::erase_if(mObjectContainer, [](const eng::Ref<eng::SceneObject>& entry) { return !entry; });
    if (mObjectContainer.size() == before && (mCurrentShowedObject || mObjectContainer.empty())) return;
    // A popup was destroyed without closing (its scene object went away): the live last one is the top.
    if (mObjectContainer.empty()) {
        mCurrentShowedObject = nullptr;
    } else if (mCurrentShowedObject.get() != mObjectContainer.back().get()) {
        mCurrentShowedObject = mObjectContainer.back();
        mCurrentShowedObject->setActive(true);
    }
}

bool csPopupController::IsShowingPopup() const {
    return std::any_of(mObjectContainer.begin(), mObjectContainer.end(),
                       [](const eng::Ref<eng::SceneObject>& entry) { return bool(entry); });
}

int csPopupController::CheckIsPopupShowing() const {
    return int(mObjectContainer.size());
}

std::vector<std::string> csPopupController::StackNames() const {
    std::vector<std::string> names;
    for (auto& entry : mObjectContainer)
        if (auto* object = entry.get()) names.push_back(object->name());
    return names;
}

std::vector<std::string> csPopupController::CurrentStackNames() {
    auto* engine = eng::Engine::currentOrNull();
    if (!engine) return {};
    csPopupController* manager = nullptr;
    if (auto* scenes = links::PopupScenes::Get()) manager = scenes->CurrentPopups();
    if (!manager) manager = engine->findFirst<csPopupController>(true);
    return manager ? manager->StackNames() : std::vector<std::string>{};
}

void csPopupController::ShowToastMessage(const std::string& text, float seconds) {
    if (auto* toast = mToastMessage.get()) toast->ShowToastMessage(text, seconds);
}

void csPopupController::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    if (tag != "Exit_Yes") return;
    if (auto* chests = links::ChestListStore::Get()) {
        chests->SaveItemData("Box", true, false);
        chests->SaveItemData("AddBox", true, false);
    }
    if (auto* store = links::PlayerDataUpload::Get()) store->SaveDataAll_Server();
    invoke("QuitAction", 0.7f);
}

void csPopupController::QuitAction() {
    cancelInvoke("QuitAction");
    QuitApplication();
}

void csPopupController::QuitApplication() {
    auto* engine = eng::Engine::currentOrNull();
    // Only the first call ends the run.
    if (!engine || engine->quitRequested()) return;
    if (auto* links = links::PlatformLinks::Get()) links->DestoryInAPP();
    engine->quit();
}

void csPopupController::update() {
    if (!engine().input().backPressed()) return;
    PruneStack();
    if (mCurrentShowedObject || !mObjectContainer.empty() || mIsWaitingQuit) return;
    const std::string& scene = engine().activeScene();
    if (scene != "SceneHouse" && scene != "SceneStory" && scene != "SceneBattle") return;
    eng::Ref<csPopupController> self(this);
    ShowPopup_Choice(
        [self](bool quit) {
            if (auto* manager = self.get()) manager->OnQuitAnswer(quit);
        },
        LO::String("Text_1_1840"), LO::String("Text_1_60"), LO::String("Text_1_61"));
}

void csPopupController::OnQuitAnswer(bool quit) {
    if (!quit) return;
    // A second back press while the upload runs must not ask again (and upload again).
    mIsWaitingQuit = true;
    // No timer of its own: the upload ends within the HTTP client's deadline, and a failed one
    // asks the player before the game closes.
    if (auto* indicator = mIndicator.get()) indicator->ShowPopup(LO::String("Text_1_2238"), 8, {});
    auto* store = links::PlayerDataUpload::Get();
    if (!store) {
        // No player data store in this run: nothing to upload.
        QuitApplication();
        return;
    }
    // Not tied to this manager: the answer still ends the run after a scene change.
    store->WaitForQuit([] { QuitApplication(); });
}

// ---- Show operations ----

csPopup_Choice* csPopupController::ShowPopup_Choice(const csEventListener::ActionListener_BOOL& listener,
                                                    const std::string& messageString,
                                                    const std::string& positive,
                                                    const std::string& negative) {
    return ShowPopup<csPopup_Choice>("Popup_Choice", listener, messageString, positive, negative);
}

csPopup_MessageDefault*
csPopupController::ShowPopup_MessageDefault(const std::string& message,
                                            const csEventListener::ActionListener& listener) {
    return ShowPopup<csPopup_MessageDefault>("Popup_MessageDefault", message, listener);
}

csPopup_Comment* csPopupController::ShowPopup_Comment() {
    return ShowPopup<csPopup_Comment>("Popup_Comment");
}

csPopup_Get_Reward* csPopupController::ShowPopup_Get_Reward(const std::string& type, const std::string& name,
                                                            const std::string& itemSprite,
                                                            const std::string& className,
                                                            const std::string& value) {
    return ShowPopup<csPopup_Get_Reward>("Popup_Get_Reward", type, name, itemSprite, className, value);
}

csPopup_Get_Reward_List*
csPopupController::ShowPopup_Get_Reward_List(const std::vector<Raradivav::JSON::StringMap>& itemContainer) {
    return ShowPopup<csPopup_Get_Reward_List>("Popup_Get_Reward_List", itemContainer);
}

namespace {

using StringMaps = std::vector<Raradivav::JSON::StringMap>;

// The arguments as the stand-in shows them; texts show as they are.
std::string Arg(int value) {
    return std::to_string(value);
}
std::string Arg(bool value) {
    return value ? "True" : "False";
}
std::string Arg(const Raradivav::JSON::JSONObject& node) {
    return node.ToString();
}
std::string Arg(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& text : texts)
        out += (out.empty() ? "" : ",") + text;
    return out;
}
std::string Arg(const StringMaps& maps) {
    std::string out = "[";
    for (const auto& map : maps)
        out += (out.size() > 1 ? "," : "") + Raradivav::JSON::JSONObject(map).ToString();
    return out + "]";
}
template <class... A> std::string Arg(const csMulticast<A...>& listener) {
    return listener ? "listener" : "no listener";
}
template <class T> std::string Arg(T* object) {
    return object ? "set" : "none";
}

const char* ShopTabName(int tab) {
    switch (tab) {
    case 0:
        return "TabType_Package";
    case 1:
        return "TabType_Gem";
    case 2:
        return "TabType_Box";
    case 3:
        return "TabType_Incentive";
    default:
        return "TabType_Unknown";
    }
}

} // namespace

csPopupBase* csPopupController::OpenScreen(const char* templateName,
                                           const std::vector<std::string>& arguments) {
    auto* popup = CreatePopup<csPopupBase>(templateName);
    if (!popup) return nullptr;
    if (auto* standIn = popup->gameObject()->getComponent<csPopupStandIn>())
        standIn->ShowPopup(this, csPopupStandIn::ClassOf(templateName), arguments);
    else
        popup->ShowPopup(this);
    return popup;
}

csPopupBase* csPopupController::ShowPopup_Shop(int tabType, const std::string& etcString) {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    return OpenScreen("Popup_Shop", {ShopTabName(tabType), etcString});
}

csPopupBase* csPopupController::ShowPopup_HeroRecruit() {
    // Only the town and the battle recruit; any other scene (the crack dungeon too) opens nothing.
    auto* scenes = links::PopupScenes::Get();
    if (!scenes || !scenes->TownOrBattle()) return nullptr;
    return OpenScreen("Popup_HeroRecruit_New");
}
csPopupBase* csPopupController::ShowPopup_HeroRecruit_New() {
    return ShowPopup_HeroRecruit();
}

csPopupBase* csPopupController::CreateAddBoxPopup(csItemButtonController* buttonController) {
    return OpenScreen("Popup_AddBoxSlot", {Arg(buttonController)});
}
csPopupBase* csPopupController::OpenChoiceScreen(const char* templateName, const TextListener& listener) {
    auto* popup = CreatePopup<csPopupBase>(templateName);
    if (!popup) return nullptr;
    if (auto* standIn = popup->gameObject()->getComponent<csPopupStandIn>())
        standIn->ShowPopup(this, csPopupStandIn::ClassOf(templateName), {Arg(listener)});
    else if (auto* chooser = dynamic_cast<csTextChoicePopup*>(popup))
        chooser->ShowPopup(this, listener);
    else
        popup->ShowPopup(this);
    return popup;
}

csPopupBase* csPopupController::ShowPopup_BattleFieldInfo(const TextListener& listener) {
    return OpenChoiceScreen("Popup_BattleFieldInfo", listener);
}
csPopupBase* csPopupController::ShowPopup_GoldMineEnter(const TextListener& listener) {
    return OpenChoiceScreen("Popup_GoldMineEnter", listener);
}
csPopupBase* csPopupController::ShowPopup_Tower() {
    return OpenScreen("Popup_Tower");
}
csPopupBase* csPopupController::ShowPopup_Tower(bool christmasState) {
    return OpenScreen("Popup_Tower", {Arg(christmasState)});
}
csPopupBase* csPopupController::ShowPopup_HeroSave() {
    return OpenScreen("Popup_HeroSave");
}
csPopupBase* csPopupController::ShowPopup_Menu() {
    return OpenScreen("Popup_Menu");
}
csPopupBase* csPopupController::ShowPopup_JustDove() {
    return OpenScreen("Popup_JustDove");
}
csPopupBase* csPopupController::ShowPopup_Synergy(const std::string& synergyKey) {
    return OpenScreen("Popup_Synergy", {synergyKey});
}
csPopupBase* csPopupController::ShowPopup_Leader_Select() {
    return OpenScreen("Popup_Leader_Select");
}
csPopupBase* csPopupController::ShowPopupCrack() {
    return OpenScreen("Popup_Crack");
}
csPopupBase* csPopupController::ShowPopupCrackDungeonClear(const std::string& mapKey,
                                                           const std::string& rainbowGemCount,
                                                           const std::string& memoryCount) {
    return OpenScreen("Popup_Crack_Clear", {mapKey, rainbowGemCount, memoryCount});
}
csPopupBase* csPopupController::ShowPopupCrackDungeonFail() {
    return OpenScreen("Popup_Crack_Fail");
}
csPopupBase* csPopupController::ShowPopupCrackDungeonShop(const Raradivav::JSON::JSONObject& shopInfoJO) {
    return OpenScreen("Popup_Crack_Shop", {Arg(shopInfoJO)});
}
csPopupBase* csPopupController::ShowPopupMemoryDisassemble(const std::string& memoryKey) {
    return OpenScreen("Popup_MemoryDisassemble", {memoryKey});
}
csPopupBase* csPopupController::ShowPopupCrackIngameTutorial() {
    return OpenScreen("Popup_Crack_Ingame_Tuto");
}
csPopupBase* csPopupController::ShowPopup_Attendance() {
    return OpenScreen("Popup_Attendance");
}
csPopupBase* csPopupController::EventPopupCreate() {
    return ShowPopup_Attendance();
}
csPopupBase* csPopupController::ShowPopup_QuestBook() {
    return OpenScreen("Popup_QuestBook");
}
csPopupBase* csPopupController::ShowPopup_Setting() {
    return OpenScreen("Popup_Setting");
}
csPopupBase* csPopupController::ShowPopup_NickNameSet() {
    return OpenScreen("Popup_NickNameSet");
}
csPopupBase* csPopupController::ShowRankPopup(const std::string& tag) {
    return OpenScreen("Popup_Rank", {tag});
}
csPopupBase* csPopupController::ShowPopup_Language() {
    return OpenScreen("Popup_Language");
}
csPopupBase* csPopupController::ShowPopup_RankReward(const Raradivav::JSON::JSONObject& jsonObject) {
    return OpenScreen("Popup_RankReward", {Arg(jsonObject)});
}
csPopupBase* csPopupController::ShowPopup_Attendance_New() {
    return OpenScreen("Popup_Attendance_New");
}
csPopupBase* csPopupController::ShowPopup_GoldMineClear(const csEventListener::ActionListener& listener,
                                                        const std::string& title,
                                                        const std::string& goldAmountText,
                                                        const std::string& okBtnText) {
    return OpenScreen("Popup_GoldMineClear", {Arg(listener), title, goldAmountText, okBtnText});
}
csPopupBase* csPopupController::ShowPopup_DailyDia(const std::string& title, const std::string& firstName,
                                                   const std::string& firstValue,
                                                   const std::string& secondName,
                                                   const std::string& secondValue,
                                                   const std::string& secondSprite, bool isMonth) {
    return OpenScreen("Popup_DailyDia",
                      {title, firstName, firstValue, secondName, secondValue, secondSprite, Arg(isMonth)});
}
csPopupBase* csPopupController::ShowPaymentPopup(const std::string& honor, const std::string& gem,
                                                 const std::string& className, const std::string& count) {
    return OpenScreen("Popup_GetPurchaseCash", {honor, gem, className, count});
}
csPopupBase* csPopupController::ShowPopup_Respawn(csHeroButtonDragDrop* com, const std::string& index,
                                                  const std::string& type, const std::string& price) {
    auto* popup = CreatePopup<csPopupBase>("Popup_Respawn");
    if (auto* screen = dynamic_cast<links::RespawnScreen*>(popup))
        screen->ShowPopup(this, com, index, type, price);
    else if (auto* standIn = dynamic_cast<csPopupStandIn*>(popup))
        standIn->ShowPopup(this, csPopupStandIn::ClassOf("Popup_Respawn"), {Arg(com), index, type, price});
    return popup;
}
csPopupBase* csPopupController::ShowPopup_LuckyBoxEnter() {
    return OpenScreen("Popup_LuckyBoxEnter");
}
csPopupBase* csPopupController::ShowPopup_LuckyBoxClear(const std::string& level) {
    return OpenScreen("Popup_LuckyBoxClear", {level});
}
csPopupBase* csPopupController::ShowPopup_GetDayDrovel(int day, int year) {
    return OpenScreen("Popup_GetDayDrovel", {Arg(day), Arg(year)});
}
csPopupBase* csPopupController::ShowPopup_MapClear(const std::string& mapNumberString) {
    return OpenScreen("Popup_MapClear", {mapNumberString});
}
csPopupBase* csPopupController::ShowPopup_RandomPack(const StringMaps& rewardInfo, bool isSendMail) {
    return OpenScreen("Popup_RandomPack", {Arg(rewardInfo), Arg(isSendMail)});
}
csPopupBase* csPopupController::ShowPopup_RandomPack(const std::string& heroKey, const StringMaps& heroRange,
                                                     bool isSendMail) {
    return OpenScreen("Popup_RandomPack", {heroKey, Arg(heroRange), Arg(isSendMail)});
}
csPopupBase* csPopupController::ShowPopup_RandomHero(const std::string& heroKey, const StringMaps& heroRange,
                                                     bool isSendMail) {
    return OpenScreen("Popup_RandomHero", {heroKey, Arg(heroRange), Arg(isSendMail)});
}
csPopupBase* csPopupController::ShowAddGetPopup(const csEventReceiver::Listening_Bool& listener,
                                                const std::string& title, const std::string& typeMsg,
                                                const std::string& typeSprite, const std::string& count,
                                                const std::string& value) {
    auto* popup = CreatePopup<csPopupBase>("Popup_GetCashFromAdMovie");
    if (auto* screen = dynamic_cast<links::AdOfferScreen*>(popup))
        screen->ShowPopup(this, listener, title, typeMsg, typeSprite, count, value);
    else if (auto* standIn = dynamic_cast<csPopupStandIn*>(popup))
        standIn->ShowPopup(this, csPopupStandIn::ClassOf("Popup_GetCashFromAdMovie"),
                           {Arg(listener), title, typeMsg, typeSprite, count, value});
    return popup;
}
csPopupBase*
csPopupController::ShowPopup_Event_Sharing(const csEventListener::ActionListener_BOOL& listener) {
    return OpenScreen("Popup_Event_Sharing", {Arg(listener)});
}
namespace {

// The hero book takes its arguments through its own openings; its stand-in shows them.
template <class Open>
csPopupBase* OpenHeroBook(csPopupController& popups, const std::vector<std::string>& arguments, Open open) {
    auto* popup = popups.CreatePopup<csPopupBase>("Popup_HeroBook_New");
    if (auto* book = dynamic_cast<links::HeroBookScreen*>(popup))
        open(*book);
    else if (auto* standIn = dynamic_cast<csPopupStandIn*>(popup))
        standIn->ShowPopup(&popups, csPopupStandIn::ClassOf("Popup_HeroBook_New"), arguments);
    return popup;
}

} // namespace

csPopupBase* csPopupController::ShowPopup_HeroBook(int index, bool isHouseHero) {
    return OpenHeroBook(*this, {Arg(index), Arg(isHouseHero)},
                        [&](links::HeroBookScreen& book) { book.ShowPopup(this, index, isHouseHero); });
}
csPopupBase* csPopupController::ShowPopup_HeroBook(const std::string& key, const std::string& ago) {
    return OpenHeroBook(*this, {key, ago},
                        [&](links::HeroBookScreen& book) { book.ShowPopup(this, key, ago); });
}
csPopupBase* csPopupController::ShowPopup_HeroBook() {
    return OpenHeroBook(*this, {"ShowPopup_Herobook"},
                        [&](links::HeroBookScreen& book) { book.ShowPopup_Herobook(this); });
}
csPopupBase* csPopupController::ShowPopupCarving(const std::string& heroKey) {
    return OpenScreen("Popup_Carving_Set", {heroKey});
}
csPopupBase* csPopupController::ShowPopupUnseal() {
    return OpenScreen("Popup_Unseal");
}
csPopupBase* csPopupController::ShowPopup_HeavenEnter(csStageController* controller) {
    return OpenScreen("Popup_HeavenEnter", {Arg(controller)});
}
csPopupBase* csPopupController::ShowPopup_DevilDomeEnter(csStageController* controller) {
    return OpenScreen("Popup_DevilDomeEnter", {Arg(controller)});
}
csPopupBase* csPopupController::ShowPopup_DevilClear(int type,
                                                     const csEventListener::ActionListener& listener) {
    // The screen takes the listener before the type.
    return OpenScreen("Popup_DevilClear", {Arg(listener), Arg(type)});
}
csPopupBase* csPopupController::ShowPopup_Enhance(const csEventListener::ActionListener& listener,
                                                  const std::string& sprite, const std::string& level,
                                                  const std::string& success) {
    return OpenScreen("Popup_Enhance", {Arg(listener), sprite, level, success});
}
csPopupBase* csPopupController::ShowPopup_DungeonFail(const csEventListener::ActionListener& listener,
                                                      const std::string& title, const std::string& desc,
                                                      const std::string& okBtnText) {
    return OpenScreen("Popup_DungeonFail", {Arg(listener), title, desc, okBtnText});
}
csPopupBase* csPopupController::ShowPopup_ChestInfo() {
    return OpenScreen("Popup_ChestInfo");
}
csPopupBase* csPopupController::QuestScrollPopupCreate() {
    return OpenScreen("Popup_InGameAskMission");
}
csPopupBase* csPopupController::ShowPopup_Newdeal() {
    return OpenScreen("Popup_Newdeal");
}
csPopupBase* csPopupController::ShowPopup_ItemCrash(csItemButtonController* itemController,
                                                    const std::string& pid, bool isPopup) {
    return OpenScreen("Popup_ItemCrash", {Arg(itemController), pid, Arg(isPopup)});
}
csPopupBase* csPopupController::ShowPopup_ChestOpen(const std::string& boxKey, int index,
                                                    const std::string& type) {
    return OpenScreen("Popup_ChestOpen", {boxKey, Arg(index), type});
}
csPopupBase* csPopupController::ShowPopup_ItemInfo(const std::string& pid, bool popup) {
    return OpenScreen("Popup_ItemInfo", {"ShowItemInfo", pid, Arg(popup)});
}
csPopupBase* csPopupController::ShowPopup_ItemInfoBook(const std::string& itemKey) {
    return OpenScreen("Popup_ItemInfo", {"ShowItemBook", itemKey});
}
csPopupBase* csPopupController::ShowcsPopup_ItemDevelop() {
    return OpenScreen("Popup_ItemDevelop");
}
csPopupBase* csPopupController::ArbeitPopupCreate() {
    return OpenScreen("Popup_VillageWork");
}
csPopupBase* csPopupController::ShowPopup_Event_1120() {
    return OpenScreen("Popup_Event_1120");
}
csPopupBase* csPopupController::HouseItemPopupCreate() {
    return OpenScreen("Popup_Inventory_New");
}
csPopupBase* csPopupController::ShowPopup_Mail() {
    return OpenScreen("Popup_Mail");
}
csPopupBase* csPopupController::ShowPopup_Auto() {
    return OpenScreen("Popup_Auto");
}
csPopupBase* csPopupController::ShowPopup_BlackMarket() {
    return OpenScreen("Popup_BlackMarket");
}
csPopupBase* csPopupController::ShowPopup_DnSEnter() {
    return OpenScreen("Popup_DnSEnter");
}
csPopupBase* csPopupController::ShowPopup_HeroHouse() {
    return OpenScreen("Popup_HeroHouse");
}
csPopupBase* csPopupController::ShowPopup_MapInfo(int map) {
    return OpenScreen("Popup_MapInfo", {Arg(map)});
}
csPopupBase* csPopupController::ShowPopup_TimeReward() {
    return OpenScreen("Popup_TimeReward");
}
csPopupBase* csPopupController::ShowPopup_Event_Xmas() {
    return OpenScreen("Popup_Event_Xmas");
}
csPopupBase* csPopupController::ShowPopup_Event_NewYear() {
    return OpenScreen("Popup_Event_Newyear");
}
csPopupBase* csPopupController::ShowPopup_Event_Insurance_2() {
    return OpenScreen("Popup_Event_Insurance_2");
}
csPopupBase* csPopupController::ShowPopup_Event_Pixie() {
    return OpenScreen("Popup_Event_Pixie");
}
csPopupBase* csPopupController::ShowPopupGetHeroChain(const std::vector<std::string>& heroList,
                                                      const std::string& priceType, int continuePrice,
                                                      const csEventListener::ActionListener& continueMethod) {
    return OpenScreen("Popup_Gethero_Chain",
                      {Arg(heroList), priceType, Arg(continuePrice), Arg(continueMethod)});
}
csPopupBase* csPopupController::ShowPopup_VideoBuff() {
    return OpenScreen("Popup_VideoBuff");
}

void csPopupController::SecondEventPopup() {
    if (links::PlayerValues::Read("EVENT_BIG_THREE") != "Y") return;
    ShowPopup<csCheckEventPopup>("CheckEventPopupPanel");
}

void csPopupController::ThirdEventPopup() {
    // The event flags are read as before, but no event of these runs any more.
    links::PlayerValues::Read("EVENT_VALENTINE");
    links::PlayerValues::Read("EVENT_GEMUSE");
    links::PlayerValues::Read("EVENT_XMAS2016_BUY");
}

csPopupBase* csPopupController::DontClosePoopupCreate() {
    return ShowPopup<csPopupBase>("DontClosePanel");
}
