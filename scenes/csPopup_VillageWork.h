#pragma once
#include <string>
#include <vector>

#include "core/popups/csPopupBase.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

class csPopup_VillageWork;

/// One village job: its name, grade, runs left and duration while its stage is cleared, the
/// stage to clear while it is not, its reward, and a cover while a town hero works it.
class csPopup_VillageWork_Default : public eng::Component {
public:
    eng::Ref<csPopup_VillageWork> mPopupController;
    int mSelectIndex = -1;
    eng::Ref<eng::Label> mTitleText, mDescText1, mDescText2, mTimeText, mPriceText, mLockStateText,
        mLockConditionText;
    eng::Ref<eng::Image> mIconImage, mPriceTypeImage;
    eng::Ref<eng::SceneObject> mUnLockBaseObject, mLockBaseObject, mClosedCover;

    csPopup_VillageWork_Default();
    void Reload(int index);
    void RefreshState();
    /// Refills the job's runs for a watched ad, one of the day's refills.
    void ButtonActionShowAD();

private:
    void Refill();
};

/// The town's capacity page: how many heroes the town holds and the gems the next place costs.
class csPopup_VillageWork_First : public eng::Component {
public:
    static constexpr int kMostHeroes = 7;
    eng::Ref<eng::Label> mTitleText, mCountText, mPriceText;
    eng::Ref<eng::Image> mPriceTypeIcon;
    int mSelectIndex = -1;
    int mCountPrice = 0;

    csPopup_VillageWork_First();
    /// Gems for the next place when the town holds n heroes.
    static int Price(int held);
    /// The town's capacity ("HouseMaxHeroCount", empty as 2).
    static int Capacity();
    void start() override { RefreshHouseCount(); }
    void RefreshHouseCount();
    void ButtonActionBuy();
};

/// The village work screen ("Popup_VillageWork"): the nine jobs and the capacity page.
class csPopup_VillageWork : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_VillageWork";
    static constexpr int kJobs = 9;
    std::vector<eng::Ref<csPopup_VillageWork_Default>> mRows;
    eng::Ref<eng::SceneObject> mDefaultListContainer;
    eng::Ref<csPopup_VillageWork_First> mFirst;

    csPopup_VillageWork();
    void ShowPopup(csPopupController* popups) override;
    void RefreshState();
    void ButtonActionEscape() override { CloseObject(); }

    static void Register(eng::Engine& engine);
};
