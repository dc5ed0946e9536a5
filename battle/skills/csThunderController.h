#pragma once
#include <string>
#include <vector>

#include "battle/skills/csSkillEffectHit.h"
#include "engine/Component.h"
#include "engine/SceneObject.h"

/// The thunder "Skill_ThunderController": strikes random enemies of its list, one bolt at a time.
class csThunderController : public eng::Component {
public:
    /// The enemies on the field when it was cast.
    std::vector<eng::Ref<eng::SceneObject>> mEnemyObj;
    csSkillEffectHit mHit;
    int mMaxCount = 0;
    std::string mBoltName;
    bool mIsPlay = false;

    void SettingThunder(int count, double damage, float resistDown, eng::SceneObject* hero, bool cri,
                        double plus, const std::string& boltName) {
        mHit = {hero ? hero->ref() : nullptr, damage, plus, cri, resistDown, false, false};
        mMaxCount = count;
        mBoltName = boltName;
        mIsPlay = true;
    }
};
