#pragma once
#include <memory>
#include <vector>

#include "core/logging/MRoutine.h"

/// Runs its routines one after another, each once the previous one has completed.
class MRoutineSequence : public MRoutine {
public:
    std::vector<std::shared_ptr<MRoutine>> sequencceList;

    // Changing the list while the sequence runs is refused with a warning.
    MRoutineSequence& AddRoutine(std::shared_ptr<MRoutine> routine);
    MRoutineSequence& AddRoutine(const std::vector<std::shared_ptr<MRoutine>>& routines);
    MRoutineSequence& RemoveRoutine(const std::shared_ptr<MRoutine>& routine);
    MRoutineSequence& RemoveRoutineAt(std::size_t index);
    MRoutineSequence& RemoveRoutineAll(const std::shared_ptr<MRoutine>& routine);
    /// Stops the sequence and clears its list and callback.
    void Dispose();

protected:
    eng::Routine body() override;

private:
    bool refuse(const char* what);
};
