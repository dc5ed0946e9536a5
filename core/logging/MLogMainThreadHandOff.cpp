#include "core/logging/MLogMainThreadHandOff.h"

#include "engine/Engine.h"

namespace {
eng::Routine drainEachFrame(std::shared_ptr<MLogMainThreadHandOff> handOff) {
    for (;;) {
        handOff->drain();
        co_await eng::nextFrame();
    }
}
} // namespace

std::shared_ptr<MLogMainThreadHandOff> MLogMainThreadHandOff::Start() {
    auto handOff = std::make_shared<MLogMainThreadHandOff>();
    eng::Engine::current().globalRunner().startRoutine(drainEachFrame(handOff));
    return handOff;
}

std::shared_ptr<MLogMainThreadHandOff>
MLogMainThreadHandOff::Start(std::function<void(std::function<void()>)> queue) {
    if (!queue) return Start();
    auto handOff = std::make_shared<MLogMainThreadHandOff>();
    handOff->mOuter = std::move(queue);
    return handOff;
}

void MLogMainThreadHandOff::post(std::function<void()> work) {
    if (std::this_thread::get_id() == mMain) {
        work();
        return;
    }
    if (mOuter) {
        mOuter(std::move(work));
        return;
    }
    std::lock_guard lock(mMutex);
    mQueue.push_back(std::move(work));
    mPending.store(true, std::memory_order_release);
}

void MLogMainThreadHandOff::drain() {
    // Most frames bring nothing: neither the lock nor an empty queue made to swap with (two
    // allocations) is paid then. A post seen late is run in the next frame, as one made after
    // the drain would be.
    if (!mPending.load(std::memory_order_acquire)) return;
    std::unique_lock lock(mMutex);
    mPending.store(false, std::memory_order_relaxed);
    if (mQueue.empty()) return;
    std::deque<std::function<void()>> due;
    due.swap(mQueue);
    lock.unlock();
    for (auto& work : due)
        work();
}
