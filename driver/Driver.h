#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "driver/DemoScene.h"
#include "driver/SceneText.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

namespace eng {
class Engine;
class SceneObject;
} // namespace eng

namespace drv {

/// Frames run as fast as the machine allows, or are paced to the wall clock while a command runs,
/// or (live) also go on in real time while the prompt waits. A script file is never live: it steps
/// only on its commands, so that it replays the same way.
/// Fast: frames as fast as they run; RealTime: kept to the wall clock; Live: real time while the
/// prompt waits too; NetPaced: fast, but kept to the wall clock while a request is in flight, so
/// an answer takes the game the time it takes the network and a script still runs in moments.
enum class Pacing { Fast, RealTime, Live, NetPaced };

/// What the game tells the driver about itself beyond the scene tree.
struct GameHooks {
    /// The popups, toasts and indicators on screen, bottom first.
    std::function<std::vector<PopupEntry>()> popups;
    /// The same popups written over `out`, whose strings keep their room: the driver asks each
    /// frame. When unset, `popups` is asked.
    std::function<void(std::vector<PopupEntry>& out)> popupsInto;
    /// Objects that take every touch inside their box (open popups, a busy indicator).
    std::function<std::vector<eng::SceneObject*>()> touchBlockers;
    /// Covers that hold every touch on what they draw over, though they are no control (a guide's
    /// dim screen: the guide's talk box and lifted copies, drawn after it, stay in reach).
    std::function<std::vector<eng::SceneObject*>()> modalCovers;
    /// The text a label shows when that is not its own text.
    std::function<std::optional<std::string>(const eng::SceneObject&, const eng::Label&)> labelText;
    /// Event lines the game reported since the last call (failed requests, ...).
    std::function<std::vector<std::string>()> takeEvents;
    /// Once the game has quit: why, when it was not the player's choice.
    std::function<std::optional<std::string>()> unexpectedEnd;
    /// What the game draws of its current scene after the tree (the battle); "" for nothing.
    std::function<std::string()> sceneView;
    /// A finger goes down on hero slot N (from 1) of the hero bar: where on the screen, or why
    /// there is no such slot to drag.
    std::function<std::optional<std::string>(int slot, eng::Vec2& screen)> pressHeroSlot;
    /// The state of hero slot N's hero ("Battle" once it is on the field); "" for none.
    std::function<std::string(int slot)> heroSlotState;
    /// Sends a chat line; why not, when it cannot.
    std::function<std::optional<std::string>(const std::string& text)> sendChat;
    /// Where a point of the battle field (world units) is on the screen; none outside a battle.
    std::function<std::optional<eng::Vec2>(float x, float y)> fieldPoint;
    /// Where town hero N (from 1) stands on the screen and where the town's point x, y (world
    /// units) is; why not, when the town has no such hero.
    std::function<std::optional<std::string>(int hero, float x, float y, eng::Vec2& from, eng::Vec2& to)>
        townHeroPoints;
};

struct Options {
    std::string startScene; // empty: the program's default scene
    std::string scriptFile; // empty: commands from stdin
    std::string dataDir;    // empty: a fresh folder
    Pacing pacing = Pacing::Fast;
    float fps = 60;
    std::uint64_t seed = 12345;
    bool verbose = false;
    bool help = false;
};

/// Reads the command line; nullopt (and a message on `err`) when it is wrong.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::ostream& err);
std::string usage();
/// The command summary that `help` prints.
std::string commandHelp();

/// Runs the engine frame by frame on commands from a person or a script and draws it as text.
class Driver {
public:
    Driver(eng::Engine& engine, std::ostream& out);

    void setPacing(Pacing pacing) { mPacing = pacing; }
    /// Frames per second of `step` and `run` (60 by default).
    void setFrameRate(float fps);
    /// The game's popup manager reports its stack through this.
    void setPopupStack(std::function<std::vector<PopupEntry>()> report) {
        mGame.popups = report;
        mGame.popupsInto = nullptr;
        mText.popupStack = std::move(report);
    }
    void setGame(GameHooks hooks);
    const GameHooks& game() const { return mGame; }
    /// How long a live command waits for its object or its expectation (10 s by default).
    void setLiveWait(double seconds) { mLiveWait = seconds; }

    /// The widget tree of the UI a player sees; with `all`, the background objects too.
    std::string draw(bool all = false) const;
    /// The short screen a person reads (`show`), with the game's own view of the scene after it;
    /// its numbered controls are what `press N` presses until the next one.
    std::string drawScreen();

