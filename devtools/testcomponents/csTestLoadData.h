#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"

/// A cloud-load request test: at start it posts the player's user id to the game server's
/// cloud-load path and reads the reply, reporting nothing either way.
class csTestLoadData : public eng::Component {
public:
    static inline const std::string kCloudLoadPath = "/project/zavik/CloudDrovel/CloudLoad.php";

    void start() override;
    void CheckSavedDataServer_First_Dispatch(const std::string&) {}

private:
    eng::Routine CloudLoad();
};
