/*
 * Translates a record's level into a console severity and writes the prefixed message; any other
 * level writes nothing. The prefix lets the console hook recognise these entries and not log them
 * again.
 */
#include "core/logging/MLogConsoleWriter.h"

#include "core/logging/MLogData.h"
#include "engine/Engine.h"

void MLogConsoleWriter::Init() {
    mConsole = &eng::Engine::current().console();
}

void MLogConsoleWriter::Write(const std::shared_ptr<const MLogData>& record) {
    if (!mConsole) Init();
    eng::LogType type;
    switch (record->level) {
    case MLogLevel::INFO:
        type = eng::LogType::Log;
        break;
    case MLogLevel::WARNING:
        type = eng::LogType::Warning;
        break;
    case MLogLevel::ERROR:
        type = eng::LogType::Error;
        break;
    default:
        return;
    }
    mConsole->log(type, kPrefix + record->message);
}
