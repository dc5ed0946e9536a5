#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/logging/LogCategory.h"
#include "core/logging/MInspectTarget.h"
#include "core/logging/MLogLevel.h"
#include "core/logging/MLogStackData.h"
#include "core/logging/MLogTime.h"

namespace eng {
class SceneObject;
}
struct MVexoLogData;

/// One log record, made by every log call and handed to every active logger.
struct MLogData {
    /// The exception of a LogException call: its type and what it said.
    struct Exception {
        std::string type;
        std::string message;
    };

    MLogTime date;
    std::string dateStr; // "mm:ss\nffff", with a real line break
    std::string message;
    MLogLevel level = MLogLevel::INFO;
    LogCategory category = LogCategory::Default;
    std::optional<Exception> exception;
    const eng::SceneObject* context = nullptr; // a text message never has one
    MInspectTarget instance;                   // the context given with the call
    bool isVexoWarn = false;
    bool isVexoError = false;
    std::vector<MLogStackData>
        stackDataList; // frames given with the record: engine entries, read-back records
    std::shared_ptr<const MLogCallStack> callStack; // frames the facade took, worked out when read

    MLogData() = default;
    MLogData(std::string message, MLogLevel level, LogCategory category, const eng::SceneObject* context,
             const MLogTime& now, std::vector<MLogStackData> frames);
    MLogData(std::string message, MLogLevel level, LogCategory category, const eng::SceneObject* context,
             const MLogTime& now, std::shared_ptr<const MLogCallStack> stack);

    /// The record's frames, innermost first; for a facade record the first is the facade's caller.
    const std::vector<MLogStackData>& frames() const {
        return callStack ? callStack->Frames() : stackDataList;
    }
    /// A record of an engine log entry: its message and stack.
    MLogData(const MVexoLogData& entry, MLogLevel level, LogCategory category, const MLogTime& now);

    /// {"index":"1", "level":"INFO", "time":"HH:mm:ss.ffff", "category":"Default", "message":"..",
    /// "stack":".." } with every value escaped as JSON, so a log file made of these stays readable.
    std::string ToJSONString(int index) const;
    /// <log index=".." level=".." time=".." category="..">message\t<stack>..</stack>\n</log>, escaped as XML.
    std::string ToXMLString(int index) const;

    /// The compact byte form the socket viewer reads: little-endian integers and length-prefixed
    /// UTF-8 texts (see the .cpp for the field order).
    std::vector<std::uint8_t> ToBytes() const;
    static std::optional<MLogData> FromBytes(const std::vector<std::uint8_t>& bytes);

private:
    /// The stack as one text: "-" once more before each following frame, path, " Line:", line,
    /// " - ", method, then a line feed.
    std::string stackText() const;
};
