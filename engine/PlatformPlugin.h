#pragma once
#include <set>
#include <string>
#include <vector>

namespace eng {

/// The app's own Android side as a scripted fake: the plugin's Java classes and the current
/// activity, whose methods the game calls by name (every call recorded), the platform's busy
/// indicator, and messages that the Android side sends back to a scene object's method by name.
class PlatformPlugin {
public:
    /// One call the game made on the Android side.
    struct Call {
        std::string receiver; // the class name for a static call, else "object" or "activity"
        std::string method;
        std::vector<std::string> args;
        bool operator==(const Call&) const = default;
    };
    /// Handle of the current activity (objects made by static calls get handles from 2 on).
    static constexpr int kActivity = 1;

    /// Whether the current activity can be reached (false: `currentActivity` gives 0).
    bool activityAvailable = true;
    /// Makes a plugin class known; its static "GetInstance" then gives an object.
    void installClass(const std::string& className) { mClasses.insert(className); }

    /// Calls a static method of a class; a known class's "GetInstance" answers an object handle,
    /// anything else 0.
    int callStatic(const std::string& className, const std::string& method);
    /// Calls a method of an object handle or of the activity; calls on handle 0 are dropped.
    void call(int object, const std::string& method, std::vector<std::string> args = {});
    /// The current activity's handle, or 0.
    int currentActivity() const { return activityAvailable ? kActivity : 0; }
    const std::vector<Call>& calls() const { return mCalls; }
    void clearCalls() { mCalls.clear(); }

    // The platform's busy indicator.
    void startIndicator();
    void stopIndicator() { mIndicatorShown = false; }
    bool indicatorShown() const { return mIndicatorShown; }
    int indicatorStarts() const { return mIndicatorStarts; }

    /// A message from the Android side: in the next frame, the method bound with a text under that
    /// name on the first component of the root object of that name that has one is called with the
    /// text. A missing object or method drops the message (logged).
    void sendMessage(const std::string& objectName, const std::string& method, const std::string& text);

private:
    std::set<std::string> mClasses;
    std::vector<Call> mCalls;
    int mNextObject = kActivity + 1;
    bool mIndicatorShown = false;
    int mIndicatorStarts = 0;
};

} // namespace eng
