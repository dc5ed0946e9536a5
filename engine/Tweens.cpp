#include "engine/Tweens.h"

namespace eng {

void Tweens::step(float) {}

} // namespace eng
