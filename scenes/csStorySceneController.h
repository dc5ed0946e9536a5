#pragma once
#include <string>
#include <vector>

#include "core/scene/csGameController.h"
#include "engine/Animator.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// The story scene "SceneStory": the dialogue that opens a field. Two portraits face each other,
/// each line is typed out in the talk box of its speaker's side and the lines follow one another
/// by themselves; after the last one the cover falls, the current map moves on to the story's map
/// and the battle loads. A new player first sees the opening comic.
class csStorySceneController : public csGameController {
public:
    eng::Ref<eng::Label> mActNameLabel;
    eng::Ref<eng::Image> mLeftCharacter;
    eng::Ref<eng::Image> mRightCharacter;
    eng::Ref<eng::Label> mLeftNameLabel;
    eng::Ref<eng::Label> mRightNameLabel;
    eng::Ref<eng::Animator> mLeftTalkBox;
    eng::Ref<eng::Animator> mRightTalkBox;
    eng::Ref<eng::Label> mLeftTalkLabel;
    eng::Ref<eng::Label> mRightTalkLabel;
    eng::Ref<eng::SceneObject> mLeftArrow;
    eng::Ref<eng::SceneObject> mRightArrow;
    eng::Ref<eng::Animator> mBlackCoverAnim;
    eng::Ref<eng::SceneObject> mStartAnimationObj;
    eng::Ref<eng::SceneObject> mLoadingObj;

    std::vector<std::string> mMentContainer;
    std::vector<std::string> mTalkType;
    int mMentListIndex = 0;
    std::string mTempMent;
    /// Bytes of `mTempMent` typed so far (whole characters).
    std::size_t mMentIndex = 0;
    std::string mCurrentDirection;
    bool mSetting = false;
    bool mIsPlay = true;
    bool mIsLoad = false;

    csStorySceneController();

    /// The current scene controller when it is the story scene's, else none.
    static csStorySceneController* GetInstance() { return GetCurrentAs<csStorySceneController>(); }
    void SetInstance() override { csGameController::SetInstance(); }
    void Init() override;

    /// "BlackCover", "StartAnimationEnd" and "MoveMap".
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    void MentSetting();
    void ShowMent();

    /// The story the scene plays: "StorySceneNumber" ("Number_" + n), 1 when empty.
    static int StoryNumber();
    /// The line's text with every backslash-n written in the table as a line break.
    static std::string LineText(const std::string& mentKey);

    /// Builds "SceneStory".
    static void BuildScene(eng::Engine& engine);

private:
    void StoryEnd();
};
