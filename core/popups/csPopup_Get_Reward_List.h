#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/json/JSONObject.h"
#include "core/popups/csPopupBase.h"
#include "core/popups/csUIProgressSliceType.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

/// The reward-list announcement ("Popup_Get_Reward_List"): rows appear one by one, a countdown bar
/// runs on real time and the popup closes itself after 5 seconds. Its own per-frame step replaces
/// the base's, so the back key does nothing here.
class csPopup_Get_Reward_List : public csPopupBase {
public:
    /// Makes a row like the sample under a parent (objects are made by builders here, so a copy of
    /// the sample is its builder run again).
    using RowBuilder = std::function<eng::SceneObject*(eng::Engine&, eng::SceneObject* parent)>;

    /// The template's hidden sample row, whose root carries a `csRewardRowBase`; each reward gets
    /// a copy of it.
    eng::Ref<eng::SceneObject> mRewardBaseObject;
    /// How the template made the sample row.
    RowBuilder mRewardBaseBuilder;
    eng::Ref<eng::SceneObject> mRewardsParents;
    eng::Ref<eng::Label> mTimerText;
    eng::Ref<csUIProgressSliceType> mTimerProgress;
    float mDurationMax = 5;
    float mTimeCurrent = 5;

    /// Binds "CloseObject" to the one-time close.
    csPopup_Get_Reward_List();

    using csPopupBase::ShowPopup;
    /// Row i (from 0) appears after 0.2 x i seconds with the map's "TYPE", "COUNT" and "DESC".
    void ShowPopup(csPopupController* popupController,
                   const std::vector<Raradivav::JSON::StringMap>& rewards);

    void update() override;

private:
    eng::Routine AddRow(int index, Raradivav::JSON::StringMap reward);
    void CloseOnce();
    bool mClosing = false;
};
