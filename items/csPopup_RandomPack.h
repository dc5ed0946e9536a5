#pragma once
#include <vector>

#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

/// The random pack reveal "Popup_RandomPack": one card per hero or item a bought package gave. It
/// only shows; it cannot be closed before its opening has played ("StartEnd").
class csPopup_RandomPack : public csPopupBase, public csOpenedWith<csRandomPackArgs> {
public:
    std::vector<eng::Ref<eng::SceneObject>> mItemListContainer;
    bool mIsEnableExit = false;
    bool mIsSendMail = false;
    /// How long the opening plays before it sends "StartEnd".
    float mOpenSeconds = 1;

    csPopup_RandomPack();

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csRandomPackArgs& args) override;
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    void ButtonActionEscape() override;
    void ButtonActionClose();

    static void RegisterTemplate(eng::Engine& engine);
};

/// A popup nothing opens: it only keeps the listener it is shown with.
class csPopup_RandomHero : public csPopupBase {
public:
    csEventListener::ActionListener mListener;
    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csEventListener::ActionListener& listener) {
        csPopupBase::ShowPopup(popups);
        mListener = listener;
    }
};
