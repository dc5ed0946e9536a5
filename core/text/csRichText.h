#pragma once
#include <string>

/// Peer and server text (nicknames, chat, mail titles) goes into rich-text labels only through
/// here, so that it cannot open a tag of its own.
namespace csRichText {

/// Every '<' is followed by a zero-width space: the label shows the same text and reads no tag.
std::string Escape(const std::string& text);

} // namespace csRichText
