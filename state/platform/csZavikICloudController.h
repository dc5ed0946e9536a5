#pragma once
#include "engine/Component.h"

/// The cloud save of the player data; this game saves only to its own server, so it does nothing.
/// One per run, on the kept scene object "ZavikICloudController".
class csZavikICloudController : public eng::Component {
public:
    static csZavikICloudController* GetInstance();
    void CustomInit() {}
    void ButtonActionSave() {}
    void ButtonActionLoad();
    void CheckCloudUserData() {}
};
