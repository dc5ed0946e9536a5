#pragma once
#include <string>

namespace eng {
class Engine;
}

/// The game's entry to music and sound effects: one music track at a time by audio key, and
/// one-shot effects. The volumes follow the stored sound option; the on/off state of "BGM" and
/// "Sound" is set elsewhere. Static only; its state belongs to the run.
class csBGMManager {
public:
    /// Switches the music to key; a track already playing under that key is left running.
    static void PlayBGM(const std::string& key);
    /// Plays an effect at once, whatever the music state.
    static void PlayEffect(const std::string& key);
    static void StopEffect(const std::string& key);
    /// Stops the music and holds back later tracks until ResumePlay; the seconds are not used.
    static void PauseTimer(float seconds);
    /// Lets music play again and restarts the current track, if any.
    static void ResumePlay();
    /// Stops the current track and forgets it.
    static void CompusionStopBGM();
    static std::string GetCurrentBgmKey();
    static bool IsEnabled();
    /// "BGM_AudioOption" "Y" or empty plays music and sounds, anything else mutes them; empty is
    /// stored as "Y".
    static void ApplySoundOption(eng::Engine& engine);
};
