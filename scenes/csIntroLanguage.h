#pragma once
#include "engine/Component.h"

/// The component of a start scene that may be opened first: the intro's screen settings, then
/// straight on to "SceneIntro".
class csIntroLanguage : public eng::Component {
public:
    void start() override;
};
