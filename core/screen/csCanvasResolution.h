#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace eng {
class Engine;
}

/// How a UI layer scales from the 1280 by 720 reference: by the width (0) or by the height (1).
class csCanvasScaler : public eng::Component {
public:
    eng::Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0;
};

/// Chooses the UI scaling for the screen's aspect, and converts battle-field lengths to it.
class csCanvasResolution : public eng::Component {
public:
    eng::Ref<csCanvasScaler> mCanvasScaler;

    /// A screen taller than 16:9 matches the width, 16:9 or wider the height.
    void start() override;
    /// (screen width ÷ screen height) ÷ 16:9 × length: 1.71 stays 1.71 on 16:9 and becomes about
    /// 1.28 on 4:3.
    static float CalcBattleFieldLength(float length);
};
