#pragma once
#include <string>
#include <vector>

#include "core/events/csEventReceiver.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

/// The ranking screen's reward table: what each bracket of the season's ranking pays, for the
/// devil dome ("M"), the heaven ("C") or the arena ("P"). A panel of the ranking screen, shown by
/// its info button and hidden by its own close button.
class csRankRewardInfoPopup : public csEventReceiver {
public:
    /// The note shown while the seasons are temporary (the option "Temp_Rank" is "Y").
    eng::Ref<eng::SceneObject> mTempRankObj;
    eng::Ref<eng::SceneObject> mDevilTabOn;
    eng::Ref<eng::SceneObject> mHeavenTabOn;
    /// One gem label and one chest label a row; the first eight rows are the brackets.
    std::vector<eng::Ref<eng::Label>> mGemLabels;
    std::vector<eng::Ref<eng::Label>> mBoxLabels;
    /// What each bracket row stands for: a place or a share of the ranking.
    std::vector<eng::Ref<eng::Label>> mBracketLabels;
    std::string mKind;

    csRankRewardInfoPopup();

    /// Fills the table for the kind.
    void ShowRewardInfo(const std::string& kind);
    /// The tabs: each refills the table unless its kind is already shown.
    void ButtonActionTapDevilOn();
    void ButtonActionTapHeavenOn();
    void ButtonActionTapPvp();
    void ButtonActionClose();

    /// Builds the panel, hidden, under the ranking screen's `parent`: the tabs, the note, a row for
    /// each bracket and the close button.
    static csRankRewardInfoPopup* Build(eng::Engine& engine, eng::SceneObject* parent);

private:
    void TapKind(const std::string& kind);
};
