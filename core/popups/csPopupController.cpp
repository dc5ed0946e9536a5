/*
 * Keeps popups as a stack under the manager's object: opening hides the old top and appends a new
 * instance, and closing removes an entry, shows the last one left and destroys the closed object.
 * Entries are handles that go empty when an object dies elsewhere, so PruneStack repairs the stack
 * before the top is relied on. The Show methods name a template directly or hand an argument
 * struct to Open. With nothing open, the back key leads to the quit question, and a yes runs
 * through the player data upload to QuitApplication.
 */
#include "core/popups/csPopupController.h"

#include <algorithm>

#include "core/assets/csBGMManager.h"
#include "core/assets/csGameObjectManager.h"
#include "core/links/ChestListStore.h"
#include "core/links/PlatformLinks.h"
#include "core/links/PlayerDataUpload.h"
#include "core/links/PlayerValues.h"
#include "core/links/SyncTimeSource.h"
#include "core/logging/Debug.h"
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
#include "core/popups/csScreenArgs.h"
#include "core/popups/csToastMessage.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Widgets.h"

csPopupController::csPopupController() {
    // The delayed invoke in Listener finds the method by this name, so the two strings must stay
    // equal.
    bind("QuitAction", [this] { QuitAction(); });
}

// Opens a template on top of the stack. With A showing, opening B hides A and leaves [A, B] with B
// as the top. The template is looked up before anything is hidden, so a missing one costs the
// player nothing. The unnamed bool has no effect, and callers must accept null.
eng::SceneObject* csPopupController::CreatePopupDefault(const std::string& templateName, bool) {
    auto* templates = csGameObjectManager::GetInstance();
    const std::string path = templates->PrefabPath(templateName, kTemplateFolder);
    if (!engine().hasTemplate(path)) {
        // Nothing is opened and the stack stays as it was, the top still showing.
        Debug::LogError("Popup template not found: " + path);
        return nullptr;
    }
    // Dead entries go first, so that the object hidden next is the live top and a popup uncovered
    // by the pruning does not stay visible under the new one.
    PruneStack();
    if (auto* top = mCurrentShowedObject.get(); top && top->activeSelf()) top->setActive(false);

    auto* popup = templates->GetGameObjectFromPrefabString(templateName, gameObject(), kTemplateFolder);
    popup->setLocalPosition({0, 0, 0});
    popup->setLocalScale({1, 1, 1});
    if (auto* rect = popup->getComponent<eng::UiRect>()) {
        // Both edge offsets zero: a template anchored to the edges fills the manager's area.
        rect->anchoredPosition = {0, 0};
        rect->sizeDelta = {0, 0};
    }
    // The new popup is recorded as top and stack entry before it is activated, so code set off by
    // setActive already finds it in place.
    mCurrentShowedObject = popup;
    mObjectContainer.emplace_back(popup);
    popup->setActive(true);
    return popup;
}

// Undoes CreatePopupDefault for a template that lacks the expected component. Closing it brings
// the former top back, and notify is false because no usable popup was shown, so OnAllPopupClosed
// must not fire for it.
void csPopupController::DiscardBrokenPopup(eng::SceneObject* object, const std::string& templateName) {
    Debug::LogError("Popup template without its popup component: " + templateName);
    CloseObject(object, false);
}

// Takes the popup out wherever it stands, with any dead entries, and makes the last entry left the
// top. Closing B in [A, B] shows A again; closing A there leaves B on top. A null popup just drops
// dead entries and shows the top. The object is destroyed even if it was not in the stack.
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
    // Raised last, when the entry is gone and the top is cleared, so a callback that opens another
    // popup starts from a settled stack. It also fires when the stack was empty before the call,
    // as long as notify is true.
    if (mObjectContainer.empty() && notify && OnAllPopupClosed) OnAllPopupClosed();
}

