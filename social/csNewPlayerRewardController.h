#pragma once
#include <string>
#include <vector>

#include "core/popups/csPopupBase.h"
#include "engine/Ref.h"

/// The second new-player board with its larger gifts, which runs when its object becomes active;
/// whatever shows it sets its popup manager.
class csNewPlayerRewardController : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_NewPlayerReward";
    static constexpr int kGifts = 7;

    std::vector<eng::Ref<eng::SceneObject>> mStampList;
    int mGetCount = 0;
    std::string mGetState;
    std::vector<int> mRandomSSList;

    csNewPlayerRewardController();

    /// Its own enable step: it neither follows the wallet nor takes the back key.
    void onEnable() override;
    void GetItem();
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    void CloseObject() override;
};
