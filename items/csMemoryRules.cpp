/*
 * Plain rules behind the memory popups: keys, draws and counts go in, and a hero key, a grade or a
 * chip range comes out. UnsealHero joins two steps, drawing a grade through UnsealGrade and then a
 * hero within it.
 */
#include "items/csMemoryRules.h"

#include <array>

namespace csMemoryRules {

namespace {
constexpr std::array<const char*, 5> kGrades = {"SS", "S", "A", "B", "C"};
}

std::string HeroKeyOf(const std::string& memoryKey) {
    const auto first = memoryKey.find('_');
    if (first == std::string::npos) return {};
    const auto second = memoryKey.find('_', first + 1);
    if (second == std::string::npos) return {};
    const auto third = memoryKey.find('_', second + 1);
    return memoryKey.substr(first + 1, second - first - 1) + "_" +
           memoryKey.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
}

std::string UnsealGrade(int r) {
    if (r <= 6) return "SS";
    if (r <= 16) return "S";
    if (r <= 29) return "A";
    if (r <= 59) return "B";
    return "C";
}

std::pair<int, int> ChipRange(int count, bool sealed) {
    return sealed ? std::pair{3 * count, 6 * count} : std::pair{count, 2 * count};
}

std::string UnsealHero(const std::vector<std::pair<std::string, std::string>>& heroes, eng::Random& random) {
    const std::string drawn = UnsealGrade(random.range(0, 100));
    std::size_t at = 0;
    // The search has no end test; it relies on UnsealGrade returning a grade that kGrades lists.
    while (kGrades[at] != drawn)
        ++at;
    // Starts at the drawn grade and wraps round: a drawn "B" without heroes tries "C", then "SS",
    // "S" and "A".
    for (std::size_t step = 0; step < kGrades.size(); ++step) {
        const std::string grade = kGrades[(at + step) % kGrades.size()];
        std::vector<const std::string*> group;
        for (const auto& [key, heroGrade] : heroes)
            if (heroGrade == grade) group.push_back(&key);
        if (!group.empty())
            return *group[static_cast<std::size_t>(random.range(0, static_cast<int>(group.size())))];
    }
    return {};
}

} // namespace csMemoryRules
