#pragma once

namespace eng {

/// Pointer, keys and the back key, queued by the driver and applied at the next frame.
class Input {
public:
    /// Applies what was queued since the last frame.
    void apply();
};

} // namespace eng
