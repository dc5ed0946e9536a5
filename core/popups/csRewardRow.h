#pragma once
#include <string>

#include "core/popups/csRewardRowBase.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// The reward row of the reward list until the battle field information brings its own: a
/// currency ("Gold", "Gem", "Honor", "RainBow") shows its icon and the count, any other reward its
/// type, count and description; the cleared mark shows when asked.
class csRewardRow : public csRewardRowBase {
public:
    eng::Ref<eng::Image> mIcon;
    eng::Ref<eng::Label> mTypeLabel;
    eng::Ref<eng::Label> mCountLabel;
    eng::Ref<eng::Label> mDescLabel;
    eng::Ref<eng::SceneObject> mClearMark;

    void ShowGetPopup(const std::string& type, const std::string& count, bool isClear,
                      const std::string& hero) override;

    /// The row as the reward list's template holds it: hidden until filled.
    static eng::SceneObject* Build(eng::Engine& engine, eng::SceneObject* parent);
};
