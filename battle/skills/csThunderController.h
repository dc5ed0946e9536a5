#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace eng {
class SceneObject;
}

/// The thunder "Skill_ThunderController": strikes random enemies of the list it was given, one bolt
/// every 0.5 s, the first at once, then removes itself after its last strike.
class csThunderController : public eng::Component {
public:
    static constexpr float kStrikeSeconds = 0.5f;

    /// The candidates: the enemies on the field when it was cast.
    std::vector<eng::Ref<eng::SceneObject>> mEnemyObj;
    int mThunderCount = 0;
    int mThunderMaxCount = 0;
    double mThunderAtt = 0;
    float mThunderResistDown = 0;
    eng::Ref<eng::SceneObject> mThunderHero;
    bool mCri = false;
    double mAttPlus = 0;
    /// The template of one strike's picture.
    std::string mThunderObj;
    bool mWanted = false;

    csThunderController();

    /// Keeps the strike's values and strikes the first time at once.
    void SettingThunder(int _count, double _att, float _resist, eng::SceneObject* _hero, bool _cir,
                        double _plus, const std::string& _obj);
    /// One strike on a random candidate; a drawn one that is gone, fallen or outside the field is
    /// spared but the strike counts.
    void SkillThunder();
};
