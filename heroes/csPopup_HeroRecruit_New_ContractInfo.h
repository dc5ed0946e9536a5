#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// The recruit level's odds page inside the recruit screen: one line per grade for the level shown,
/// stepped from 1 to 7.
class csPopup_HeroRecruit_New_ContractInfo : public eng::Component {
public:
    eng::Ref<eng::Label> mTextLevelInfo;
    eng::Ref<eng::Label> mTextLevelInfo_C, mTextLevelInfo_B, mTextLevelInfo_A, mTextLevelInfo_S,
        mTextLevelInfo_SS, mTextLevelInfo_L, mTextLevelInfo_LH;
    int mSelectedIndex = 1;

    csPopup_HeroRecruit_New_ContractInfo();

    /// Shows the page at level 1.
    void ShowContract_Info();
    void RefreshUI();
    void ButtonAction_Right();
    void ButtonAction_Left();
    void ButtonActionClose();
};
