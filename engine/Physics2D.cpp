#include "engine/Physics2D.h"

namespace eng {

void Physics2D::fixedStep() {}

} // namespace eng
