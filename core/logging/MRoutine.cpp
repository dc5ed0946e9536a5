/*
 * Carries a routine from Start to its end, either through complete, which calls DoneHandler, or
 * through Stop, which does not. A registered routine owns a slot component on the manager that
 * runs its coroutine and is freed at either end.
 */
#include "core/logging/MRoutine.h"

#include "core/logging/MRoutineManager.h"
#include "engine/Component.h"

MRoutine::~MRoutine() = default;

void MRoutine::Start(bool regist) {
    if (_state == ROUTINE_STATE::PROCESSING) return;
    _state = ROUTINE_STATE::PROCESSING;
    if (!regist) return;
    _isRegisted = true;
    eng::Component* slot = MRoutineManager::NewSlot();
    mSlot = slot;
    slot->startRoutine(run(shared_from_this()));
}

// The by-value `self` lives in the coroutine frame and keeps the routine alive while its steps
// run.
eng::Routine MRoutine::run(std::shared_ptr<MRoutine> self) {
    co_await self->body();
    // A body may call complete itself, as MRoutineRealtime does; the check prevents a second
    // DoneHandler call.
    if (self->_state == ROUTINE_STATE::PROCESSING) self->complete();
}

void MRoutine::complete() {
    _state = ROUTINE_STATE::DONE;
    if (_isRegisted) {
        _isRegisted = false;
        MRoutineManager::FreeSlot(mSlot.get());
        mSlot = nullptr;
    }
    if (DoneHandler) DoneHandler(*this);
}

void MRoutine::Stop() {
    if (_state == ROUTINE_STATE::PROCESSING) {
        if (_isRegisted) {
            _isRegisted = false;
            MRoutineManager::FreeSlot(mSlot.get());
            mSlot = nullptr;
        }
        // Moving empties `child` before its Stop runs.
        if (auto c = std::move(child)) c->Stop();
    }
    _state = ROUTINE_STATE::STOP;
}

eng::WaitUntil MRoutine::Wait() const {
    std::weak_ptr<const MRoutine> weak = weak_from_this();
    // The weak pointer lets a waiter go on when the routine is gone. A routine not yet started
    // counts as finished too, so Start has to come before Wait.
    return eng::waitUntil([weak] {
        auto self = weak.lock();
        return !self || (self->_state != ROUTINE_STATE::PROCESSING);
    });
}

eng::WaitUntil MRoutine::waitOn(std::shared_ptr<MRoutine> other) {
    child = other;
    return other->Wait();
}
