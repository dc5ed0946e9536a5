/*
 * Plays a story as a chain of timed and tagged steps. Init reads the story's rows into two
 * parallel lists and either shows the comic or lifts the cover; the cover's tag starts the first
 * line. From there MentSetting prepares a line, and ShowMent types it and schedules MentSetting
 * again, until the lists run out and the cover falls. That second cover tag runs StoryEnd, which
 * updates the map while the loading caption is up, and the caption's own tag loads the battle.
 */
#include "scenes/csStorySceneController.h"

#include "battle/flow/csStageManager.h"

#include "core/assets/csBGMManager.h"
#include "core/assets/csGameObjectManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupTemplates.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "scenes/csStoryScene.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csMapProgress.h"

namespace {

using eng::Engine;
using eng::SceneObject;

// A line's first character appears at once: 21 characters take 20 waits, 1 second, and the next
// line follows 1 second after that.
constexpr float kTypeSeconds = 0.05f;
constexpr float kLinePauseSeconds = 1.0f;

using csSecureText::Value;

std::string Cell(const csTableRow& row, const char* column) {
    const std::string* value = row.Find(column);
    return value ? *value : std::string();
}

void Trigger(const eng::Ref<eng::Animator>& animator, const char* trigger) {
    if (auto* target = animator.get()) target->setTrigger(trigger);
}
void SetActive(const eng::Ref<SceneObject>& object, bool active) {
    if (auto* target = object.get()) target->setActive(active);
}
void Clear(const eng::Ref<eng::Label>& label) {
    if (auto* target = label.get()) target->text.clear();
}

} // namespace

csStorySceneController::csStorySceneController() {
    // invoke finds a method by the name bound here, so the two strings must match those used
    // below.
    bind("MentSetting", [this] { MentSetting(); });
    bind("ShowMent", [this] { ShowMent(); });
}

int csStorySceneController::StoryNumber() {
    return csMapProgress::GetStorySceneNumber();
}

std::string csStorySceneController::LineText(const std::string& mentKey) {
    std::string text = LO::String(mentKey);
    // The search resumes one past the new break: in the four bytes a, backslash, n, b the match at
    // 1 shrinks to one byte and the next search starts at b.
    for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    return text;
}

void csStorySceneController::Init() {
    if (auto* portrait = mLeftCharacter.get()) portrait->sprite = csStoryScene::LeaderIcon();
    if (auto* name = mLeftNameLabel.get()) name->text = csStoryScene::PlayerName();
    csBGMManager::ApplySoundOption(eng::Engine::current());

    const int story = StoryNumber();
    const auto* rows = csTableInfoManager::GetInstance()->GetTableData_ListBase(
        csTableInfoManager::TABLEKEY_LIST_story_ment_table, "Story_" + std::to_string(story));
    if (rows) {
        for (const auto& row : *rows) {
            // The first row alone sets the title, map and right portrait; later rows add just
            // their line.
            if (!mSetting) {
                mSetting = true;
                if (auto* title = mActNameLabel.get()) title->text = LO::String(Cell(row, "ActName"));
                if (auto* map = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(
                        Cell(row, "MapObject"), "bg"))
                    map->setLocalPosition({0, 0, 0});
                if (auto* portrait = mRightCharacter.get())
                    portrait->sprite = csStoryScene::PortraitSprite(Cell(row, "RightSprite"));
                if (auto* name = mRightNameLabel.get()) name->text = LO::String(Cell(row, "Name"));
            }
            // Both lists grow by one per row, with empty text for a missing column, so one index
            // serves both.
            mTalkType.push_back(Cell(row, "TalkType"));
            mMentContainer.push_back(Cell(row, "MentKey"));
        }
    }
    Clear(mLeftTalkLabel);
    Clear(mRightTalkLabel);

    if (Value("TutorialSate") != "Y") {
        csBGMManager::PlayBGM("Cartoon");
        // The cover is left down here; the comic's end tag lifts it.
        SetActive(mStartAnimationObj, true);
        return;
    }
    SetActive(mStartAnimationObj, false);
    Trigger(mBlackCoverAnim, "On");
    csBGMManager::PlayBGM(story == 1 || story == 2 ? "Story_Intro" : "Story_Upsurge");
}

void csStorySceneController::Listener(const std::string& tag, const csInfoMap*, SceneObject*) {
    if (tag == "StartAnimationEnd") {
        SetActive(mStartAnimationObj, false);
        Trigger(mBlackCoverAnim, "On");
    } else if (tag == "BlackCover") {
        // Both fades send this tag. mIsPlay is true for the first, which opens the scene, and
        // false for the second, which ends it.
        if (mIsPlay) {
            mIsPlay = false;
            MentSetting();
        } else {
            StoryEnd();
        }
    } else if (tag == "MoveMap") {
        // The caption repeats its tag, so the flag keeps the scene from being loaded twice.
        if (mIsLoad) return;
        mIsLoad = true;
        MoveScene("SceneBattle");
    }
}

