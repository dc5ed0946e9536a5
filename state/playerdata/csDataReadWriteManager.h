#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/events/csMulticast.h"
#include "core/json/JSONObject.h"
#include "core/links/PlayerDataUpload.h"
#include "engine/Component.h"

/// Owner of the player data object: the whole of the player's progress as one JSON object, downloaded
/// once after login and uploaded while the game runs. The keys written since the last part upload
/// go up every "Save_Time" seconds (userdata/setElements), the whole object every "FullSave_Time"
/// seconds, when the app is paused, on demand and before quitting (userdata/setAll). It also watches
/// the network once a second and ends the run when it stays away or the server answers fatally.
///
/// A manager on the kept scene object "DataReadWriteManager". Reads go straight to `mInfoJson`
/// (through `csPlayerSecure`); writes go through SetStringData and SetJsonData.
class csDataReadWriteManager : public eng::Component, public links::PlayerDataUpload {
public:
    using JSONObject = Raradivav::JSON::JSONObject;

    enum SaveMachineState {
        SaveMachineState_Stop = 0,
        SaveMachineState_Ing = 1,
    };
    enum ResultType {
        ResultType_Success = 0,
        /// No stored login or access token to load with.
        ResultType_Fail_UserInfoNone = 1,
        /// No usable answer (a lost request, an error, a reply without data); the player may try again.
        ResultType_Fail_Load = 2,
        /// The server ended this session (96, 97, 98, 99, 10001, -66); the run ends as after a part upload.
        ResultType_Fail_Fatal = 3,
    };
    /// The mode of SetStringData; it changes nothing.
    enum FlushState {
        FlushState_Default = 0,
        FlushState_Compulsion = 1,
        FlushState_Wait = 2,
    };
    /// Answers the load once: the result, and for a failure the text to show the player.
    using StartEventListener = csMulticast<ResultType, const std::string&>;
    using FlushEventHandler = links::PlayerDataUpload::FlushEventHandler;

    /// Writes are kept and the upload cycle runs only while Ing.
    SaveMachineState mMachineState = SaveMachineState_Stop;
    /// The player data object; the empty (null) node until the download replaces it. Code that
    /// changes it other than through SetStringData and SetJsonData calls InfoChanged.
    JSONObject mInfoJson;
    /// Every key written since the last part upload, with its latest value.
    JSONObject mChangedDataJson;
    /// Consecutive failed network checks, 0 to 10.
    int mNotReachableCounter = 0;
    float mSave_Time = 100;
    float mSave_Time_Current = 0;
    float mTotal_Save_Time = 100;
    float mTotal_Save_Time_Current = 0;

    /// The store; the first call creates it and starts the network check (every second).
    static csDataReadWriteManager* GetInstance();
    void CustomInit();

    /// Downloads the player data of the stored login; the listener hears when it is in and saving
    /// runs, or at once why it failed. When the server holds no data yet, the JSON text null is
    /// uploaded first; the server refusing it (-3: it holds data after all) means the player is not
    /// new, and the data is asked for again.
    void TryToStartSaveManager(StartEventListener listener);

    /// Stores a text value while saving runs and the key is valid; a bad key is reported.
    void SetStringData(const std::string& key, const std::string& value,
                       FlushState mode = FlushState_Default);
    /// Stores a nested value under the same conditions.
    void SetJsonData(const std::string& key, JSONObject node);
    /// Changes the nested value stored under the key where it lies, under the same conditions: for
    /// a large value of which one part changed. `edit` says whether it changed it; false when it
    /// did not or nothing is stored there. The part upload copies the value when it goes.
    bool EditJsonData(const std::string& key, const std::function<bool(JSONObject&)>& edit);
    /// Moves with every change of the player data object (each write, the download) and differs
    /// between stores, so a reader may keep what it read while the stamp stands.
    std::uint64_t InfoStamp() const { return mInfoStamp; }
    void InfoChanged();
    /// The stamps given so far to all stores: a call that moved it by one changed one store once.
    static std::uint64_t InfoStampsTaken();

