#pragma once
#include <string>
#include <vector>

#include "core/events/csEventReceiver.h"
#include "engine/Ref.h"

/// Turns an animation's event points into tags for a receiver. A first tag, when set, is heard on
/// the first event and (with the clearing flag) the tag on every later one.
class csAnimationReceiver : public eng::Component {
public:
    eng::Ref<csEventReceiver> mListener;
    std::string mTag;
    std::string mFirstTag;
    bool mIsAnimationEnd_Init_FirstTag = true;
    csInfoMap mInfo;

    csAnimationReceiver();

    void AnimationEventType();
    /// The same with the key in place of the tag; a used first tag is always cleared.
    void AnimationEventTypeKey(const std::string& key);

private:
    void Send(const std::string& tag, bool alwaysClearFirst);
};

/// An animation event destroys the parent object when set, else its own.
class csAnimationDestroy : public eng::Component {
public:
    eng::Ref<eng::SceneObject> mParentObj;

    csAnimationDestroy();
    void DestroyObject();
};

/// Plays the listed sounds one per event, in order, until reset.
class csAnimationSound : public eng::Component {
public:
    std::vector<std::string> mSoundKey;
    int mIndex = 0;

    csAnimationSound();
    void SoundPlayAnimation();
    void SoundPlayLoop();
    void ResetIndex() { mIndex = 0; }
};

/// Plays the sound an animation event names.
class csAnimationSoundEvent : public eng::Component {
public:
    csAnimationSoundEvent();
    void PlaySoundEffect(const std::string& key);
};

/// Plays the sound an animation event names.
class csAnimationEventAudio : public eng::Component {
public:
    csAnimationEventAudio();
    void TryPlayAudio(const std::string& key);
};

/// Plays its sound once at start, after its delay.
class csObjectStartAudio : public eng::Component {
public:
    std::string mAudiuoName;
    float mDelay = 0;

    void start() override;
};

/// Plays the button sound at every click of its button, or at every change of its toggle.
class csButtonSoundTrigger : public eng::Component {
public:
    std::string mButtonSoundTag = "Sound_0_01_button1";

    void start() override;
};

/// Pointer events of its object become tags for the receiver; the driver and templates call these.
class csMyEventTrigger : public eng::Component {
public:
    eng::Ref<csEventReceiver> mEventReceiver;

    void OnPointerEnter(const eng::PointerEventData& data) { Send("OnPointerEnter", data); }
    void OnPointerExit(const eng::PointerEventData& data) { Send("OnPointerExit", data); }
    void OnPointerClick(const eng::PointerEventData& data) { Send("OnPointerClick", data); }
    void OnPointerDown(const eng::PointerEventData& data) { Send("OnPointerDown", data); }
    void OnPointerUp(const eng::PointerEventData& data) { Send("OnPointerUp", data); }
    void OnSelect();

private:
    void Send(const char* tag, const eng::PointerEventData& data);
};

/// Destroys its object `mDuration` seconds after each activation (a pooled one is put away).
class csTimeDestroyer : public eng::Component {
public:
    float mDuration = 1;

    csTimeDestroyer();
    void onEnable() override { invoke("DestroyTimer", mDuration); }
};

/// Destroys its object `mTime` seconds after start; a pooled one is put away, and counts its
/// time again from each time it is handed out.
class csTimerDestroy : public eng::Component {
public:
    float mTime = 0;

    csTimerDestroy();
    void start() override { invoke("DestroyObject", mTime); }
    void onEnable() override {
        if (!mPutAway) return;
        mPutAway = false;
        invoke("DestroyObject", mTime);
    }

private:
    bool mPutAway = false;
};
