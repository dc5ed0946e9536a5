#pragma once
#include <map>
#include <string>

namespace eng {

/// The device key-value store: int, float and text by key, kept in a file in the data folder.
class Preferences {
public:
    explicit Preferences(std::string filePath);
    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0) const;
    std::string getString(const std::string& key, const std::string& fallback = {}) const;
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();
    /// Writes the file (also done on pause and quit).
    void save();

private:
    struct Value {
        enum class Kind { Int, Float, Text } kind;
        int i = 0;
        float f = 0;
        std::string s;
    };
    void read();
    std::string mPath;
    std::map<std::string, Value> mValues;
};

} // namespace eng
