#pragma once
#include <array>
#include <string>

#include "core/events/csEventReceiver.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

class csPopup_Mail;

/// The mailbox's received overlay: what one claim gave. Part of the mailbox's template, shown
/// and hidden, never destroyed on its own.
class csPopup_Mail_GetItem : public csEventReceiver {
public:
    eng::Ref<csPopup_Mail> mMailController;
    eng::Ref<eng::Label> mGetTypeLabel;
    /// 0 currency, 1 chest, 2 hero, 3 item, 4 memory.
    std::array<eng::Ref<eng::SceneObject>, 5> mTypeObjList;
    eng::Ref<eng::Image> mMoneySprite;
    eng::Ref<eng::Image> mSmallMoneySprite;
    eng::Ref<eng::Label> mMoneyCountLabel;
    eng::Ref<eng::Image> mChestTopSprite;
    eng::Ref<eng::Image> mChestBottomSprite;
    eng::Ref<eng::Image> mHeroSprite;
    eng::Ref<eng::Label> mHeroClassLabel;
    eng::Ref<eng::Image> mItemSprite;

    csPopup_Mail_GetItem();

    /// Shows the overlay for one grant: the type, its count (a chest's grade, a hero's grade) and key.
    void ShowGetPopup(const std::string& type, const std::string& count, const std::string& key);
    /// Closes the read view under it, then hides itself.
    void ButtonActionOk();

private:
    void Panels(int shown);
};