    struct Result {
        bool ok = true;
        std::string message;  // shown to the person; why it failed
        bool pending = false; // nothing happened yet, but a later frame may let it happen
    };
    /// Runs one command line ("press Canvas/Start", "run 5s", ...). Blank lines and "#" comments do nothing.
    /// Input commands run the frames their input needs, and one more so that what they started settles.
    Result execute(const std::string& line);
    /// True after `quit`, or once the game asked to quit.
    bool finished() const;
    /// Why the game ended when it quit by itself and not by the player's choice.
    const std::optional<std::string>& unexpectedEnd() const { return mUnexpectedEnd; }

    /// Runs a script, echoing each command; stops at the first failure. Exit code 0 or 1.
    int runScript(std::istream& in, const std::string& name);
    /// Takes commands until `quit` or the end of input; failures are reported and the session goes on.
    /// Exit code 1 when the game ended by itself, else 0.
    int runInteractive(std::istream& in, bool prompt);
    /// The same, with frames going on in real time while it waits for a line on `fd`.
    int runLive(int fd, bool prompt);

    void stepFrames(int frames);
    /// Runs frames until this many seconds of real time have passed.
    void runSeconds(double seconds);

    /// An object by path "Root/Child", or by the end of its path when that names exactly one object
    /// (active ones win), or the Nth of several ("NAME#2"), or the control that shows that text, or
    /// the control numbered N on the last short screen; nullptr with a reason otherwise.
    eng::SceneObject* resolve(const std::string& path, std::string& error) const;
    /// The same; `notYet` tells a name that may still come (nothing of it yet) from one that never
    /// will (several match, a number not shown).
    eng::SceneObject* resolve(const std::string& path, std::string& error, bool& notYet) const;

    /// The popup or indicator above the object that takes a touch at its centre; nullptr when a
    /// touch there reaches it (or it is not on a canvas).
    eng::SceneObject* coveredBy(const eng::SceneObject& object) const;

private:
    Result run(const std::string& line);
    Result press(const std::string& path);
    Result type(const std::string& path, const std::string& text);
    Result slide(const std::string& path, const std::string& value);
    Result scroll(const std::string& path, const std::string& row);
    Result tap(float x, float y);
    Result dragHero(int slot, float x, float y);
    Result dragTownHero(int hero, float x, float y);
    /// False (and the reason) for a point outside the screen.
    bool onScreen(float x, float y, std::string& error) const;
    /// In live pacing, runs frames until the command stops failing or the wait runs out.
    Result waitFor(const std::function<Result()>& attempt);
    /// One frame and the events it caused.
    void stepOne();
    void reportEvents();
    /// A popup's event line: its message, else what its first labels show.
    std::string describeOpened(const PopupEntry& entry) const;
    /// The texts that labels new to an open popup show.
    void reportFilledLabels(const std::vector<PopupEntry>& now);
    void say(const std::string& line);

    eng::Engine& mEngine;
    std::ostream& mOut;
    SceneTextOptions mText;
    GameHooks mGame;
    Pacing mPacing = Pacing::Fast;
    float mFrame = 1.0f / 60.0f;
    double mLiveWait = 10;
    bool mLive = false; // inside runLive
    bool mQuit = false;
    bool mEndReported = false;
    bool mAtPrompt = false; // the prompt is the last thing on the terminal
    bool mPromptTty = false;
    std::optional<std::string> mUnexpectedEnd;
    std::string mScene;
    std::vector<PopupEntry> mPopups;
    std::vector<PopupEntry> mPopupsNow; // written over each frame, then traded with mPopups
    std::vector<char> mPopupSeen;       // which of this frame's popups were open before
    /// The numbered controls of the last short screen.
    mutable std::vector<eng::Ref<eng::SceneObject>> mShown;
    /// The labels each open popup showed text on, to tell the ones it fills later.
    struct FilledPopup {
        eng::Ref<eng::SceneObject> popup;
        ShownLabelWatch watch;
        std::vector<const eng::SceneObject*> labels;
        std::vector<const eng::SceneObject*> sorted; // the same, to look up
        bool taken = false;                          // still open at this frame's report
    };
    std::vector<FilledPopup> mFilled;
    /// `watch` redraws the battle summary at the live prompt until the next line.
    bool mWatching = false;
};

/// The `game` program: an engine with the demo scene and whatever `setup` registers (scenes, templates,
/// the popup report), the start scene loaded, then the script or stdin. Returns the exit code.
int runProgram(const Options& options, const std::function<void(eng::Engine&, Driver&)>& setup = {},
               const std::string& defaultScene = kDemoScene);

} // namespace drv
