#pragma once
#include <memory>
#include <source_location>

#include "core/logging/MRoutine.h"

/// A runner routine around steps the caller gives.
class MRoutiner : public MRoutine {
public:
    explicit MRoutiner(eng::Routine steps) : mSteps(std::move(steps)) {}

    /// Starts the steps as a new runner routine; with no steps, writes the soft-assertion warning
    /// "enumerator is null" for the caller and returns none.
    static std::shared_ptr<MRoutiner>
    StartRoutine(eng::Routine steps, DoneHandlerType done = {}, bool regist = true,
                 std::source_location where = std::source_location::current());

protected:
    eng::Routine body() override { return std::move(mSteps); }

private:
    eng::Routine mSteps;
};
