/*
 * Keeps typed key-value settings in memory and mirrors them to a text file. The constructor loads
 * the file once; after that the getters, setters and deletes touch only the map, and changes reach
 * the disk when save() rewrites the whole file from it. An entry remembers its kind, and a typed
 * getter answers only for its own kind.
 */
#include "engine/Preferences.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/PrivateFiles.h"

namespace eng {

// The file is one "kind<TAB>key<TAB>value" line per entry; keys and texts are escaped
// so that tabs and line breaks in them survive.
namespace {
std::string escape(const std::string& s) {
    std::string o;
    for (char c : s) {
        if (c == '\\')
            o += "\\\\";
        else if (c == '\t')
            o += "\\t";
        else if (c == '\n')
            o += "\\n";
        else if (c == '\r')
            o += "\\r";
        else
            o += c;
    }
    return o;
}
// Undoes escape() in one pass from left to right, so an escaped backslash followed by a t stays
// those two characters instead of becoming a tab. An unknown escape gives the character after the
// backslash, and a lone backslash at the end is kept.
std::string unescape(const std::string& s) {
    std::string o;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            o += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            o += s[i];
        }
    }
    return o;
}
} // namespace

Preferences::Preferences(std::string filePath, Console* console)
    : mPath(std::move(filePath)), mConsole(console) {
    read();
}

void Preferences::read() {
    std::ifstream in(mPath);
    std::string line;
    while (std::getline(in, line)) {
        auto a = line.find('\t');
        auto b = a == std::string::npos ? a : line.find('\t', a + 1);
        // A line with fewer than two tabs is skipped. Skipped entries never enter the map, so the
        // next successful save() drops them from the file.
        if (b == std::string::npos) continue;
        const std::string kind = line.substr(0, a);
        const std::string key = unescape(line.substr(a + 1, b - a - 1));
        const std::string text = unescape(line.substr(b + 1));
        Value v{Value::Kind::Text, 0, 0, {}};
        if (kind == "i") {
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v.i);
            // The whole text must be a number that fits an int: "12x" or an overflowing value
            // drops the entry, and getInt() then gives its fallback.
            if (ec != std::errc() || end != text.data() + text.size()) continue;
            v.kind = Value::Kind::Int;
        } else if (kind == "f") {
            // strtof, not stof: a tiny (subnormal) value must read back rather than throw.
            char* end = nullptr;
            v.f = std::strtof(text.c_str(), &end);
            if (text.empty() || end != text.c_str() + text.size()) continue;
            v.kind = Value::Kind::Float;
        } else if (kind == "s") {
            v.s = text;
        } else {
            continue;
        }
        // A key that occurs twice keeps its last readable value.
        mValues[key] = v;
    }
}

bool Preferences::save() {
    std::ostringstream out;
    for (auto& [key, v] : mValues) {
        switch (v.kind) {
        case Value::Kind::Int:
            out << "i\t" << escape(key) << '\t' << v.i << '\n';
            break;
        case Value::Kind::Float: {
            // Nine significant digits are enough for a finite float to read back exactly: 0.1f is
            // written as 0.100000001, which strtof turns into the same float.
            std::ostringstream f;
            f.precision(9);
            f << v.f;
            out << "f\t" << escape(key) << '\t' << f.str() << '\n';
            break;
        }
        case Value::Kind::Text:
            out << "s\t" << escape(key) << '\t' << escape(v.s) << '\n';
            break;
        }
    }
    // The access token lives here: the file is the user's alone, and whole or the old one.
    std::string why;
    if (!writeFileWhole(mPath, out.str(), &why)) {
        if (mConsole) mConsole->log(LogType::Error, "Preferences not saved: " + why);
        return false;
    }
    return true;
}

int Preferences::getInt(const std::string& key, int fallback) const {
    auto it = mValues.find(key);
    // Kinds are not converted: a key stored as a float gives the fallback here, although hasKey()
    // is true for it.
    return it != mValues.end() && it->second.kind == Value::Kind::Int ? it->second.i : fallback;
}
float Preferences::getFloat(const std::string& key, float fallback) const {
    auto it = mValues.find(key);
    return it != mValues.end() && it->second.kind == Value::Kind::Float ? it->second.f : fallback;
}
std::string Preferences::getString(const std::string& key, const std::string& fallback) const {
    auto it = mValues.find(key);
    return it != mValues.end() && it->second.kind == Value::Kind::Text ? it->second.s : fallback;
}
void Preferences::setInt(const std::string& key, int value) {
    // Replaces the entire entry, so a key may change its kind.
    mValues[key] = {Value::Kind::Int, value, 0, {}};
}
void Preferences::setFloat(const std::string& key, float value) {
    mValues[key] = {Value::Kind::Float, 0, value, {}};
}
void Preferences::setString(const std::string& key, const std::string& value) {
    mValues[key] = {Value::Kind::Text, 0, 0, value};
}
bool Preferences::hasKey(const std::string& key) const {
    return mValues.count(key) > 0;
}
void Preferences::deleteKey(const std::string& key) {
    mValues.erase(key);
}
void Preferences::deleteAll() {
    mValues.clear();
}

} // namespace eng
