#include "social/csChatTextSize.h"

#include <algorithm>
#include <vector>

namespace {

/// The advance of each character of each line, tags left out.
std::vector<std::vector<float>> Lines(const std::string& text) {
    std::vector<std::vector<float>> lines(1);
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            lines.emplace_back();
            ++i;
            continue;
        }
        if (c == '<') {
            const auto close = text.find('>', i);
            // Only a tag the label would read takes no room: a name and no blank or second '<'.
            if (close != std::string::npos && close > i + 1 && text.find_first_of("< ", i + 1) > close &&
                text[i + 1] != '\xE2') {
                i = close + 1;
                continue;
            }
        }
        std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // A zero-width space keeps a '<' from opening a tag and takes no room.
        if (text.compare(i, 3, "\xE2\x80\x8B") == 0) {
            i += 3;
            continue;
        }
        lines.back().push_back(c < 0x80 ? csChatTextSize::kWideAdvance / 2 : csChatTextSize::kWideAdvance);
        i += length;
    }
    return lines;
}

} // namespace

namespace csChatTextSize {

float PreferredWidth(const std::string& text) {
    float widest = 0;
    for (const auto& line : Lines(text)) {
        float width = 0;
        for (float advance : line)
            width += advance;
        widest = std::max(widest, width);
    }
    return widest;
}

float PreferredHeight(const std::string& text, float boxWidth) {
    int count = 0;
    for (const auto& line : Lines(text)) {
        int wrapped = 1;
        float width = 0;
        for (float advance : line) {
            if (width > 0 && width + advance > boxWidth) {
                ++wrapped;
                width = 0;
            }
            width += advance;
        }
        count += wrapped;
    }
    return float(count) * kLineHeight;
}

} // namespace csChatTextSize
