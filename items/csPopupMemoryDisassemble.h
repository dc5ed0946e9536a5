#pragma once
#include <string>
#include <vector>

#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Animator.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// Breaking memories into memory chips ("Popup_MemoryDisassemble"): n hero memories give n to 2n
/// chips, n sealed ones 3n to 6n, shown after the break animation's reveal.
class csPopupMemoryDisassemble : public csPopupBase, public csOpenedWith<csMemoryDisassembleArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_MemoryDisassemble";

    std::string mMemoryKey;
    int mDisassembleCount = 1;
    eng::Ref<eng::Image> mIcon, mHeroPortrait;
    eng::Ref<eng::Label> mNameLabel, mCountLabel, mRewardRangeLabel, mResultLabel, mButtonLabel;
    eng::Ref<eng::SceneObject> mUpCover, mDownCover, mCountPanel, mRewardPanel;
    eng::Ref<eng::Animator> mAnimation;

    csPopupMemoryDisassemble();

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csMemoryDisassembleArgs& args) override;
    void RefreshUI();
    void RefreshAssembleCount();
    void ButtonActionCountUp();
    void ButtonActionCountDown();
    void ButtonActionAssemble();
    void ButtonActionEscape() override;
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csPopupBase::Listener;
    /// Not while the break animation plays.
    void CloseObject() override;

    static void RegisterTemplate(eng::Engine& engine);

private:
    int Held() const;
    bool Playing() const;
};

/// Unsealing ("Popup_Unseal"): 30 rainbow gems turn one sealed memory into a memory of a random
/// hero, its grade drawn by the odds the odds panel lists; the reveal waits for the upload.
class csPopupUnseal : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_Unseal";

    bool mShowInfoState = false;
    eng::Ref<eng::Label> mCountLabel, mPriceLabel, mRewardNameLabel;
    eng::Ref<eng::SceneObject> mInfoPanel, mInfoCover, mRewardPanel, mRewardCloseButton;
    eng::Ref<eng::Image> mRewardMemoryImage;
    std::vector<eng::Ref<eng::Image>> mRewardHeroImages;
    /// The hero the last unsealing gave.
    std::string mRewardHeroKey;

    csPopupUnseal();

    void ShowPopup(csPopupController* popups) override;
    void ShowInfo();
    void RefreshShowInfoState();
    /// Refused without a sealed memory or without 30 rainbow gems.
    void ButtonActionUnseal();
    void ButtonActionShowInfo();
    void ButtonActionEscape() override;
    void CloseObject() override;

    static void RegisterTemplate(eng::Engine& engine);
};
