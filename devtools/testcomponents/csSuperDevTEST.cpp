/*
 * Ages a table of seconds by the frame time and answers lookups by key.
 */
#include "devtools/testcomponents/csSuperDevTEST.h"

#include "engine/Engine.h"

void csSuperDevTEST::update() {
    const float dt = engine().time().deltaTime;
    for (auto it = container.begin(); it != container.end();) {
        it->second -= dt;
        // erase returns the next entry, so only a kept entry needs the step.
        if (it->second <= 0)
            it = container.erase(it);
        else
            ++it;
    }
}

float csSuperDevTEST::GetHeroAnyTime(const std::string& key) const {
    const auto it = container.find(key);
    return it == container.end() ? 0 : it->second;
}
