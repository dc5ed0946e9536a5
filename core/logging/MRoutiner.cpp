/*
 * Wraps caller-given steps in a started routine, with DoneHandler set before Start.
 */
#include "core/logging/MRoutiner.h"

#include "core/logging/MAssert.h"

std::shared_ptr<MRoutiner> MRoutiner::StartRoutine(eng::Routine steps, DoneHandlerType done, bool regist,
                                                   std::source_location where) {
    // `where` defaults to the caller's location, so the warning points there. With `regist` false,
    // Start marks the routine PROCESSING but gives it no slot.
    const bool have = bool(steps);
    if (!MAssert::Assert([have] { return have; }, "enumerator is null", false, where)) return nullptr;
    auto routine = std::make_shared<MRoutiner>(std::move(steps));
    routine->DoneHandler = std::move(done);
    routine->Start(regist);
    return routine;
}
