#pragma once
#include <map>
#include <string>

#include "core/events/csMulticast.h"
#include "engine/Component.h"

namespace eng {
class SceneObject;
}

/// Gives its name to the two completion callback types; its own operations are empty.
class csEventListener : public eng::Component {
public:
    /// End of a dialog, a delay, a loading step or an animation.
    using ActionListener = csMulticast<>;
    /// A yes/no answer or a success flag.
    using ActionListener_BOOL = csMulticast<bool>;

    virtual void Listener(const std::string& /*tag*/, const std::map<std::string, std::string>* /*info*/) {}
    virtual void Listener(const std::string& /*tag*/) {}
    virtual void ButtonListener(const std::string& /*tag*/, eng::SceneObject* /*button*/) {}
    virtual void ButtonListener(const std::string& /*tag*/) {}
};
