/*
 * Plays the animated story scene, in which speakers type their lines and staged animations run
 * between blocks of lines. BuildScene wires three kinds of component: the scene root, the
 * event-key machine and the speakers. Init sets the first key, and the black cover's message then
 * starts the machine. CheckEvent speaks a block or triggers an animation; finished lines come back
 * through LineDone, and a finished animation comes back as a tag through Listener. The key "End"
 * lifts the story into the cover's "Off" trigger, and the next cover message reports the end to
 * the scene root.
 */
#include "scenes/csAnimationStorySceneController.h"

#include "core/assets/csBGMManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupTemplates.h"
#include "core/screen/csAnimationReceiver.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "scenes/csStoryScene.h"
#include "scenes/csStorySceneController.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csMapProgress.h"

namespace {

using eng::Engine;
using eng::SceneObject;

// Delay between two characters of a line.
constexpr float kTypeSeconds = 0.05f;
// How long a fully typed line stays before its listener is told.
constexpr float kLinePauseSeconds = 1.0f;
/// Seconds of each part of the staged animation before it calls for the next block.
constexpr float kStagePartSeconds = 2.0f;

// A missing column reads as empty text, so callers need no null check.
std::string Cell(const csTableRow& row, const char* column) {
    const std::string* value = row.Find(column);
    return value ? *value : std::string();
}

} // namespace

// ---- A speaker ----

csAnimationStorySceneCharacter::csAnimationStorySceneCharacter() {
    // These names are the ones given to invoke and cancelInvoke below. "ShowMent" runs TypeNext
    // here, not the method called ShowMent, which would restart the line.
    bind("ShowMent", [this] { TypeNext(); });
    bind("MessageDone", [this] { MessageDone(); });
}

void csAnimationStorySceneCharacter::SetCharacterInfo(const std::string& characterKey) {
    // Another key leaves the portrait and name as they were built.
    if (characterKey != "UserCharacter") return;
    if (auto* image = mCharacterImage.get()) image->sprite = csStoryScene::LeaderIcon();
    if (auto* name = mNameText.get()) name->text = csStoryScene::PlayerName();
    if (auto* text = mMessageText.get()) text->text.clear();
}

// Starts a line from its first character and replaces whatever this speaker was doing. A listener
// still waiting from an earlier line is dropped without being called.
void csAnimationStorySceneCharacter::ShowMent(const std::string& mentKey, DoneListener done) {
    mMentIndex = 0;
    if (auto* text = mMessageText.get()) text->text.clear();
    if (auto* bubble = mMessageAnimator.get()) {
        bubble->gameObject()->setActive(true);
        bubble->setTrigger("Show");
    }
    if (auto* arrow = mArrow.get()) arrow->setActive(true);
    mMessage = csStorySceneController::LineText(mentKey);
    mDoneListener = std::move(done);
    // Without these, a timer left from the previous line would type into the new one or end it too
    // early.
    cancelInvoke("ShowMent");
    cancelInvoke("MessageDone");
    TypeNext();
}

// Types one character and schedules itself until the text is used up. A line of 10 characters
// shows the first at once and the last after 0.45 s, and MessageDone follows at 1.45 s. An empty
// line goes straight to the closing pause.
void csAnimationStorySceneCharacter::TypeNext() {
    if (mMentIndex < mMessage.size()) {
        csBGMManager::PlayEffect("Sound_0_16_text");
        const std::size_t length = csStoryScene::CharacterLength(mMessage, mMentIndex);
        if (auto* text = mMessageText.get()) text->text += mMessage.substr(mMentIndex, length);
        mMentIndex += length;
    }
    if (mMentIndex < mMessage.size()) {
        invoke("ShowMent", kTypeSeconds);
        return;
    }
    // Clears the source text alone; the typed line stays on the label during the pause.
    mMessage.clear();
    mMentIndex = 0;
    invoke("MessageDone", kLinePauseSeconds);
}

void csAnimationStorySceneCharacter::MessageDone() {
    // The callback may hand this speaker its next line at once; it is taken off first.
    auto done = std::move(mDoneListener);
    // A moved-from std::function has no specified content, so it is emptied explicitly before the
    // callback can set a new one.
    mDoneListener = nullptr;
    // False means that this speaker goes on with the next line, so the bubble must stay open.
    if (!done || !done()) return;
    if (auto* arrow = mArrow.get()) arrow->setActive(false);
    if (auto* bubble = mMessageAnimator.get()) bubble->setTrigger("Hide");
}

// ---- The event-key machine ----

void csAnimationStoryController::Init(const std::string& storyKey) {
    // Story 9 is the one with steps in CheckEvent; another key leaves mCurrentEventKey untouched.
    if (storyKey != "9") return;
    if (!mCharacterList.empty())
        if (auto* player = mCharacterList[0].get()) player->SetCharacterInfo("UserCharacter");
    // Only sets the key. Nothing is spoken until the cover's message reaches Listener.
    mCurrentEventKey = "Start_Story_9";
}

