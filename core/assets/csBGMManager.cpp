/*
 * Keeps one music track going through the engine's audio and fires one-shot effects beside it. The
 * current track's key and an on/off flag live in run-scoped state, which the music calls read and
 * change. Calls without an engine argument go through Run() first and do nothing, or answer with a
 * default, when there is no run or it is shutting down.
 */
#include "core/assets/csBGMManager.h"

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"

namespace {

struct MusicState {
    std::string mCurrentPlaySound;
    bool mEnable = true;
};

// Sound is never worth a crash: without a run there is nothing to play on.
eng::Engine* Run() {
    auto* engine = eng::Engine::currentOrNull();
    return engine && !engine->shuttingDown() ? engine : nullptr;
}

} // namespace

void csBGMManager::PlayBGM(const std::string& key) {
    auto* engine = Run();
    if (!engine) return;
    auto& state = engine->runScoped<MusicState>();
    auto& audio = engine->audio();
    // Both tests are needed: a remembered key may not be playing, because it ended or music was
    // off, and then it has to be started.
    if (key == state.mCurrentPlaySound && audio.isPlaying(key)) return;
    if (!state.mCurrentPlaySound.empty() && audio.isPlaying(state.mCurrentPlaySound))
        audio.stop(state.mCurrentPlaySound);
    // Remembered even while music is off, so ResumePlay starts the track asked for last.
    state.mCurrentPlaySound = key;
    if (state.mEnable) audio.playMusic(key);
}

void csBGMManager::PlayEffect(const std::string& key) {
    if (auto* engine = Run()) engine->audio().playSound(key);
}

void csBGMManager::StopEffect(const std::string& key) {
    if (auto* engine = Run()) engine->audio().stop(key);
}

void csBGMManager::PauseTimer(float) {
    auto* engine = Run();
    if (!engine) return;
    auto& state = engine->runScoped<MusicState>();
    state.mEnable = false;
    // The key stays, which is what lets ResumePlay start the same track again.
    if (!state.mCurrentPlaySound.empty()) engine->audio().stop(state.mCurrentPlaySound);
}

void csBGMManager::ResumePlay() {
    auto* engine = Run();
    if (!engine) return;
    auto& state = engine->runScoped<MusicState>();
    state.mEnable = true;
    if (!state.mCurrentPlaySound.empty()) engine->audio().playMusic(state.mCurrentPlaySound);
}

void csBGMManager::CompusionStopBGM() {
    auto* engine = Run();
    if (!engine) return;
    auto& state = engine->runScoped<MusicState>();
    if (!state.mCurrentPlaySound.empty() && engine->audio().isPlaying(state.mCurrentPlaySound))
        engine->audio().stop(state.mCurrentPlaySound);
    // Forgetting the key leaves ResumePlay nothing to restart.
    state.mCurrentPlaySound.clear();
}

std::string csBGMManager::GetCurrentBgmKey() {
    auto* engine = Run();
    return engine ? engine->runScoped<MusicState>().mCurrentPlaySound : std::string();
}

bool csBGMManager::IsEnabled() {
    auto* engine = Run();
    return engine ? engine->runScoped<MusicState>().mEnable : true;
}

void csBGMManager::ApplySoundOption(eng::Engine& engine) {
    auto& prefs = engine.prefs();
    const std::string option = prefs.getString("BGM_AudioOption");
    const float volume = option == "Y" || option.empty() ? 1.0f : 0.0f;
    engine.audio().setVolume(eng::Audio::kMusic, volume);
    engine.audio().setVolume(eng::Audio::kSound, volume);
    if (option.empty()) prefs.setString("BGM_AudioOption", "Y");
}
