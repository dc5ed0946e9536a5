#pragma once
#include <string>

#include "core/popups/BattleScreens.h"
#include "core/popups/csPopupBase.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

class csHeroButtonDragDrop;

/// "Popup_Respawn": revives the hero of one slot for the gold or gems the slot asks, or for a
/// watched ad.
class csPopup_Respawn : public csPopupBase, public links::RespawnScreen {
public:
    eng::Ref<csHeroButtonDragDrop> mHeroButton;
    std::string mButtonIndex;
    eng::Ref<eng::SceneObject> mCoverObj;
    eng::Ref<eng::SceneObject> mYesObj;
    eng::Ref<eng::SceneObject> mGemType;
    eng::Ref<eng::Label> mGemPriceLabel;
    eng::Ref<eng::SceneObject> mGoldType;
    eng::Ref<eng::Label> mGoldPriceLabel;
    int mPrice = 0;
    std::string mType;

    csPopup_Respawn();

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, csHeroButtonDragDrop* slot, const std::string& index,
                   const std::string& type, const std::string& price) override;
    void ShowRespawnPopup(csHeroButtonDragDrop* slot, const std::string& index, const std::string& type,
                          const std::string& price);
    void ButtonActionRespawn();
    void ButtonActionVexoAdd();
    void ButtonActionEscape() override;

    static void RegisterTemplate(eng::Engine& engine);

private:
    /// The slot's hero can be revived here; otherwise a toast says why.
    bool NeedsRevive() const;
};
