#pragma once
// Package grants against the real stores: the tables of data/, the player data store saving, and
// the scene services the grants call recorded by a fake link.

#include <string>
#include <vector>

#include "core/popups/csPopupController.h"
#include "core/popups/csPopupTemplates.h"
#include "core/popups/csToastMessage.h"
#include "core/scene/csGameController.h"
#include "engine/Widgets.h"
#include "state/links/InAppScenes.h"
#include "state/stores/csMailController.h"
#include "tests/state/StoreTestSupport.h"

namespace inapp_test {

/// Records every scene service asked for, in order, as one line each.
struct RecordingLink : links::InAppScenes {
    std::vector<std::string> calls;
    int rotationIndex = 3;

    void ShowPopup_DailyDia(csPopupController*, const std::string& title, const std::string& name1,
                            const std::string& value1, const std::string& name2, const std::string& value2,
                            const std::string& sprite, bool isMonth) override {
        calls.push_back("DailyDia " + title + "|" + name1 + "|" + value1 + "|" + name2 + "|" + value2 + "|" +
                        sprite + "|" + (isMonth ? "true" : "false"));
    }
    void ShowPaymentPopup(csPopupController*, const std::string& honor, const std::string& gem,
                          const std::string& className, const std::string& count) override {
        calls.push_back("Payment " + honor + " " + gem + " " + className + " " + count);
    }
    void ShowPopup_RandomHero(csPopupController*, const std::string& heroKey,
                              const std::vector<csTableRow>& candidates, bool isSendMail) override {
        calls.push_back("RandomHero " + heroKey + " of " + std::to_string(candidates.size()) +
                        (isSendMail ? " mail" : ""));
    }
    void ShowPopup_RandomPack(csPopupController*, const std::vector<csTableRow>& rewards,
                              bool isSendMail) override {
        std::string line = "RandomPack";
        for (const auto& row : rewards)
            line += " " + *row.Find("Key");
        calls.push_back(line + (isSendMail ? " mail" : ""));
    }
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
