#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// The gold mine entry ("Popup_GoldMineEnter"): the three mines with their gold and rock HP, and
/// the cool-down since the last entry; a chosen mine's level goes to the opener.
class csPopup_GoldMineEnter : public csPopupBase, public csOpenedWith<csGoldMineEnterArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_GoldMineEnter";
    /// Seconds from one entry until the mines open again.
    static constexpr std::int64_t kCoolDown = 7200;

    eng::Ref<eng::Label> mTimeLabel;
    std::array<eng::Ref<eng::Label>, 3> mGoldLabels;
    std::array<eng::Ref<eng::Label>, 3> mHpLabels;
    bool mIsEnter = false;

    csPopup_GoldMineEnter();

    using csPopupBase::ShowPopup;
    /// Keeps the listener and starts the one-second countdown, first run at once.
    void ShowPopup(csPopupController* popupController, const csGoldMineEnterArgs& args) override;
    /// Open or closed by the server clock against the last entry, and the time left.
    void RefreshTimer();
    void ButtonActionGoldMine1() { TryEnter("1"); }
    void ButtonActionGoldMine2() { TryEnter("2"); }
    void ButtonActionGoldMine3() { TryEnter("3"); }
    void CloseObject() override;
    void ButtonActionEscape() override { csPopupBase::CloseObject(); }
    void SetTime(const std::string&, bool) {}
    bool CheckNetwork();
    /// The gold and rock HP labels.
    void CustomOnEnable() override;

    /// "+" and the gold of the mine's level with the gold mine item's bonus, and "G".
    static std::string GoldText(const std::string& level);
    /// Seconds until the mines open (0 or less: open), from the stored last entry.
    static std::int64_t SecondsLeft(std::int64_t serverTime);

    static void Register(eng::Engine& engine);

private:
    void TryEnter(const std::string& level);
    csTextListener mListener;
};
