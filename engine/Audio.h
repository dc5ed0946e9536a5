#pragma once

namespace eng {

/// Music and sound by key with a volume per category ("BGM", "Sound"); every call recorded.
class Audio {
public:
};

} // namespace eng
