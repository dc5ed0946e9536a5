#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"

namespace eng {

/// The named timers of one engine: a pool of entries ordered by (due time, arming order) in a
/// binary heap, and for each component a list of its pending entries per name. Arming costs
/// O(log n); asking whether a name is pending looks only at the component's own names;
/// cancelling costs O(log n) per dropped entry. Nothing allocates once the pool has grown.
class Timers {
public:
    /// Due at `due` game seconds; `period` < 0 fires once, otherwise again every `period` after.
    void arm(Component* owner, MethodId name, double due, double period);
    /// Drops every pending entry of the name (all of the owner's when `name` is null).
    void cancel(Component* owner, const MethodId* name);
    /// Fires what is due at game time `now`, in (due, arming) order. Each entry fires at most
    /// once per call; entries armed during the call wait for the next one.
    void run(double now);
    std::size_t size() const { return mHeap.size(); }
    void clear();

private:
    static constexpr std::uint32_t kNone = 0xffffffffu;
    enum class State : std::uint8_t { Free, Queued, Held, HeldCancelled };
    struct Entry {
        double due = 0;
        double period = -1;
        std::uint64_t seq = 0;
        Component* owner = nullptr;
        MethodId name = 0;
        std::uint32_t heapPos = kNone;
        std::uint32_t prev = kNone, next = kNone; // the owner's list for this name
        State state = State::Free;
    };
    struct HeapItem {
        double due;
        std::uint64_t seq;
        std::uint32_t entry;
        bool before(const HeapItem& o) const { return due < o.due || (due == o.due && seq < o.seq); }
    };

    std::uint32_t allocate();
    void release(std::uint32_t e);
    void link(std::uint32_t e);
    void unlink(std::uint32_t e);
    void push(std::uint32_t e);
    void removeFromHeap(std::uint32_t e);
    void siftUp(std::uint32_t pos);
    void siftDown(std::uint32_t pos);
    void place(std::uint32_t pos, const HeapItem& item);

    std::vector<Entry> mEntries;
    std::vector<std::uint32_t> mFree;
    std::vector<HeapItem> mHeap;
    std::vector<std::uint32_t> mHeld; // popped during a run: repeats and entries armed meanwhile
    std::uint64_t mSeq = 0;
};

} // namespace eng
