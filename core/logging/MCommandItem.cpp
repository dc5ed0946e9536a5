/*
 * Binds a method name to a component through a reference; Invoke resolves both again and does not
 * consult hasMethod.
 */
#include "core/logging/MCommandItem.h"

MCommandItem::MCommandItem(const std::string& methodName_, eng::Component* object_)
    : methodName(methodName_), hasMethod(object_ && object_->hasMethod(methodName_)) {
    if (object_) object = object_->ref();
}

bool MCommandItem::Invoke() const {
    eng::Component* target = object.get();
    return target && target->callMethod(methodName);
}
