#pragma once
#include <string>

/// How much room a chat text takes in the chat labels' one font: what the panel's measuring
/// labels report as their preferred size. Rich-text tags take no room.
namespace csChatTextSize {

/// Pixels of one line of the chat font.
inline constexpr float kLineHeight = 30;
/// Pixels a character past ASCII takes (Hangul, kana, symbols); ASCII takes half of it.
inline constexpr float kWideAdvance = 24;

/// Width of the widest line, unwrapped (explicit line breaks still break).
float PreferredWidth(const std::string& text);
/// Height when wrapped at `boxWidth` pixels: one line at least.
float PreferredHeight(const std::string& text, float boxWidth);

} // namespace csChatTextSize