// Takes messages from both the cover and the staged animation. A tag other than "BlackCover"
// becomes the current key and is acted on at once. The cover's message starts the story while
// mIsPlay is set and ends it afterwards.
void csAnimationStoryController::Listener(const std::string& tag, const csInfoMap*, SceneObject*) {
    if (tag != "BlackCover") {
        mCurrentEventKey = tag;
        CheckEvent();
        return;
    }
    if (mIsPlay) {
        mIsPlay = false;
        CheckEvent();
        return;
    }
    if (auto* scene = mSceneController.get()) scene->NoticeStoryEnd();
}

// Acts on the current key: "Start_Story_9" speaks block "Story_9_1" and moves the key to
// "Ment_Story_9_1". When the lines run out, that key triggers "Heaven_Clear_Story_1", whose end
// sends "Story_9_2_Start". A key that matches no step does nothing.
void csAnimationStoryController::CheckEvent() {
    struct Step {
        const char* key;
        const char* block;     // lines to speak, or none
        const char* next;      // the key after the block
        const char* animation; // staged animation trigger, or none
    };
    static const Step steps[] = {
        {"Start_Story_9", "Story_9_1", "Ment_Story_9_1", nullptr},
        {"Story_9_2_Start", "Story_9_2", "Ment_Story_9_2", nullptr},
        {"Story_9_3_Start", "Story_9_3", "Ment_Story_9_3", nullptr},
        {"Story_9_4_Start", "Story_9_4", "End", nullptr},
        {"Ment_Story_9_1", nullptr, nullptr, "Heaven_Clear_Story_1"},
        {"Ment_Story_9_2", nullptr, nullptr, "Heaven_Clear_Story_2"},
        {"Ment_Story_9_3", nullptr, nullptr, "Heaven_Clear_Story_3"},
    };
    if (mCurrentEventKey == "End") {
        if (auto* cover = mBlackCoverAnim.get()) cover->setTrigger("Off");
        return;
    }
    for (const auto& step : steps) {
        if (mCurrentEventKey != step.key) continue;
        if (step.block) {
            // The key must move on before the lines start, because ShowMent calls CheckEvent again
            // when none are left. With the old key, an empty block would start itself over without
            // end.
            mCurrentEventKey = step.next;
            SetMent(step.block);
            ShowMent();
        } else if (auto* stage = mStoryAnimator.get()) {
            stage->setTrigger(step.animation);
        }
        return;
    }
}

void csAnimationStoryController::SetMent(const std::string& blockKey) {
    // Emptied before the lookup, so a block without rows leaves no lines and ShowMent passes on to
    // the next key.
    mMentListIndex = 0;
    mMentContainer.clear();
    mTalkType.clear();
    const auto* rows = csTableInfoManager::GetInstance()->GetTableData_ListBase(
        csTableInfoManager::TABLEKEY_LIST_story_ment_table, blockKey);
    if (!rows) return;
    for (const auto& row : *rows) {
        // The title comes from the first row loaded; later blocks do not change it.
        if (!mSetting) {
            mSetting = true;
            if (auto* title = mActNameLabel.get()) title->text = LO::String(Cell(row, "ActName"));
        }
        // mTalkType and mMentContainer are filled together and share mMentListIndex, so they must
        // stay the same length.
        mTalkType.push_back(Cell(row, "TalkType"));
        mMentContainer.push_back(Cell(row, "MentKey"));
    }
}

void csAnimationStoryController::ShowMent() {
    if (mMentListIndex >= int(mMentContainer.size())) {
        CheckEvent();
        return;
    }
    const std::string& side = mTalkType[mMentListIndex];
    // The numbers are positions in mCharacterList, which BuildScene fills as left, right, other.
    const std::size_t speaker = side == "Right" ? 1 : side == "Left" ? 0 : 2;
    auto* character = speaker < mCharacterList.size() ? mCharacterList[speaker].get() : nullptr;
    if (!character) {
        // A side without a speaker is skipped rather than stopping the story.
        LineDone();
        return;
    }
    // The speaker calls back after a delay, when the machine may be gone. The listener then
    // answers true, so that the bubble closes.
    eng::Ref<csAnimationStoryController> self(this);
    character->ShowMent(mMentContainer[mMentListIndex], [self] {
        auto* machine = self.get();
        return machine ? machine->LineDone() : true;
    });
}

// Moves to the next line and tells the speaker whether to close its bubble. For sides Left, Left,
// Right the first line gives false, the second true because the side changes, and the third true
// because the block ends.
bool csAnimationStoryController::LineDone() {
    const std::string spoken =
        mMentListIndex < int(mTalkType.size()) ? mTalkType[mMentListIndex] : std::string();
    ++mMentListIndex;
    // Worked out before ShowMent, which may move the index further or run CheckEvent.
    const bool closes = mMentListIndex >= int(mTalkType.size()) || mTalkType[mMentListIndex] != spoken;
    ShowMent();
    return closes;
}

// ---- The scene root ----

std::string csAnimationStorySceneController::StoryKey() {
    // "Number_9" gives "9"; an empty value or a bare "Number_" gives "1".
    std::string key = csPlayerSecure::GetInstance()->GetString("StorySceneNumber");
    if (key.rfind("Number_", 0) == 0) key.erase(0, 7);
    return key.empty() ? "1" : key;
}

