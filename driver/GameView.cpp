#include "driver/GameView.h"
#include "devtools/csChatPrototypeScene.h"
#include "devtools/demo/csDemoShooterScene.h"
#include "devtools/overlay/MViewer.h"
#include "devtools/sprites/csSpriteCheckerScene.h"
#include "devtools/testcomponents/csTestComponentsScene.h"
#include "devtools/tiles/csTileGridScene.h"
#include "devtools/tiles/csTileMapScene.h"
#include "driver/ChatLines.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "battle/flow/csStageController.h"
#include "battle/hud/csHeroButtonController.h"
#include "battle/hud/csHeroButtonDragDrop.h"
#include "core/assets/csTableInfoManager.h"
#include "core/logging/MLogConsoleWriter.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopup_Indicator.h"
#include "core/popups/csToastMessage.h"
#include "core/scene/csGameController.h"
#include "core/text/LO.h"
#include "core/text/csSimpleStringConverter.h"
#include "core/text/csStringUtill.h"
#include "driver/BattleText.h"
#include "driver/Driver.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/PointerEvent.h"
#include "engine/Resources.h"
#include "engine/Widgets.h"
#include "scenes/csAnimationStorySceneController.h"
#include "scenes/csHouseController.h"
#include "scenes/csLuckyBoxResultScene.h"
#include "scenes/csStorySceneController.h"
#include "scenes/csTutorialController.h"

