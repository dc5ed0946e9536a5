#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/json/JSONObject.h"
#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"
#include "scenes/csRankRewardInfoPopup.h"

namespace eng {
class Engine;
}

/// The profile that others see: the leader hero and its background colour.
namespace csLeaderProfile {
/// The seven colour codes in the order of the choice's buttons.
const std::vector<std::string>& Codes();
/// Index of the stored code among them; 0 for any other.
int IndexOf(const std::string& code);
/// The colour a code names; any other code is drawn as the first.
eng::Color ColorOf(const std::string& code);
/// The stored leader, or "Hero_30".
std::string Leader();
/// A hero key of the tables, else "Hero_30": a peer's profile is not trusted to name one.
std::string KnownHeroOr30(const std::string& key);
/// "mm : ss" of seconds, each at least two digits.
std::string FloorTime(std::int64_t seconds);
/// The season's time left: days, then hours and minutes of at least two digits.
std::vector<std::string> RemainingParts(std::int64_t seconds);
/// The hero keys sorted for the grid: grade higher first, then level as a number smaller first,
/// then key larger first.
std::vector<std::string> SortHeroes(std::vector<std::string> keys);
} // namespace csLeaderProfile

/// One row of the ranking list.
class csRankPopupController_Item : public eng::Component {
public:
    eng::Ref<eng::Label> mNickLabel;
    eng::Ref<eng::Label> mExpLabel;
    eng::Ref<eng::Label> mFloorLabel;
    eng::Ref<eng::Image> mPortrait;
    eng::Ref<eng::Image> mBackground;
    /// Draws a peer's row; an empty map draws the empty row.
    void SetItem(const Raradivav::JSON::StringMap& row);
};

/// The season ranking of the devil dome ("M"), heaven ("C") and the duel kind ("P").
class csRankPopupController : public csPopupBase, public csOpenedWith<csRankArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_Rank";
    static constexpr int kRows = 10;

    std::string mRankingType;
    std::map<std::string, Raradivav::JSON::JSONObject> mMyRanks;
    Raradivav::JSON::StringMap mSeason;
    std::map<std::string, Raradivav::JSON::JSONObject> mLists;
    std::vector<eng::Ref<csRankPopupController_Item>> mItems;
    eng::Ref<eng::SceneObject> mDevilTabMark;
    eng::Ref<eng::SceneObject> mHeavenTabMark;
    eng::Ref<csRankRewardInfoPopup> mRewardPanel;
    eng::Ref<eng::Label> mNickLabel;
    eng::Ref<eng::Label> mFloorLabel;
    eng::Ref<eng::Label> mRankLabel;
    eng::Ref<eng::Image> mPortrait;
    eng::Ref<eng::Image> mBackground;
    eng::Ref<eng::Label> mDateLabel;
    eng::Ref<eng::Label> mTimeLabel;

    csRankPopupController();
    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csRankArgs& args) override;
    void ShowRankPopup(const std::string& kind);
    void RefreshTap(const std::string& kind);
    void MyRankRefresh(const std::string& kind);
    void AllRankRefresh(const std::string& kind);
    void ButtonActionDevilTap() { SwitchTo("M"); }
    void ButtonActionHeavenTap() { SwitchTo("C"); }
    void ButtonActionPvpTap() { SwitchTo("P"); }
    void ButtonActionInfo();
    void ButtonActionSelectLeader();
    void ButtonActionEscape() override;
    void CustomOnEnable() override;
    const std::string& GetRankingType() const { return mRankingType; }

    void DrawMyRank(const Raradivav::JSON::JSONObject& reply);
    void DrawSeason();
    void DrawList(const Raradivav::JSON::JSONObject& data);

private:
    void SwitchTo(const std::string& kind);
    std::set<std::string> mMyRankAsked, mListAsked;
    bool mSeasonAsked = false;
};

/// One cell of the leader grid.
class csPopupSelectLeader_Item : public eng::Component {
public:
    eng::Ref<eng::Image> mPortrait;
    eng::Ref<eng::Image> mBackground;
    eng::Ref<eng::SceneObject> mSelectMark;
    eng::Ref<class csPopupSelectLeader> mScreen;
    std::string mHeroKey;

    csPopupSelectLeader_Item();
    void SetHero(const std::string& key);
    void ButtonActionSelectHero();
};

/// The choice of the leader hero and its background colour, stored once the server took it.
class csPopupSelectLeader : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_Leader_Select";
    static constexpr int kPerRow = 8;

    std::vector<eng::Ref<eng::SceneObject>> mColorChecks;
    eng::Ref<eng::Image> mPortrait;
    eng::Ref<eng::Image> mBackground;
    eng::Ref<eng::SceneObject> mList;
    /// The rows of the grid, one object with eight cells each.
    std::vector<eng::Ref<eng::SceneObject>> mRows;
    std::string mLeader;
    std::vector<std::string> mHeroKeys;

    csPopupSelectLeader();
    void ShowPopup(csPopupController* popups) override;
    void Draw();
    void ButtonActionSelectBgColor(int index);
    void SelectHero(const std::string& key);
    void ButtonActionEscape() override;
    const std::vector<std::string>& GetHeroKeyList() const { return mHeroKeys; }
    const std::string& GetLeaderCharacterKey() const { return mLeader; }

private:
    /// Sends the profile; the value is stored under its key only when the server answered.
    void SendProfile(const std::string& background, const std::string& leader, const std::string& key,
                     const std::string& value);
};

/// The language choice: a pick is stored at once, the confirmation redraws every text.
class csPopup_Language : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_Language";
    static const std::vector<std::string>& Codes();

    std::vector<eng::Ref<eng::SceneObject>> mCheckList;
    int mSelectIndex = 0;

    csPopup_Language();
    void ShowPopup(csPopupController* popups) override;
    void SelectButton(int index);
    void ButtonActionLanguage(int index);
    void ButtonActionOk();
    void ButtonActionClose();
    void ButtonActionEscape() override;
    /// Reloads the texts of the stored language and redraws every keyed label of the scene.
    static void RefreshLanguage();
};

namespace csRankScreens {
void Register(eng::Engine& engine);
} // namespace csRankScreens
