#pragma once

namespace eng {

/// The HTTP client; completions are delivered inside `Engine::step`.
class Http {
public:
    /// Finishes requests and runs their callbacks.
    void poll();
};

} // namespace eng
