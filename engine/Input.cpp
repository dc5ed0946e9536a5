/*
 * Collects pointer and key events as they arrive and turns them into a steady picture of input for
 * one frame. The queue methods only append to mQueue; apply takes events from it and updates the
 * touches, key sets and mouse position that the queries read. Call apply once per frame before
 * reading: each call first retires what the previous one reported, so a press or release is
 * reported for one frame.
 */
#include "engine/Input.h"

#include <algorithm>

namespace eng {

void Input::queuePointerDown(Vec2 position, int id) {
    mQueue.push_back({Kind::PointerDown, id, position, {}});
}
void Input::queuePointerMove(Vec2 position, int id) {
    mQueue.push_back({Kind::PointerMove, id, position, {}});
}
void Input::queuePointerUp(Vec2 position, int id) {
    mQueue.push_back({Kind::PointerUp, id, position, {}});
}
void Input::queueKeyDown(const std::string& key) {
    mQueue.push_back({Kind::KeyDown, 0, {}, key});
}
void Input::queueKeyUp(const std::string& key) {
    mQueue.push_back({Kind::KeyUp, 0, {}, key});
}

// When the key is not already held, its release waits for the next apply, because one key cannot
// change twice in a frame. The press and the release are thus seen in separate frames.
void Input::queueKeyPress(const std::string& key) {
    queueKeyDown(key);
    queueKeyUp(key);
}

Input::Touch* Input::findTouch(int id) {
    for (auto& t : mTouches)
        if (t.id == id) return &t;
    return nullptr;
}

const Input::Touch* Input::findTouch(int id) const {
    for (auto& t : mTouches)
        if (t.id == id) return &t;
    return nullptr;
}

void Input::apply() {
    // Last frame's releases are gone; what stayed down becomes stationary until it moves.
    std::erase_if(mTouches, [](const Touch& t) { return t.phase == Phase::Ended; });
    for (auto& t : mTouches) {
        t.phase = Phase::Stationary;
        t.delta = {};
    }
    if (!mKeysDown.empty()) mKeysDown.clear();
    if (!mKeysUp.empty()) mKeysUp.clear();
    if (mQueue.empty()) return; // most frames bring no input

    // Each pointer and key changes phase at most once a frame; the first event that would change
    // one again waits, with everything queued after it, so the order of events is kept.
    std::set<int> pointersChanged;
    std::set<std::string> keysChanged;
    while (!mQueue.empty()) {
        const Event& e = mQueue.front();
        const bool pointer =
            e.kind == Kind::PointerDown || e.kind == Kind::PointerMove || e.kind == Kind::PointerUp;
        // Moves are let through because they add up without hiding a press or release.
        if (pointer && e.kind != Kind::PointerMove && pointersChanged.count(e.id)) break;
        if (!pointer && keysChanged.count(e.key)) break;
        switch (e.kind) {
        case Kind::PointerDown:
            if (!findTouch(e.id)) {
                mTouches.push_back({e.id, e.position, {}, Phase::Began});
                pointersChanged.insert(e.id);
            }
            break;
        case Kind::PointerMove:
            if (Touch* t = findTouch(e.id)) {
                // Moves add up: from x = 10, events at 13 and 15 give 3 + 2 = 5.
                t->delta = t->delta + (e.position - t->position);
                t->position = e.position;
                // A touch that began this frame stays Began even if it also moved, so pointerDown
                // still reports it.
                if (t->phase == Phase::Stationary) t->phase = Phase::Moved;
            }
            break;
        case Kind::PointerUp:
            if (Touch* t = findTouch(e.id)) {
                t->delta = t->delta + (e.position - t->position);
                t->position = e.position;
                t->phase = Phase::Ended;
                pointersChanged.insert(e.id);
            }
            break;
        case Kind::KeyDown:
            // A repeated down for a held key changes nothing, so it neither reports a press nor
            // holds back later events.
            if (mKeysHeld.insert(e.key).second) {
                mKeysDown.insert(e.key);
                keysChanged.insert(e.key);
            }
            break;
        case Kind::KeyUp:
            if (mKeysHeld.erase(e.key)) {
                mKeysUp.insert(e.key);
                keysChanged.insert(e.key);
            }
            break;
        }
        if (pointer && e.id == 0) mMouse = e.position;
        // e refers to the front element, so that element is removed only after its last use.
        mQueue.pop_front();
    }
}

bool Input::pointerDown(int id) const {
    const Touch* t = findTouch(id);
    return t && t->phase == Phase::Began;
}

bool Input::pointerHeld(int id) const {
    const Touch* t = findTouch(id);
    // A released touch stays in mTouches until the next apply, so being found is not enough.
    return t && t->phase != Phase::Ended;
}

bool Input::pointerUp(int id) const {
    const Touch* t = findTouch(id);
    return t && t->phase == Phase::Ended;
}

Vec2 Input::pointerPosition(int id) const {
    const Touch* t = findTouch(id);
    return t ? t->position : (id == 0 ? mMouse : Vec2{});
}

bool Input::anyPointerDown() const {
    return std::any_of(mTouches.begin(), mTouches.end(),
                       [](const Touch& t) { return t.phase == Phase::Began; });
}

} // namespace eng
