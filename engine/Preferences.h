#pragma once
#include <map>
#include <string>

namespace eng {

class Console;

/// The device key-value store: int, float and text by key, kept in a file in the data folder.
class Preferences {
public:
    /// Failures to write the file are logged to `console` when given.
    explicit Preferences(std::string filePath, Console* console = nullptr);
    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0) const;
    std::string getString(const std::string& key, const std::string& fallback = {}) const;
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();
    /// Writes the file (also done on pause and quit): to a file beside it, then renamed over it.
    /// When either fails the old file stays as it was, the failure is logged and false returned.
    bool save();

private:
    struct Value {
        enum class Kind { Int, Float, Text } kind;
        int i = 0;
        float f = 0;
        std::string s;
    };
    void read();
    std::string mPath;
    Console* mConsole;
    std::map<std::string, Value> mValues;
};

} // namespace eng
