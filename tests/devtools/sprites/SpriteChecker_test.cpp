// Before the test framework, whose TEST macro would swallow the checker's operation of that name.
#include "devtools/sprites/csHierachySpriteChecker.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace {

/// Two test folders that both hold a sprite "Shared"; the first also "OnlyA".
struct Checker {
    eng::Engine engine;
    csHierachySpriteChecker* checker = nullptr;
    // Both folders hold "Shared", and the sizes 10 and 20 tell the two sprites apart only by
    // registration. What decides between them is the order of mResDirectoryContainer: FolderB is
    // listed last, so the tests expect "Shared" to resolve to FolderB. Swapping the two entries
    // would upset them.
    Checker() {
        engine.resources().addSprite("Test/FolderA/Atlas", "Shared", 10, 10);
        engine.resources().addSprite("Test/FolderA/Atlas", "OnlyA", 10, 10);
        engine.resources().addSprite("Test/FolderB/Atlas", "Shared", 20, 20);
        checker = engine.createObject("Checker")->addComponent<csHierachySpriteChecker>();
        checker->mResDirectoryContainer = {"Test/FolderA", "Test/FolderB"};
    }
    // The Canvas makes this root a UI screen, whose pictures are checked as UI images. A root from
    // field() has no Canvas, so the same eng::Image component below it is treated as a renderer,
    // and the two kinds follow different rules for misses.
    eng::SceneObject* screen(const std::string& name) {
        auto* root = engine.createObject(name);
        root->addComponent<eng::Canvas>();
        checker->mCheckObjectContainer.push_back(root);
        return root;
    }
    eng::SceneObject* field(const std::string& name) {
        auto* root = engine.createObject(name);
        checker->mCheckObjectContainer.push_back(root);
        return root;
    }
    eng::Image* picture(eng::SceneObject* parent, const std::string& name, const std::string& sprite) {
        return engine.createObject(name, parent)->addComponent<eng::Image>(sprite);
    }
    // Counts matching console lines, not occurrences: a line that holds the text twice still adds
    // one. Since the text may stand anywhere in the line, a prefix or suffix from the console does
    // no harm.
    int lines(const std::string& text) {
        int n = 0;
        for (const auto& line : engine.console().lines())
            if (line.text.find(text) != std::string::npos) ++n;
        return n;
    }
};

} // namespace

TEST(csHierachySpriteChecker, TheLaterFolderWinsAndItsNameCountsAsRepeated) {
    Checker c;
    c.checker->CreateSpriteInfo();
    const auto& table = csHierachySpriteChecker::SpriteContainer();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.at("Shared").atlas, "Test/FolderB/Atlas");
    // The table ends with two names, OnlyA and Shared, and the closing 1 is the single repeat,
    // Shared being met again in the second folder.
    EXPECT_EQ(c.lines("SPRITE NAME : CreateSpriteInfo Done  : 2  2   -- 1"), 1);
}

TEST(csHierachySpriteChecker, ImagesAndRenderersAreReboundOrNotedEachInTheirOwnWay) {
    Checker c;
    auto* screen = c.screen("Screen");
    auto* mask = c.picture(screen, "Mask", "UIMask");
    c.picture(screen, "Lost", "Lost_UI");
    // Given by full path into the first folder, so the check finds a different sprite of the same
    // name and rebinds it. The next picture uses the bare name "OnlyA", which counts as a match
    // and is left as written.
    auto* bound = c.picture(screen, "Bound", "Test/FolderA/Atlas/Shared");
    auto* same = c.picture(screen, "Same", "OnlyA");
    auto* field = c.field("Field");
    c.picture(field, "MaskRenderer", "UIMask");
    // Inactive and blank. The two missing names logged below are UIMask and Lost_UI, so this one
    // must not add an entry of its own.
    c.picture(field, "Hidden", "")->gameObject()->setActive(false);
    c.checker->CheckSpriteAction_Hirechy();
    auto& checker = *c.checker;
    EXPECT_EQ(checker.mSpriteNameContainer_NONE.count("UIMask"), 1u) << "a renderer notes it";
    EXPECT_EQ(checker.mSpriteNameContainer_NONE.count("Lost_UI"), 1u);
    EXPECT_EQ(checker.countTest, 1) << "only the UI image's miss counts, and UIMask is passed over";
    EXPECT_EQ(mask->sprite, "UIMask");
    EXPECT_EQ(checker.mSpriteNameContainer.count("Shared"), 1u) << "bound to the first folder's sprite";
    EXPECT_EQ(bound->sprite, "Test/FolderB/Atlas/Shared");
    EXPECT_EQ(checker.mSpriteNameContainer.count("OnlyA"), 0u);
    EXPECT_EQ(same->sprite, "OnlyA");
    EXPECT_EQ(c.lines("몇개를 대상으로?? : 2"), 1);
    // The two logged numbers match the set sizes: UIMask and Lost_UI are missing, Shared is the
    // one that differed. The missing set thus holds more than countTest, which is 1, because the
    // renderer's UIMask enters the set without being counted.
    EXPECT_EQ(c.lines("없음 : 2"), 1);
    EXPECT_EQ(c.lines("다름 : 1"), 1);

    // The sets stay between re-binding runs; the counter grows across checks.
    checker.ChangeSprite_Action();
    EXPECT_TRUE(checker.mSpriteNameContainer.count("Shared")) << "kept, though now the same";
    // A full check starts its sets afresh. The picture already carries FolderB's sprite from the
    // first run, so "Shared" no longer differs and drops out. countTest is not reset here: it goes
    // from 1 to 3 over the two further runs, with Lost_UI still unresolved.
    checker.CheckSpriteAction_Hirechy();
    EXPECT_FALSE(checker.mSpriteNameContainer.count("Shared"));
    EXPECT_EQ(checker.countTest, 3);
}

