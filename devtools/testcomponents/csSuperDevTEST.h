#pragma once
#include <map>
#include <string>

#include "engine/Component.h"

/// A developer's countdown table: each entry loses the frame's time and goes at 0. Nothing fills it.
class csSuperDevTEST : public eng::Component {
public:
    std::map<std::string, float> container; // key to remaining seconds

    void update() override;
    /// The entry's remaining seconds, 0 when there is none.
    float GetHeroAnyTime(const std::string& key) const;
    void ChangeState(const std::string&) {}
    void AddHeroTime(const std::string&, float) {}
    void SaveDataTimeXML() {}
    void LoadDataTimeXML() {}
};
