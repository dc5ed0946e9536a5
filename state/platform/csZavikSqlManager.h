#pragma once
#include "engine/Component.h"

/// A local database component without operations; the player data lives on the game server.
class csZavikSqlManager : public eng::Component {};
