#pragma once
#include <array>
#include <string>

#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// The carving prices and marks.
namespace csCarving {
/// Rainbow gems one carving of a hero of this grade costs (100 for a grade not listed).
int Price(const std::string& grade);
/// Whether the grade has a price text ("x" and the price).
bool Listed(const std::string& grade);
/// The milestones 10, 30, 70 and 100 reached by this carving value.
std::array<bool, 4> Marks(int carving);
} // namespace csCarving

/// The carving result: the bar before and after and the gain.
class csPopupCarving_Success : public csEventReceiver {
public:
    eng::Ref<eng::Label> mValueLabel;
    eng::Ref<eng::Image> mBar;
    std::array<eng::Ref<eng::Image>, 3> mSubSkillIcon;
    eng::Ref<eng::SceneObject> mSubSkillCover;
    std::array<eng::Ref<eng::SceneObject>, 4> mMarks;

    void ShowSuccessPopup(const std::string& heroKey, int gain);
};

/// The carving's comparison of one slot's main and sub skill, at the table's plain chances.
class csPopupCarving_SkillInfo : public csEventReceiver {
public:
    struct Section {
        eng::Ref<eng::Image> mIcon;
        eng::Ref<eng::Label> mKindLabel, mPerLabel, mDescLabel;
        eng::Ref<eng::SceneObject> mEmptyBase;
    };
    Section mCurrent, mChange;
    eng::Ref<eng::SceneObject> mChangeSection;

    void ShowSkillInfo(const std::string& heroKey, const std::string& mainSkill, const std::string& subSkill,
                       int slot);
};

/// The carving screen ("Popup_Carving_Set"): one memory of the hero and some rainbow gems raise its
/// carving value by 1 to 10, up to 100 shown; the battle's bonuses and the skill switch follow it.
class csPopupCarving : public csPopupBase, public csOpenedWith<csCarvingArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_Carving_Set";

    std::string mHeroKey;
    eng::Ref<eng::Label> mMemoryCountLabel, mPriceLabel, mCarvingLabel;
    std::array<eng::Ref<eng::Image>, 2> mHeroImages, mMemoryImages;
    eng::Ref<eng::Image> mHeroPortrait, mCarvingBar;
    std::array<eng::Ref<eng::Image>, 3> mSubSkillIcon;
    eng::Ref<eng::SceneObject> mSubSkillCover;
    std::array<eng::Ref<eng::SceneObject>, 4> mMarks;
    eng::Ref<csPopupCarving_Success> mSuccess;
    eng::Ref<csPopupCarving_SkillInfo> mSkillInfo;

    csPopupCarving();

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csCarvingArgs& args) override;
    void RefreshUI();
    /// Refused at 100, without the gems and without a memory, in that order.
    void ButtonActionCarving();
    void ButtonActionShowSkillInfo(int slot);
    void ButtonActionEscape() override;
    void CustomOnEnable() override;

    static void Register(eng::Engine& engine);
};
