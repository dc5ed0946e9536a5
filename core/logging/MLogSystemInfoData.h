#pragma once
#include <string>

/// The device summary posted once to the spreadsheet service.
class MLogSystemInfoData {
public:
    /// { "title":"SystemInfo", "deviceModel":"..", ... "systemMemorySize":"<MB>" }, values escaped as JSON.
    static std::string ToJSON();
};
