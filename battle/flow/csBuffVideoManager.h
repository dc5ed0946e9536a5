#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "core/events/csMulticast.h"
#include "core/json/BigAmount.h"
#include "core/links/VideoBuffs.h"
#include "engine/Component.h"

class csDataReadWriteManager;

/// The three timed battle boosts earned by watching ads (attack, HP, gold): their remaining time,
/// counted down once a second of game time, and their experience and levels, kept in the player data.
/// Made on its own scene object "BuffVideoManager" by the first `GetInstance` in a scene; a new
/// scene builds it again from the stored end times and the server clock.
class csBuffVideoManager : public eng::Component, public links::VideoBuffs {
public:
    struct BuffInfo {
        bool mEnableState = false;
        /// Seconds left; 0 when off, -1 for a permanent buff.
        std::int64_t mRemainTime = 0;
        int mBuffLevel = 1;
        /// Bonus in percent.
        int mBuffValue = 0;
        std::int64_t mGoalExp = 0;
    };
    using ChangeVideoBuffState = csMulticast<VideoBuff, bool>;
    using AddVideoExpState = csMulticast<>;

    static inline const std::string kBuffPackageProduct = "vozuvored_video_buff_5000";

    ChangeVideoBuffState OnChangeVideoBuffState;
    AddVideoExpState OnAddVideoExpState;
    std::map<VideoBuff, BuffInfo> mBuffContainer;

    csBuffVideoManager();
    /// The scene's manager, made (and initialised) when there is none.
    static csBuffVideoManager* GetInstance();
    /// The scene's manager or none; never makes one.
    static csBuffVideoManager* GetExisting();
    /// Offers the scene's manager to the units (none while there is none).
    static void ProvideLink();

    /// "VideoBuff_ATT", "VideoBuff_HP", "VideoBuff_GOLD"; "" for any other value.
    static std::string GetConvert_BuffType(VideoBuff buff);

    void CustomInit();
    BuffInfo CreateBuffInfo(VideoBuff buff);
    /// The full record; none for a type without one.
    const BuffInfo* FindBuffInfo(VideoBuff buff) const;
    /// One watched ad: 1800 s more, stored as the new end time.
    void StartBuff(VideoBuff buff);
    std::int64_t GetRemainTime(VideoBuff buff) const;
    bool IsPurchase_BuffPackage();
    /// One kill's experience; the count is not read.
    void TryToAddEXP(int count);
    BigAmount GetCurrentEXP(VideoBuff buff);
    void TryTo_LevelUp(VideoBuff buff);
    void CustomUpdater_1Sec();
    int GetBuffLevel(VideoBuff buff) const;
    void PurchaseListener(const std::string& productKey);
    void OnRefreshPurchaseState();

    // The units' view.
    links::VideoBuffs::BuffInfo GetBuffInfo(VideoBuff buff) override;
    bool IsBuff_Enable(VideoBuff buff) override;
    double GetBuffValue(VideoBuff buff) override;
    Token AddChangeHandler(ChangeHandler handler) override {
        return OnChangeVideoBuffState.add(std::move(handler));
    }
    void RemoveChangeHandler(Token token) override { OnChangeVideoBuffState.remove(token); }

private:
    // Every hit asks whether the package is bought; the answer stands while the player data does.
    const csDataReadWriteManager* mPackageStore = nullptr;
    std::uint64_t mPackageStamp = 0;
    bool mPackageBought = false;
};
