#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// The white underlay of an HP bar: it shows the part just lost, or the level just healed to, for
/// the length of its own animation, whose end calls `Hide`.
class csHpBarWhite : public eng::Component {
public:
    eng::Ref<eng::Image> mHpSprite;
    eng::Ref<eng::Image> mWhiteSprite;
    /// The underlay shows a heal; the HP fill catches up when it hides.
    bool mIsHpAdd = false;

    csHpBarWhite();
    void Show(float ratio);
    void HpAdd(float ratio);
    void Hide();
};
