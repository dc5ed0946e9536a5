/*
 * Stores each line in a bounded list under the lock, then calls the hooks from a copy of their
 * list. The lock is released before the calls, so other threads can log while a hook runs. A line
 * logged by a hook is stored but not passed on.
 */
#include "engine/Log.h"

#include <iostream>

namespace eng {

namespace {
// Counted per thread, so a hook at work on one thread does not silence the hooks for lines from
// another.
thread_local int tDepth = 0;
}

void Console::log(LogType type, const std::string& message) {
    std::vector<Hook> hooks;
    {
        std::lock_guard lock(mMutex);
        mLines.push_back({type, message});
        if (mLines.size() > kMaxLines) {
            mLines.pop_front();
            ++mDropped;
        }
        if (mEcho) std::cerr << message << '\n';
        // A hook that logs again must not loop forever.
        if (tDepth > 0) return;
        for (auto& h : mHooks)
            hooks.push_back(h.second);
    }
    ++tDepth;
    for (auto& h : hooks)
        h(message, std::string(), type);
    --tDepth;
}

int Console::addHook(Hook hook) {
    std::lock_guard lock(mMutex);
    mHooks.emplace_back(mNextHook, std::move(hook));
    return mNextHook++;
}

void Console::removeHook(int id) {
    std::lock_guard lock(mMutex);
    std::erase_if(mHooks, [id](auto& h) { return h.first == id; });
}

std::vector<Console::Line> Console::lines() const {
    std::lock_guard lock(mMutex);
    return {mLines.begin(), mLines.end()};
}

std::size_t Console::droppedLines() const {
    std::lock_guard lock(mMutex);
    return mDropped;
}

void Console::clear() {
    std::lock_guard lock(mMutex);
    mLines.clear();
}

} // namespace eng