// Removes the whole stack at once. Unlike CloseObject it uncovers no popup on the way and does not
// raise OnAllPopupClosed, so a caller that needs that callback has to act itself.
void csPopupController::ClearPopup() {
    // The loops walk a copy, because disabling or destroying a popup can run code that changes
    // mObjectContainer, which would invalidate the iterators.
    auto popups = mObjectContainer;
    for (auto& entry : popups)
        if (auto* object = entry.get()) object->setActive(false);
    // A second pass, so each live popup is disabled before the first is destroyed and a disable
    // step can still reach the others. Handles are checked again because the first pass may have
    // ended some objects.
    for (auto& entry : popups)
        if (auto* object = entry.get()) engine().destroy(object);
    mObjectContainer.clear();
    if (auto* base = mUIBase.get()) base->setLocalScale({1, 1, 1});
    mCurrentShowedObject = nullptr;
}

// Drops entries whose object is gone and puts the top right. If B in [A, B] was destroyed from
// outside, the stack becomes [A] and A is activated; if A was destroyed, B simply stays the top.
void csPopupController::PruneStack() {
    const auto before = mObjectContainer.size();
    std::erase_if(mObjectContainer, [](const eng::Ref<eng::SceneObject>& entry) { return !entry; });
    // An unchanged size is not enough to leave early: the top handle can be empty while live
    // entries remain, and then the last of them must become the top.
    if (mObjectContainer.size() == before && (mCurrentShowedObject || mObjectContainer.empty())) return;
    // A popup was destroyed without closing (its scene object went away): the live last one is the top.
    if (mObjectContainer.empty()) {
        mCurrentShowedObject = nullptr;
    } else if (mCurrentShowedObject.get() != mObjectContainer.back().get()) {
        // Reached when the last live entry is not the recorded top. A popup that died lower in the
        // stack does not lead here, so the showing one is not activated again.
        mCurrentShowedObject = mObjectContainer.back();
        mCurrentShowedObject->setActive(true);
    }
}

// Skips dead entries without removing them. With one destroyed popup still listed this gives
// false, while CheckIsPopupShowing gives 1.
bool csPopupController::IsShowingPopup() const {
    return std::any_of(mObjectContainer.begin(), mObjectContainer.end(),
                       [](const eng::Ref<eng::SceneObject>& entry) { return bool(entry); });
}

// Counts raw entries, dead ones included until the next prune or close, so it is no sure sign that
// something is visible.
int csPopupController::CheckIsPopupShowing() const {
    return int(mObjectContainer.size());
}

// Names run from the bottom of the stack to the top; dead entries are left out, so the list can be
// shorter than CheckIsPopupShowing reports.
std::vector<std::string> csPopupController::StackNames() const {
    std::vector<std::string> names;
    for (auto& entry : mObjectContainer)
        if (auto* object = entry.get()) names.push_back(object->name());
    return names;
}

// Prefers the manager the current scene reports and searches the engine for one only when there is
// none. The list is empty when no engine runs, no manager is found or nothing is open, and the
// caller cannot tell these apart.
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

// Handles the tag "Exit_Yes" and ignores others. It saves both chest lists, marks the quit time,
// starts the full save and quits after a fixed delay without looking at the save's result.
// OnQuitAnswer differs: there the end of the run waits for the store's callback.
void csPopupController::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    if (tag != "Exit_Yes") return;
    if (auto* chests = links::ChestListStore::Get()) {
        chests->SaveItemData("Box", true, false);
        chests->SaveItemData("AddBox", true, false);
    }
    MarkQuitTime();
    if (auto* store = links::PlayerDataUpload::Get()) store->SaveDataAll_Server();
    invoke("QuitAction", 0.7f);
}

// Stores the time as "Time_" plus signed 32-bit seconds: 1700000000 becomes "Time_1700000000",
// while 2147483648 wraps to "Time_-2147483648", so whoever parses it must accept a minus sign.
// Without a clock the previously stored value stays.
void csPopupController::MarkQuitTime() {
    auto* clock = links::SyncTimeSource::Get();
    if (!clock) return;
    // The game clock's form: the low 32 bits of the server's seconds.
    const auto seconds =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(clock->GetSyncTimeStamp().ToInt64()));
    links::PlayerValues::Write("QuitServerTime", "Time_" + std::to_string(seconds));
}

