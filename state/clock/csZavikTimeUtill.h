#pragma once
#include <string>

#include "core/events/csSingleton.h"
#include "engine/Component.h"

/// A time helper with no behaviour. One per run, on the kept scene object "ZavikTimeUtill".
class csZavikTimeUtill : public eng::Component {
public:
    std::string mCurrentServerURL;

    static csZavikTimeUtill* GetInstance() { return csSingletonInstance<csZavikTimeUtill>("ZavikTimeUtill"); }
    void CustomInit() { mCurrentServerURL.clear(); }
    void RepeatingTime() {}
};
