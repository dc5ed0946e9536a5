#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace eng {

/// The one seeded random source. Integer ranges exclude the upper bound, float ranges include both.
/// Tests can script the next draws.
class Random {
public:
    explicit Random(std::uint64_t seed = 12345) { setSeed(seed); }
    void setSeed(std::uint64_t seed);

    /// An integer in [min, max); max <= min gives min.
    int range(int min, int max);
    /// A float in [min, max].
    float range(float min, float max);
    /// A float in [0, 1].
    float value();

    /// The next draws of `range(int, int)` return these (clamped into the asked range).
    void scriptInts(std::vector<int> values);
    /// The next draws of `range(float, float)` and `value()` return these (clamped).
    void scriptFloats(std::vector<float> values);

    /// Bytes from a cryptographically strong source (for keys and ids), never from the seeded one.
    static std::vector<std::uint8_t> strongBytes(std::size_t count);
    /// Strong bytes as lowercase hex text.
    static std::string strongHex(std::size_t byteCount);

private:
    std::uint64_t next();
    std::uint64_t mState[2] = {};
    std::deque<int> mScriptedInts;
    std::deque<float> mScriptedFloats;
};

} // namespace eng
