/*
 * Forwards the bracket-depth question unchanged to the engine's JSON helper.
 */
#include "core/json/csJsonDepth.h"

#include "engine/JsonDepth.h"

namespace csJsonDepth {

bool NestedDeeper(std::string_view text, int limit) {
    return eng::JsonNestedDeeper(text, limit);
}

} // namespace csJsonDepth
