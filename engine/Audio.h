#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace eng {

/// One call the game made on the audio toolkit.
struct AudioCall {
    enum class Kind { Play, Stop, StopAll, SetVolume };
    Kind kind;
    std::string key;      // Play, Stop
    std::string category; // Play, SetVolume, StopAll (empty: every category)
    float volume = 1;     // Play, SetVolume
    float delay = 0;      // Play: seconds before it starts
    bool operator==(const AudioCall&) const = default;
};

/// Music and sound by key with a volume per category ("BGM", "Sound"). Nothing is heard here:
/// the toolkit keeps what is playing and records the calls for tests to read: the last
/// `kRecordedCalls` of them at least, and never more than twice that, so hours of play stay small.
/// A key plays until it is stopped or a test says it ended (`finish`).
class Audio {
public:
    static constexpr const char* kMusic = "BGM";
    static constexpr const char* kSound = "Sound";
    static constexpr std::size_t kRecordedCalls = 4096;

    /// Plays a key in a category; playing a key that already plays restarts it.
    void play(const std::string& key, const std::string& category, float volume = 1, float delay = 0);
    void playMusic(const std::string& key) { play(key, kMusic); }
    void playSound(const std::string& key, float volume = 1, float delay = 0) {
        play(key, kSound, volume, delay);
    }
    void stop(const std::string& key);
    /// Stops every key of the category, or everything for an empty category.
    void stopAll(const std::string& category = {});
    bool isPlaying(const std::string& key) const { return mPlaying.count(key) > 0; }
    /// Keys playing, in key order.
    std::vector<std::string> playing() const;

    /// Volume of a category, 0..1; 1 until set.
    void setVolume(const std::string& category, float volume);
    float volume(const std::string& category) const;

    /// A key ended on its own (tests only; not recorded as a call).
    void finish(const std::string& key) { mPlaying.erase(key); }

    const std::vector<AudioCall>& calls() const { return mCalls; }
    /// Keys played, in call order (a shorthand over `calls`).
    std::vector<std::string> played() const;
    void clearCalls() { mCalls.clear(); }

private:
    std::map<std::string, std::string> mPlaying; // key -> category
    std::map<std::string, float> mVolumes;
    void record(AudioCall call);
    std::vector<AudioCall> mCalls;
};

} // namespace eng
