#pragma once
#include "core/events/csEventReceiver.h"
#include "engine/Ref.h"

/// Turns the events of a staged tutorial animation into tags of their own names for its receiver
/// (set in the template). The animation calls the five operations by name.
class csGuideAnimationReceiver : public eng::Component {
public:
    eng::Ref<csEventReceiver> mListener;

    csGuideAnimationReceiver();

    void HeroAnimationEnd() { Send("HeroAnimationEnd"); }
    void MoveAnimationEnd() { Send("MoveAnimationEnd"); }
    void EnemyAnimationEnd() { Send("EnemyAnimationEnd"); }
    void AttackAnimationEnd() { Send("AttackAnimationEnd"); }
    void SkillAnimationEnd() { Send("SkillAnimationEnd"); }

private:
    void Send(const char* tag);
};
