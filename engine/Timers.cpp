/*
 * Fires named component methods when their game time comes. Entries live in a pool and are
 * referred to by index; each pending one is linked into its owner's list for the name, and its
 * keys are copied into a binary heap that has the earliest at the front. arm links and pushes,
 * cancel walks the owner's list, and run takes due entries off the front. Handlers called from run
 * may arm and cancel, so entries that must not fire again in that run wait in mHeld.
 */
#include "engine/Timers.h"

namespace eng {

// Growing the pool moves it, so an Entry reference taken earlier is invalid after this call.
std::uint32_t Timers::allocate() {
    if (!mFree.empty()) {
        const std::uint32_t e = mFree.back();
        mFree.pop_back();
        return e;
    }
    mEntries.emplace_back();
    return std::uint32_t(mEntries.size() - 1);
}

void Timers::release(std::uint32_t e) {
    mEntries[e].state = State::Free;
    mEntries[e].owner = nullptr;
    mFree.push_back(e);
}

// New entries go to the front of the name's list. A name's record stays when its count falls to
// zero and is found again by the next arm.
void Timers::link(std::uint32_t e) {
    Entry& x = mEntries[e];
    Component& c = *x.owner;
    Component::TimerName* group = nullptr;
    for (auto& t : c.mTimerNames)
        if (t.name == x.name) group = &t;
    if (!group) group = &c.mTimerNames.emplace_back(Component::TimerName{x.name, kNone, 0});
    x.prev = kNone;
    x.next = group->first;
    if (group->first != kNone) mEntries[group->first].prev = e;
    group->first = e;
    ++group->count;
    ++c.mTimerCount;
}

void Timers::unlink(std::uint32_t e) {
    Entry& x = mEntries[e];
    Component& c = *x.owner;
    for (auto& t : c.mTimerNames) {
        if (t.name != x.name) continue;
        if (x.prev != kNone)
            mEntries[x.prev].next = x.next;
        else
            t.first = x.next;
        if (x.next != kNone) mEntries[x.next].prev = x.prev;
        --t.count;
        --c.mTimerCount;
        break;
    }
    x.prev = x.next = kNone;
}

// Keeps slot and heapPos in step. Both sifts end with a place even when nothing moved, which is
// how a freshly pushed entry gets its position.
void Timers::place(std::uint32_t pos, const HeapItem& item) {
    mHeap[pos] = item;
    mEntries[item.entry].heapPos = pos;
}

void Timers::siftUp(std::uint32_t pos) {
    const HeapItem item = mHeap[pos];
    while (pos > 0) {
        const std::uint32_t up = (pos - 1) / 2;
        if (!item.before(mHeap[up])) break;
        place(pos, mHeap[up]);
        pos = up;
    }
    place(pos, item);
}

void Timers::siftDown(std::uint32_t pos) {
    const HeapItem item = mHeap[pos];
    const auto n = std::uint32_t(mHeap.size());
    for (;;) {
        std::uint32_t child = 2 * pos + 1;
        if (child >= n) break;
        // The earlier child must be the one to rise, or it would end up below its later sibling.
        if (child + 1 < n && mHeap[child + 1].before(mHeap[child])) ++child;
        if (!mHeap[child].before(item)) break;
        place(pos, mHeap[child]);
        pos = child;
    }
    place(pos, item);
}

void Timers::push(std::uint32_t e) {
    Entry& x = mEntries[e];
    x.state = State::Queued;
    mHeap.push_back({x.due, x.seq, e});
    siftUp(std::uint32_t(mHeap.size() - 1));
}

void Timers::removeFromHeap(std::uint32_t e) {
    const std::uint32_t pos = mEntries[e].heapPos;
    mEntries[e].heapPos = kNone;
    const HeapItem last = mHeap.back();
    mHeap.pop_back();
    if (pos == mHeap.size()) return;
    place(pos, last);
    siftDown(pos);
    // The filler can come from another branch and be earlier than its new parent. With dues 1, 10,
    // 2, 11, 12, 3, removing the 11 puts the 3 under the 10, so it has to rise.
    siftUp(mEntries[last.entry].heapPos);
}

void Timers::arm(Component* owner, MethodId name, double due, double period) {
    const std::uint32_t e = allocate();
    Entry& x = mEntries[e];
    x.due = due;
    x.period = period;
    x.seq = mSeq++;
    x.owner = owner;
    x.name = name;
    link(e);
    push(e);
}

void Timers::cancel(Component* owner, const MethodId* name) {
    // Roaming units cancel names every frame that are seldom pending.
    if (owner->mTimerCount == 0) return;
    for (auto& t : owner->mTimerNames) {
        if (name && t.name != *name) continue;
        for (std::uint32_t e = t.first; e != kNone;) {
            Entry& x = mEntries[e];
            const std::uint32_t next = x.next;
            x.prev = x.next = kNone;
            if (x.state == State::Queued) {
                removeFromHeap(e);
                release(e);
            } else if (x.state == State::Held) {
                // Releasing it here would let a later arm reuse an index that mHeld still lists,
                // and the end of the run would push it twice.
                x.state = State::HeldCancelled; // the run that holds it lets it go
            }
            e = next;
        }
        owner->mTimerCount -= t.count;
        t.first = kNone;
        t.count = 0;
        if (name) return; // a name has one list
    }
}

void Timers::run(double now) {
    // Entries armed by handlers get numbers from here on: with a limit of 7, numbers 0 to 6 may
    // fire and 7 waits for the next run.
    const std::uint64_t limit = mSeq;
    mHeld.clear();
    while (!mHeap.empty() && mHeap.front().due <= now) {
        const std::uint32_t e = mHeap.front().entry;
        if (Entry& x = mEntries[e]; x.period >= 0 && x.seq < limit) {
            // At now 10, a repeat due at 9.5 with period 1 moves to 10.5 and takes this short way.
            // One due at 9 with period 0.25 moves to 9.25, is still due, and must be held below,
            // or it would fire again in this run.
            const double next = x.due + x.period;
            if (next > now) {
                // A repeat that cannot fall due again in this run sinks from the front to its next
                // place at once, instead of going out and back in after the run: the keys are
                // unique, so the firing order is the same.
                x.due = next;
                mHeap.front().due = next;
                siftDown(0);
                Component* owner = x.owner;
                owner->callMethod(x.name); // the handler may cancel it or arm more (moving the pool)
                continue;
            }
        }
        // Out of the heap from its front: the last item sinks from there and never needs to rise.
        mEntries[e].heapPos = kNone;
        const HeapItem last = mHeap.back();
        mHeap.pop_back();
        if (!mHeap.empty()) {
            place(0, last);
            siftDown(0);
        }
        Entry& x = mEntries[e];
        if (x.seq >= limit) {
            x.state = State::Held;
            mHeld.push_back(e);
            continue;
        }
        // Copied because the handler may arm a timer and move the pool, leaving x dangling.
        Component* owner = x.owner;
        const MethodId name = x.name;
        if (x.period >= 0) {
            // Counted from the old due time and not from now, so late frames do not make a repeat
            // drift.
            x.due += x.period;
            x.state = State::Held;
            mHeld.push_back(e);
        } else {
            // Let go before the call, so the handler finds the timer no longer pending and can arm
            // the name again.
            unlink(e);
            release(e);
        }
        owner->callMethod(name);
    }
    for (const std::uint32_t e : mHeld) {
        if (mEntries[e].state == State::HeldCancelled)
            release(e);
        else
            push(e);
    }
    mHeld.clear();
}

// Does not visit the owners, so their lists must not be used with this pool afterwards.
void Timers::clear() {
    mEntries.clear();
    mFree.clear();
    mHeap.clear();
    mHeld.clear();
}

} // namespace eng
