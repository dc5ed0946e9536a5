#pragma once
#include "engine/Component.h"

/// A marker that templates put on parent objects; it does nothing.
class csParentComponent : public eng::Component {};
