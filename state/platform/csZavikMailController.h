#pragma once
#include "engine/Component.h"

/// A platform mail component without operations.
class csZavikMailController : public eng::Component {};
