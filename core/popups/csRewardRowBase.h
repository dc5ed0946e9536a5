#pragma once
#include <string>

#include "core/events/csEventReceiver.h"

/// A reward row of the reward screens: what the reward list fills on each row it adds. The battle
/// field information's reward row derives from it.
class csRewardRowBase : public csEventReceiver {
public:
    /// Fills the row by reward type ("Gold", "Gem", "Honor", "RainBow" show a currency and the count).
    virtual void ShowGetPopup(const std::string& type, const std::string& count, bool isClear,
                              const std::string& hero) = 0;
};
