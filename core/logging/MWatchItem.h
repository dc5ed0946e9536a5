#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/logging/MInspectTarget.h"

/// A value shown on the debug overlay's watch tab.
class MWatchItem {
public:
    enum class WatchType { NONE = 0, ONCE = 1, CONTINUE = 2, INSTANCE = 3 };

    WatchType watchType = WatchType::NONE;
    MInspectTarget instance; // the watched object, compared by identity
    std::string variableName;
    std::string alias;
    std::string watchValue; // the shown value text
    /// Reads the watched field's current text; the overlay calls it for CONTINUE watches.
    std::function<std::string()> reader;

    /// An instance watch of the object under the alias.
    static std::shared_ptr<MWatchItem> CreateInstance(MInspectTarget object, const std::string& alias);
    /// A continuing watch of the object's named field, read through `reader`.
    static std::shared_ptr<MWatchItem> CreateVariable(const std::string& name, MInspectTarget object,
                                                      std::function<std::string()> reader,
                                                      const std::string& alias);
    /// A one-time watch of a value given as text.
    static std::shared_ptr<MWatchItem> CreateVariable(const std::string& name, const std::string& value,
                                                      const std::string& alias = "");
};