void csPopupController::QuitAction() {
    // Clears a further pending call, as "Exit_Yes" may have arrived more than once within the
    // delay.
    cancelInvoke("QuitAction");
    QuitApplication();
}

// Common end of both quit paths. It looks the engine up instead of using a manager, so it still
// works from a callback that runs after the manager is gone.
void csPopupController::QuitApplication() {
    auto* engine = eng::Engine::currentOrNull();
    // Only the first call ends the run.
    if (!engine || engine->quitRequested()) return;
    // Has to come before quit, since a later call would be turned away by the quitRequested check
    // above.
    if (auto* links = links::PlatformLinks::Get()) links->DestoryInAPP();
    engine->quit();
}

// Asks the quit question when back is pressed with no popup open. While one is open the key is
// left to that popup's own update.
void csPopupController::update() {
    if (!engine().input().backPressed()) return;
    // Without this, a popup destroyed from outside would still count as open and the back key
    // would do nothing.
    PruneStack();
    if (mCurrentShowedObject || !mObjectContainer.empty() || mIsWaitingQuit) return;
    const std::string& scene = engine().activeScene();
    if (scene != "SceneHouse" && scene != "SceneStory" && scene != "SceneBattle") return;
    // The choice popup keeps the callback, and the manager may be gone by the time the player
    // answers. The handle then reads empty and the answer is dropped.
    eng::Ref<csPopupController> self(this);
    ShowPopup_Choice(
        [self](bool quit) {
            if (auto* manager = self.get()) manager->OnQuitAnswer(quit);
        },
        LO::String("Text_1_1840"), LO::String("Text_1_60"), LO::String("Text_1_61"));
}

// A no changes nothing, so the next back press asks again. A yes sets the waiting flag, which is
// not cleared here, shows the indicator if there is one and then quits, at once without a store or
// through WaitForQuit with one.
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
    // Written before the wait starts, because the callback ends the run and leaves no later moment
    // for it.
    MarkQuitTime();
    // Not tied to this manager: the answer still ends the run after a scene change.
    store->WaitForQuit([] { QuitApplication(); });
}

// ---- Show operations ----

