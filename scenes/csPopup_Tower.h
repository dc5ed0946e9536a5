#pragma once
#include <string>

#include "core/assets/csTableInfoManager.h"
#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// The tower ("Popup_Tower"), or the Christmas tree with the template's tree flag: the start page
/// with the floor, the castle's HP, the day's entries and the gem reset, and the clear page that
/// pays the gems and badges gathered in the run and ends it.
class csPopup_Tower : public csPopupBase, public csOpenedWith<csTowerArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_Tower";
    static constexpr int kDailyEntries = 3;

    eng::Ref<eng::SceneObject> mStartPage;
    eng::Ref<eng::SceneObject> mClearPage;
    eng::Ref<eng::Label> mFloorLabel;
    eng::Ref<eng::Label> mHpLabel;
    eng::Ref<eng::Image> mHpBar;
    eng::Ref<eng::Label> mEnterCountLabel;
    eng::Ref<eng::Label> mPriceLabel;
    eng::Ref<eng::Label> mClearFloorLabel;
    eng::Ref<eng::Label> mHonorLabel;
    eng::Ref<eng::Label> mGemLabel;
    int mPrice = 100;
    /// The tree's variant, set by its template.
    bool mIsTree = false;

    csPopup_Tower();

    /// The start page.
    void ShowPopup(csPopupController* popupController) override;
    /// The clear page.
    void ShowPopup(csPopupController* popupController, const csTowerArgs& args) override;
    void ShowStartPopup();
    void ShowClearPopup(bool christmasState);

    void ButtonActionEnter();
    void ButtonActionGemEnter();
    /// "TowerClearYes": the gem reset, confirmed.
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    void ButtonActionClearEnd();
    /// Restores the tree's entries and floors; a developer's reset that no control of the game reaches.
    void ButtonActionTestClear();
    void ButtonActionEscape() override;
    void CloseObject() override;
    bool CheckNetwork();

    /// Gems of the next reset after that many resets today: 100, 150, 200, ...
    static int ResetPrice(int resetsToday) { return 100 + 50 * resetsToday; }

    static void Register(eng::Engine& engine);

private:
    /// The keys and floor table of the variant shown.
    const char* Key(const char* castle, const char* tree) const { return mIsTree ? tree : castle; }
    csTableInfoManager::TABLEKEY FloorTable() const;
    void Toast(const char* key);
    bool mShowsClear = false;
};
