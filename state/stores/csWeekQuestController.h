#pragma once
#include <string>

#include "core/events/csSingleton.h"
#include "engine/Component.h"

/// Takes the weekly-quest reports ("1" to "12") that many screens send; this game counts none of
/// them, so a report is free to send from anywhere.
class csWeekQuestController : public eng::Component {
public:
    static csWeekQuestController* GetInstance() {
        return csSingletonInstance<csWeekQuestController>("WeekQuestController");
    }
    void CustomInit() {}

    void SetQuestCount(const std::string& /*questNumber*/, int /*count*/) {}
};
