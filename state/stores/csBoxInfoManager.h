#pragma once
#include "engine/Component.h"

/// An empty component kept for the chest objects that carry it.
class csBoxInfoManager : public eng::Component {};
