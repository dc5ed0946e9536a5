#pragma once
#include "core/scene/csGameController.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// The town scene's root. For now it holds the town's popup manager and its status labels (the
/// four currencies, the yearly pay, the nickname and the number of heroes); the walking heroes,
/// village work and daily payouts join it later.
class csHouseController : public csGameController {
public:
    eng::Ref<eng::Label> mGoldLabel;
    eng::Ref<eng::Label> mGemLabel;
    eng::Ref<eng::Label> mBadgeLabel;
    eng::Ref<eng::Label> mRainbowGemLabel;
    eng::Ref<eng::Label> mYearDrovelLabel;
    eng::Ref<eng::Label> mNickNameLabel;
    eng::Ref<eng::Label> mHeroCountLabel;

    /// The current scene controller when it is the town's, else none; creates nothing.
    static csHouseController* GetInstance() { return GetCurrentAs<csHouseController>(); }
    void SetInstance() override { csGameController::SetInstance(); }
    void Init() override;

    void OnCashChangeEventDelegate(CashStateType kind, const BigAmount& amount) override;
    void OnCashChangeEventDelegate() override;

    /// Starts automatic chest opening: "AutoBoxOpenStartTime" = "Time_" + the game clock (only
    /// once the clock runs) and "AutoBoxOpenIngTime" = "Time_0".
    void AutoBoxOpenStart();

private:
    eng::Label* LabelOf(CashStateType kind) const;
};
