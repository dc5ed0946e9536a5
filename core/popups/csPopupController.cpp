#include "core/popups/csPopupController.h"

#include <algorithm>

#include "core/logging/Debug.h"
#include "core/text/LO.h"
#include "core/assets/csBGMManager.h"
#include "core/popups/csCheckEventPopup.h"
#include "core/links/ChestListStore.h"
#include "core/scene/csGameController.h"
#include "core/assets/csGameObjectManager.h"
#include "core/links/PlatformLinks.h"
#include "core/links/PlayerDataUpload.h"
#include "core/links/PlayerValues.h"
#include "core/popups/csPopupBase.h"
#include "core/popups/csPopup_Choice.h"
#include "core/popups/csPopup_Comment.h"
#include "core/popups/csPopup_Get_Reward.h"
#include "core/popups/csPopup_Get_Reward_List.h"
#include "core/popups/csPopup_Indicator.h"
#include "core/popups/csPopup_MessageDefault.h"
#include "core/popups/csToastMessage.h"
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
    if (auto* controller = csGameController::GetCurrent()) manager = controller->mPopupController.get();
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

csPopupBase* csPopupController::ShowPopup_Shop(int, const std::string&) {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    // The shop screen takes its tab and text once its own popup class is in.
    return ShowPopup<csPopupBase>("Popup_Shop");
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
