#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

enum class ROUTINE_STATE { NONE = 0, PROCESSING = 1, DONE = 2, STOP = 3 };

/// A routine of the toolkit's runner. Registered routines advance once per frame on the routine
/// manager, a persistent object, whatever scene is loaded; a routine body awaits another with
/// `co_await other->Wait()`.
class MRoutine : public std::enable_shared_from_this<MRoutine> {
public:
    using DoneHandlerType = std::function<void(MRoutine&)>;

    virtual ~MRoutine();

    DoneHandlerType DoneHandler;

    ROUTINE_STATE state() const { return _state; }
    bool isRegisted() const { return _isRegisted; }

    /// Unless already PROCESSING: becomes PROCESSING and, when `regist` is set, is registered with
    /// the routine manager, which starts advancing it.
    void Start(bool regist = true);
    /// Unregisters a PROCESSING routine and stops the routine it waits on and its own steps; the
    /// state becomes STOP in every case.
    void Stop();
    /// Resume a routine body once this routine has completed or stopped.
    eng::WaitUntil Wait() const;

protected:
    /// The routine's own steps.
    virtual eng::Routine body() = 0;
    /// Marks the routine DONE and calls the done callback.
    void complete();
    /// Waits on another routine as this one's child: `co_await waitOn(other)`.
    eng::WaitUntil waitOn(std::shared_ptr<MRoutine> other);
    /// The routine that the steps wait on now; stopped with this one.
    std::shared_ptr<MRoutine> child;

private:
    static eng::Routine run(std::shared_ptr<MRoutine> self);
    ROUTINE_STATE _state = ROUTINE_STATE::NONE;
    bool _isRegisted = false;
    eng::Ref<eng::Component> mSlot; // this routine's slot on the manager
};
