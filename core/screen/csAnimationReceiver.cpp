/*
 * Small components that connect animation events, pointer events, clicks and timers to receivers,
 * sounds and the removal of objects. Constructors bind methods under string names, and the timers
 * invoke those same names, so a name must change in both places. The timed destroyers first offer
 * their object to the pool and destroy it only when it is not taken.
 */
#include "core/screen/csAnimationReceiver.h"

#include "core/assets/csBGMManager.h"
#include "core/assets/csGameObjectManager.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"

csAnimationReceiver::csAnimationReceiver() {
    bind("AnimationEventType", [this] { AnimationEventType(); });
    bindText("AnimationEventTypeKey", [this](const std::string& key) { AnimationEventTypeKey(key); });
}

void csAnimationReceiver::AnimationEventType() {
    Send(mTag, false);
}

void csAnimationReceiver::AnimationEventTypeKey(const std::string& key) {
    Send(key, true);
}

void csAnimationReceiver::Send(const std::string& tag, bool alwaysClearFirst) {
    auto* receiver = mListener.get();
    if (!receiver) return;
    // Info comes before the first tag, which is then neither sent nor cleared.
    if (!mInfo.empty()) {
        const csInfoMap info = mInfo;
        receiver->Listener(tag, &info);
        return;
    }
    if (!mFirstTag.empty()) {
        // Copied because the member may be cleared before the call. With first tag "Open" and tag
        // "Loop", the first event sends "Open" and later ones "Loop"; with the flag off,
        // AnimationEventType goes on sending "Open".
        const std::string first = mFirstTag;
        if (alwaysClearFirst || mIsAnimationEnd_Init_FirstTag) mFirstTag.clear();
        receiver->Listener(first);
        return;
    }
    receiver->Listener(tag);
}

csAnimationDestroy::csAnimationDestroy() {
    bind("DestroyObject", [this] { DestroyObject(); });
}

void csAnimationDestroy::DestroyObject() {
    auto* parent = mParentObj.get();
    engine().destroy(parent ? parent : gameObject());
}

csAnimationSound::csAnimationSound() {
    bind("SoundPlayAnimation", [this] { SoundPlayAnimation(); });
    bind("SoundPlayLoop", [this] { SoundPlayLoop(); });
    bind("ResetIndex", [this] { ResetIndex(); });
}

void csAnimationSound::SoundPlayAnimation() {
    // Past the last key nothing plays until ResetIndex: with two keys, the third event is silent.
    if (mIndex < 0 || mIndex >= static_cast<int>(mSoundKey.size())) return;
    csBGMManager::PlayEffect(mSoundKey[static_cast<std::size_t>(mIndex)]);
    ++mIndex;
}

void csAnimationSound::SoundPlayLoop() {
    // Repeats the first key and leaves mIndex alone, so it does not disturb the sequence of
    // SoundPlayAnimation.
    if (!mSoundKey.empty()) csBGMManager::PlayEffect(mSoundKey.front());
}

csAnimationSoundEvent::csAnimationSoundEvent() {
    bindText("PlaySoundEffect", [this](const std::string& key) { PlaySoundEffect(key); });
}

void csAnimationSoundEvent::PlaySoundEffect(const std::string& key) {
    csBGMManager::PlayEffect(key);
}

csAnimationEventAudio::csAnimationEventAudio() {
    bindText("TryPlayAudio", [this](const std::string& key) { TryPlayAudio(key); });
}

void csAnimationEventAudio::TryPlayAudio(const std::string& key) {
    csBGMManager::PlayEffect(key);
}

void csObjectStartAudio::start() {
    if (!mAudiuoName.empty()) engine().audio().playSound(mAudiuoName, 1, mDelay);
}

void csButtonSoundTrigger::start() {
    // The listeners hold their own copy of the key, so they do not depend on this component, and
    // changing the tag after start has no effect. A toggle is looked for only when there is no
    // button.
    const std::string key = mButtonSoundTag;
    if (auto* button = gameObject()->getComponent<eng::Button>()) {
        button->onClick.addListener([key] { csBGMManager::PlayEffect(key); });
        return;
    }
    if (auto* toggle = gameObject()->getComponent<eng::Toggle>())
        toggle->onValueChanged.addListener([key](bool) { csBGMManager::PlayEffect(key); });
}

void csMyEventTrigger::Send(const char* tag, const eng::PointerEventData& data) {
    if (auto* receiver = mEventReceiver.get()) receiver->Listener(tag, data);
}

void csMyEventTrigger::OnSelect() {
    if (auto* receiver = mEventReceiver.get()) receiver->Listener("OnSelect");
}

csTimeDestroyer::csTimeDestroyer() {
    bind("DestroyTimer", [this] {
        if (!csPooledObject::PutAway(gameObject())) engine().destroy(gameObject());
    });
}

csTimerDestroy::csTimerDestroy() {
    bind("DestroyObject", [this] {
        // Remembered so that onEnable starts the timer again when the object is reused. On the
        // first activation it is still false, which leaves the scheduling to start and avoids a
        // second timer.
        mPutAway = csPooledObject::PutAway(gameObject());
        if (!mPutAway) engine().destroy(gameObject());
    });
}
