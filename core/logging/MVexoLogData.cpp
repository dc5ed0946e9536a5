/*
 * Turns the engine's stack text into stack entries, for exceptions only; other kinds keep just
 * their type. The text is split at line breaks, and each piece gives an entry with a source
 * location, one without, or none.
 */
#include "core/logging/MVexoLogData.h"

#include <stdexcept>

MVexoLogData::MVexoLogData(const std::string& condition, const std::string& stackText, LogType type_,
                           const std::string& projectFolder, eng::Console* console)
    : type(type_) {
    if (type != LogType::Exception) return;
    message = condition;
    try {
        std::vector<std::string> pieces;
        std::size_t from = 0;
        for (;;) {
            const auto nl = stackText.find('\n', from);
            if (nl == std::string::npos) {
                pieces.push_back(stackText.substr(from));
                break;
            }
            pieces.push_back(stackText.substr(from, nl - from));
            from = nl + 1;
        }
        static const std::string kAt = ") (at ";
        // The last piece is not read; it is empty when the text ends with a line break.
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
            const std::string& piece = pieces[i];
            const auto at = piece.find(kAt);
            if (at != std::string::npos) {
                const auto colon = piece.rfind(':');
                // The colon must follow the "(at " part and have at least one character after it,
                // or the substr lengths below would wrap around.
                if (colon == std::string::npos || colon < at + kAt.size() || piece.size() < colon + 2)
                    throw std::invalid_argument("no line number in \"" + piece + "\"");
                const std::string method = piece.substr(0, at + 1);
                const std::string path =
                    projectFolder + piece.substr(at + kAt.size(), colon - at - kAt.size());
                const std::string number = piece.substr(colon + 1, piece.size() - colon - 2);
                std::size_t used = 0;
                const int line = std::stoi(number, &used);
                // stoi stops at the first non-digit, so "42x" would otherwise pass as 42.
                if (used != number.size()) throw std::invalid_argument("bad line number \"" + number + "\"");
                stackDataList.emplace_back(path, method, line, console);
            } else if (piece.find(" (") != std::string::npos) {
                stackDataList.emplace_back(std::string(), piece, 0, console);
            }
        }
    } catch (const std::exception& e) {
        // A bad piece ends the reading; the message and the entries read before it stay.
        if (console) console->log(eng::LogType::Log, std::string(e.what()) + ",   condition : " + condition);
    }
}

MVexoLogData::LogType MVexoLogData::FromEngine(eng::LogType type) {
    switch (type) {
    case eng::LogType::Error:
        return LogType::Error;
    case eng::LogType::Assert:
        return LogType::Assert;
    case eng::LogType::Warning:
        return LogType::Warning;
    case eng::LogType::Exception:
        return LogType::Exception;
    case eng::LogType::Log:
        break;
    }
    return LogType::Log;
}
