/*
 * Turns an analytics event name into a debug log line, while the overload that also takes a
 * parameter name and value drops its input.
 */
#include "state/server/csZavikFireBaseAnalytics.h"

#include "core/events/csSingleton.h"
#include "core/logging/Debug.h"

csZavikFireBaseAnalytics* csZavikFireBaseAnalytics::GetInstance() {
    return csSingletonInstance<csZavikFireBaseAnalytics>("ZavikFireBaseAnalytics");
}

void csZavikFireBaseAnalytics::AddLoging(const std::string& eventName) {
    Debug::Log("ZavikFireBaseAnalytics : " + eventName);
}

void csZavikFireBaseAnalytics::AddLoging(const std::string&, const std::string&, const std::string&) {}