void csStorySceneController::MentSetting() {
    // Text left in mTempMent means a line is still being typed, and starting another would cut it
    // off.
    if (!mTempMent.empty()) return;
    // Also true for a story without rows: the cover then falls without a line shown.
    if (mMentListIndex >= int(mMentContainer.size())) {
        Trigger(mBlackCoverAnim, "Off");
        return;
    }
    const std::string side = mTalkType[mMentListIndex];
    // Anything but "Right" is spoken on the left.
    const bool right = side == "Right";
    auto showBox = [](const eng::Ref<eng::Animator>& box) {
        if (auto* animator = box.get()) animator->gameObject()->setActive(true);
    };
    if (mMentListIndex == 0) {
        showBox(right ? mRightTalkBox : mLeftTalkBox);
        SetActive(mRightArrow, right);
        SetActive(mLeftArrow, !right);
    } else if (side != mCurrentDirection) {
        if (mCurrentDirection == "Right") {
            // When the speaker changes, the new side's old text goes first, and its box is
            // activated before its trigger because it may still be hidden from the start.
            Clear(mLeftTalkLabel);
            SetActive(mLeftArrow, true);
            SetActive(mRightArrow, false);
            showBox(mLeftTalkBox);
            Trigger(mRightTalkBox, "Hide");
            Trigger(mLeftTalkBox, "Show");
        } else {
            Clear(mRightTalkLabel);
            SetActive(mRightArrow, true);
            SetActive(mLeftArrow, false);
            showBox(mRightTalkBox);
            Trigger(mRightTalkBox, "Show");
            Trigger(mLeftTalkBox, "Hide");
        }
    } else {
        Clear(right ? mRightTalkLabel : mLeftTalkLabel);
        SetActive(right ? mRightArrow : mLeftArrow, true);
        SetActive(right ? mLeftArrow : mRightArrow, false);
        showBox(right ? mRightTalkBox : mLeftTalkBox);
        Trigger(right ? mRightTalkBox : mLeftTalkBox, "Show");
    }
    const std::string& key = mMentContainer[mMentListIndex];
    if (key == "Text_1_779") csBGMManager::PlayBGM("Story_Intro");
    if (key == "Text_1_799") csBGMManager::PlayBGM("Story_Upsurge");
    mTempMent = LineText(key);
    // Set before ShowMent, which picks its label by this side.
    mCurrentDirection = side;
    mMentIndex = 0;
    if (mTempMent.empty()) {
        // An empty line has nothing to type: it is done at once.
        ++mMentListIndex;
        invoke("MentSetting", kLinePauseSeconds);
        return;
    }
    ShowMent();
}

void csStorySceneController::ShowMent() {
    csBGMManager::PlayEffect("Sound_0_16_text");
    auto* label = (mCurrentDirection == "Right" ? mRightTalkLabel : mLeftTalkLabel).get();
    const std::size_t length = csStoryScene::CharacterLength(mTempMent, mMentIndex);
    if (label) label->text += mTempMent.substr(mMentIndex, length);
    mMentIndex += length;
    if (mMentIndex < mTempMent.size()) {
        invoke("ShowMent", kTypeSeconds);
        return;
    }
    mMentIndex = 0;
    // Emptied before the next MentSetting, which would return at once while text remains.
    mTempMent.clear();
    ++mMentListIndex;
    invoke("MentSetting", kLinePauseSeconds);
}

void csStorySceneController::StoryEnd() {
    // The caption goes up first, but its tag arrives later, after the map and stage below are set.
    SetActive(mLoadingObj, true);
    const int story = StoryNumber();
    // The first story stands on the first map already.
    if (story == 1) return;
    // For a story above 6 the stage stays empty and the recent one is kept.
    csMapProgress::MoveToStoryMap(story, csTimerCheckedUtill::GetInstance()->GetTime());
    // The battle opens on the recent normal stage: it must be the new field's, or the list would
    // say one field while another is played.
    if (const std::string stage = story <= 6 ? csStageManager::FieldStage(story) : ""; !stage.empty())
        csStageManager::SetRecentNormalStage(stage);
}

void csStorySceneController::BuildScene(Engine& engine) {
    auto* popups = csPopupTemplates::CreatePopupLayer(engine);
    auto* root = engine.createObject("GameController");
    auto* story = root->addComponent<csStorySceneController>();
    story->mPopupController = popups;

    auto* ui = csStoryScene::Canvas(engine, "Canvas_UI", 10);
    story->mActNameLabel = csStoryScene::LabelAt(engine, ui, "ActName");
    auto* left = engine.createObject("Left", ui);
    story->mLeftCharacter = engine.createObject("Portrait", left)->addComponent<eng::Image>();
    story->mLeftNameLabel = csStoryScene::LabelAt(engine, left, "Name");
    auto* right = engine.createObject("Right", ui);
    story->mRightCharacter = engine.createObject("Portrait", right)->addComponent<eng::Image>();
    story->mRightNameLabel = csStoryScene::LabelAt(engine, right, "Name");
    story->mLeftTalkBox = csStoryScene::TalkBox(engine, left, "TalkBox");
    // Label and arrow are children of the box, so they appear and vanish with it.
    story->mLeftTalkLabel = csStoryScene::LabelAt(engine, story->mLeftTalkBox->gameObject(), "Talk");
    story->mLeftArrow = csStoryScene::Hidden(engine, story->mLeftTalkBox->gameObject(), "Arrow");
    story->mRightTalkBox = csStoryScene::TalkBox(engine, right, "TalkBox");
    story->mRightTalkLabel = csStoryScene::LabelAt(engine, story->mRightTalkBox->gameObject(), "Talk");
    story->mRightArrow = csStoryScene::Hidden(engine, story->mRightTalkBox->gameObject(), "Arrow");

    story->mStartAnimationObj = csStoryScene::Comic(engine, ui, story);
    // Order 200 against the interface's 10 puts the cover and the loading caption on top.
    auto* cover = csStoryScene::Canvas(engine, "Canvas_Cover", 200);
    story->mBlackCoverAnim = csStoryScene::BlackCover(engine, cover, story);
    story->mLoadingObj = csStoryScene::Loading(engine, cover, story);
}
