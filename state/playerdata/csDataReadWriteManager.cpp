#include "state/playerdata/csDataReadWriteManager.h"
#include "core/base/csNumberText.h"
#include "state/playerdata/csSavePoint.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "core/assets/csTableInfoManager.h"
#include "core/events/csSingleton.h"
#include "core/links/PlayerValues.h"
#include "core/links/ServiceLink.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/scene/csGameController.h"
#include "core/text/LO.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Ref.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/server/csZavikAccountManager.h"
#include "state/server/csZavikHttpManager.h"

using Raradivav::JSON::JSONObject;

namespace {

struct VersionSlot {
    std::string version = "0";
};

VersionSlot& Version() {
    return eng::Engine::current().runScoped<VersionSlot>();
}

struct StoreVersion : links::DataVersion {
    std::string GetDataVersion() override { return csDataReadWriteManager::GetCurrentUserDataVersion(); }
};

// A version a test provided stays.
void InstallVersionSource() {
    if (!links::DataVersion::Get())
        links::ServiceLink<links::DataVersion>::Provide(
            [] { return &eng::Engine::current().runScoped<StoreVersion>(); });
}

using csNumberText::ParseInt32;

// Written by the launch at every start, so every save the server holds has them.
constexpr const char* kKeysOfEverySave[] = {"IntroSceneState"};

// The reply's "status": a number written as text, or a number node.
std::optional<int> ReadStatus(const JSONObject& reply, std::string* failure = nullptr) {
    const JSONObject* status = reply.GetField("status");
    if (!status) {
        if (failure) *failure = "the reply has no status";
        return std::nullopt;
    }
    if (status->IsNumber() && status->useInt() && status->i() >= INT32_MIN && status->i() <= INT32_MAX)
        return static_cast<int>(status->i());
    if (auto value = ParseInt32(status->Text())) return value;
    if (failure) *failure = "the status is not a number: " + status->ToString();
    return std::nullopt;
}

// The decoded "EXP" reason a barred user's reply may carry; "" otherwise.
std::string ServerMessage(const JSONObject& reply, int status) {
    if (status != csZavikHttpManager::ResponseStatus_AbusingUser) return "";
    const JSONObject* result = reply.GetField("result");
    const JSONObject* exp = result ? result->GetField("EXP") : nullptr;
    if (!exp || !exp->IsString() || exp->str().empty()) return "";
    return csZavikHttpManager::DecodeEncodedNonAsciiCharacters(std::string(exp->str()));
}

std::optional<std::string> OptionValue(const std::string& row) {
    return csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_Option, row, "Value");
}

// An Option row read as a decimal number; none when the row is missing or not a number.
std::optional<float> OptionSeconds(const std::string& row) {
    const auto text = OptionValue(row);
    if (!text) return std::nullopt;
    const auto value = csNumberText::ParseFloat(*text);
    if (!value) Debug::LogWarning("Option " + row + " is not a number: " + *text);
    return value;
}

std::string SecondsSinceStart() {
    return JSONObject::FloatToString(static_cast<float>(eng::Engine::current().time().unscaledTime));
}

csZavikHttpManager* Http() {
    return csZavikHttpManager::GetInstance();
}

void SendClientLog(const std::string& type, const std::string& text) {
    Http()->SetClient_Log({}, type, text);
}

} // namespace

csDataReadWriteManager* csDataReadWriteManager::GetInstance() {
    return csSingletonInstance<csDataReadWriteManager>("DataReadWriteManager");
}

void csDataReadWriteManager::CustomInit() {
    bind("Check_Network", [this] { Check_Network(); });
    bind("MoveStartScene", [this] { MoveStartScene(); });
    cancelInvoke("Check_Network");
    invokeRepeating("Check_Network", 1, 1);

    // The store is made first at launch; it links everything that reaches player state through core.
    links::ServiceLink<links::PlayerDataUpload>::Provide(
        []() -> links::PlayerDataUpload* { return csSingletonExisting<csDataReadWriteManager>(); });
    links::ServiceLink<links::CashWallet>::Provide(
        []() -> links::CashWallet* { return csCashItemInfoManager::GetInstance(); });
    InstallVersionSource();
    csPlayerSecure::GetInstance();
}

