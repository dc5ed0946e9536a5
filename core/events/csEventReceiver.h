#pragma once
#include <map>
#include <string>

#include "core/events/csMulticast.h"
#include "engine/Component.h"
#include "engine/PointerEvent.h"

namespace eng {
class SceneObject;
}

/// The info map that some tags carry ("RESULT" and a few keys of the senders' own).
using csInfoMap = std::map<std::string, std::string>;

/// Base of every component that takes tagged events. Tags compare by exact text; a receiver acts on
/// the first tag it knows and ignores the rest.
class csEventReceiver : public eng::Component {
public:
    using DestroyNotice = csMulticast<>;
    /// The answer of the ad-reward offer.
    using Listening_Bool = csMulticast<bool>;

    /// Run once when this receiver is destroyed, in the order they were added.
    DestroyNotice OnDestroyNotice;

    virtual void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                          eng::SceneObject* transform = nullptr);
    virtual void Listener(const std::string& tag, const eng::PointerEventData& data);

    void onDestroy() override;
};
