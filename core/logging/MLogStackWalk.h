#pragma once
#include <cstddef>

/// The return addresses of the running call stack, as the system's unwinder gives them.
class MLogStackWalk {
public:
    /// Innermost first, from the return address into the caller on; at most `max`. The unwind
    /// step of each code address is worked out once and kept, since the same places log again and
    /// again; a place the kept steps cannot follow takes the whole walk through `WalkFully`.
    [[gnu::noinline]] static std::size_t Walk(const void** out, std::size_t max);
    /// The same walk through the system's unwinder, every step worked out again.
    [[gnu::noinline]] static std::size_t WalkFully(const void** out, std::size_t max);
    /// How many walks so far met a place the kept steps could not follow.
    static std::size_t FullWalks();
};
