#pragma once
#include <memory>
#include <string>

#include "core/popups/csPopupBase.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"
#include "state/playerdata/csRecordJson.h"

namespace eng {
class Engine;
}

/// The white dove's mission scroll ("Popup_InGameAskMission"): one quest with its reward, sized by
/// the yearly pay, which the quest store takes when the player accepts. Opening a scroll counts
/// even when it is closed without accepting.
class csPopup_InGameAskMission : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_InGameAskMission";
    static constexpr int kWaitAfterScroll = 360;

    /// The quest offered, handed to the quest store on accepting.
    std::shared_ptr<csRecord> mQuestInfo;

    eng::Ref<eng::Image> mQuestSprite, mRewardSprite;
    eng::Ref<eng::Label> mInfoLabel, mRewardLabel;

    csPopup_InGameAskMission();

    void ShowPopup(csPopupController* popupController) override;
    void ButtonActionOk();
    void ButtonActionEscape() override { CloseObject(); }
    /// Closes, and sets the battle's white dove on its longer wait.
    void CloseObject() override;

    static void Register(eng::Engine& engine);

private:
    void Offer();
    /// The first stage row whose monsters (first or second) or boss name the enemy, as "03-05".
    std::string FindMap(const std::string& enemyKey, bool boss) const;
};
