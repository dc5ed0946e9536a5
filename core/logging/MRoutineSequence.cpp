/*
 * Runs a list of routines in order, waiting on each as the child, so stopping the sequence also
 * stops the current one. The list methods return the sequence for chaining and leave the list as
 * it is while the sequence is PROCESSING.
 */
#include "core/logging/MRoutineSequence.h"

#include <algorithm>

#include "core/logging/Debug.h"

bool MRoutineSequence::refuse(const char* what) {
    if (state() != ROUTINE_STATE::PROCESSING) return false;
    Debug::LogWarning(std::string("[MRoutineSequence] can not ") + what + " a routine during processing");
    return true;
}

MRoutineSequence& MRoutineSequence::AddRoutine(std::shared_ptr<MRoutine> routine) {
    if (!refuse("add")) sequencceList.push_back(std::move(routine));
    return *this;
}

MRoutineSequence& MRoutineSequence::AddRoutine(const std::vector<std::shared_ptr<MRoutine>>& routines) {
    if (!refuse("add")) sequencceList.insert(sequencceList.end(), routines.begin(), routines.end());
    return *this;
}

// Removes the first match: {A, B, A} becomes {B, A}, where RemoveRoutineAll leaves {B}. A routine
// not in the list changes nothing.
MRoutineSequence& MRoutineSequence::RemoveRoutine(const std::shared_ptr<MRoutine>& routine) {
    if (refuse("remove")) return *this;
    auto it = std::find(sequencceList.begin(), sequencceList.end(), routine);
    if (it != sequencceList.end()) sequencceList.erase(it);
    return *this;
}

MRoutineSequence& MRoutineSequence::RemoveRoutineAt(std::size_t index) {
    if (!refuse("remove") && index < sequencceList.size())
        sequencceList.erase(sequencceList.begin() + std::ptrdiff_t(index));
    return *this;
}

MRoutineSequence& MRoutineSequence::RemoveRoutineAll(const std::shared_ptr<MRoutine>& routine) {
    if (!refuse("remove")) std::erase(sequencceList, routine);
    return *this;
}

void MRoutineSequence::Dispose() {
    // Stops first, so the current child ends before the list lets go of it.
    Stop();
    sequencceList.clear();
    DoneHandler = nullptr;
}

eng::Routine MRoutineSequence::body() {
    // Walks a copy, because Dispose can clear the member while the steps are suspended.
    const auto list = sequencceList;
    for (const auto& r : list) {
        if (!r) continue;
        r->Start();
        // A routine that was stopped on its own also ends this wait, and the sequence goes on with
        // the next.
        co_await waitOn(r);
    }
}
