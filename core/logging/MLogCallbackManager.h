#pragma once
#include <memory>
#include <string>

#include "core/logging/Debug.h"
#include "engine/Log.h"

/// Brings the engine's own log entries into the log pipeline.
class MLogCallbackManager {
public:
    /// The engine console hook: entries that carry the console writer's prefix are our own output
    /// and are ignored; exception entries become ERROR records with the engine's stack; other
    /// kinds carry no message and are dropped. Runs on whichever thread wrote the entry.
    static void ZAzivavLogCallbackHandler(const std::shared_ptr<Debug::Core>& core,
                                          const std::string& condition, const std::string& stackTrace,
                                          eng::LogType type);
};
