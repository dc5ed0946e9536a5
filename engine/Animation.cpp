#include "engine/Animation.h"

namespace eng {

void Animation::step(float) {}

} // namespace eng
