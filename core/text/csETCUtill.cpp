#include "core/text/csETCUtill.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

struct Grade {
    const char* name;
    int r, g, b;
    const char* tag;
};

constexpr Grade kGrades[] = {
    {"C", 0xE8, 0xCA, 0x97, "<Color=#E8CA97FF>C</Color>"},
    {"B", 0x21, 0xBF, 0xFA, "<Color=#21BFFAFF>B</Color>"},
    {"A", 0xFA, 0x48, 0x26, "<Color=#FA4826FF>A</Color>"},
    {"S", 0xFD, 0xB3, 0x49, "<Color=#FDB349FF>S</Color>"},
    {"SS", 0xFE, 0x27, 0xE8, "<Color=#FE27E8FF>SS</Color>"},
};

const Grade* Find(const std::string& grade) {
    for (const auto& g : kGrades)
        if (grade == g.name) return &g;
    return nullptr;
}

// A float made a 32-bit integer: truncated toward zero; what does not fit (infinity, NaN) gives
// the lowest integer, as the game's platform does.
std::int32_t TruncateToInt(float value) {
    if (!(value > -2147483904.0f && value < 2147483648.0f)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace

const csSpriteRESManager::Sprite* csETCUtill::GetFlagImage(const std::string& grade) {
    if (!Find(grade)) return nullptr;
    return csSpriteRESManager::GetInstance()->GetSprite("Ui_Flag_" + grade);
}

std::string csETCUtill::ConverterClass(const std::string& grade) {
    const Grade* g = Find(grade);
    return g ? g->tag : grade;
}

eng::Color csETCUtill::GetClassColor(const std::string& grade) {
    const Grade* g = Find(grade);
    if (!g) return {1, 1, 1, 1};
    return {g->r / 255.0f, g->g / 255.0f, g->b / 255.0f, 128 / 255.0f};
}

int csETCUtill::MultiplicationInfo(int value, float add) {
    const float product = static_cast<float>(value) * add;
    const std::int32_t bonus = TruncateToInt(std::ceil(product));
    // The sum wraps like the game's unchecked integer arithmetic.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(bonus));
}
