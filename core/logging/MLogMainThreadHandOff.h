#pragma once
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

/// Runs work on the main thread: at once when posted there, otherwise in the next frame.
/// The overlay and its popup are scene objects and must not be touched from the engine's log thread.
class MLogMainThreadHandOff {
public:
    /// Made on the main thread; starts the per-frame drain on the engine's global runner.
    static std::shared_ptr<MLogMainThreadHandOff> Start();
    /// Made on the main thread; work from other threads goes to the given queue, which runs it on
    /// the main thread (no drain of its own). An empty queue is the same as `Start()`.
    static std::shared_ptr<MLogMainThreadHandOff> Start(std::function<void(std::function<void()>)> queue);

    void post(std::function<void()> work);
    /// Runs what other threads posted; the drain routine calls it once per frame.
    void drain();

private:
    std::thread::id mMain = std::this_thread::get_id();
    std::function<void(std::function<void()>)> mOuter;
    std::mutex mMutex;
    std::deque<std::function<void()>> mQueue;
    /// Set under the lock with each post to the queue, so a frame with nothing posted takes no lock.
    std::atomic<bool> mPending{false};
};