void csAnimationStorySceneController::Init() {
    csBGMManager::ApplySoundOption(eng::Engine::current());
    const std::string key = StoryKey();
    if (auto* machine = mStoryController.get()) {
        // The machine gets its key before the cover is triggered, since the cover's message makes
        // it act on that key.
        machine->Init(key);
        if (auto* cover = machine->mBlackCoverAnim.get()) cover->setTrigger("On");
    }
    csBGMManager::PlayBGM(key == "1" || key == "2" ? "Story_Intro" : "Story_Upsurge");
}

void csAnimationStorySceneController::Listener(const std::string& tag, const csInfoMap*, SceneObject*) {
    if (tag == "StartAnimationEnd") {
        if (auto* machine = mStoryController.get())
            if (auto* cover = machine->mBlackCoverAnim.get()) cover->setTrigger("On");
    } else if (tag == "MoveMap") {
        // Lets a repeated "MoveMap" pass without a second scene change.
        if (mIsLoad) return;
        mIsLoad = true;
        if (auto* loading = mLoadingObj.get()) loading->setActive(true);
        MoveScene(StoryKey() == "9" ? "SceneHouse" : "SceneBattle");
    }
}

void csAnimationStorySceneController::NoticeStoryEnd() {
    if (auto* loading = mLoadingObj.get()) loading->setActive(true);
    const std::string key = StoryKey();
    // Stories 1 and 9 leave the map progress alone; the others move it to their story map.
    if (key == "1" || key == "9") return;
    csMapProgress::MoveToStoryMap(csMapProgress::ReadNumber(key, "", 1),
                                  csTimerCheckedUtill::GetInstance()->GetTime());
}

// Creates the scene's objects and links the root and the machine to each other, as both sit on
// "GameController" and call one another.
void csAnimationStorySceneController::BuildScene(Engine& engine) {
    auto* popups = csPopupTemplates::CreatePopupLayer(engine);
    auto* root = engine.createObject("GameController");
    auto* scene = root->addComponent<csAnimationStorySceneController>();
    scene->mPopupController = popups;
    auto* machine = root->addComponent<csAnimationStoryController>();
    machine->mSceneController = scene;
    scene->mStoryController = machine;

    auto* ui = csStoryScene::Canvas(engine, "Canvas_UI", 10);
    machine->mActNameLabel = csStoryScene::LabelAt(engine, ui, "ActName");
    // The order fixes the indices that ShowMent uses; Init gives the first one the player's
    // portrait and name.
    const char* speakers[] = {"Speaker_Left", "Speaker_Right", "Speaker_Other"};
    for (const char* name : speakers) {
        auto* object = engine.createObject(name, ui);
        auto* character = object->addComponent<csAnimationStorySceneCharacter>();
        character->mCharacterImage = engine.createObject("Portrait", object)->addComponent<eng::Image>();
        character->mNameText = csStoryScene::LabelAt(engine, object, "Name");
        character->mMessageAnimator = csStoryScene::TalkBox(engine, object, "Bubble");
        character->mMessageText =
            csStoryScene::LabelAt(engine, character->mMessageAnimator->gameObject(), "Talk");
        // Label and arrow sit under the bubble's object, which ShowMent activates before it shows
        // them.
        character->mArrow = csStoryScene::Hidden(engine, character->mMessageAnimator->gameObject(), "Arrow");
        machine->mCharacterList.emplace_back(character);
    }

    // The staged animation: each part plays, then calls for the next block by its tag.
    auto* stage = engine.createObject("StoryAnimation", ui);
    // Passes the tags from the animation clips on to the machine's Listener.
    auto* relay = stage->addComponent<csAnimationReceiver>();
    relay->mListener = machine;
    eng::AnimatorController clips;
    clips.addState("Idle", 1, true);
    // Part 1 is "Heaven_Clear_Story_1" and calls "Story_9_2_Start" when its time is up, then
    // returns to "Idle". The part number plus one must name a step in CheckEvent.
    for (int part = 1; part <= 3; ++part) {
        const std::string name = "Heaven_Clear_Story_" + std::to_string(part);
        clips.addState(name, kStagePartSeconds, false, "Idle")
            .callText(kStagePartSeconds, "AnimationEventTypeKey",
                      "Story_9_" + std::to_string(part + 1) + "_Start");
        // Trigger and state share one name, so CheckEvent can start a part by the state's name.
        clips.addAnyTransition(name, name);
    }
    auto* animator = stage->addComponent<eng::Animator>();
    animator->setController(std::move(clips));
    machine->mStoryAnimator = animator;

    auto* cover = csStoryScene::Canvas(engine, "Canvas_Cover", 200);
    // The cover reports to the machine, while the loading object reports to the scene root, which
    // handles "MoveMap".
    machine->mBlackCoverAnim = csStoryScene::BlackCover(engine, cover, machine);
    scene->mLoadingObj = csStoryScene::Loading(engine, cover, scene);
}
