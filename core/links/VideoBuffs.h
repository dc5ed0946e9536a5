#pragma once
#include <cstdint>
#include <functional>

#include "core/links/ServiceLink.h"

namespace links {

/// What the battle units ask of the video-buff manager (`csBuffVideoManager`): the three timed
/// boosts earned by watching ads, and their change event. The manager provides it; without one
/// no buff is on.
class VideoBuffs {
public:
    /// `csBuffVideoManager.VideoBuff`.
    enum VideoBuff { VideoBuff_ATT = 0, VideoBuff_HP = 1, VideoBuff_GOLD = 2 };
    /// `csBuffVideoManager.BuffInfo`: enabled flag and the bonus as an integer percent.
    struct BuffInfo {
        bool mEnableState = false;
        int mBuffValue = 0;
    };
    using ChangeHandler = std::function<void(VideoBuff, bool)>;
    using Token = std::uint64_t;

    virtual ~VideoBuffs() = default;
    /// `csBuffVideoManager::GetBuffInfo`.
    virtual BuffInfo GetBuffInfo(VideoBuff buff) = 0;
    /// `csBuffVideoManager::IsBuff_Enable`: the buff package is owned or the buff has time left.
    virtual bool IsBuff_Enable(VideoBuff buff) = 0;
    /// `csBuffVideoManager::GetBuffValue`: the buff's percent.
    virtual double GetBuffValue(VideoBuff buff) = 0;
    /// Adds a handler to `OnChangeVideoBuffState`; the token removes it again.
    virtual Token AddChangeHandler(ChangeHandler handler) = 0;
    virtual void RemoveChangeHandler(Token token) = 0;

    static VideoBuffs* Get() { return ServiceLink<VideoBuffs>::Get(); }
};

} // namespace links
