/*
 * Sets up a developer scene around one sprite checker: two roots of sample pictures, three buttons
 * and four report labels. A button press reaches Run through the bound method name; Run calls the
 * chosen checker action and then rewrites the labels from the sets the checker keeps. The view
 * holds the checker and the labels only by reference, and Build must fill those references before
 * its own first call of Show.
 */
#include "devtools/sprites/csSpriteCheckerScene.h"

#include <string>
#include <tuple>

#include "core/popups/csTemplateParts.h"
#include "devtools/sprites/csHierachySpriteChecker.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace {

// Each name brings its own separator, a space for the first and a comma for the rest, so an empty
// set adds nothing after the caller's colon. The names a and b give " a, b", in the map's key
// order.
std::string Names(const std::map<std::string, std::string>& set) {
    std::string out;
    for (const auto& [name, value] : set)
        out += (out.empty() ? " " : ", ") + name;
    return out;
}

/// The checker's actions as buttons, and its sets as the report.
class csSpriteCheckerView : public eng::Component {
public:
    csSpriteCheckerView() {
        bind("ButtonAction_Check", [this] { Run(&csHierachySpriteChecker::CheckSpriteAction_Hirechy); });
        bind("ButtonAction_Popups", [this] { Run(&csHierachySpriteChecker::CheckSpriteAction_PrefabPopup); });
        bind("ButtonAction_FindMissing",
             [this] { Run(&csHierachySpriteChecker::CheckSpriteAction_FindMissing); });
    }
    // The action comes in as a pointer to member, so the three bindings share one path. The report
    // follows in the same call and shows the sets as the action left them on return.
    void Run(void (csHierachySpriteChecker::*action)()) {
        auto* checker = mChecker.get();
        if (!checker) return;
        (checker->*action)();
        Show(*checker);
    }
    void Show(const csHierachySpriteChecker& checker) {
        // A label whose reference is empty is skipped, and the others are still written.
        const auto set = [](eng::Ref<eng::Label>& label, const std::string& text) {
            if (auto* l = label.get()) l->text = text;
        };
        set(mMissing, "missing (" + std::to_string(checker.mSpriteNameContainer_NONE.size()) +
                          "):" + Names(checker.mSpriteNameContainer_NONE));
        set(mDiffering, "differing (" + std::to_string(checker.mSpriteNameContainer.size()) +
                            "):" + Names(checker.mSpriteNameContainer));
        set(mCount, "countTest: " + std::to_string(checker.countTest));
        // Each entry adds a space, the root's name, "=" and its names as stored: root A with "b|c"
        // adds " A=b|c".
        std::string blank;
        for (const auto& [root, names] : checker.mFindMissingRESContainer)
            blank += " " + root + "=" + names;
        set(mBlank, "blank images:" + blank);
    }

    eng::Ref<csHierachySpriteChecker> mChecker;
    eng::Ref<eng::Label> mMissing, mDiffering, mCount, mBlank;
};

void Picture(eng::Engine& engine, eng::SceneObject* parent, const char* name, const char* sprite) {
    engine.createObject(name, parent)->addComponent<eng::Image>(sprite);
}

void Build(eng::Engine& engine) {
    auto* screen = csTemplateParts::Canvas(engine, "CheckRoot", 0);
    Picture(engine, screen, "Icon", "Icon_Gold");
    Picture(engine, screen, "Mask", "UIMask");
    Picture(engine, screen, "Lost", "Not_A_Sprite");
    Picture(engine, screen, "Blank", "");
    Picture(engine, screen, "BlackCover", "");
    // This object has no canvas above it, so its pictures stand for sprite renderers, while those
    // under CheckRoot stand for UI images.
    auto* field = engine.createObject("Field");
    Picture(engine, field, "Dove", "pigeon_white_00");
    Picture(engine, field, "Ghost", "Ghost_Sprite");

    auto* checker = engine.createObject("SpriteChecker")->addComponent<csHierachySpriteChecker>();
    // The checker's start loads the sprites, so the folders have to be in place before it runs.
    checker->mResDirectoryContainer = {"images/Images_Pack", "images/HeroImage/Common"};
    checker->mCheckObjectContainer = {screen, field};

    // This canvas is not among the checker's roots, so the walk over them leaves the buttons and
    // labels alone.
    auto* ui = csTemplateParts::Canvas(engine, "Canvas_UI", 10);
    auto* view = ui->addComponent<csSpriteCheckerView>();
    view->mChecker = checker;
    // The middle string must match a name bound in the view's constructor, as the button finds its
    // action by that name.
    for (auto [name, method, text] :
         {std::tuple{"Button_Check", "ButtonAction_Check", "Check"},
          std::tuple{"Button_Popups", "ButtonAction_Popups", "Check popups"},
          std::tuple{"Button_FindMissing", "ButtonAction_FindMissing", "Find blank images"}}) {
        auto* button = csTemplateParts::Button(engine, ui, name, view, method);
        csTemplateParts::Label(engine, button->gameObject(), "Label", text);
    }
    view->mMissing = csTemplateParts::Label(engine, ui, "Missing");
    view->mDiffering = csTemplateParts::Label(engine, ui, "Differing");
    view->mCount = csTemplateParts::Label(engine, ui, "Count");
    view->mBlank = csTemplateParts::Label(engine, ui, "Blank");
    view->Show(*checker);
}

} // namespace

namespace csSpriteCheckerScene {

void Register(eng::Engine& engine) {
    engine.registerScene(kScene, Build);
}

} // namespace csSpriteCheckerScene
