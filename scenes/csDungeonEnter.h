#pragma once
#include <cstdint>
#include <string>

#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

class csStageController;
namespace eng {
class Engine;
}

/// What tells the devil dome's entry from the heaven's.
struct csDungeonEnterSettings {
    std::int64_t coolDown;
    const char* clearKey;
    const char* startKey;
    const char* elapsedKey;
    int mapNumber;
    std::int64_t gemPrice;
    const char* rankTag;
};

/// The entry of a timed special map: its cool-down counts down while the popup is open and catches
/// up with the time spent away through the stored start; entering restarts it, and gems enter at
/// once.
class csPopup_DungeonEnter : public csPopupBase {
public:
    eng::Ref<eng::Label> mTimeLabel;
    eng::Ref<eng::SceneObject> mNextStageLock;
    eng::Ref<eng::SceneObject> mFirstCheck;
    eng::Ref<eng::SceneObject> mSecondCheck;
    /// The stage flow it was opened from, which starts the chosen stage.
    csScreenObject mStageController;
    bool mIsReady = false;
    std::string mStage = "1";

    csPopup_DungeonEnter();
    virtual const csDungeonEnterSettings& Settings() const = 0;

    void CustomOnEnable() override;
    void SettingTimeLabel();
    void MapSelectSetting();
    void RefreshTime();
    void ButtonActionFirstStage();
    void ButtonActionSecondStage();
    void ButtonActionEnter();
    void ButtonActionGemEnter();
    void ButtonActionRankPopup();
    void ButtonActionEscape() override;
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    bool CheckNetwork();

    /// "0H:MM:SS" from an hour up, "00:MM:SS" below.
    static std::string TimeText(std::int64_t seconds);

protected:
    void Keep(csPopupController* popups, csScreenObject stage);

private:
    void ShowRemaining(std::int64_t remaining);
    /// The stage flow that can start the chosen stage; none (logged) when it cannot.
    csStageController* StageToStart() const;
    void CloseAndStart(csStageController* stage);
};

class csPopup_DevilDomeEnter : public csPopup_DungeonEnter, public csOpenedWith<csDevilDomeEnterArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_DevilDomeEnter";
    static const csDungeonEnterSettings kSettings;
    const csDungeonEnterSettings& Settings() const override { return kSettings; }
    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csDevilDomeEnterArgs& args) override {
        Keep(popups, args.stage);
    }
};

class csPopup_HeavenEnter : public csPopup_DungeonEnter, public csOpenedWith<csHeavenEnterArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_HeavenEnter";
    static const csDungeonEnterSettings kSettings;
    const csDungeonEnterSettings& Settings() const override { return kSettings; }
    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csHeavenEnterArgs& args) override {
        Keep(popups, args.stage);
    }
};

/// The devil dome's or heaven's clear ("Popup_DevilClear"): its name and pictures by the map; the
/// callback runs once the dialog has closed.
class csPopup_DevilClear : public csPopupBase, public csOpenedWith<csDevilClearArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_DevilClear";
    eng::Ref<eng::Label> mTitleLabel;
    eng::Ref<eng::Label> mMessageLabel;
    eng::Ref<eng::Image> mTitleImage;
    eng::Ref<eng::Image> mLeftWing;
    eng::Ref<eng::Image> mRightWing;

    csPopup_DevilClear();
    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csDevilClearArgs& args) override;
    void ButtonActionOk();
    void ButtonActionEscape() override;
    void CloseObject() override;

private:
    csMulticast<> mCallback;
};

/// The hub to the crack dungeons and the black market.
class csPopup_DnSEnter : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_DnSEnter";
    /// Shown over the crack button until heaven's first stage is cleared.
    eng::Ref<eng::SceneObject> mCrackDisableCover;

    csPopup_DnSEnter();
    void ShowPopup(csPopupController* popups) override;
    void ButtonActionDungeon();
    void ButtonShowBlackMarket();
    void ButtonActionClose();
    void ButtonActionEscape() override;
};

namespace csDungeonEnterScreens {
/// Registers the hub's and both entries' templates over the stand-ins.
void Register(eng::Engine& engine);
} // namespace csDungeonEnterScreens
