#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

/// Placement of interface parts around an ad banner; the game shows no banner, so every step is empty.
class csADReleativeUIController : public eng::Component {
public:
    eng::Ref<eng::SceneObject> mAdBaseObject;
    std::vector<eng::Ref<eng::SceneObject>> mTopUIContainer;
    std::vector<eng::Ref<eng::SceneObject>> mCenterUIContainer;
    std::vector<eng::Ref<eng::SceneObject>> mCenterUIContainer_half;

    void RefreshUIState() {}
};
