#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

/// A command on the debug overlay's command tab: a method bound by name on a component.
class MCommandItem {
public:
    MCommandItem(const std::string& methodName, eng::Component* object);

    std::string methodName;
    eng::Ref<eng::Component> object;
    bool hasMethod = false; // the object had a method of that name when the command was made

    /// Calls the method; false when the object is gone or has no such method.
    bool Invoke() const;
};
