#pragma once
// What the screen walks read on a short screen, shared by the town's and the battle's walks.

#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace screen_walk {

/// What a person must never read on a short screen: the texts of its title, popups and controls,
/// each checked against the faults below, each fault named with where it is ("Popup_Shop", else
/// "screen"). The game's own summary after them is the driver's.
inline std::vector<std::string> faults(const std::string& screen) {
    static const std::regex kRawKey(R"((^|[^A-Za-z0-9_])[A-Z][A-Za-z]*(_[A-Za-z0-9]+)+($|[^A-Za-z0-9_]))");
    static const std::regex kTableNumber(R"((^|[^0-9.])\d+\.0($|[^0-9.])|\d{5,})");
    static const std::regex kPlaceholder(R"(^-$|(^|\s)- -|\{\d\}|\[VALUE\]|\\n|\\)");
    std::vector<std::pair<std::string, std::string>> texts; // where, what
    std::istringstream lines(screen);
    std::string line;
    static const std::regex kQuoted(R"re("((?:[^"\\]|\\.)*)")re");
    static const std::regex kControl(R"(^  \d+\. (.*?)(  \((.*)\))?(  \(off\))?(  \[(on|off)\])?$)");
    while (std::getline(lines, line)) {
        if (line.rfind("battle: ", 0) == 0 || line.rfind("town", 0) == 0 || line.rfind("chat:", 0) == 0 ||
            line.rfind("story:", 0) == 0)
            break;
        std::smatch m;
        if (line.rfind("== ", 0) == 0) {
            if (auto colon = line.find(": "); colon != std::string::npos)
                texts.emplace_back("screen", line.substr(colon + 2, line.size() - colon - 5));
        } else if (line.rfind("[", 0) == 0) {
            const std::string popup = line.substr(1, line.find(']') - 1);
            for (auto it = std::sregex_iterator(line.begin(), line.end(), kQuoted);
                 it != std::sregex_iterator(); ++it)
                texts.emplace_back(popup, (*it)[1]);
        } else if (std::regex_match(line, m, kControl) && m[2].matched) {
            // A control that shows no text is listed by its name, which is no fault.
            const std::string path = m[3];
            if (path != "off" && path.substr(path.rfind('/') + 1) != m[1].str())
                texts.emplace_back("screen", m[1]);
        }
    }
    std::vector<std::string> out;
    for (const auto& [where, t] : texts) {
        if (std::regex_search(t, kRawKey)) out.push_back(where + ": raw key \"" + t + "\"");
        if (std::regex_search(t, kTableNumber)) out.push_back(where + ": unformatted number \"" + t + "\"");
        if (std::regex_search(t, kPlaceholder)) out.push_back(where + ": placeholder \"" + t + "\"");
    }
    return out;
}

/// The popups a screen shows, bottom first ("[Popup_Menu][Popup_Setting]"): a toast or the busy
/// indicator comes and goes over a screen and is not a screen of its own.
inline std::string popupsOn(const std::string& screen) {
    std::string popups;
    std::istringstream lines(screen);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("[", 0) == 0 && line.rfind("[Toast]", 0) != 0 && line.rfind("[Indicator]", 0) != 0)
            popups += line.substr(0, line.find(']') + 1);
    return popups;
}

} // namespace screen_walk
