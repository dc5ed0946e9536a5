#pragma once
#include "core/screen/csMyFollowUI.h"

/// A follow element carrying a coin and a gem image; nothing in the game creates it yet.
class csMoneyButton : public csMyFollowUI {
public:
    eng::Ref<eng::SceneObject> mCoinImageBase;
    eng::Ref<eng::SceneObject> mGemImageBase;
};
