#pragma once
// The scene-root base lives with the battle flow; core reaches the current scene through it.
#include "battle/flow/csGameController.h"
