#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/logging/MLogStackData.h"
#include "engine/Log.h"

/// An entry of the engine's own log, as the engine log hook receives it.
struct MVexoLogData {
    /// The engine's log kinds with their platform values.
    enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

    std::optional<std::string> message; // only exception entries carry one
    LogType type = LogType::Log;
    std::vector<MLogStackData> stackDataList;

    /// Reads the stack text of an exception entry; `projectFolder` ends with "/" and prefixes the
    /// relative paths in "method (args) (at path:line)" pieces.
    MVexoLogData(const std::string& condition, const std::string& stackText, LogType type,
                 const std::string& projectFolder, eng::Console* console);

    static LogType FromEngine(eng::LogType type);
};