// ---- version ----

void csDataReadWriteManager::SetCurrentUserDataVersion(const std::string& version) {
    InstallVersionSource();
    if (version.empty()) return;
    Version().version = version;
}

std::string csDataReadWriteManager::GetCurrentUserDataVersion() {
    return Version().version;
}

// ---- writes ----

bool csDataReadWriteManager::IsEnableSaveKey(const std::string& key) {
    if (key.find_first_not_of(' ') == std::string::npos) return false;
    // The first character is a whole UTF-8 character. One beyond the 16-bit range would leave
    // half a character in front of the tail, which never reads as a number.
    const auto lead = static_cast<unsigned char>(key[0]);
    if (lead >= 0xF0) return true;
    std::size_t first = lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (first > key.size()) first = key.size();
    return !ParseInt32(std::string_view(key).substr(first)).has_value();
}

namespace {
// One count for every store of the process: a store made in a freed one's place never starts
// from a stamp the old one showed.
std::atomic<std::uint64_t> gInfoStamps{0};
} // namespace

std::uint64_t csDataReadWriteManager::NextInfoStamp() {
    return gInfoStamps.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint64_t csDataReadWriteManager::InfoStampsTaken() {
    return gInfoStamps.load(std::memory_order_relaxed);
}

void csDataReadWriteManager::InfoChanged() {
    mInfoStamp = NextInfoStamp();
}

void csDataReadWriteManager::SetStringData(const std::string& key, const std::string& value, FlushState) {
    if (mMachineState != SaveMachineState_Ing) return;
    if (!IsEnableSaveKey(key)) {
        Debug::LogError("잘못된 키값으로 저장시도");
        SendClientLog("SetStringData", key + " - " + value);
        return;
    }
    mInfoJson.SetField(key, std::string_view(value));
    InfoChanged();
    mChangedDataJson.SetField(key, std::string_view(value));
}

void csDataReadWriteManager::SetJsonData(const std::string& key, JSONObject node) {
    if (mMachineState != SaveMachineState_Ing) return;
    if (!IsEnableSaveKey(key)) {
        Debug::LogError("잘못된 키값으로 저장시도");
        SendClientLog("잘못된 키값", key + " - " + node.ToString());
        return;
    }
    // Nodes cannot be shared between the two objects; the changed keys keep an equal copy.
    mChangedDataJson.SetField(key, node.Copy());
    mInfoJson.SetField(key, std::move(node));
    InfoChanged();
}

bool csDataReadWriteManager::EditJsonData(const std::string& key,
                                          const std::function<bool(JSONObject&)>& edit) {
    if (mMachineState != SaveMachineState_Ing || !IsEnableSaveKey(key)) return false;
    JSONObject* stored = mInfoJson.GetField(key);
    if (!stored || stored->IsString() || !edit(*stored)) return false;
    InfoChanged();
    // Copying a large value at every change is what this spares; the upload takes it as it is then.
    mChangedDataJson.RemoveField(key);
    if (std::find(mEditedKeys.begin(), mEditedKeys.end(), key) == mEditedKeys.end())
        mEditedKeys.push_back(key);
    return true;
}

// ---- load ----

void csDataReadWriteManager::TryToStartSaveManager(StartEventListener listener) {
    // Without them nothing would be sent and nothing would ever answer.
    if (!csZavikAccountManager::GetInstance()->GetLoginInfo() ||
        !csZavikHttpManager::HasPlayerAccessToken()) {
        Debug::LogError("userdata/getAll: no stored login to load with");
        if (listener) listener(ResultType_Fail_UserInfoNone, LO::String("Save_LoadFailed"));
        return;
    }
    LoadAll(listener, true);
}

void csDataReadWriteManager::LoadAll(const StartEventListener& listener, bool mayAskAgain) {
    eng::Ref<csDataReadWriteManager> self(this);
    Http()->GetUserDataAll(
        [self, listener, mayAskAgain](JSONObject& reply, csZavikHttpManager::ResponseStatus) {
            if (auto* store = self.get()) store->OnUserDataAll(reply, listener, mayAskAgain);
        });
}

void csDataReadWriteManager::LoadFailed(const StartEventListener& listener, const std::string& why) {
    Debug::LogError("userdata/getAll failed: " + why);
    if (listener) listener(ResultType_Fail_Load, LO::String("Save_LoadFailed"));
}

void csDataReadWriteManager::OnUserDataAll(JSONObject& reply, const StartEventListener& listener,
                                           bool mayAskAgain) {
    std::string failure;
    const auto status = ReadStatus(reply, &failure);
    if (!status) {
        LoadFailed(listener, failure + " " + reply.ToString());
        return;
    }
    if (*status == 1) {
        JSONObject* result = reply.GetField("result");
        JSONObject* data = result ? result->GetField("DATA") : nullptr;
        // Taking a broken answer as the player's data would upload it over the real one.
        if (!data || !data->IsObject()) {
            LoadFailed(listener, "no player data in " + reply.ToString());
            return;
        }
        // Nor is an object without what every save holds: the player would start again as a
        // new one and the next uploads would write that over the real save.
        for (const char* key : kKeysOfEverySave)
            if (!data->HasField(key)) {
                LoadFailed(listener, std::string("the player data lacks ") + key + ": " + reply.ToString());
                return;
            }
        mInfoJson = std::move(*data);
        InfoChanged();
        Debug::Log("전체 데이터를 불러왔다.");
        if (const JSONObject* version = result->GetField("VERSION"))
            SetCurrentUserDataVersion(version->Text());
        mLoaded = true;
        // Saving runs before the listener, so what the listener writes is kept.
        EnableSaveManager();
        if (listener) listener(ResultType_Success, "");
        return;
    }
    if (*status == 4) {
        // A new player as far as this answer goes. Only the JSON text null goes up: the server
        // refuses it over data it holds, and nothing of this session can overwrite that data.
        eng::Ref<csDataReadWriteManager> self(this);
        QueueUpload([self, listener, mayAskAgain](std::int64_t no) {
            Http()->SetUserDataAll(
                [self, listener, mayAskAgain](JSONObject& answer, csZavikHttpManager::ResponseStatus) {
                    if (auto* store = self.get()) {
                        store->OnFirstUpload(answer, listener, mayAskAgain);
                        if (auto* again = self.get()) again->UploadAnswered();
                    }
                },
                JSONObject(), no);
        });
        return;
    }
    if (EndIfFatal(reply, *status, listener)) return;
    LoadFailed(listener, "status " + std::to_string(*status));
}

bool csDataReadWriteManager::EndIfFatal(const JSONObject& reply, int status,
                                        const StartEventListener& listener) {
    const std::string message = ServerMessage(reply, status);
    const std::string fatal = FatalText(status, message);
    if (fatal.empty()) return false;
    ErrorFlushListener(status, message);
    if (listener) listener(ResultType_Fail_Fatal, fatal);
    return true;
}

void csDataReadWriteManager::OnFirstUpload(JSONObject& reply, const StartEventListener& listener,
                                           bool mayAskAgain) {
    const auto status = ReadStatus(reply);
    if (status && *status == 1) {
        mLoaded = true;
        EnableSaveManager();
        if (listener) listener(ResultType_Success, "");
        return;
    }
    if (status && *status == csZavikHttpManager::ResponseStatus_Fail && mayAskAgain) {
        // The server holds data after all: this player is not new. Once only, so two servers
        // that disagree cannot keep the launch going round.
        Debug::LogWarning("userdata/setAll refused the first upload: the server holds data; loading again");
        LoadAll(listener, false);
        return;
    }
    if (status && EndIfFatal(reply, *status, listener)) return;
    LoadFailed(listener, "the first upload was not taken: " + reply.ToString());
}

void csDataReadWriteManager::EnableSaveManager() {
    if (const auto seconds = OptionSeconds("Save_Time")) mSave_Time = *seconds;
    if (const auto seconds = OptionSeconds("FullSave_Time")) mTotal_Save_Time = *seconds;
    mSave_Time_Current = 0;
    mTotal_Save_Time_Current = 0;
    mMachineState = SaveMachineState_Ing;
}

// ---- upload cycle ----

void csDataReadWriteManager::update() {
    if (mMachineState != SaveMachineState_Ing) return;
    const float dt = engine().time().unscaledDeltaTime;
    mSave_Time_Current += dt;
    mTotal_Save_Time_Current += dt;
    if (mSave_Time <= mSave_Time_Current) {
        mSave_Time_Current = 0;
        Check_Network();
        PartUpload();
    }
    if (mTotal_Save_Time <= mTotal_Save_Time_Current) {
        mTotal_Save_Time_Current = 0;
        SaveDataAll_Server();
    }
}

void csDataReadWriteManager::SaveDataElement_Server(const JSONObject& object, FlushEventHandler handler) {
    const auto enabled = OptionValue("Parts_Save_Enable");
    const bool partsOn = enabled && *enabled == "Y";
    auto sent = std::make_shared<JSONObject>(partsOn ? object.Copy() : JSONObject::Parse("{}"));
    eng::Ref<csDataReadWriteManager> self(this);
    QueueUpload([self, handler, sent](std::int64_t no) {
        Http()->SetUserDataElement(
            [self, handler](JSONObject& reply, csZavikHttpManager::ResponseStatus) {
                if (auto* store = self.get()) {
                    store->OnSaveDataElement(reply, handler);
                    if (auto* again = self.get()) again->UploadAnswered();
                }
            },
            *sent, no);
    });
}

void csDataReadWriteManager::PartUpload() {
    // One upload at a time: while one is on its way the keys wait for the next round.
    if (mUploading) return;
    const auto enabled = OptionValue("Parts_Save_Enable");
    for (const std::string& key : mEditedKeys)
        if (const JSONObject* value = mInfoJson.GetField(key)) mChangedDataJson.SetField(key, value->Copy());
    mEditedKeys.clear();
    auto keys = std::make_shared<JSONObject>(std::move(mChangedDataJson));
    mChangedDataJson = JSONObject();
    // With part uploads off the keys are not sent; the next whole upload carries their values.
    if (!enabled || *enabled != "Y") {
        SaveDataElement_Server(*keys);
        return;
    }
    eng::Ref<csDataReadWriteManager> self(this);
    QueueUpload([self, keys](std::int64_t no) {
        Http()->SetUserDataElement(
            [self, keys](JSONObject& reply, csZavikHttpManager::ResponseStatus) {
                auto* store = self.get();
                if (!store) return;
                if (!store->OnSaveDataElement(reply, {})) store->KeepForNextPartUpload(*keys);
                if (auto* again = self.get()) again->UploadAnswered();
            },
            *keys, no);
    });
}

// ---- one upload at a time ----

std::int64_t csDataReadWriteManager::NextUploadNo() {
    // Milliseconds of the device clock, so that a later session starts past an earlier one.
    const std::int64_t clock = engine().device().unixTime() * 1000;
    mLastUploadNo = std::max(mLastUploadNo + 1, clock);
    return mLastUploadNo;
}

void csDataReadWriteManager::QueueUpload(std::function<void(std::int64_t)> send) {
    mWaitingUploads.push_back(std::move(send));
    if (!mUploading) UploadAnswered();
}

void csDataReadWriteManager::UploadAnswered() {
    mUploading = false;
    // Without a token nothing goes and nothing would answer.
    while (!mWaitingUploads.empty()) {
        auto send = std::move(mWaitingUploads.front());
        mWaitingUploads.erase(mWaitingUploads.begin());
        if (!csZavikHttpManager::HasPlayerAccessToken()) continue;
        mUploading = true;
        send(NextUploadNo());
        return;
    }
}

void csDataReadWriteManager::KeepForNextPartUpload(const JSONObject& keys) {
    if (!keys.IsObject() || keys.Count() <= 0) return;
    // The keys go up again with their values as they are now: another part upload may have
    // carried a newer value since, and the failed one's must not come back over it.
    JSONObject merged(JSONObject::Type::OBJECT);
    for (int i = 0; i < keys.Count(); ++i) {
        const std::string key(keys.KeyAt(i));
        if (mChangedDataJson.HasField(key) || merged.HasField(key)) continue;
        if (const JSONObject* value = mInfoJson.GetField(key)) merged.AddField(key, value->Copy());
    }
    if (mChangedDataJson.IsObject())
        for (int i = 0; i < mChangedDataJson.Count(); ++i)
            if (JSONObject* value = mChangedDataJson[i])
                merged.AddField(std::string(mChangedDataJson.KeyAt(i)), std::move(*value));
    mChangedDataJson = std::move(merged);
}

bool csDataReadWriteManager::OnSaveDataElement(JSONObject& reply, const FlushEventHandler& handler) {
    if (reply.ToString() == "null") return false;
    std::string failure;
    const auto status = ReadStatus(reply, &failure);
    if (!status) {
        SendClientLog("SaveDataElement_Server", mChangedDataJson.ToString() + "==>" + failure);
        return false;
    }
    if (*status == 1) {
        if (handler) handler();
        return true;
    }
    ErrorFlushListener(*status, ServerMessage(reply, *status));
    return false;
}

// ---- whole uploads ----

bool csDataReadWriteManager::CheckEnableSaveMode() const {
    const std::string& scene = engine().activeScene();
    return scene == "SceneHouse" || scene == "SceneStory" || scene == "SceneBattle";
}

void csDataReadWriteManager::SendWholeUpload(FlushEventHandler handler) {
    eng::Ref<csDataReadWriteManager> self(this);
    // The object goes as it is when its turn comes, with every write made while it waited.
    QueueUpload([self, handler](std::int64_t no) {
        auto* store = self.get();
        if (!store) return;
        Http()->SetUserDataAll(
            [self, handler](JSONObject&, csZavikHttpManager::ResponseStatus) {
                if (handler) handler();
                if (auto* again = self.get()) again->UploadAnswered();
            },
            store->mInfoJson, no);
    });
}

void csDataReadWriteManager::SaveDataAll_Server() {
    // Inside a player action the upload waits for the action's end, so it carries every write.
    if (csSavePoint::IsOpen()) {
        csSavePoint::Join();
        return;
    }
    if (!WholeUploadAllowed()) return;
    SendWholeUpload({});
}

void csDataReadWriteManager::SaveDataAll_Server(FlushEventHandler handler) {
    if (csSavePoint::IsOpen()) {
        csSavePoint::Join([handler]() mutable {
            if (handler) handler();
        });
        return;
    }
    if (!WholeUploadAllowed()) return;
    SendWholeUpload(std::move(handler));
}

void csDataReadWriteManager::UploadWholeNow(FlushEventHandler handler) {
    if (!IsLoaded()) return;
    SendWholeUpload(std::move(handler));
}

void csDataReadWriteManager::WaitForQuit(const FlushEventHandler& handler) {
    // Never loaded: the server's copy is all there is, and an upload would only overwrite it.
    if (!IsLoaded()) {
        if (handler) handler();
        return;
    }
    SendQuitUpload(handler);
}

void csDataReadWriteManager::SendQuitUpload(const FlushEventHandler& handler) {
    eng::Ref<csDataReadWriteManager> self(this);
    QueueUpload([self, handler](std::int64_t no) {
        auto* store = self.get();
        if (!store) return;
        Http()->SetUserDataAll(
            [self, handler](JSONObject& reply, csZavikHttpManager::ResponseStatus) {
                Debug::Log("SETALL" + reply.ToString());
                if (auto* store = self.get()) store->UploadAnswered();
                const auto status = ReadStatus(reply);
                if (status && *status == 1) {
                    if (handler) handler();
                    return;
                }
                if (auto* store = self.get()) {
                    store->OfferQuitRetry(handler);
                } else if (handler) {
                    handler();
                }
            },
            store->mInfoJson, no);
    });
}

void csDataReadWriteManager::OfferQuitRetry(const FlushEventHandler& handler) {
    Debug::LogError("The quit upload was not taken");
    auto* controller = csGameController::GetCurrent();
    auto* popups = controller ? controller->mPopupController.get() : nullptr;
    if (!popups) {
        // Nowhere to ask: quitting is what the player chose.
        if (handler) handler();
        return;
    }
    eng::Ref<csDataReadWriteManager> self(this);
    popups->ShowPopup_Choice(
        [self, handler](bool again) {
            auto* store = self.get();
            if (again && store) {
                store->SendQuitUpload(handler);
            } else if (handler) {
                handler();
            }
        },
        LO::String("Save_QuitFailed"), LO::String("Save_TryAgain"), LO::String("Save_QuitAnyway"));
}

void csDataReadWriteManager::onApplicationPause(bool paused) {
    if (!paused || mMachineState != SaveMachineState_Ing || !WholeUploadAllowed()) return;
    Debug::Log("데이터 전체 저장시도." + SecondsSinceStart());
    SendWholeUpload([] { Debug::Log("데이터 전체 저장완료." + SecondsSinceStart()); });
}

// ---- fatal answers and the network watch ----

std::string csDataReadWriteManager::FatalText(int status, const std::string& message) {
    const char* key = nullptr;
    switch (status) {
    case csZavikHttpManager::ResponseStatus_ServerChecking:
        key = "Text_1_1822";
        break;
    case csZavikHttpManager::ResponseStatus_Game_Version_Error:
        key = "Text_1_1823";
        break;
    case csZavikHttpManager::ResponseStatus_Data_Version_Error:
        key = "Text_1_1824";
        break;
    case csZavikHttpManager::ResponseStatus_Token_Expire:
        key = "Text_1_1826";
        break;
    case 10001:
        key = "Text_1_1821";
        break;
    case csZavikHttpManager::ResponseStatus_AbusingUser:
        key = "Text_1_1825";
        break;
    default:
        return "";
    }
    return message.empty() ? LO::String(key) : message;
}

void csDataReadWriteManager::ErrorFlushListener(int status, const std::string& message) {
    const std::string text = FatalText(status, message);
    if (text.empty()) return;
    if (status == csZavikHttpManager::ResponseStatus_ServerChecking ||
        status == csZavikHttpManager::ResponseStatus_Game_Version_Error) {
        // The last upload is a courtesy; where none may go, the run still has to end.
        if (!WholeUploadAllowed()) {
            StopSaveModule();
            ErrorToMoveStartScene(text);
            return;
        }
        eng::Ref<csDataReadWriteManager> self(this);
        SaveDataAll_Server(FlushEventHandler([self, text] {
            if (auto* store = self.get()) {
                store->StopSaveModule();
                store->ErrorToMoveStartScene(text);
            }
        }));
        return;
    }
    ErrorToMoveStartScene(text);
}

void csDataReadWriteManager::ErrorToMoveStartScene(const std::string& message) {
    mMachineState = SaveMachineState_Stop;
    if (isInvoking("MoveStartScene")) return;
    invoke("MoveStartScene", 2);
    Debug::LogError("ErrorToMoveStartScene : " + message);
    SendClientLog("ErrorToMoveStartScene", message);
    if (message.empty()) return;
    // Whatever the scene, the player learns why the game closes.
    if (auto* controller = csGameController::GetCurrent())
        if (auto* popups = controller->mPopupController.get()) popups->ShowToastMessage(message, 2);
}

bool csDataReadWriteManager::Check_Network() {
    if (engine().device().internetReachability != eng::Reachability::NotReachable) {
        mNotReachableCounter = 0;
        return true;
    }
    if (mNotReachableCounter < 10) {
        ++mNotReachableCounter;
        return false;
    }
    Debug::Log("인터넷 안됨 Check_Network 저장취소 ");
    if (auto* object = engine().find("GameController"))
        if (auto* controller = object->getComponent<csGameController>())
            if (auto* popups = controller->mPopupController.get())
                popups->ShowToastMessage(LO::String("Text_1_1827"), 2);
    if (!isInvoking("MoveStartScene")) invoke("MoveStartScene", 5);
    return false;
}

void csDataReadWriteManager::MoveStartScene() {
    csPopupController::QuitApplication();
}