TEST(csHierachySpriteChecker, ARootIsExaminedItselfOnlyWithoutChildren) {
    Checker c;
    auto* alone = c.screen("Alone");
    alone->addComponent<eng::Image>("Alone_Missing");
    auto* parent = c.screen("Parent");
    parent->addComponent<eng::Image>("Parent_Missing");
    // This child is what turns Parent into a root with children, so Parent's own image is skipped.
    // Its sprite resolves, which keeps it from adding a missing name itself.
    c.picture(parent, "Child", "OnlyA");
    c.checker->CheckSpriteAction_Hirechy();
    EXPECT_EQ(c.checker->mSpriteNameContainer_NONE.count("Alone_Missing"), 1u);
    EXPECT_EQ(c.checker->mSpriteNameContainer_NONE.count("Parent_Missing"), 0u);
}

TEST(csHierachySpriteChecker, BlankImagesAreListedUnderTheirTopmostObjectAndBlackCoverOnlyCounted) {
    Checker c;
    auto* screen = c.screen("Screen");
    auto* group = c.engine.createObject("Group", screen);
    c.picture(group, "A", "");
    c.picture(group, "B", "");
    c.picture(screen, "C", "");
    c.picture(screen, "BlackCover", "");
    c.picture(screen, "Shown", "OnlyA");
    // A leftover value shows that this search resets the counter: the result is 4, not 11. The
    // four are A, B, C and BlackCover, while the list under "Screen" holds just the first three. A
    // and B sit inside Group but are still filed under the topmost object.
    c.checker->countTest = 7;
    c.checker->CheckSpriteAction_FindMissing();
    ASSERT_EQ(c.checker->mFindMissingRESContainer.size(), 1u);
    EXPECT_EQ(c.checker->mFindMissingRESContainer.at("Screen"), "A|B|C");
    EXPECT_EQ(c.checker->countTest, 4);
    EXPECT_EQ(c.lines("아이템 갯수(1) : 4"), 1);
}

TEST(csHierachySpriteChecker, PopupTemplatesAreWalkedWithoutWakingAndThenTheRoots) {
    Checker c;
    int woke = 0;
    // The pointer is filled in after addComponent returns, so the template relies on awake not
    // running inside that call; it would dereference null there.
    struct Waker : eng::Component {
        int* woke = nullptr;
        void awake() override { ++*woke; }
    };
    c.engine.registerTemplate("Prefabs/popup_new/Popup_Test", [&](eng::Engine& e, eng::SceneObject* parent) {
        auto* root = e.createObject("Popup_Test", parent);
        root->addComponent<eng::Canvas>();
        root->addComponent<Waker>()->woke = &woke;
        e.createObject("Icon", root)->addComponent<eng::Image>("Popup_Missing");
        return root;
    });
    // Lies outside Prefabs/popup_new, so it must not be loaded. The item count of 1 below depends
    // on that.
    c.engine.registerTemplate("Prefabs/other/Elsewhere", [](eng::Engine& e, eng::SceneObject* parent) {
        return e.createObject("Elsewhere", parent);
    });
    c.picture(c.screen("Screen"), "Lost", "Screen_Missing");
    c.checker->CheckSpriteAction_PrefabPopup();
    EXPECT_EQ(c.lines("아이템 카운트:1"), 1);
    EXPECT_EQ(c.lines("없음 : 1"), 1) << "counted before the roots are walked";
    EXPECT_EQ(c.checker->mSpriteNameContainer_NONE.count("Popup_Missing"), 1u);
    EXPECT_EQ(c.checker->mSpriteNameContainer_NONE.count("Screen_Missing"), 1u);
    // Gives any awake still pending a frame in which to run; without this step a zero could merely
    // mean it was too early to tell.
    c.engine.step(0.016f);
    EXPECT_EQ(woke, 0);
    EXPECT_EQ(c.engine.findFirst<eng::Image>(true)->gameObject()->name(), "Lost") << "the templates are gone";
}
