#pragma once
// Package grants against the real stores: the tables of data/, the player data store saving, and
// the scene services the grants call recorded by a fake link.

#include <string>
#include <vector>

#include "core/json/JSONObject.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupStandIn.h"
#include "core/popups/csPopupTemplates.h"
#include "core/popups/csToastMessage.h"
#include "core/scene/csGameController.h"
#include "engine/Widgets.h"
#include "state/links/InAppScenes.h"
#include "state/stores/csMailController.h"
#include "tests/state/StoreTestSupport.h"

namespace inapp_test {

/// Records every scene service asked for, in order, as one line each (the popups open on the
/// scene's popup manager: see `InAppTest::Screens`).
struct RecordingLink : links::InAppScenes {
    std::vector<std::string> calls;
    int rotationIndex = 3;

    void AutoBoxOpenStart(bool battle) override {
        calls.push_back(battle ? "AutoBox battle" : "AutoBox town");
    }
    int GetRotationIndex() override { return rotationIndex; }
    void OnRefreshPurchaseState() override { calls.push_back("VideoBuffs"); }
};

/// A mail as a line: item, description, count, second description and the title's text.
inline std::vector<std::string> MailLines() {
    std::vector<std::string> out;
    for (const auto& mail : csMailController::GetLocalMailContainer().value_or(std::vector<csRecord>{}))
        out.push_back(*mail.Find("item") + " " + *mail.Find("itemdesc") + " x" + *mail.Find("itemCount") +
                      (mail.Find("itemdesc2")->empty() ? "" : " " + *mail.Find("itemdesc2")) + " [" +
                      *mail.Find("title") + "|" + *mail.Find("message") + "]");
    return out;
}

/// A scene root that only makes itself current, without the launch's detour through loading.
class SceneRoot : public csGameController {
public:
    void awake() override { SetInstance(); }
};

class InAppTest : public store_test::StoreTest {
protected:
    /// The screens open on the popup manager, bottom first, each as its name and its stand-in's
    /// fields separated by "|", a list of table rows read as its rows' keys.
    static std::vector<std::string> Screens(const csPopupController& popups) {
        std::vector<std::string> out;
        const auto names = popups.StackNames();
        for (std::size_t i = 0; i < popups.mObjectContainer.size() && i < names.size(); ++i) {
            std::string line = names[i];
            auto* object = popups.mObjectContainer[i].get();
            auto* standIn = object ? object->getComponent<csPopupStandIn>() : nullptr;
            for (const std::string& field : standIn ? standIn->mArguments : std::vector<std::string>{}) {
                const auto rows = Raradivav::JSON::JSONObject::Parse(field);
                std::string keys;
                for (int r = 0; rows.IsArray() && r < rows.Count(); ++r)
                    if (const auto* key = rows[r] ? rows[r]->GetField("Key") : nullptr)
                        keys += (keys.empty() ? "" : " ") + key->Text();
                line += "|" + (rows.IsArray() ? keys : field);
            }
            out.push_back(line);
        }
        return out;
    }

    void SetUp() override {
        store_test::StoreTest::SetUp();
        links::ServiceLink<links::InAppScenes>::Provide([this] { return &link; });
    }

    /// Makes the scene current with a root controller and the popup layer; returns the toast label.
    eng::Label* EnterScene(const std::string& scene) {
        csPopupTemplates::RegisterCore(*engine);
        engine->registerScene(scene, [](eng::Engine&) {});
        engine->load(scene);
        Frames(1);
        auto* root = engine->createObject("GameController")->addComponent<SceneRoot>();
        Frames(1);
        root->mPopupController = csPopupTemplates::CreatePopupLayer(*engine);
        return root->mPopupController->mToastMessage->mMessageLabel.get();
    }

    std::string Cash(links::CashWallet::CashStateType kind) {
        return Wallet().GetItemCount_Cash(kind).ToString();
    }
    std::string Counter(const std::string& key) { return Wallet().GetItemCount(key).ToString(); }

    RecordingLink link;
};

} // namespace inapp_test
