#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/Component.h"

/// Hands work from any thread to the main thread: actions queued through `Loom` run once per
/// frame, in the order queued. One kept object "MainThreadManager" carries it.
class SceneLoom : public eng::Component {
public:
    class ILoom {
    public:
        virtual ~ILoom() = default;
        /// May be called from any thread; the same action may be queued more than once.
        virtual void QueueOnMainThread(std::function<void()> action) = 0;
    };

    /// The queue proper. The list is guarded only for one append or one copy-and-clear, so an
    /// action may queue more work without blocking; that work runs in the next frame.
    class LoomDispatcher : public ILoom {
    public:
        void QueueOnMainThread(std::function<void()> action) override;
        /// Runs what was queued before this call. Each action runs on its own: one that throws is
        /// logged and the rest of its batch still runs.
        void Update();

    private:
        std::mutex mLock;
        std::vector<std::function<void()>> actions;
    };

    /// Drops every action: what `Loom` gives until `CustomInit` has run.
    class NullLoom : public ILoom {
    public:
        void QueueOnMainThread(std::function<void()>) override {}
    };

    /// The one instance, made with its object on first use (or after its object was destroyed).
    static SceneLoom* GetInstance();
    void CustomInit();
    /// The dispatcher once `CustomInit` has run, else the null queue. Another thread may keep it.
    std::shared_ptr<ILoom> Loom() const;

    void awake() override;
    void update() override;

private:
    std::shared_ptr<NullLoom> _nullLoom = std::make_shared<NullLoom>();
    std::shared_ptr<LoomDispatcher> _loom;
};