csPopup_Choice* csPopupController::ShowPopup_Choice(const csEventListener::ActionListener_BOOL& listener,
                                                    const std::string& messageString,
                                                    const std::string& positive,
                                                    const std::string& negative) {
    // The class in angle brackets and the template name belong together: the template's root must
    // carry that component. The same pairing holds for the typed popups below.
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

eng::SceneObject* csPopupController::CreateScreen(const char* templateName) {
    auto* popup = CreatePopup<csPopupBase>(templateName);
    return popup ? popup->gameObject() : nullptr;
}

// Decides between ShowStandIn and ShowPlain. The screen must not be null, here and in the helpers
// below, so check CreateScreen's result first.
bool csPopupController::IsStandIn(eng::SceneObject* screen) {
    return screen->getComponent<csPopupStandIn>() != nullptr;
}

// Call this only after IsStandIn returned true, as the component is used without a null check.
void csPopupController::ShowStandIn(eng::SceneObject* screen, const char* templateName,
                                    const std::vector<std::string>& fields) {
    screen->getComponent<csPopupStandIn>()->ShowPopup(this, csPopupStandIn::ClassOf(templateName), fields);
}

// Shows the screen through the overload that takes just the manager. Arguments cannot travel that
// way, so their loss is logged and the screen opens regardless.
void csPopupController::ShowPlain(eng::SceneObject* screen, bool hasArguments) {
    auto* popup = PopupOf(screen);
    if (hasArguments)
        Debug::LogWarning("Screen " + screen->name() + " takes none of the arguments it was opened with");
    popup->ShowPopup(this);
}

csPopupBase* csPopupController::PopupOf(eng::SceneObject* screen) {
    return screen->getComponent<csPopupBase>();
}

// Opens a screen that needs no arguments. "Popup_Tower", for example, is created first; if it
// carries csPopupStandIn it is shown with an empty field list, otherwise through ShowPlain without
// a warning. Null comes back when creation failed, and the methods that forward here pass it on.
csPopupBase* csPopupController::OpenScreen(const char* templateName) {
    auto* screen = CreateScreen(templateName);
    if (!screen) return nullptr;
    if (IsStandIn(screen))
        ShowStandIn(screen, templateName, {});
    else
        ShowPlain(screen, false);
    return PopupOf(screen);
}

csPopupBase* csPopupController::ShowPopup_Shop(int tabType, const std::string& etcString) {
    // Plays before the screen is created, so the click is heard even if the shop fails to open.
    csBGMManager::PlayEffect("Sound_0_01_button1");
    // No template name is given, so Open has to get it from the argument struct. A new screen with
    // arguments therefore needs a struct of its own.
    return Open(csShopArgs{tabType, etcString});
}

csPopupBase* csPopupController::ShowPopup_HeroRecruit() {
    // Only the town and the battle recruit; any other scene (the crack dungeon too) opens nothing.
    auto* scenes = links::PopupScenes::Get();
    // Leaves before anything is created, so the stack and the showing popup stay as they were.
    if (!scenes || !scenes->TownOrBattle()) return nullptr;
    return OpenScreen("Popup_HeroRecruit_New");
}
// Shares the scene check above, so it can return null as well.
csPopupBase* csPopupController::ShowPopup_HeroRecruit_New() {
    return ShowPopup_HeroRecruit();
}
csPopupBase* csPopupController::CreateAddBoxPopup(csScreenObject buttonController) {
    return Open(csAddBoxArgs{buttonController});
}
csPopupBase* csPopupController::ShowPopup_BattleFieldInfo(const TextListener& listener) {
    return Open(csBattleFieldInfoArgs{listener});
}
csPopupBase* csPopupController::ShowPopup_GoldMineEnter(const TextListener& listener) {
    return Open(csGoldMineEnterArgs{listener});
}
// Not the same as passing false to the overload below: this one goes through OpenScreen with no
// arguments, the other through Open with csTowerArgs.
csPopupBase* csPopupController::ShowPopup_Tower() {
    return OpenScreen("Popup_Tower");
}
csPopupBase* csPopupController::ShowPopup_Tower(bool christmasState) {
    return Open(csTowerArgs{christmasState});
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
    return Open(csSynergyArgs{synergyKey});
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
    return Open(csCrackClearArgs{mapKey, rainbowGemCount, memoryCount});
}
csPopupBase* csPopupController::ShowPopupCrackDungeonFail() {
    return OpenScreen("Popup_Crack_Fail");
}
csPopupBase* csPopupController::ShowPopupCrackDungeonShop(const Raradivav::JSON::JSONObject& shopInfoJO) {
    // Hands over a copy, since the popup can stay open after the caller's object has changed or
    // gone. ShowPopup_RankReward does the same.
    return Open(csCrackShopArgs{shopInfoJO.Copy()});
}
csPopupBase* csPopupController::ShowPopupMemoryDisassemble(const std::string& memoryKey) {
    return Open(csMemoryDisassembleArgs{memoryKey});
}
csPopupBase* csPopupController::ShowPopupCrackIngameTutorial() {
    return OpenScreen("Popup_Crack_Ingame_Tuto");
}
csPopupBase* csPopupController::ShowPopup_Attendance() {
    return OpenScreen("Popup_Attendance");
}
// Leads to "Popup_Attendance", not to the separate "Popup_Attendance_New" template.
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
    return Open(csRankArgs{tag});
}
csPopupBase* csPopupController::ShowPopup_Language() {
    return OpenScreen("Popup_Language");
}
csPopupBase* csPopupController::ShowPopup_RankReward(const Raradivav::JSON::JSONObject& jsonObject) {
    return Open(csRankRewardArgs{jsonObject.Copy()});
}
csPopupBase* csPopupController::ShowPopup_Attendance_New() {
    return OpenScreen("Popup_Attendance_New");
}
csPopupBase* csPopupController::ShowPopup_GoldMineClear(const csEventListener::ActionListener& listener,
                                                        const std::string& title,
                                                        const std::string& goldAmountText,
                                                        const std::string& okBtnText) {
    return Open(csGoldMineClearArgs{listener, title, goldAmountText, okBtnText});
}
csPopupBase* csPopupController::ShowPopup_DailyDia(const std::string& title, const std::string& firstName,
                                                   const std::string& firstValue,
                                                   const std::string& secondName,
                                                   const std::string& secondValue,
                                                   const std::string& secondSprite, bool isMonth) {
    // The braces fill the struct by position. With six strings in a row, a swapped pair would
    // still compile, so keep this order in step with the struct.
    return Open(csDailyDiaArgs{title, firstName, firstValue, secondName, secondValue, secondSprite, isMonth});
}
csPopupBase* csPopupController::ShowPaymentPopup(const std::string& honor, const std::string& gem,
                                                 const std::string& className, const std::string& count) {
    return Open(csPaymentArgs{honor, gem, className, count});
}
csPopupBase* csPopupController::ShowPopup_Respawn(csScreenObject com, const std::string& index,
                                                  const std::string& type, const std::string& price) {
    return Open(csRespawnArgs{com, index, type, price});
}
csPopupBase* csPopupController::ShowPopup_LuckyBoxEnter() {
    return OpenScreen("Popup_LuckyBoxEnter");
}
csPopupBase* csPopupController::ShowPopup_LuckyBoxClear(const std::string& level) {
    return Open(csLuckyBoxClearArgs{level});
}
csPopupBase* csPopupController::ShowPopup_GetDayDrovel(int day, int year) {
    return Open(csDayDrovelArgs{day, year});
}
csPopupBase* csPopupController::ShowPopup_MapClear(const std::string& mapNumberString) {
    return Open(csMapClearArgs{mapNumberString});
}
csPopupBase* csPopupController::ShowPopup_RandomPack(const StringMaps& rewardInfo, bool isSendMail) {
    return Open(csRandomPackArgs{rewardInfo, isSendMail});
}
csPopupBase* csPopupController::ShowPopup_RandomPack(const std::string& heroKey, const StringMaps& heroRange,
                                                     bool isSendMail) {
    return Open(csRandomPackHeroArgs{heroKey, heroRange, isSendMail});
}
// Takes the same three values as the hero overload of ShowPopup_RandomPack; the struct type alone
// tells Open which of the two is meant.
csPopupBase* csPopupController::ShowPopup_RandomHero(const std::string& heroKey, const StringMaps& heroRange,
                                                     bool isSendMail) {
    return Open(csRandomHeroArgs{heroKey, heroRange, isSendMail});
}
csPopupBase* csPopupController::ShowAddGetPopup(const csEventReceiver::Listening_Bool& listener,
                                                const std::string& title, const std::string& typeMsg,
                                                const std::string& typeSprite, const std::string& count,
                                                const std::string& value) {
    return Open(csAdOfferArgs{listener, title, typeMsg, typeSprite, count, value});
}
csPopupBase*
csPopupController::ShowPopup_Event_Sharing(const csEventListener::ActionListener_BOOL& listener) {
    return Open(csEventSharingArgs{listener});
}
// Three overloads share this name and each picks its own struct: (3, true) gives csHeroBookArgs,
// two strings give csHeroBookPreviewArgs, and no argument gives csHeroBookListArgs.
csPopupBase* csPopupController::ShowPopup_HeroBook(int index, bool isHouseHero) {
    return Open(csHeroBookArgs{index, isHouseHero});
}
csPopupBase* csPopupController::ShowPopup_HeroBook(const std::string& key, const std::string& ago) {
    return Open(csHeroBookPreviewArgs{key, ago});
}
csPopupBase* csPopupController::ShowPopup_HeroBook() {
    // The struct is empty on purpose of selection: its type is what Open goes by, so it cannot be
    // dropped.
    return Open(csHeroBookListArgs{});
}
csPopupBase* csPopupController::ShowPopupCarving(const std::string& heroKey) {
    return Open(csCarvingArgs{heroKey});
}
csPopupBase* csPopupController::ShowPopupUnseal() {
    return OpenScreen("Popup_Unseal");
}
csPopupBase* csPopupController::ShowPopup_HeavenEnter(csScreenObject controller) {
    return Open(csHeavenEnterArgs{controller});
}
csPopupBase* csPopupController::ShowPopup_DevilDomeEnter(csScreenObject controller) {
    return Open(csDevilDomeEnterArgs{controller});
}
csPopupBase* csPopupController::ShowPopup_DevilClear(int type,
                                                     const csEventListener::ActionListener& listener) {
    // The struct takes the listener first, the reverse of this method's parameters.
    return Open(csDevilClearArgs{listener, type});
}
csPopupBase* csPopupController::ShowPopup_Enhance(const csEventListener::ActionListener& listener,
                                                  const std::string& sprite, const std::string& level,
                                                  const std::string& success) {
    return Open(csEnhanceArgs{listener, sprite, level, success});
}
csPopupBase* csPopupController::ShowPopup_DungeonFail(const csEventListener::ActionListener& listener,
                                                      const std::string& title, const std::string& desc,
                                                      const std::string& okBtnText) {
    return Open(csDungeonFailArgs{listener, title, desc, okBtnText});
}
csPopupBase* csPopupController::ShowPopup_ChestInfo() {
    return OpenScreen("Popup_ChestInfo");
}
// Method and template names differ here, as they do for ArbeitPopupCreate and
// HouseItemPopupCreate, so search by the template string when tracing a screen.
csPopupBase* csPopupController::QuestScrollPopupCreate() {
    return OpenScreen("Popup_InGameAskMission");
}
csPopupBase* csPopupController::ShowPopup_Newdeal() {
    return OpenScreen("Popup_Newdeal");
}
csPopupBase* csPopupController::ShowPopup_ItemCrash(csScreenObject itemController, const std::string& pid,
                                                    bool isPopup) {
    return Open(csItemCrashArgs{itemController, pid, isPopup});
}
csPopupBase* csPopupController::ShowPopup_ChestOpen(const std::string& boxKey, int index,
                                                    const std::string& type) {
    return Open(csChestOpenArgs{boxKey, index, type});
}
csPopupBase* csPopupController::ShowPopup_ItemInfo(const std::string& pid, bool popup) {
    return Open(csItemInfoArgs{pid, popup});
}
csPopupBase* csPopupController::ShowPopup_ItemInfoBook(const std::string& itemKey) {
    return Open(csItemBookArgs{itemKey});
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
    return Open(csMapInfoArgs{map});
}
csPopupBase* csPopupController::ShowPopup_TimeReward() {
    return OpenScreen("Popup_TimeReward");
}
csPopupBase* csPopupController::ShowPopup_Event_Xmas() {
    return OpenScreen("Popup_Event_Xmas");
}
csPopupBase* csPopupController::ShowPopup_Event_NewYear() {
    // This string is the lookup key and must keep the template's spelling, "Newyear", whatever the
    // method is called.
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
    return Open(csHeroChainArgs{heroList, priceType, continuePrice, continueMethod});
}
csPopupBase* csPopupController::ShowPopup_VideoBuff() {
    return OpenScreen("Popup_VideoBuff");
}

// Opens the panel when the stored value is exactly "Y"; an unset or different value opens nothing.
// Closing that panel in "SceneBattle" continues with ThirdEventPopup through
// csCheckEventPopup::CloseObject.
void csPopupController::SecondEventPopup() {
    if (links::PlayerValues::Read("EVENT_BIG_THREE") != "Y") return;
    ShowPopup<csCheckEventPopup>("CheckEventPopupPanel");
}

void csPopupController::ThirdEventPopup() {
    // The event flags are read as before, but no event of these runs any more.
    links::PlayerValues::Read("EVENT_VALENTINE");
    // The results are dropped, so this step opens nothing and the stack stays as the closing panel
    // left it.
    links::PlayerValues::Read("EVENT_GEMUSE");
    links::PlayerValues::Read("EVENT_XMAS2016_BUY");
}

// Uses the base class directly. Its back key action is empty, so unless the template carries a
// subclass the key leaves the panel open, and while it is on the stack update does not ask the
// quit question either.
csPopupBase* csPopupController::DontClosePoopupCreate() {
    return ShowPopup<csPopupBase>("DontClosePanel");
}
