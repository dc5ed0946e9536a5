/*
 * Writes an event name to the debug log and does nothing more with it; the overload with three
 * texts drops its arguments.
 */
#include "state/csZavikFireBaseAnalytics.h"

#include "core/Debug.h"
#include "core/csSingleton.h"

csZavikFireBaseAnalytics* csZavikFireBaseAnalytics::GetInstance() {
    return csSingletonInstance<csZavikFireBaseAnalytics>("ZavikFireBaseAnalytics");
}

void csZavikFireBaseAnalytics::AddLoging(const std::string& eventName) {
    Debug::Log("ZavikFireBaseAnalytics : " + eventName);
}

void csZavikFireBaseAnalytics::AddLoging(const std::string&, const std::string&, const std::string&) {}
