#pragma once
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace eng {

/// Pointer, keys and the back key, queued by the driver or tests and applied at the next frame.
/// A press or release is seen for exactly one frame; a pointer or key changes phase at most once
/// per frame, so a down and an up queued together land in two frames.
class Input {
public:
    enum class Phase { Began, Moved, Stationary, Ended };
    struct Touch {
        int id = 0;
        Vec2 position; // screen pixels, origin bottom left
        Vec2 delta;    // movement since the previous frame
        Phase phase = Phase::Began;
    };
    static constexpr const char* kBackKey = "Escape";

    // Queued for the next frame.
    void queuePointerDown(Vec2 position, int id = 0);
    void queuePointerMove(Vec2 position, int id = 0);
    void queuePointerUp(Vec2 position, int id = 0);
    void queueKeyDown(const std::string& key);
    void queueKeyUp(const std::string& key);
    /// Down in the next frame, up in the frame after.
    void queueKeyPress(const std::string& key);
    void queueBack() { queueKeyPress(kBackKey); }
    bool hasQueued() const { return !mQueue.empty(); }

    /// Applies what was queued since the last frame (the engine calls it first in each step).
    void apply();

    // This frame's pointers (id 0 doubles as the mouse).
    bool pointerDown(int id = 0) const;
    bool pointerHeld(int id = 0) const;
    bool pointerUp(int id = 0) const;
    Vec2 pointerPosition(int id = 0) const;
    /// Last known position of pointer 0; kept after it lifts.
    Vec2 mousePosition() const { return mMouse; }
    bool anyPointerDown() const;
    /// Touches of this frame, including those that ended in it.
    int touchCount() const { return int(mTouches.size()); }
    const Touch& touch(int index) const { return mTouches.at(index); }
    const std::vector<Touch>& touches() const { return mTouches; }

    // Keys by name ("Escape", "Space", "A", ...).
    bool keyDown(const std::string& key) const { return mKeysDown.count(key) > 0; }
    bool keyHeld(const std::string& key) const { return mKeysHeld.count(key) > 0; }
    bool keyUp(const std::string& key) const { return mKeysUp.count(key) > 0; }
    bool anyKeyDown() const { return !mKeysDown.empty(); }
    bool backPressed() const { return keyDown(kBackKey); }

private:
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
    struct Event {
        Kind kind;
        int id = 0;
        Vec2 position;
        std::string key;
    };
    Touch* findTouch(int id);
    const Touch* findTouch(int id) const;

    std::deque<Event> mQueue;
    std::vector<Touch> mTouches;
    Vec2 mMouse;
    std::set<std::string> mKeysHeld, mKeysDown, mKeysUp;
};

} // namespace eng
