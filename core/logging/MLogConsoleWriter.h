#pragma once
#include "core/logging/MLogWriter.h"

namespace eng {
class Console;
}

/// Writes "[ZAzivav] " and the message to the engine console at the record's severity.
class MLogConsoleWriter : public MLogWriter {
public:
    static constexpr const char* kPrefix = "[ZAzivav] ";

    void Init() override;
    void Write(const std::shared_ptr<const MLogData>& record) override;
    std::string typeName() const override { return "MLogConsoleWriter"; }

private:
    eng::Console* mConsole = nullptr; // taken on the main thread; Write may come from another
};
