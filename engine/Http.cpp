#include "engine/Http.h"

namespace eng {

void Http::poll() {}

} // namespace eng
