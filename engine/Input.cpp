#include "engine/Input.h"

namespace eng {

void Input::apply() {}

} // namespace eng
