/*
 * Sets up a scene with a popup layer whose outside services are fakes that record calls or hold
 * amounts set by the test. PopupScene registers the templates, loads an empty scene, reads the
 * tables, links the fakes and creates the layer last. A test then drives it with Run, Step and
 * PressBack, and looks at Stack, the labels and what the fakes recorded. Time moves only through
 * those frame calls.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/assets/csTableInfoManager.h"
#include "core/json/BigAmount.h"
#include "core/links/CashWallet.h"
#include "core/links/ChangeNotices.h"
#include "core/links/ChestListStore.h"
#include "core/links/PlatformLinks.h"
#include "core/links/PlayerDataUpload.h"
#include "core/popups/csPopupBase.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupTemplates.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "tests/core/FakePlayerValues.h"

namespace popup_test {

constexpr float kFrame = 1.0f / 60.0f;

/// A wallet whose amounts tests set; a change raises the notice as the real wallet does.
struct FakeWallet : links::CashWallet {
    std::map<CashStateType, BigAmount> amounts;
    // A kind no test has set gets a default amount, since the map lookup inserts it.
    BigAmount GetItemCount_Cash(CashStateType kind) override { return amounts[kind]; }
    void Change(CashStateType kind, const BigAmount& amount) {
        // The amount is stored before the notice, so a listener that asks the wallet again sees
        // the new value.
        amounts[kind] = amount;
        links::WalletChanged::Raise(kind, amount);
    }
};

/// A player data store that keeps the quit uploads' handlers for the test to answer.
struct FakeStore : links::PlayerDataUpload {
    int wholeUploads = 0;
    std::vector<FlushEventHandler> quitUploads;
    void SaveDataAll_Server() override { ++wholeUploads; }
    // The handler is kept and not called, so the quit stays unanswered until the test calls it
    // from quitUploads.
    void WaitForQuit(const FlushEventHandler& handler) override { quitUploads.push_back(handler); }
};

struct FakeChests : links::ChestListStore {
    std::vector<std::string> saved;
    void SaveItemData(const std::string& kind, bool change, bool save) override {
        // A call with kind "Box", change true and save false is recorded as "Box:change".
        saved.push_back(kind + (change ? ":change" : "") + (save ? ":save" : ""));
    }
};

struct FakeLinks : links::PlatformLinks {
    int releases = 0;
    std::vector<std::string> opened;
    void DestoryInAPP() override { ++releases; }
    void MoveOtherProcess(const std::string& url) override { opened.push_back(url); }
};

/// A popup with every money label, as a screen with a wallet display has.
inline eng::SceneObject* BuildMoneyPopup(eng::Engine& engine, eng::SceneObject* parent, const char* name) {
    auto* root = engine.createObject(name, parent);
    auto* popup = root->addComponent<csPopupBase>();
    popup->mGoldText = engine.createObject("Gold", root)->addComponent<eng::Label>();
    popup->mBadgeText = engine.createObject("Badge", root)->addComponent<eng::Label>();
    popup->mRainbowGemText = engine.createObject("RainbowGem", root)->addComponent<eng::Label>();
    popup->mGemText = engine.createObject("Gem", root)->addComponent<eng::Label>();
    return root;
}

inline std::string Label(eng::SceneObject* root, const char* path) {
    auto* object = root->find(path);
    auto* label = object ? object->getComponent<eng::Label>() : nullptr;
    // The marker tells a wrong path or a missing label apart from a label whose text is empty.
    return label ? label->text : "<no label>";
}

/// One scene with the popup layer, the shared popup templates, the tables read and the fakes linked.
class PopupScene {
public:
    explicit PopupScene(const std::string& scene = "SceneHouse") {
        csPopupTemplates::RegisterCore(engine);
        // The three templates differ only in name. The lambda copies the pointer, which stays
        // valid because it points at a string literal.
        for (const char* name : {"Popup_A", "Popup_B", "Popup_C"})
            engine.registerTemplate(std::string("Prefabs/popup_new/") + name,
                                    [name](eng::Engine& e, eng::SceneObject* parent) {
                                        return BuildMoneyPopup(e, parent, name);
                                    });
        engine.registerScene(scene, [](eng::Engine&) {});
        engine.load(scene);
        engine.step(kFrame);
        csTableInfoManager::GetInstance()->LoadDataFromServer([](bool) {});
        links::ServiceLink<links::CashWallet>::Provide([this] { return &wallet; });
        links::ServiceLink<links::PlayerDataUpload>::Provide([this] { return &store; });
        links::ServiceLink<links::ChestListStore>::Provide([this] { return &chests; });
        links::ServiceLink<links::PlatformLinks>::Provide([this] { return &links; });
        playerValues.Provide();
        manager = csPopupTemplates::CreatePopupLayer(engine);
    }

    /// Runs frames until `seconds` of game time have passed.
    void Run(float seconds) { engine.run(seconds, kFrame); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.step(kFrame);
    }
    /// The back key goes down in the next frame.
    void PressBack() {
        engine.input().queueBack();
        // One frame takes the key, and a second one runs before the test looks at the result.
        Step(2);
    }
    std::vector<std::string> Stack() const { return manager->StackNames(); }

    // The fakes stand before the engine because members are destroyed in reverse order: the engine
    // goes first, while the objects the links point to still exist.
    FakeWallet wallet;
    FakeStore store;
    FakeChests chests;
    FakeLinks links;
    FakePlayerValues playerValues;
    // A shorthand for tests. It is bound to playerValues, which therefore has to be declared above
    // it.
    std::map<std::string, std::string>& values = playerValues.values;
    eng::Engine engine;
    csPopupController* manager = nullptr;
};

} // namespace popup_test
