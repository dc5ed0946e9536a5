/*
 * Tests the resource reader over a temporary root folder. Text is read by relative path, and paths
 * or links leading out of the root give an empty result. Sprites come from tab-separated manifests
 * under Sprites, are looked up by name, atlas or path in manifest order, and can be added at run
 * time. Every added entry changes a stamp that lets callers notice that a kept look-up is out of
 * date.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/Resources.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

/// A resource root of its own with a secret file next to it, removed afterwards.
class ResourceRoot : public ::testing::Test {
protected:
    void SetUp() override {
        mBase = fs::temp_directory_path() / ("resources-test-" + Random::strongHex(6));
        fs::create_directories(mBase / "root" / "TableData");
        fs::create_directories(mBase / "root" / "Sprites");
        write("root/TableData/Hero.json", "[{\"Key\":\"1\"}]");
        // This file exists beside the root, so a refusal to read it cannot be mistaken for a file
        // that is missing.
        write("outside.txt", "secret");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(mBase, ec);
    }
    void write(const std::string& rel, const std::string& text) {
        // Binary mode writes the bytes as given, so the line ends in the manifests stay as each
        // test spells them.
        std::ofstream out(mBase / rel, std::ios::binary);
        out << text;
    }
    std::string root() const { return (mBase / "root").string(); }
    fs::path base() const { return mBase; }

private:
    fs::path mBase;
};

} // namespace

TEST_F(ResourceRoot, ReadsInsideAndRefusesEverythingThatLeaves) {
    Resources r(root());
    EXPECT_EQ(r.loadText("TableData/Hero.json"), "[{\"Key\":\"1\"}]");
    EXPECT_TRUE(r.exists("TableData/Hero.json"));
    const std::string outside = (base() / "outside.txt").string();
    // The explicit length 21 covers 19 characters of path, the zero byte and the x. Without it the
    // string would stop at the zero byte and name the real Hero.json.
    for (const std::string& bad :
         std::vector<std::string>{"../outside.txt", "TableData/../../outside.txt", "TableData/../Hero.json",
                                  outside, std::string("TableData/Hero.json\0x", 21), std::string()}) {
        EXPECT_FALSE(r.resolve(bad).has_value()) << bad;
        EXPECT_EQ(r.loadText(bad), "") << bad;
        EXPECT_FALSE(r.exists(bad)) << bad;
    }
}

TEST_F(ResourceRoot, SymlinksOutOfTheRootAreRefused) {
    fs::create_symlink(base() / "outside.txt", base() / "root" / "link.txt");
    // Through this link "up/outside.txt" leaves the root without any ".." in it, so looking at the
    // text of the path is not enough; the link has to be followed.
    fs::create_directory_symlink(base(), base() / "root" / "up");
    fs::create_symlink(base() / "root" / "TableData" / "Hero.json", base() / "root" / "inner.json");
    Resources r(root());
    EXPECT_EQ(r.loadText("link.txt"), "");
    EXPECT_EQ(r.loadText("up/outside.txt"), "");
    // Refused although the target does not exist.
    EXPECT_FALSE(r.resolve("up/missing.txt").has_value());
    EXPECT_EQ(r.loadText("inner.json"), "[{\"Key\":\"1\"}]"); // a link that stays inside is fine
}

TEST_F(ResourceRoot, MissingResourcesReadEmpty) {
    Resources r(root());
    EXPECT_EQ(r.loadText("TableData/Nope.json"), "");
    EXPECT_FALSE(r.exists("TableData/Nope.json"));
    EXPECT_FALSE(r.exists("TableData")); // a folder is not a resource
    EXPECT_EQ(r.loadText("TableData"), "");
    // A root that does not exist is no error: the object is made and its look-ups come back empty.
    Resources noRoot((base() / "no-such-root").string());
    EXPECT_EQ(noRoot.loadText("TableData/Hero.json"), "");
    EXPECT_FALSE(noRoot.sprite("anything"));
}

TEST_F(ResourceRoot, ManifestLookupsKeepManifestOrder) {
    // Each entry gives atlas path, sprite name, width and height. Comment lines, blank lines and
    // both kinds of line end are accepted. The name btn_ok stands in two atlases on purpose, to
    // show which one a look-up by name alone returns.
    write("root/Sprites/a_main.txt", "# comment\r\n"
                                     "images/ImagesPacks/Atlas_UI\tbtn_ok\t120\t40\r\n"
                                     "\r\n"
                                     "images/ImagesPacks/Atlas_UI\tbtn_cancel\t120\t40\n"
                                     "images/ImagesPacks/Atlas_Hero\thero_01\t256\t256\n"
                                     "images/ImagesPacks/Atlas_Hero\tbtn_ok\t1\t1\n"
                                     "images/Images_Pack/SpriteAtlasPack_Icon\ticon_gold\t64\t64\n");
    // Its atlas is listed after those of a_main.txt, and lies one folder deeper to show that
    // atlasesUnder() descends.
    write("root/Sprites/b_extra.txt", "images/ImagesPacks/Sub/Atlas_Deep\tdeep\t8\t8\n");
    // Without the .txt ending this is not taken as a manifest, so the sprite in it stays unknown.
    write("root/Sprites/ignored.json", "images/X\tnot_read\t1\t1\n");
    Resources r(root());

    auto ok = r.sprite("btn_ok");
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, (SpriteInfo{"btn_ok", "images/ImagesPacks/Atlas_UI", 120, 40})); // the first atlas wins
    // Naming the atlas reaches the entry hidden from the plain look-up: width 1 here against 120
    // above. The last part of the atlas path is enough.
    EXPECT_EQ(r.sprite("Atlas_Hero", "btn_ok")->width, 1);
    EXPECT_FALSE(r.sprite("not_read"));
    EXPECT_FALSE(r.sprite("Atlas_Hero", "btn_cancel"));

    auto ui = r.atlas("Atlas_UI");
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->path, "images/ImagesPacks/Atlas_UI");
    std::vector<std::string> names;
    for (auto& s : r.spritesOf("images/ImagesPacks/Atlas_Hero"))
        names.push_back(s.name);
    // Sprites come back in the order of their lines, not sorted by name.
    EXPECT_EQ(names, (std::vector<std::string>{"hero_01", "btn_ok"}));
    EXPECT_TRUE(r.spritesOf("Atlas_None").empty());

    std::vector<std::string> under;
    for (auto& a : r.atlasesUnder("images/ImagesPacks"))
        under.push_back(a.name);
    EXPECT_EQ(under, (std::vector<std::string>{"Atlas_UI", "Atlas_Hero", "Atlas_Deep"}));
    EXPECT_TRUE(r.atlasesUnder("images/Images").empty()); // a folder, not a name prefix

    // A path that names an atlas gives a sprite from it, here its single one; a path one part
    // longer names the sprite itself.
    EXPECT_EQ(r.spriteAt("images/Images_Pack/SpriteAtlasPack_Icon")->name, "icon_gold");
    EXPECT_EQ(r.spriteAt("images/ImagesPacks/Atlas_UI/btn_cancel")->name, "btn_cancel");
    EXPECT_FALSE(r.spriteAt("Atlas_UI/btn_cancel")); // paths, not names
    EXPECT_TRUE(r.manifestProblems().empty());
}

TEST_F(ResourceRoot, BadManifestLinesAreReportedAndSkipped) {
    write("root/Sprites/manifest.txt", "atlas\tgood\t1\t2\n"
                                       "atlas\tthree\tparts\n"
                                       "atlas\tnegative\t-1\t2\n"
                                       "atlas\tword\twide\t2\n"
                                       "\tnoatlas\t1\t1\n"
                                       "atlas\tafter\t3\t4\n");
    Resources r(root());
    EXPECT_TRUE(r.sprite("good"));
    EXPECT_TRUE(r.sprite("after"));
    EXPECT_FALSE(r.sprite("negative"));
    EXPECT_EQ(r.manifestProblems(),
              (std::vector<std::string>{
                  "manifest.txt:2: expected atlas, sprite, width and height separated by tabs",
                  "manifest.txt:3: bad size", "manifest.txt:4: bad size",
                  "manifest.txt:5: empty atlas or sprite name"}));
}

TEST_F(ResourceRoot, AddedSpritesJoinTheManifest) {
    write("root/Sprites/manifest.txt", "images/A\tfirst\t1\t1\n");
    Resources r(root());
    // The manifest entry came first, so the name alone still finds images/A. The new one is
    // reached by giving its atlas, which may also be the full path.
    r.addSprite("images/B", "first", 9, 9);
    r.addSprite("images/A", "second", 2, 2);
    EXPECT_EQ(r.sprite("first")->atlas, "images/A");
    EXPECT_EQ(r.spritesOf("images/A").size(), 2u);
    EXPECT_EQ(r.sprite("images/B", "first")->width, 9);
}

TEST(ShippedResources, SpriteManifestsReadCleanly) {
    Resources r(GAME_DATA_DIR);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(r.manifestProblems().empty()) << r.manifestProblems().front();
    EXPECT_FALSE(r.atlasesUnder("images").empty());
}

// A kept look-up trusts the stamp, so it must move with every entry and never repeat.
TEST(Resources, StampMovesWithEveryEntryAndIsNeverShared) {
    // Both objects read the same folder and must still differ in stamp: it tells objects apart as
    // well as their changes, and equal content does not make it equal.
    Resources a(GAME_DATA_DIR);
    Resources b(GAME_DATA_DIR);
    const auto first = a.stamp();
    EXPECT_EQ(a.stamp(), first);
    EXPECT_NE(b.stamp(), first);
    a.addSprite("atlas", "one", 1, 1);
    const auto second = a.stamp();
    EXPECT_NE(second, first);
    EXPECT_NE(second, b.stamp());
    a.addSprite("atlas", "one", 1, 1); // hidden by the first, still a new entry
    EXPECT_NE(a.stamp(), second);
}
