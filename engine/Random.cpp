/*
 * Draws repeatable numbers from a seeded 128-bit state, and separately gives strong bytes from
 * OpenSSL. The ranged draws go through next() unless a scripted value is waiting; a scripted draw
 * leaves the generator state untouched.
 */
#include "engine/Random.h"

#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

namespace eng {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

void Random::setSeed(std::uint64_t seed) {
    // splitmix advances seed by reference, so the two words come from different inputs and differ.
    // They are thus never both zero, a state in which next() would give zero for ever.
    mState[0] = splitmix(seed);
    mState[1] = splitmix(seed);
}

// xorshift128+: fixed across compilers and platforms, unlike the standard distributions.
std::uint64_t Random::next() {
    std::uint64_t s1 = mState[0];
    const std::uint64_t s0 = mState[1];
    mState[0] = s0;
    s1 ^= s1 << 23;
    mState[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return mState[1] + s0;
}

int Random::range(int min, int max) {
    // Returns before the script is looked at, so an empty range uses up no scripted value.
    if (max <= min) return min;
    if (!mScriptedInts.empty()) {
        int v = mScriptedInts.front();
        mScriptedInts.pop_front();
        return std::clamp(v, min, max - 1);
    }
    // Widened first because max - min can overflow an int.
    const std::uint64_t span = std::uint64_t(std::int64_t(max) - std::int64_t(min));
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // With a span of 10, the last 6 of the 2^64 possible values are redrawn; keeping them would
    // favour the offsets 0 to 5.
    std::uint64_t r;
    do
        r = next();
    while (r >= limit);
    return int(std::int64_t(min) + std::int64_t(r % span));
}

float Random::value() {
    return range(0.0f, 1.0f);
}

float Random::range(float min, float max) {
    if (!mScriptedFloats.empty()) {
        float v = mScriptedFloats.front();
        mScriptedFloats.pop_front();
        // std::clamp needs its lower bound first, and min may be the larger one here.
        return std::clamp(v, std::min(min, max), std::max(min, max));
    }
    // 24 random bits over 2^24 - 1 so that both ends can come out.
    const float u = float(next() >> 40) / float((1u << 24) - 1);
    return min + (max - min) * u;
}

void Random::scriptInts(std::vector<int> values) {
    mScriptedInts.insert(mScriptedInts.end(), values.begin(), values.end());
}
void Random::scriptFloats(std::vector<float> values) {
    mScriptedFloats.insert(mScriptedFloats.end(), values.begin(), values.end());
}

std::vector<std::uint8_t> Random::strongBytes(std::size_t count) {
    std::vector<std::uint8_t> out(count);
    if (count && RAND_bytes(out.data(), int(count)) != 1) throw std::runtime_error("no strong random source");
    return out;
}

std::string Random::strongHex(std::size_t byteCount) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (auto b : strongBytes(byteCount)) {
        // High half first: 0xAF gives "af".
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

} // namespace eng
