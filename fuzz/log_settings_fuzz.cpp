// The log settings document as the game reads it at start: any text gives settings or a
// readable refusal, and settings written back read the same.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/logging/MLogSettingData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const MLogSettingData read = MLogSettingData::FromXML(text);
        const std::string written = read.ToXML();
        if (MLogSettingData::FromXML(written).ToXML() != written) __builtin_trap();
    } catch (const std::runtime_error&) {
        // Refused: the game keeps its defaults.
    }
    return 0;
}
