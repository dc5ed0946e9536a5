#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/scene/csGameController.h"
#include "engine/Animator.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

class csAnimationStorySceneController;

/// A speaker of the animated story: portrait, name and a speech bubble whose line is typed out.
class csAnimationStorySceneCharacter : public eng::Component {
public:
    /// Heard after a line and its pause; true closes the bubble (the next line is another
    /// speaker's, or none is left).
    using DoneListener = std::function<bool()>;

    eng::Ref<eng::Image> mCharacterImage;
    eng::Ref<eng::Label> mNameText;
    eng::Ref<eng::SceneObject> mArrow;
    eng::Ref<eng::Animator> mMessageAnimator;
    eng::Ref<eng::Label> mMessageText;
    std::string mMessage;
    std::size_t mMentIndex = 0;
    DoneListener mDoneListener;

    csAnimationStorySceneCharacter();

    /// "UserCharacter": the player's leader portrait and name; any other key sets nothing.
    void SetCharacterInfo(const std::string& characterKey);
    void ShowMent(const std::string& mentKey, DoneListener done);
    void TypeNext();
    void MessageDone();
};

/// The event-key machine of the animated story: blocks of lines between the parts of the staged
/// animation, each part's tag starting the next block.
class csAnimationStoryController : public csEventReceiver {
public:
    eng::Ref<csAnimationStorySceneController> mSceneController;
    eng::Ref<eng::Animator> mStoryAnimator;
    eng::Ref<eng::Animator> mBlackCoverAnim;
    eng::Ref<eng::Label> mActNameLabel;
    /// 0 speaks "Left", 1 "Right", 2 any other side.
    std::vector<eng::Ref<csAnimationStorySceneCharacter>> mCharacterList;
    std::vector<std::string> mMentContainer;
    std::vector<std::string> mTalkType;
    std::string mCurrentEventKey;
    int mMentListIndex = 0;
    bool mSetting = false;
    bool mIsPlay = true;

    void Init(const std::string& storyKey);
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    void CheckEvent();
    void SetMent(const std::string& blockKey);
    void ShowMent();

private:
    /// The done callback of the line just spoken.
    bool LineDone();
};

/// The animated story scene "SceneStory_Animation", played once after the first heaven clear; it
/// ends in the town.
class csAnimationStorySceneController : public csGameController {
public:
    eng::Ref<csAnimationStoryController> mStoryController;
    eng::Ref<eng::SceneObject> mLoadingObj;
    bool mIsLoad = false;

    /// The current scene controller when it is the animated story scene's, else none.
    static csAnimationStorySceneController* GetInstance() {
        return GetCurrentAs<csAnimationStorySceneController>();
    }
    void SetInstance() override { csGameController::SetInstance(); }
    void Init() override;
    /// "MoveMap" (first time only) and "StartAnimationEnd".
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    void NoticeStoryEnd();

    /// "StorySceneNumber" without "Number_", "1" when empty.
    static std::string StoryKey();
    /// Builds "SceneStory_Animation".
    static void BuildScene(eng::Engine& engine);
};
