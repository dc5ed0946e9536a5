#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct MLogData;

/// Base of every log writer. A logger calls Write under the facade's lock, from the main thread
/// or from the engine's log thread.
class MLogWriter {
public:
    virtual ~MLogWriter() = default;
    /// Prepares the writer after the settings were read.
    virtual void Init() {}
    /// Fills the default settings.
    virtual void SetDefault() {}
    virtual void Write(const std::shared_ptr<const MLogData>& record) = 0;
    /// Returns once everything given to Write is written; a writer that writes at once has
    /// nothing to wait for.
    virtual void Flush() {}

    /// The class name, which marks the writer's element in the settings document.
    virtual std::string typeName() const = 0;
    /// The settings fields in document order, as texts.
    virtual std::vector<std::pair<std::string, std::string>> settingFields() const { return {}; }
    /// Takes one settings field; false with `error` set for a value it cannot read. Unknown names are
    /// ignored.
    virtual bool setSettingField(const std::string& name, const std::string& value, std::string& error) {
        (void)name;
        (void)value;
        (void)error;
        return true;
    }

    /// A writer of the named class with its fields at their creation values, or none.
    static std::unique_ptr<MLogWriter> Create(const std::string& typeName);
};
