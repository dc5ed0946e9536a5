#pragma once
#include <string>

#include "engine/Component.h"

/// The analytics facade: it only writes debug log lines; nothing is sent anywhere.
class csZavikFireBaseAnalytics : public eng::Component {
public:
    static csZavikFireBaseAnalytics* GetInstance();
    void CustomInit() {}

    /// Logs "ZavikFireBaseAnalytics : " + the event name.
    void AddLoging(const std::string& eventName);
    /// Does nothing.
    void AddLoging(const std::string& eventName, const std::string& parameterName,
                   const std::string& parameterValue);
};