    /// Whole upload in the town, story and battle scenes; the answer is ignored.
    void SaveDataAll_Server() override;
    /// As above; the handler runs on the answer, never when nothing was sent.
    void SaveDataAll_Server(FlushEventHandler handler);
    /// Whole upload in any scene once the data is loaded, for grants kept on the device that a start
    /// gives again: they must not wait for the town. The handler runs on the answer.
    void UploadWholeNow(FlushEventHandler handler);
    /// Whole upload before quitting, in any scene; the handler runs once the server took it. When it
    /// did not, the player is told and chooses to try again or to quit anyway (the handler).
    /// Before the player data was ever loaded there is nothing to keep: the handler runs at once.
    void WaitForQuit(const FlushEventHandler& handler) override;

    /// The player data version sent with every request ("0" until set); an empty text is ignored.
    static void SetCurrentUserDataVersion(const std::string& version);
    static std::string GetCurrentUserDataVersion();

    /// A key is refused when it is blank, or when everything after its first character reads as
    /// a 32-bit integer ("A12", "x -3"): such keys are the remains of a broken key build.
    static bool IsEnableSaveKey(const std::string& key);
    /// Whole uploads are allowed only in "SceneHouse", "SceneStory" and "SceneBattle".
    bool CheckEnableSaveMode() const;

    /// True once the download (or the first upload of a new player) has been answered; saving
    /// only ever runs after that.
    bool IsLoaded() const { return mLoaded || mMachineState == SaveMachineState_Ing; }

    /// Part upload of the object (or of "{}" while "Parts_Save_Enable" is not "Y").
    void SaveDataElement_Server(const JSONObject& object, FlushEventHandler handler = {});
    /// What a fatal status of a part upload does (96, 97, 98, 99, 10001, -66; others nothing).
    void ErrorFlushListener(int status, const std::string& message);
    /// The text a fatal status ends the run with (the server's own message when it gave one), or
    /// "" for a status that is not fatal.
    static std::string FatalText(int status, const std::string& message);
    /// Stops saving and quits 2 s later, with a toast of the message in whatever scene is current.
    void ErrorToMoveStartScene(const std::string& message);
    void StopSaveModule() { mMachineState = SaveMachineState_Stop; }
    /// True while the device can reach the internet; the 11th failed check in a row ends the run.
    bool Check_Network();
    void MoveStartScene();

    void update() override;
    void onApplicationPause(bool paused) override;

private:
    void EnableSaveManager();
    void LoadAll(const StartEventListener& listener, bool mayAskAgain);
    void OnUserDataAll(JSONObject& reply, const StartEventListener& listener, bool mayAskAgain);
    void OnFirstUpload(JSONObject& reply, const StartEventListener& listener, bool mayAskAgain);
    void LoadFailed(const StartEventListener& listener, const std::string& why);
    /// A fatal status ends the run and answers the load with its text; false for any other.
    bool EndIfFatal(const JSONObject& reply, int status, const StartEventListener& listener);
    /// The part upload of the keys written since the last one; they come back when it fails.
    void PartUpload();
    /// True when the part upload was taken (status 1).
    bool OnSaveDataElement(JSONObject& reply, const FlushEventHandler& handler);
    /// Puts the keys of a failed part upload back for the next one, with their current values.
    void KeepForNextPartUpload(const JSONObject& keys);
    void SendQuitUpload(const FlushEventHandler& handler);
    void OfferQuitRetry(const FlushEventHandler& handler);
    /// A whole upload may go: the scene allows it and there is loaded data to send.
    bool WholeUploadAllowed() const { return IsLoaded() && CheckEnableSaveMode(); }
    void SendWholeUpload(FlushEventHandler handler);

    /// Sends one upload at a time: `send` runs with the upload's number once the one before it was
    /// answered or gave up (a timed-out upload may still land, so its number is never used again).
    /// `send` must call UploadAnswered when its answer comes.
    void QueueUpload(std::function<void(std::int64_t uploadNo)> send);
    std::uint64_t mInfoStamp = NextInfoStamp();
    static std::uint64_t NextInfoStamp();
    void UploadAnswered();
    std::int64_t NextUploadNo();

    bool mLoaded = false;
    bool mUploading = false;
    std::int64_t mLastUploadNo = 0;
    std::vector<std::function<void(std::int64_t)>> mWaitingUploads;
    /// Keys changed in place since the last part upload, not yet copied into mChangedDataJson.
    std::vector<std::string> mEditedKeys;
};
