/*
 * Turns a writer's type name into a new object of that class, owned by the caller. Names must
 * match exactly, case included, and a new writer class can be created by name only once it has its
 * own line here.
 */
#include "core/logging/MLogWriter.h"

#include "core/logging/MLogConsoleWriter.h"
#include "core/logging/MLogFileWriter.h"
#include "core/logging/MLogGUIWriter.h"
#include "core/logging/MLogPopupWriter.h"
#include "core/logging/MLogSocketWriter.h"
#include "core/logging/MLogSpreadsheetWriter.h"

std::unique_ptr<MLogWriter> MLogWriter::Create(const std::string& typeName) {
    if (typeName == "MLogConsoleWriter") return std::make_unique<MLogConsoleWriter>();
    if (typeName == "MLogFileWriter") return std::make_unique<MLogFileWriter>();
    if (typeName == "MLogGUIWriter") return std::make_unique<MLogGUIWriter>();
    if (typeName == "MLogPopupWriter") return std::make_unique<MLogPopupWriter>();
    if (typeName == "MLogSocketWriter") return std::make_unique<MLogSocketWriter>();
    if (typeName == "MLogSpreadsheetWriter") return std::make_unique<MLogSpreadsheetWriter>();
    // An unknown or empty name ends here, so callers must be ready for null.
    return nullptr;
}
