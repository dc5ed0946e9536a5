#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "driver/DemoScene.h"
#include "driver/SceneText.h"

namespace eng {
class Engine;
class SceneObject;
} // namespace eng

namespace drv {

/// Frames are paced to the wall clock, or run as fast as the machine allows.
enum class Pacing { Fast, RealTime };

struct Options {
    std::string startScene;  // empty: the program's default scene
    std::string scriptFile;  // empty: commands from stdin
    std::string dataDir;     // empty: a fresh folder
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
    void setPopupStack(std::function<std::vector<std::string>()> report) {
        mText.popupStack = std::move(report);
    }

    std::string draw() const;

    struct Result {
        bool ok = true;
        std::string message; // shown to the person; why it failed
    };
    /// Runs one command line ("press Canvas/Start", "run 5s", ...). Blank lines and "#" comments do nothing.
    /// Input commands run the frames their input needs, and one more so that what they started settles.
    Result execute(const std::string& line);
    /// True after `quit`, or once the game asked to quit.
    bool finished() const;

    /// Runs a script, echoing each command; stops at the first failure. Exit code 0 or 1.
    int runScript(std::istream& in, const std::string& name);
    /// Takes commands until `quit` or the end of input; failures are reported and the session goes on.
    int runInteractive(std::istream& in, bool prompt);

    void stepFrames(int frames);
    /// Runs frames until this many seconds of real time have passed.
    void runSeconds(double seconds);

    /// An object by path "Root/Child", or by the end of its path when that names exactly one object
    /// (active ones win); nullptr with a reason otherwise.
    eng::SceneObject* resolve(const std::string& path, std::string& error) const;

private:
    Result press(const std::string& path);
    Result type(const std::string& path, const std::string& text);
    Result slide(const std::string& path, const std::string& value);

    eng::Engine& mEngine;
    std::ostream& mOut;
    SceneTextOptions mText;
    Pacing mPacing = Pacing::Fast;
    float mFrame = 1.0f / 60.0f;
    bool mQuit = false;
};

/// The `game` program: an engine with the demo scene and whatever `setup` registers (scenes, templates,
/// the popup report), the start scene loaded, then the script or stdin. Returns the exit code.
int runProgram(const Options& options, const std::function<void(eng::Engine&, Driver&)>& setup = {},
               const std::string& defaultScene = kDemoScene);

} // namespace drv