namespace drv {

namespace {

// What the game writes to its console when a request gets no readable answer, and when a server
// answer ends the run.
constexpr std::string_view kRequestError = "에러 ";
constexpr std::string_view kFatalAnswer = "ErrorToMoveStartScene : ";
constexpr std::string_view kLaunchStopped = "Launch stopped: ";
// A toast this recent when the game quits by itself says why.
constexpr double kToastReasonSeconds = 6;
constexpr const char* kTextTable = "UiLabelString";

/// A popup's message as last read, with what it was read from.
struct KeptMessage {
    eng::Ref<eng::SceneObject> popup;
    std::uint64_t stamp = 0; // the popup's tree stamp, taken before reading
    const eng::Label* labels[2] = {nullptr, nullptr};
    std::string labelTexts[2];
    std::string text;
    bool open = true; // among the popups of this report
};

struct GameState {
    std::optional<csTableRows> texts;  // the text table, read on first use
    std::vector<KeptMessage> messages; // of the popups open at the last report
    std::mutex mutex;                  // console lines may come from any thread
    std::vector<std::string> events;
    // Whether `events` may hold lines: set under the lock with them, so that a frame without any
    // takes no lock.
    std::atomic<bool> hasEvents{false};
    std::optional<std::string> fatal;
    std::string lastToast;
    double lastToastAt = -1;
};

csPopupController* currentManager(eng::Engine& engine) {
    if (auto* controller = csGameController::GetCurrent())
        if (auto* manager = controller->mPopupController.get()) return manager;
    return engine.findFirst<csPopupController>(true);
}

bool showing(const eng::Component* c) {
    return c && c->gameObject()->activeInHierarchy();
}

/// A key's text in the player's language, read from the text table itself: a label that asked for
/// it before the game had read its tables still holds the key.
std::optional<std::string> keyText(eng::Engine& engine, GameState& state, const std::string& key) {
    if (key.empty()) return std::nullopt;
    if (!state.texts) {
        const std::string file = std::string(kTextTable) + ".json";
        state.texts = csTableInfoManager::ParseTable(file, engine.resources().loadText("TableData/" + file));
    }
    const csTableRow* row = state.texts->Find(key);
    const std::string* text = row ? row->Find(LO::ColumnOf(csStringUtill::GetLanguage())) : nullptr;
    if (!text || text->empty()) return std::nullopt;
    return *text;
}

std::optional<std::string> labelText(eng::Engine& engine, GameState& state, const eng::SceneObject& object,
                                     const eng::Label& label) {
    auto* converter = object.getComponent<csSimpleStringConverter>();
    if (!converter || label.text != converter->mStringKey) return std::nullopt;
    return keyText(engine, state, converter->mStringKey);
}

std::string shownText(eng::Engine& engine, GameState& state, const eng::Label* label) {
    if (!label) return {};
    auto resolved = labelText(engine, state, *label->gameObject(), *label);
    return resolved ? *resolved : label->text;
}

/// The message a popup shows: its "Message" label, else its "Title".
std::string popupText(eng::Engine& engine, GameState& state, const eng::SceneObject& popup) {
    for (const char* name : {"Message", "Title"})
        if (auto* child = popup.find(name); child && child->activeSelf())
            if (auto* label = child->getComponent<eng::Label>())
                if (std::string text = shownText(engine, state, label); !text.empty()) return text;
    return {};
}

/// popupText, read again only when the popup's objects or the texts of the labels it was read
/// from have changed since the last report. The text is held by `state` until its next report.
const std::string& keptPopupText(eng::Engine& engine, GameState& state, eng::SceneObject& popup) {
    const std::uint64_t stamp = popup.treeStamp();
    for (KeptMessage& kept : state.messages)
        if (!kept.open && kept.popup.get() == &popup && kept.stamp == stamp &&
            (!kept.labels[0] || sameText(kept.labels[0]->text, kept.labelTexts[0])) &&
            (!kept.labels[1] || sameText(kept.labels[1]->text, kept.labelTexts[1]))) {
            kept.open = true;
            return kept.text;
        }
    KeptMessage kept{popup.ref(), stamp, {nullptr, nullptr}, {}, popupText(engine, state, popup)};
    int i = 0;
    for (const char* name : {"Message", "Title"}) {
        if (auto* child = popup.find(name); child && child->activeSelf())
            if (auto* label = child->getComponent<eng::Label>()) {
                kept.labels[i] = label;
                kept.labelTexts[i] = label->text;
            }
        ++i;
    }
    state.messages.push_back(std::move(kept));
    return state.messages.back().text;
}

/// One speaker's line as far as it has typed: "Name: text", "" while the box is closed or empty.
std::string storyLine(const eng::Label* name, const eng::Label* talk) {
    if (!showing(talk) || talk->text.empty()) return {};
    const std::string who = showing(name) ? plainText(name->text) : std::string();
    return "  " + (who.empty() ? std::string() : who + ": ") + plainText(talk->text) + "\n";
}

/// The story scenes' talk boxes, the lines a person reads as they type.
std::string drawStory(eng::Engine&) {
    std::string lines;
    if (auto* story = csStorySceneController::GetInstance()) {
        lines += storyLine(story->mLeftNameLabel.get(), story->mLeftTalkLabel.get());
        lines += storyLine(story->mRightNameLabel.get(), story->mRightTalkLabel.get());
    } else if (auto* animated = csAnimationStorySceneController::GetInstance()) {
        if (auto* controller = animated->mStoryController.get())
            for (const auto& speaker : controller->mCharacterList)
                if (auto* c = speaker.get()) lines += storyLine(c->mNameText.get(), c->mMessageText.get());
    } else {
        return {};
    }
    return "story:\n" + (lines.empty() ? std::string("  (no line yet)\n") : lines);
}

} // namespace

void attachGame(eng::Engine& engine, Driver& driver) {
    auto state = std::make_shared<GameState>();
    // The chat prototypes are reached only from here: game --scene DevChatPrototypes.
    csChatPrototypeScene::Register(engine);
    // The other prototypes and developer components likewise, each by its scene's name: DevTileGrid,
    // DevTileMap, DevTestComponents, DevSpriteChecker and the demo shooter's MLogExample_game.
    csTileGridScene::Register(engine);
    csTileMapScene::Register(engine);
    csTestComponentsScene::Register(engine);
    csSpriteCheckerScene::Register(engine);
    csDemoShooterScene::Register(engine);
    // DevLuckyBoxResult: nothing in the game opens the lucky box's result.
    csLuckyBoxResultScene::Register(engine);
    MTiskelMain::Install(); // the log settings' overlay writer finds the debug overlay
    eng::Engine* e = &engine;

    engine.console().addHook([state](const std::string& message, const std::string&, eng::LogType type) {
        std::lock_guard lock(state->mutex);
        std::string_view text = message;
        if (text.starts_with(MLogConsoleWriter::kPrefix))
            text.remove_prefix(std::string_view(MLogConsoleWriter::kPrefix).size());
        if (type == eng::LogType::Warning && text.starts_with(kRequestError)) {
            text.remove_prefix(kRequestError.size());
            state->events.push_back("request failed: " + std::string(text));
        } else if (type == eng::LogType::Warning && text.starts_with(kLaunchStopped)) {
            text.remove_prefix(kLaunchStopped.size());
            state->events.push_back("launch stopped: " + std::string(text));
        } else if (type == eng::LogType::Error && text.starts_with(kFatalAnswer)) {
            text.remove_prefix(kFatalAnswer.size());
            state->fatal = std::string(text);
            state->events.push_back("the server ended the session: " + std::string(text));
        }
        if (!state->events.empty()) state->hasEvents.store(true, std::memory_order_release);
    });

    GameHooks hooks;
    // Asked every frame: the entries are written over those of the frame before, so that their
    // strings keep their room and no vector is made.
    auto popupsInto = [e, state](std::vector<PopupEntry>& out) {
        std::size_t count = 0;
        auto put = [&](const std::string& name, const std::string& text, eng::SceneObject* object) {
            if (count == out.size()) out.emplace_back();
            PopupEntry& entry = out[count++];
            entry.name = name;
            entry.text = text;
            entry.object = object;
        };
        csPopupController* manager = currentManager(*e);
        if (!manager) {
            out.clear();
            return;
        }
        for (KeptMessage& kept : state->messages)
            kept.open = false;
        for (auto& entry : manager->mObjectContainer)
            if (auto* popup = entry.get()) put(popup->name(), keptPopupText(*e, *state, *popup), popup);
        std::erase_if(state->messages, [](const KeptMessage& kept) { return !kept.open; });
        if (auto* toast = manager->mToastMessage.get(); showing(toast)) {
            const std::string text = shownText(*e, *state, toast->mMessageLabel.get());
            put("Toast", text, toast->gameObject());
            std::lock_guard lock(state->mutex);
            state->lastToast = text;
            state->lastToastAt = e->time().unscaledTime;
        }
        if (auto* indicator = manager->mIndicator.get(); showing(indicator))
            put("Indicator", shownText(*e, *state, indicator->mMessage.get()), indicator->gameObject());
        out.resize(count);
    };
    hooks.popups = [popupsInto] {
        std::vector<PopupEntry> out;
        popupsInto(out);
        return out;
    };
    hooks.popupsInto = popupsInto;
    hooks.touchBlockers = [e] {
        std::vector<eng::SceneObject*> out;
        csPopupController* manager = currentManager(*e);
        if (!manager) return out;
        for (auto& entry : manager->mObjectContainer)
            if (auto* popup = entry.get()) out.push_back(popup);
        // The busy indicator holds every touch while it shows; a toast lets them through.
        if (auto* indicator = manager->mIndicator.get(); showing(indicator))
            out.push_back(indicator->gameObject());
        return out;
    };
    hooks.modalCovers = [e] {
        // The tutorial's dim cover holds every touch on what it draws over.
        std::vector<eng::SceneObject*> out;
        for (auto* guide : e->findAll<csTutorialController>())
            if (auto* dim = guide->gameObject()->find("DimCover"); dim && dim->activeInHierarchy())
                out.push_back(dim);
        return out;
    };
    hooks.labelText = [e, state](const eng::SceneObject& object, const eng::Label& label) {
        return labelText(*e, *state, object, label);
    };
    auto chat = std::make_shared<ChatLines>();
    hooks.takeEvents = [e, state, chat] {
        std::vector<std::string> events;
        if (state->hasEvents.load(std::memory_order_acquire)) {
            std::lock_guard lock(state->mutex);
            events = std::exchange(state->events, {});
            state->hasEvents.store(false, std::memory_order_relaxed);
        }
        for (auto& line : battleEvents(*e))
            events.push_back(std::move(line));
        chat->take(*e, events);
        return events;
    };
    hooks.sendChat = [e](const std::string& text) { return ChatLines::send(*e, text); };
    hooks.unexpectedEnd = [e, state]() -> std::optional<std::string> {
        for (auto* manager : e->findAll<csPopupController>(true))
            if (manager->mIsWaitingQuit) return std::nullopt; // the player chose to quit
        std::lock_guard lock(state->mutex);
        if (state->fatal) return state->fatal;
        if (state->lastToastAt >= 0 && e->time().unscaledTime - state->lastToastAt <= kToastReasonSeconds &&
            !state->lastToast.empty())
            return state->lastToast;
        return std::string("the game quit without saying why");
    };
    hooks.sceneView = [e] { return drawStory(*e) + drawBattle(*e) + drawTown(*e) + ChatLines::draw(*e); };
    hooks.pressHeroSlot = [e](int slot, eng::Vec2& screen) -> std::optional<std::string> {
        auto bars = e->findAll<csHeroButtonController>();
        if (bars.empty()) return std::string("no hero bar on the screen");
        auto& list = bars.front()->mListButton;
        if (slot < 1 || slot > static_cast<int>(list.size()))
            return "the hero bar has slots 1 to " + std::to_string(list.size());
        auto* button = list[static_cast<std::size_t>(slot - 1)].get();
        if (!button || !button->gameObject()->activeInHierarchy())
            return "hero slot " + std::to_string(slot) + " is not shown";
        auto shown = [](const eng::Ref<eng::SceneObject>& part) { return part && part->activeSelf(); };
        if (shown(button->mCloseObj))
            return "hero slot " + std::to_string(slot) + " is on sale, it holds no hero";
        if (shown(button->mEmptyObj) || button->mHeroKey.empty())
            return "hero slot " + std::to_string(slot) + " is empty";
        screen = {0, 0};
        for (const auto& node : layoutUi(*e))
            if (node.object == button->gameObject()) screen = node.rect.center();
        button->Listener("OnPointerDown", eng::PointerEventData{0, screen, screen, {}, button->gameObject()});
        return std::nullopt;
    };
    hooks.heroSlotState = [e](int slot) -> std::string {
        auto bars = e->findAll<csHeroButtonController>();
        if (bars.empty() || slot < 1 || slot > static_cast<int>(bars.front()->mListButton.size())) return {};
        auto* button = bars.front()->mListButton[static_cast<std::size_t>(slot - 1)].get();
        return button ? button->GetCharacterState() : std::string();
    };
    hooks.fieldPoint = [e](float x, float y) -> std::optional<eng::Vec2> {
        auto* camera = eng::Camera::main(*e);
        if (!camera || !csStageController::GetInstance()) return std::nullopt;
        const eng::Vec3 p = camera->worldToScreenPoint({x, y, 0});
        return eng::Vec2{p.x, p.y};
    };
    hooks.townHeroPoints = [e](int hero, float x, float y, eng::Vec2& from,
                               eng::Vec2& to) -> std::optional<std::string> {
        auto* town = csHouseController::GetInstance();
        auto* camera = eng::Camera::main(*e);
        if (!town || !camera) return std::string("no town on the screen");
        const auto& list = town->mHouseHeroList;
        if (hero < 1 || hero > static_cast<int>(list.size()))
            return "the town has heroes 1 to " + std::to_string(list.size());
        auto* figure = list[static_cast<std::size_t>(hero - 1)].get();
        if (!figure) return "town hero " + std::to_string(hero) + " has gone";
        const eng::Vec3 at = camera->worldToScreenPoint(figure->position());
        const eng::Vec3 point = camera->worldToScreenPoint({x, y, 0});
        from = {at.x, at.y};
        to = {point.x, point.y};
        return std::nullopt;
    };
    driver.setGame(std::move(hooks));
}

} // namespace drv

void drv::listStoreProducts(eng::Engine& engine, const std::string& path) {
    // The store lists every product of the table that has a price.
    const csTableRows rows = csTableInfoManager::ParseTable(path, engine.resources().loadText(path));
    for (const auto& id : rows.Keys()) {
        const std::string* price = rows.Find(id)->Find("Price");
        if (price && !price->empty()) engine.platform().store().setProduct(id, *price);
    }
}

std::string drv::folderDeviceId(const std::string& folder, const std::string& fallback) {
    namespace fs = std::filesystem;
    const fs::path file = fs::path(folder) / "device_id";
    {
        std::ifstream in(file);
        std::string id;
        if (in && std::getline(in, id) && !id.empty()) return id;
    }
    std::error_code error;
    std::string id = fallback;
    if (!fs::exists(fs::path(folder) / "prefs.txt", error)) {
        std::random_device random;
        char digits[17];
        std::snprintf(digits, sizeof digits, "%08x%08x", random(), random());
        id = std::string("device-") + digits;
    }
    std::ofstream out(file, std::ios::trunc);
    out << id << "\n";
    out.close();
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
    return id;
}
