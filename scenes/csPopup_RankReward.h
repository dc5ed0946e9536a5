#pragma once
#include <string>

#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// One ranking's side of the season reward screen.
struct csRankRewardPanel {
    eng::Ref<eng::SceneObject> mPanel;
    eng::Ref<eng::Label> mRankLabel, mTopLabel, mGemLabel, mBoxLabel;
    eng::Ref<eng::Image> mBoxImage;
};

/// The last season's devil dome and heaven places and what they pay, handed over as mails when
/// the screen opens ("Popup_RankReward").
class csPopup_RankReward : public csPopupBase, public csOpenedWith<csRankRewardArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_RankReward";
    csRankRewardPanel mDevil, mHeaven;

    /// The reward brackets in the order the reward table lists them: rank 1, ranks 2 to 10, then
    /// the percent bands.
    static constexpr const char* kBrackets[] = {"1-1_",   "2-10_",  "1-5_",   "6-10_",
                                                "11-20_", "21-50_", "51-80_", "81-100_"};
    /// The bracket key of a place: by rank for the first ten, then by percent; "" outside them.
    static std::string Bracket(int rank, int percent);
    /// The bracket's column ("Rewordgem" or "Rewordbox") for the kind; "" without a bracket.
    static std::string Reward(const std::string& kind, int rank, int percent, const std::string& column);
    /// The reply's percent cut to a whole number, 0 read as 1.
    static int Percent(float persentage);

    csPopup_RankReward();
    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csRankRewardArgs& args) override;
    void ButtonActionEscape() override { CloseObject(); }

    static void Register(eng::Engine& engine);

private:
    /// Shows one kind's result and mails it; false when the reply holds none.
    void ShowKind(const Raradivav::JSON::JSONObject& reply, const std::string& kind,
                  csRankRewardPanel& panel);
};
