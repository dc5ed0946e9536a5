/*
 * Keeps which keys play and the volume of each category, and records what was asked for. play,
 * stop, stopAll and setVolume each add a call to one list and then change the state; played reads
 * that list back, so clearCalls empties its result too.
 */
#include "engine/Audio.h"

#include <algorithm>

namespace eng {

// At 8192 calls the first 4097 go and 4095 stay, so the new one brings the list to 4096.
void Audio::record(AudioCall call) {
    // The oldest half goes at once, so a call costs the same however long the run.
    if (mCalls.size() >= 2 * kRecordedCalls)
        mCalls.erase(mCalls.begin(), mCalls.begin() + std::ptrdiff_t(mCalls.size() - kRecordedCalls + 1));
    mCalls.push_back(std::move(call));
}

void Audio::play(const std::string& key, const std::string& category, float volume, float delay) {
    record({AudioCall::Kind::Play, key, category, volume, delay});
    // A key that already plays moves to the new category, and a later stopAll finds it there.
    mPlaying[key] = category;
}

void Audio::stop(const std::string& key) {
    record({AudioCall::Kind::Stop, key, {}, 1, 0});
    mPlaying.erase(key);
}

void Audio::stopAll(const std::string& category) {
    record({AudioCall::Kind::StopAll, {}, category, 1, 0});
    std::erase_if(mPlaying, [&](auto& p) { return category.empty() || p.second == category; });
}

std::vector<std::string> Audio::playing() const {
    std::vector<std::string> keys;
    for (auto& [key, category] : mPlaying)
        keys.push_back(key);
    return keys;
}

void Audio::setVolume(const std::string& category, float volume) {
    volume = volume >= 0 ? std::min(volume, 1.0f) : 0.0f; // NaN reads as silent
    record({AudioCall::Kind::SetVolume, {}, category, volume, 0});
    mVolumes[category] = volume;
}

float Audio::volume(const std::string& category) const {
    auto it = mVolumes.find(category);
    return it == mVolumes.end() ? 1.0f : it->second;
}

std::vector<std::string> Audio::played() const {
    std::vector<std::string> keys;
    for (auto& c : mCalls)
        if (c.kind == AudioCall::Kind::Play) keys.push_back(c.key);
    return keys;
}

} // namespace eng
