#pragma once
#include <string>
#include <vector>

namespace eng {

/// Device and application services; every value settable by tests, every side effect recorded.
class Device {
public:
    explicit Device(std::string persistentDataPath);
    /// Called once per frame with the real time that passed.
    void advance(double dt);

    int screenWidth = 1920;
    int screenHeight = 1080;
    std::string systemLanguage = "English";
    std::string appVersion = "1.0.0";
    std::string deviceId = "test-device-0001";
    std::string deviceModel = "TestPhone";
    const std::string& persistentDataPath() const { return mPersistentDataPath; }

private:
    std::string mPersistentDataPath;
};

} // namespace eng
