/*
 * Turns command lines into input, frames and checks on a running engine, and prints results and
 * event lines. runProgram builds the engine and a Driver, loads the first scene and hands over to
 * a script, a blocking prompt or a live loop. Those loops pass lines to execute, which repeats run
 * while a live command's result is pending. run parses the words and calls actions such as press
 * or tap, which find their object, act and step frames. After a frame, reportEvents compares the
 * scene and popups with the ones it remembers. Typed control numbers refer to mShown, which
 * drawScreen refills.
 */
#include "driver/Driver.h"
#include "driver/OverlayText.h"

#include <cxxabi.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <utility>

#include "core/base/csNumberText.h"
#include "core/links/PlayerDataUpload.h"
#include "core/popups/csPopupController.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Http.h"
#include "engine/Input.h"
#include "engine/ListViews.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/PlatformAds.h"
#include "engine/PlatformPlugin.h"
#include "engine/PrivateFiles.h"
#include "engine/Widgets.h"

namespace drv {

using namespace eng;

namespace {

/// Splits off the first word; a word in double quotes may hold spaces.
std::string nextWord(std::string_view& rest) {
    // Consumes the view in place, so repeated calls walk along the line. An empty result means the
    // line is used up or the word was a pair of quotes with nothing between. From "A B" 5 with its
    // quotes, the first call gives A B and leaves the blank and the 5.
    std::size_t i = 0;
    // The cast matters for bytes above 127, as in UTF-8 text: isspace is undefined for negative
    // values.
    while (i < rest.size() && std::isspace(static_cast<unsigned char>(rest[i])))
        ++i;
    rest.remove_prefix(i);
    if (rest.empty()) return {};
    std::string word;
    if (rest.front() == '"') {
        std::size_t end = rest.find('"', 1);
        // A quote that is never closed takes the rest of the line. The end then lies at the view's
        // size, and the min below keeps the prefix removal from going one past it.
        if (end == std::string_view::npos) end = rest.size();
        word = std::string(rest.substr(1, end - 1));
        rest.remove_prefix(std::min(rest.size(), end + 1));
        return word;
    }
    std::size_t end = 0;
    while (end < rest.size() && !std::isspace(static_cast<unsigned char>(rest[end])))
        ++end;
    word = std::string(rest.substr(0, end));
    rest.remove_prefix(end);
    return word;
}

/// The rest of the line without the blanks around it; quotes around all of it are dropped.
std::string restOfLine(std::string_view rest) {
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front())))
        rest.remove_prefix(1);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back())))
        rest.remove_suffix(1);
    // The size check keeps a single quote mark from counting as both the opening and the closing
    // one.
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
    return std::string(rest);
}

// Infinity and NaN are refused, so callers can compare and scale the number without further
// checks. On failure the output keeps its old value.
bool parseFloat(const std::string& s, float& out) {
    const auto v = csNumberText::ParseFloat(s);
    if (!v || !std::isfinite(*v)) return false;
    out = *v;
    return true;
}

// The most frames one command steps.
constexpr int kMaxFrames = 100000000;

// Takes 0 up to kMaxFrames and leaves the output alone on failure. Slots and list rows are parsed
// here too, so the same bounds hold for them.
bool parseInt(const std::string& s, int& out) {
    const auto v = csNumberText::ParseInt32(s);
    if (!v || *v < 0 || *v > kMaxFrames) return false;
    out = *v;
    return true;
}

/// "5s", "5", "250ms" as seconds.
bool parseDuration(std::string s, double& seconds) {
    // The "ms" ending is tried before "s" because it ends in that letter as well: 250ms becomes
    // 250 × 0.001 = 0.25, while 5s and 5 both give 5. The size checks leave at least one character
    // to parse as the number.
    double scale = 1;
    if (s.size() > 2 && s.substr(s.size() - 2) == "ms") {
        scale = 0.001;
        s.resize(s.size() - 2);
    } else if (s.size() > 1 && s.back() == 's') {
        s.pop_back();
    }
    float v = 0;
    if (!parseFloat(s, v) || v < 0) return false;
    seconds = v * scale;
    return true;
}

/// Leaves as yes to the game's quit question does: the whole upload goes up and the game ends
/// on its answer. False when the game is still running after the client's longest wait.
bool leaveThroughTheGame(Driver& driver, Engine& engine) {
    // A game already on its way out needs no second upload.
    if (engine.quitRequested()) return true;
    // With no upload store there is nothing to save first, so the game is told to quit at once and
    // nothing is waited for.
    auto* store = links::PlayerDataUpload::Get();
    if (!store) {
        csPopupController::QuitApplication();
        return true;
    }
    // The callback may come many frames later, so the loop below keeps stepping; without frames
    // the game could not go on to its answer.
    store->WaitForQuit([] { csPopupController::QuitApplication(); });
    // Real time bounds the wait: an upload on its way and then the quit upload may each take
    // the HTTP client's whole time-out, whatever the pacing.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!engine.quitRequested() && std::chrono::steady_clock::now() < deadline) {
        driver.stepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return engine.quitRequested();
}

// Lists a parent before its children and siblings in their order. That order decides which object
// NAME#2 means. A destroyed object is left out together with everything below it.
void collectObjects(SceneObject* o, std::vector<SceneObject*>& out) {
    if (o->destroyed()) return;
    out.push_back(o);
    for (auto* c : o->children())
        collectObjects(c, out);
}

Driver::Result fail(std::string message) {
    return {false, std::move(message)};
}

/// At or below this field height a hero let go goes back into its slot.
constexpr float kBarTop = -0.2f;

/// A failure that a later frame may mend: what it looks for is not there yet.
Driver::Result notYet(std::string message) {
    // The third value is the pending flag, the one thing waitFor looks at when it decides whether
    // to try again.
    return {false, std::move(message), true};
}

// Counts the bytes that start a UTF-8 character and skips continuation bytes, whose top two bits
// are 10. For "é", stored as C3 A9, C3 counts and A9 does not, which gives 1.
std::size_t characterCount(const std::string& utf8) {
    return std::size_t(std::count_if(utf8.begin(), utf8.end(),
                                     [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Works on single bytes, so a letter that takes several bytes in UTF-8 is not folded as one
// letter. The cast keeps tolower defined for bytes above 127.
std::string lowerCase(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

/// A component's class name as the program names it.
std::string className(const Component& c) {
    // typeid on a reference gives the object's actual class, not Component. The demangled name
    // carries its namespaces, so a class X inside eng reads eng::X.
    const char* raw = typeid(c).name();
    int status = 0;
    char* out = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    // Copied before the buffer is freed. The demangler allocates it with malloc, hence free rather
    // than delete; on failure the raw name is used and free gets a null pointer, which does
    // nothing.
    std::string name = status == 0 && out ? out : raw;
    std::free(out);
    return name;
}

} // namespace

// ---- options ----

std::string usage() {
    return "usage: game [options]\n"
           "  --scene NAME      start scene\n"
           "  --script FILE     run the commands of FILE, exit 1 at the first failure\n"
           "  --live            frames go on in real time while the prompt waits; a command\n"
           "                    waits up to 10 s for what it looks for (not with --script)\n"
           "  --realtime        pace frames to the wall clock while a command runs\n"
           "  --fast            run frames as fast as possible (default)\n"
           "  --net-paced       as fast, but pace frames to the wall clock while a request is in\n"
           "                    flight (scripts against a server run in moments)\n"
           "  --fps N           frames per second of step and run (default 60)\n"
           "  --data-dir DIR    persistent data folder (default: a fresh one)\n"
           "  --seed N          random seed\n"
           "  --verbose         echo the engine console to stderr\n"
           "  --help            this text\n";
}

std::string commandHelp() {
    return "commands:\n"
           "  show                      the screen: its title, currencies, open popups with their texts\n"
           "                            and the controls a touch reaches, numbered\n"
           "  show tree                 the widget tree of what the player sees, with screen boxes\n"
           "  show all                  the tree and the background objects too\n"
           "  overlay press|drag|type .. the debug overlay: press TEXT, drag TEXT DX DY, type TEXT\n"
           "  press N | PATH | TEXT     click the button (or flip the toggle) numbered N on the last show,\n"
           "                            at PATH, or showing TEXT, unless a popup covers it; NAME#2 picks\n"
           "                            the second of several of one name\n"
           "  back                      press the back key\n"
           "  tap X Y                   touch the screen at pixels from the bottom left (the size is on\n"
           "                            the first line of show; each control shows its box as @X,Y WxH)\n"
           "  drag X1 Y1 X2 Y2 [FRAMES] touch at the first point, move to the second, release\n"
           "  drag-hero N X Y           drag the hero of slot N (from 1) of the hero bar onto the battle\n"
           "                            field at X,Y (world units: the field spans about -1.7 .. 1.7 in x,\n"
           "                            heroes stand at y 0; at or below y -0.2 is the bar)\n"
           "  drag-town-hero N X Y      hold town hero N (from 1, as the town lists them) and let go at X,Y\n"
           "                            (world units; below y 0 is the hero bar)\n"
           "  type PATH TEXT            type TEXT into the input field at PATH and end the edit\n"
           "  slide PATH VALUE          set the slider at PATH\n"
           "  scroll PATH ROW           scroll the list at PATH (a list of rows or of cells) so that row\n"
           "                            ROW (from 0) is at its top, as a swipe over it would\n"
           "  step [N]                  run N frames (default 1)\n"
           "  run DURATION              run 5s, 250ms, ... of real time\n"
           "  expect TEXT               fail unless the drawing contains TEXT\n"
           "  expect-not TEXT           fail if the drawing contains TEXT\n"
           "  expect-scene NAME         fail unless NAME is the current scene\n"
           "  expect-component PATH CLASS  fail unless the object at PATH has a component of CLASS\n"
           "  message OBJECT METHOD [TEXT]  a message from the device side to a root object's method\n"
           "  ad fill|fail|reward|close the rewarded ad service answers: the loading ad fills or fails,\n"
           "                            the ad on screen pays its reward or closes\n"
           "  store confirm|cancel|fail the in-app store answers the next purchase so\n"
           "  watch                     in a battle or the town, its summary every second until Enter\n"
           "  chat TEXT                 send a chat line (received lines show as * chat events)\n"
           "  quit                      save and leave\n"
           "A PATH is \"Root/Child/...\" or the end of one that names a single object; quote it when it has "
           "spaces.\nA command that cannot succeed fails at once; live, one that looks for something not "
           "there "
           "yet waits up to 10 s for it.\nLines starting with * are events: scene changes, popups and toasts "
           "opening and closing, "
           "failed requests, the end of the game.\n";
}

// The arguments are taken without the program's name, as the loop starts at 0. The first bad one
// writes its reason to err and gives no options. When an option is repeated the last one wins, and
// the four pacing options share one field, so the last of those wins too.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::ostream& err) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves the loop's own index on, so the value is not read as an option next. Whatever
        // follows is taken as it stands: "--scene --fast" asks for a scene named "--fast".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                err << "game: " << a << " needs a value\n";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--scene") {
            if (!value(o.startScene)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(o.scriptFile)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--live") {
            o.pacing = Pacing::Live;
        } else if (a == "--realtime") {
            o.pacing = Pacing::RealTime;
        } else if (a == "--fast") {
            o.pacing = Pacing::Fast;
        } else if (a == "--net-paced") {
            o.pacing = Pacing::NetPaced;
        } else if (a == "--fps") {
            if (!value(v)) return std::nullopt;
            // Zero is refused because the frame time is one divided by this rate; 1000 gives the
            // shortest frame, one millisecond.
            if (!parseFloat(v, o.fps) || o.fps <= 0 || o.fps > 1000) {
                err << "game: bad --fps " << v << "\n";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            // Afterwards end points at the first character not read, so "12x" stops at the x and
            // is refused. Empty text would stop at its terminator and look complete, so it is
            // checked separately.
            o.seed = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || *end) {
                err << "game: bad --seed " << v << "\n";
                return std::nullopt;
            }
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--help" || a == "-h") {
            // Only noted here: later arguments are still checked, and a bad one wins over the help
            // text.
            o.help = true;
        } else {
            err << "game: unknown option " << a << "\n" << usage();
            return std::nullopt;
        }
    }
    return o;
}

// ---- driver ----

namespace {

// An object counts as its own ancestor, so a popup is never taken to cover itself or the controls
// inside it.
bool isAncestor(const SceneObject* ancestor, const SceneObject* object) {
    for (const SceneObject* o = object; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

using Clock = std::chrono::steady_clock;

} // namespace

Driver::Driver(Engine& engine, std::ostream& out) : mEngine(engine), mOut(out) {
    // The callback keeps this object's address, so the Driver has to stay where it was built.
    // Through it the drawings use the same test for covered controls as press does.
    mText.coveredBy = [this](const SceneObject& o) { return coveredBy(o); };
}

void Driver::setFrameRate(float fps) {
    // A rate of zero or less is ignored and the old frame time stays. At 60 the frame is about
    // 0.0167 seconds; it sets both the engine's step and how many frames a duration needs.
    if (fps > 0) mFrame = 1.0f / fps;
}

void Driver::setGame(GameHooks hooks) {
    // The hooks are moved first, so the lines below must read mGame and not the emptied parameter.
    // The text options get copies of two hooks, which means a changed hook has to come through
    // here again to reach the drawings.
    mGame = std::move(hooks);
    mText.popupStack = mGame.popups;
    mText.labelText = mGame.labelText;
}

// Works on a copy of the options, so asking for background objects affects this drawing alone. The
// numbers of the last short screen stay as they were.
std::string Driver::draw(bool all) const {
    SceneTextOptions options = mText;
    options.includeBackground = all;
    std::string text = drawScene(mEngine, options);
    if (mGame.sceneView) text += mGame.sceneView();
    return text;
}

std::string Driver::drawScreen() {
    // The namespace is spelled out because the member function of the same name would hide the
    // free one.
    ScreenView view = drv::drawScreen(mEngine, mText);
    mShown.clear();
    // Stored in the order shown, so number 1 is index 0. References are kept rather than bare
    // pointers because a control may be destroyed before its number is typed.
    for (const ShownControl& c : view.controls)
        mShown.push_back(c.object->ref());
    if (mGame.sceneView) view.text += mGame.sceneView();
    return view.text;
}

// True once the quit command has begun or the engine was asked to quit. The command loops test it
// before they take another line.
bool Driver::finished() const {
    return mQuit || mEngine.quitRequested();
}

void Driver::say(const std::string& line) {
    // On a terminal the prompt is wiped with a carriage return and an erase code; elsewhere a line
    // break moves past it. Clearing the flag tells runLive to print the prompt again.
    if (mAtPrompt) {
        // The event replaces the waiting prompt, which comes back after it.
        mOut << (mPromptTty ? "\r\033[K" : "\n");
        mAtPrompt = false;
    }
    mOut << line << "\n";
    // While live, the loop may wait in poll next, and an unflushed event would stay unseen until
    // later output.
    if (mLive) mOut << std::flush;
}

std::string Driver::describeOpened(const PopupEntry& entry) const {
    // An entry with its own text, or one whose object is gone, has nothing to gain from its labels
    // or cannot be walked.
    if (!entry.text.empty() || !entry.object || entry.object->destroyed()) return describePopup(entry);
    // A screen with no message of its own says what its first labels show.
    std::string line = entry.name;
    const std::vector<std::string> texts = shownTexts(*entry.object, mText);
    // At most four labels are named: with six, the line has the first four and ends with " / ...".
    for (std::size_t i = 0; i < texts.size() && i < 4; ++i)
        line += (i ? " / " : " ") + quoted(texts[i]);
    if (texts.size() > 4) line += " / ...";
    return line;
}

// Keeps one record per open popup with the label objects it showed last, and compares objects
// rather than texts. Runs after the opened and closed lines, so rows are reported for a popup
// already announced.
void Driver::reportFilledLabels(const std::vector<PopupEntry>& now) {
    // A screen that fills its rows after it opens (a reward list) says what each new row shows;
    // a label that only changes its text (a countdown) says nothing again.
    for (FilledPopup& filled : mFilled)
        filled.taken = false;
    for (const PopupEntry& entry : now) {
        if (!entry.object || entry.object->destroyed() || entry.name == "Toast" || entry.name == "Indicator")
            continue;
        // Asked every frame: the popup is walked only when its objects change, and the texts are
        // made only for the rows that are new.
        auto before = std::find_if(mFilled.begin(), mFilled.end(), [&](const FilledPopup& f) {
            // A record taken by one entry is skipped for the next, so two entries with the same
            // object get a record each.
            return !f.taken && f.popup.get() == entry.object;
        });
        // At first sight the labels are only noted: the opened line has just described the popup.
        // The record starts as taken, or the clean-up at the end would drop it in the same frame.
        if (before == mFilled.end()) {
            FilledPopup filled{entry.object->ref(), {}, {}, {}, true};
            filled.watch.update(*entry.object, mText);
            for (const ShownLabelAt& at : filled.watch.rows())
                filled.labels.push_back(at.object);
            // Two lists are kept: one in screen order to see whether anything changed, one sorted
            // so that the search for new objects is quick.
            filled.sorted = filled.labels;
            std::sort(filled.sorted.begin(), filled.sorted.end());
            mFilled.push_back(std::move(filled));
            continue;
        }
        FilledPopup& filled = *before;
        filled.taken = true;
        // Nothing changed in the popup, so its stored labels still hold.
        if (!filled.watch.update(*entry.object, mText)) continue;
        std::vector<const SceneObject*> labels;
        labels.reserve(filled.watch.rows().size());
        for (const ShownLabelAt& at : filled.watch.rows())
            labels.push_back(at.object);
        // The popup's objects changed but its labels are the same ones in the same order.
        if (labels == filled.labels) continue;
        // With A and B known and A, B and C shown now, only C's text is said. When B merely goes
        // away nothing is said, but the stored list still shrinks, so B would count as new if it
        // came back.
        std::string fresh;
        for (const ShownLabelAt& at : filled.watch.rows())
            if (!std::binary_search(filled.sorted.begin(), filled.sorted.end(), at.object))
                fresh += " " + quoted(shownLabelText(at, mText));
        if (!fresh.empty()) say("* " + entry.name + " shows" + fresh);
        // Moved first and then copied from its new place; the local list is empty by the time of
        // the copy.
        filled.labels = std::move(labels);
        filled.sorted = filled.labels;
        std::sort(filled.sorted.begin(), filled.sorted.end());
    }
    // The popups no longer open are forgotten.
    std::erase_if(mFilled, [](const FilledPopup& f) { return !f.taken; });
}

// Runs after every frame the driver steps. The order is fixed: scene change, popups, the game's
// own events, then the end of the game, so what led to the end is printed before it.
void Driver::reportEvents() {
    if (mEngine.activeScene() != mScene) {
        mScene = mEngine.activeScene();
        say("* scene " + mScene);
    }
    if (mGame.popups || mGame.popupsInto) {
        std::vector<PopupEntry>& now = mPopupsNow;
        // popupsInto is preferred when both hooks are set, as it fills the list kept from earlier
        // frames instead of returning a new one.
        if (mGame.popupsInto)
            mGame.popupsInto(now);
        else
            now = mGame.popups();
        std::vector<char>& seen = mPopupSeen; // kept: asked every frame
        seen.assign(now.size(), 0);
        // Popups are paired by name, and an entry can be paired once. With two of the name Shop
        // before and one now, the first pair is kept and the second old one is reported closed.
        for (const PopupEntry& before : mPopups) {
            bool kept = false;
            for (std::size_t i = 0; i < now.size() && !kept; ++i) {
                if (seen[i] || !sameText(now[i].name, before.name)) continue;
                seen[i] = kept = true;
                // A toast or indicator that takes a new text is a new message.
                if (!sameText(now[i].text, before.text)) say("* opened " + describeOpened(now[i]));
            }
            if (!kept) say("* closed " + before.name);
        }
        // Entries that no earlier popup claimed are new.
        for (std::size_t i = 0; i < now.size(); ++i)
            if (!seen[i]) say("* opened " + describeOpened(now[i]));
        reportFilledLabels(now);
        // The current list becomes the one to compare with in the next frame. This has to come
        // last: now refers to mPopupsNow, so after the swap it would name the old list.
        std::swap(mPopups, mPopupsNow);
    }
    if (mGame.takeEvents)
        for (const std::string& line : mGame.takeEvents())
            say("* " + line);
    // The flag makes the end a single line however often this runs. The game is asked for a reason
    // only when the player did not quit, so a normal exit never counts as unexpected.
    if (mEngine.quitRequested() && !mEndReported) {
        mEndReported = true;
        if (!mQuit && mGame.unexpectedEnd) mUnexpectedEnd = mGame.unexpectedEnd();
        say(mUnexpectedEnd ? "* game ended: " + *mUnexpectedEnd : std::string("* game ended"));
    }
}

// Events are gathered after the engine's step, so they describe what that very frame did.
void Driver::stepOne() {
    mEngine.step(mFrame);
    reportEvents();
}

// The deadline moves on by one frame length each time instead of sleeping a full frame after the
// work. A frame of 16.7 ms whose step took 5 ms therefore sleeps about 11.7 ms. The loop ends
// early once the game quits, so callers cannot count on all frames having run.
void Driver::stepFrames(int frames) {
    auto next = Clock::now();
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(mFrame));
    for (int i = 0; i < frames && !mEngine.quitRequested(); ++i) {
        stepOne();
        next += frame;
        // With no request in flight the deadline is pulled back to now. Otherwise the frames that
        // ran unpaced would have pushed it far ahead, and the first paced frame would sleep all of
        // that off.
        if (mPacing == Pacing::NetPaced && mEngine.http().inFlight() == 0) {
            next = Clock::now(); // a sleep until now would return at once
            continue;
        }
        if (mPacing != Pacing::Fast) std::this_thread::sleep_until(next);
    }
}

// At 60 frames a second 0.25 s is 15 frames, and 0.26 s is 15.6, rounded up to 16. The small
// subtraction keeps a rounding error just above 15 from costing a sixteenth frame. The caller has
// to keep the count within an int, as run does.
void Driver::runSeconds(double seconds) {
    // Whole frames, the last one reaching the duration; the same count the engine's own run takes.
    stepFrames(int(std::ceil(seconds / mFrame - 1e-6)));
}

// For callers that report a failure at once and do not care whether the object may still come.
SceneObject* Driver::resolve(const std::string& path, std::string& error) const {
    bool notYet = false;
    return resolve(path, error, notYet);
}

// Tries in turn a number from the last show, the engine's exact find, the end of a path, and the
// text a control shows. Returns null with error filled in when that does not leave one object.
// notYet is set only when nothing matched at all, the one case that waiting can mend.
SceneObject* Driver::resolve(const std::string& path, std::string& error, bool& notYet) const {
    notYet = false;
    if (path.empty()) {
        error = "no object path given";
        return nullptr;
    }
    auto digits = [](std::string_view s) {
        // Six digits at most, so stoul cannot overflow; anything longer is treated as a name.
        return !s.empty() && s.size() <= 6 && std::all_of(s.begin(), s.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        });
    };
    if (digits(path)) {
        // Before any short screen, the numbers are those the current one would show.
        if (mShown.empty())
            for (const ShownControl& c : shownControls(mEngine, mText))
                mShown.push_back(c.object->ref());
        // Text made of digits alone always means a control number. An object whose name is a
        // number can be reached by a longer path, such as Root/3.
        const std::size_t n = std::stoul(path);
        if (n < 1 || n > mShown.size()) {
            error = mShown.empty() ? "no numbered controls: show them first"
                                   : "no control " + path + " on the last show (1 to " +
                                         std::to_string(mShown.size()) + ")";
            return nullptr;
        }
        // The reference is empty or marked destroyed when the control has gone. The number is not
        // passed on to another control, as that would press something the person did not choose.
        if (SceneObject* o = mShown[n - 1].get(); o && !o->destroyed()) return o;
        error = "control " + path + " has gone since the last show";
        return nullptr;
    }
    // "NAME#2": the second of several that match.
    std::string name = path;
    std::size_t nth = 0;
    // Row#2 becomes the name Row and the second match. Without digits after the mark, or with
    // nothing before it, the mark stays part of the name.
    if (const std::size_t hash = path.rfind('#');
        hash != std::string::npos && hash > 0 && digits(std::string_view(path).substr(hash + 1))) {
        name = path.substr(0, hash);
        nth = std::stoul(path.substr(hash + 1));
        if (nth == 0) {
            error = "counting starts at 1: " + name + "#1";
            return nullptr;
        }
    }
    // Skipped when a count was given, since find would return one object and ignore which of
    // several is meant.
    if (!nth)
        if (SceneObject* o = mEngine.find(name)) return o;
    std::vector<SceneObject*> all;
    for (auto* r : mEngine.roots())
        collectObjects(r, all);
    std::vector<SceneObject*> active, inactive;
    for (auto* o : all) {
        const std::string p = o->path();
        // A match must be the whole path or begin right after a slash: Bar/Close fits
        // Root/Bar/Close, but Close does not fit Root/PreClose.
        if (p == name ||
            (p.size() > name.size() && p.compare(p.size() - name.size(), name.size(), name) == 0 &&
             p[p.size() - name.size() - 1] == '/'))
            (o->activeInHierarchy() ? active : inactive).push_back(o);
    }
    // Hidden objects count only when no active one matches. They are still returned, so that the
    // caller can say the object is not shown instead of not found.
    std::vector<SceneObject*> pick = active.empty() ? inactive : active;
    std::string what = "objects match " + name;
    auto control = [](const SceneObject* o) {
        return o->getComponent<Button>() || o->getComponent<Toggle>() || o->getComponent<InputField>() ||
               o->getComponent<Slider>();
    };
    // A control by what it shows, as a person reads it on the screen; that wins over objects of
    // that name that take no touch (a label named "Close" inside another control).
    if (pick.empty() || std::none_of(pick.begin(), pick.end(), control)) {
        std::vector<SceneObject*> showing;
        const auto shown = shownControls(mEngine, mText);
        // Exact labels first; the pass that ignores case runs only when they gave nothing. So "OK"
        // picks the control labelled OK even when another shows "Ok".
        for (const bool exact : {true, false}) {
            for (const ShownControl& c : shown)
                if (exact ? c.label == name : lowerCase(c.label) == lowerCase(name))
                    showing.push_back(c.object);
            if (!showing.empty()) break;
        }
        // Objects matched by path stay when no control shows the text, so a command can still name
        // what it found and what that lacks.
        if (!showing.empty() || pick.empty()) {
            pick = std::move(showing);
            what = "controls show \"" + name + "\"";
        }
    }
    // A number beyond the matches fails at once when some were found; only an empty result is
    // worth waiting for.
    if (nth) {
        if (nth <= pick.size()) return pick[nth - 1];
        error = pick.empty()
                    ? "no object at " + name
                    : "only " + std::to_string(pick.size()) + " " + what + ", not " + std::to_string(nth);
        notYet = pick.empty();
        return nullptr;
    }
    if (pick.size() == 1) return pick.front();
    if (pick.empty()) {
        error = "no object at " + name;
        notYet = true;
    } else {
        // Several matches are no reason to wait: the person has to choose. For two it offers
        // Close#1 to Close#2 and lists up to four paths, in the order the numbers count.
        error = std::to_string(pick.size()) + " " + what + ": pick one as " + name + "#1 to " + name + "#" +
                std::to_string(pick.size()) + " (";
        for (std::size_t i = 0; i < pick.size() && i < 4; ++i)
            error += (i ? ", " : "") + pick[i]->path();
        error += pick.size() > 4 ? ", ...)" : ")";
    }
    return nullptr;
}

// Tests the centre of the object only. Returns what lies over it, or null when nothing does, when
// the game gives no blockers, or when the object is not in the layout. Later nodes are drawn on
// top, so only those after the object matter.
SceneObject* Driver::coveredBy(const SceneObject& object) const {
    if (!mGame.touchBlockers) return nullptr;
    const std::vector<UiNode> nodes = layoutUi(mEngine);
    std::size_t at = nodes.size();
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].object == &object) at = i;
    if (at == nodes.size()) return nullptr;
    const Vec2 point = nodes[at].rect.center();
    const std::vector<SceneObject*> blockers = mGame.touchBlockers();
    // Goes from the top down to the node just above the object. With five nodes and the object at
    // 2 it visits 4 and then 3: the test reads the old value and the body the decreased one.
    for (std::size_t i = nodes.size(); i-- > at + 1;) {
        SceneObject* above = nodes[i].object;
        if (std::find(blockers.begin(), blockers.end(), above) == blockers.end()) continue;
        // A popup that contains the object is behind its own controls and does not cover them.
        if (!isAncestor(above, &object) && nodes[i].rect.contains(point)) return above;
    }
    // A modal cover holds every touch on what it draws over.
    if (mGame.modalCovers)
        for (SceneObject* cover : mGame.modalCovers())
            for (std::size_t i = at + 1; i < nodes.size(); ++i)
                if (nodes[i].object == cover && nodes[i].rect.contains(point)) return cover;
    return nullptr;
}

// The checks run from finding the object to clicking it, and the pending results all come before
// the click. That lets a live wait repeat the whole call without pressing twice.
Driver::Result Driver::press(const std::string& path) {
    std::string error;
    bool later = false;
    SceneObject* o = resolve(path, error, later);
    if (!o) return {false, error, later};
    // An object with both parts is pressed as a button.
    auto* b = o->getComponent<Button>();
    auto* t = b ? nullptr : o->getComponent<Toggle>();
    if (!b && !t) return fail(o->path() + " has no button");
    // A control not shown yet may still come; one covered, disabled or switched off stays so.
    if (!o->activeInHierarchy()) return notYet("not pressed: " + o->path() + " is not shown");
    if (SceneObject* cover = coveredBy(*o))
        return fail("not pressed: " + o->path() + " is covered by " + cover->path());
    std::string message;
    if (b) {
        if (!b->click())
            return fail("not pressed: " + o->path() + " is " +
                        (!b->enabled() ? "disabled" : "not interactable"));
        // The path is read before the frame below, in which the button's work may destroy the
        // object.
        message = "pressed " + o->path();
    } else {
        if (!t->click()) return fail("not toggled: " + o->path() + " cannot take input");
        message = o->path() + " is now " + (t->isOn() ? "on" : "off");
    }
    stepFrames(1);
    return {true, message};
}

// Checks in the order press uses, with the length tested in characters: "héllo" is 6 bytes but
// counts as 5, so it fits a limit of 5.
Driver::Result Driver::type(const std::string& path, const std::string& text) {
    std::string error;
    bool later = false;
    SceneObject* o = resolve(path, error, later);
    if (!o) return {false, error, later};
    auto* f = o->getComponent<InputField>();
    if (!f) return fail(o->path() + " has no input field");
    if (!o->activeInHierarchy()) return notYet("not typed: " + o->path() + " is not shown");
    if (SceneObject* cover = coveredBy(*o))
        return fail("not typed: " + o->path() + " is covered by " + cover->path());
    // A field with a limit takes no more characters once it is full; a longer text would be cut
    // without a word, so it is refused whole.
    if (f->characterLimit > 0 && characterCount(text) > std::size_t(f->characterLimit))
        return fail("not typed: " + o->path() + " takes at most " + std::to_string(f->characterLimit) +
                    " characters, and the text has " + std::to_string(characterCount(text)));
    if (!f->type(text)) return fail("not typed: " + o->path() + " cannot take input");
    stepFrames(1);
    return {true, "typed into " + o->path()};
}

// The value is parsed before the test for being shown, so a mistyped number fails at once instead
// of after a live wait. The answer reads the slider back after a frame, so it tells the value the
// slider holds.
Driver::Result Driver::slide(const std::string& path, const std::string& value) {
    std::string error;
    bool later = false;
    SceneObject* o = resolve(path, error, later);
    if (!o) return {false, error, later};
    auto* s = o->getComponent<Slider>();
    if (!s) return fail(o->path() + " has no slider");
    float v = 0;
    if (!parseFloat(value, v)) return fail("bad slider value " + value);
    if (!o->activeInHierarchy()) return notYet("not moved: " + o->path() + " is not shown");
    if (!s->interactable || !s->isActiveAndEnabled())
        return fail("not moved: " + o->path() + " cannot take input");
    s->setValue(v);
    stepFrames(1);
    return {true, o->path() + " is now " + formatNumber(s->value())};
}

Driver::Result Driver::scroll(const std::string& path, const std::string& row) {
    std::string error;
    bool later = false;
    SceneObject* o = resolve(path, error, later);
    if (!o) return {false, error, later};
    int index = 0;
    // A bad row can never become good, so it is refused before anything that might wait.
    if (!parseInt(row, index) || index < 0) return fail("bad row " + row + " (rows count from 0)");
    if (!o->activeInHierarchy()) return notYet("not scrolled: " + o->path() + " is not shown");
    if (SceneObject* cover = coveredBy(*o))
        return fail("not scrolled: " + o->path() + " is covered by " + cover->path());
    std::string shows;
    // Two kinds of list are known. Both are moved first and then asked what they show; that text
    // is taken before the frame is stepped.
    if (auto* list = o->getComponent<RecycledListView>()) {
        list->scrollToIndex(index);
        // The last row is first plus count minus one: with row 4 on top and 6 visible the answer
        // reads 4..9.
        shows = std::to_string(list->firstVisible()) + ".." +
                std::to_string(list->firstVisible() + list->visibleCount() - 1) + " of " +
                std::to_string(list->rowCount());
    } else if (auto* scroller = o->getComponent<DataScroller>()) {
        scroller->jumpToDataIndex(index);
        // The cells are taken in order, so the front and back ones give the range; with no cells
        // there is none to name.
        const auto cells = scroller->activeCells();
        shows = (cells.empty() ? std::string("none")
                               : std::to_string(cells.front()->dataIndex) + ".." +
                                     std::to_string(cells.back()->dataIndex)) +
                " of " + std::to_string(scroller->numberOfCells());
    } else {
        return fail(o->path() + " has no list to scroll");
    }
    stepFrames(1);
    return {true, o->path() + " shows rows " + shows};
}

// The left and bottom edges belong to the screen, the right and top ones do not: on a width of
// 720, x may be 0 but not 720. error is written only on failure.
bool Driver::onScreen(float x, float y, std::string& error) const {
    const Device& device = mEngine.device();
    if (x >= 0 && y >= 0 && x < float(device.screenWidth) && y < float(device.screenHeight)) return true;
    error = formatNumber(x) + "," + formatNumber(y) + " is off the screen (" +
            std::to_string(device.screenWidth) + "x" + std::to_string(device.screenHeight) +
            " pixels, 0,0 at the bottom left)";
    return false;
}

// Sends a real touch through the input and also clicks the control found under it. The result is a
// success even when nothing was hit, as a touch on empty ground is valid; the message tells what
// it met.
Driver::Result Driver::tap(float x, float y) {
    std::string error;
    if (!onScreen(x, y, error)) return fail("not tapped: " + error);
    const Vec2 point{x, y};
    // The topmost control or popup under the point takes the touch, as a finger would.
    const std::vector<UiNode> nodes = layoutUi(mEngine);
    const std::vector<SceneObject*> blockers =
        mGame.touchBlockers ? mGame.touchBlockers() : std::vector<SceneObject*>{};
    SceneObject* hit = nullptr;
    // Goes from the topmost node down and stops at the first hit. A blocker with no control on it
    // counts as well, so a popup's background keeps the touch from what lies behind it.
    for (std::size_t i = nodes.size(); i-- > 0 && !hit;) {
        SceneObject* o = nodes[i].object;
        const bool control = o->getComponent<Button>() || o->getComponent<Toggle>();
        if (nodes[i].rect.contains(point) &&
            (control || std::find(blockers.begin(), blockers.end(), o) != blockers.end()))
            hit = o;
    }
    // The guide's dim screen is no control, so a control it draws over is held by it.
    if (hit && mGame.modalCovers)
        if (SceneObject* cover = coveredBy(*hit)) hit = cover;
    // The target was chosen before the finger goes down, since the frame that hears the touch may
    // already change the layout.
    Input& in = mEngine.input();
    in.queuePointerDown(point);
    stepFrames(1);
    std::string what = "nothing to press there";
    // That frame may also have destroyed the control, so it is asked again before the click.
    if (hit && !hit->destroyed()) {
        if (auto* b = hit->getComponent<Button>())
            what = b->click() ? "pressed " + hit->path() : hit->path() + " did not take it";
        else if (auto* t = hit->getComponent<Toggle>())
            what = t->click() ? hit->path() + " is now " + (t->isOn() ? "on" : "off")
                              : hit->path() + " did not take it";
        else
            what = "on " + hit->path() + ", nothing to press there";
    }
    // The finger is lifted whatever the click did, or the input would still see it held in the
    // next command.
    in.queuePointerUp(point);
    stepFrames(1);
    return {true, "tapped " + formatNumber(x) + "," + formatNumber(y) + ": " + what};
}

Driver::Result Driver::dragHero(int slot, float x, float y) {
    if (!mGame.pressHeroSlot || !mGame.fieldPoint) return fail("no hero bar in this game");
    const std::optional<Vec2> target = mGame.fieldPoint(x, y);
    // Pending, because the field can appear once a battle has loaded.
    if (!target) return {false, "not dragged: no battle field here", true};
    Vec2 start;
    // A slot that is not there, empty or on sale cannot be dragged from, however long one waits.
    if (const auto why = mGame.pressHeroSlot(slot, start)) return fail("not dragged: " + *why);
    // The finger went down on the slot; it moves up to the field and lets go there.
    Input& in = mEngine.input();
    in.queuePointerDown(start);
    stepFrames(1);
    // Ten moves, one per frame, so the game sees the finger travel. Step 5 is halfway and step 10
    // exactly the target: from (0,-4) to (1,1), step 5 is at (0.5,-1.5).
    constexpr int kFrames = 10;
    for (int k = 1; k <= kFrames; ++k) {
        in.queuePointerMove(start + (*target - start) * (float(k) / float(kFrames)));
        stepFrames(1);
    }
    in.queuePointerUp(*target);
    // The release needs frames of its own before the slot's state is read below.
    stepFrames(2);
    // The check that follows applies only above kBarTop: let go at y 0, the slot must report
    // "Battle"; let go at -0.5, the hero is meant to return to the bar and nothing is checked.
    const std::string where = formatNumber(x) + "," + formatNumber(y);
    // The game may refuse the hero (a sixth on the field, a locked field); its toast says why.
    if (mGame.heroSlotState && y > kBarTop && mGame.heroSlotState(slot) != "Battle")
        return fail("not placed: hero slot " + std::to_string(slot) + " was let go at " + where +
                    " but its hero stays in the bar");
    return {true, "dragged hero slot " + std::to_string(slot) + " to " + where};
}

// Works like dragHero, but the hook gives both points and their failures are all pending. Where
// the hero ends up is not checked, so success means only that the drag was carried out.
Driver::Result Driver::dragTownHero(int hero, float x, float y) {
    if (!mGame.townHeroPoints) return fail("no town in this game");
    Vec2 from, to;
    // Both points come from one call, before any touch, so a refusal leaves no finger on the
    // screen.
    if (const auto why = mGame.townHeroPoints(hero, x, y, from, to))
        return {false, "not dragged: " + *why, true};
    // The finger holds the figure, moves to the point and lets go there.
    Input& in = mEngine.input();
    in.queuePointerDown(from);
    stepFrames(1);
    constexpr int kFrames = 10;
    for (int k = 1; k <= kFrames; ++k) {
        in.queuePointerMove(from + (to - from) * (float(k) / float(kFrames)));
        stepFrames(1);
    }
    in.queuePointerUp(to);
    stepFrames(2);
    return {true,
            "dragged town hero " + std::to_string(hero) + " to " + formatNumber(x) + "," + formatNumber(y)};
}

// The attempt is run afresh after each frame, so it may report pending only while it has not yet
// changed anything. It always runs at least once; unless live, that one result is final.
Driver::Result Driver::waitFor(const std::function<Result()>& attempt) {
    Result r = attempt();
    if (!mLive) return r;
    const auto begin = Clock::now();
    const auto deadline = begin + std::chrono::duration<double>(mLiveWait);
    bool told = false;
    // Ends when the result is no longer pending, good or bad, when the game is over, or when the
    // time is up. In the last case the latest failure is returned.
    while (r.pending && !finished() && Clock::now() < deadline) {
        if (!told && Clock::now() - begin > std::chrono::seconds(1)) {
            // A person should know why nothing happens yet.
            say("(waiting up to " + formatNumber(mLiveWait) + " s: " + r.message + ")");
            told = true;
        }
        stepFrames(1);
        r = attempt();
    }
    return r;
}

Driver::Result Driver::execute(const std::string& line) {
    // Live, what a command looks for may still be on its way: it waits a while for it.
    Result r = waitFor([&] { return run(line); });
    r.pending = false;
    // A game that quit inside the command (a button's work) ends here, with no frame after it.
    if (mEngine.quitRequested() && !mEndReported) reportEvents();
    // Pending has been cleared by now, so callers see only success or failure.
    return r;
}

// Runs one line once. The view looks into line, which outlives it, and nextWord eats it from the
// front. Blank lines and lines that start with # give the default result, which counts as success
// with nothing to print.
Driver::Result Driver::run(const std::string& line) {
    std::string_view rest = line;
    const std::string cmd = nextWord(rest);
    if (cmd.empty() || cmd.front() == '#') return {};
    Input& in = mEngine.input();

    if (cmd == "show") {
        const std::string what = restOfLine(rest);
        // Only the plain form gives the controls new numbers; tree and all leave the earlier ones
        // in force.
        if (what.empty()) return {true, drawScreen() + overlayText(mEngine)};
        if (what != "all" && what != "tree") return fail("usage: show [tree|all]");
        return {true, draw(what == "all")};
    }
    if (cmd == "watch") {
        const std::string summary = mGame.sceneView ? mGame.sceneView() : std::string();
        if (summary.empty()) return fail("nothing to watch: no battle or town here");
        // Outside the live loop nobody would repeat the summary, so the command then prints it
        // just once.
        mWatching = mLive;
        return {true, summary + (mLive ? "(watching every second; Enter stops)\n" : "")};
    }
    if (cmd == "help") return {true, commandHelp()};
    if (cmd == "press") return press(restOfLine(rest));
    if (cmd == "overlay") {
        if (auto error = overlayCommand(mEngine, restOfLine(rest))) return fail(*error);
        stepFrames(2); // the pass that hears the input, then one that draws what it changed
        return {true, overlayText(mEngine)};
    }
    if (cmd == "type") {
        // The first word is the path and all the rest is the text, so only a path with spaces
        // needs quotes. Sliders and lists below are read the same way.
        const std::string path = nextWord(rest);
        return type(path, restOfLine(rest));
    }
    if (cmd == "slide") {
        const std::string path = nextWord(rest);
        return slide(path, restOfLine(rest));
    }
    if (cmd == "scroll") {
        const std::string path = nextWord(rest);
        return scroll(path, restOfLine(rest));
    }
    if (cmd == "back") {
        in.queueBack();
        stepFrames(2); // down, then up
        return {true, "back"};
    }
    if (cmd == "tap" || cmd == "drag") {
        std::vector<float> v;
        // An empty word ends the loop, so any number of values is gathered here and the count is
        // checked for each command.
        for (std::string w = nextWord(rest); !w.empty(); w = nextWord(rest)) {
            float f = 0;
            if (!parseFloat(w, f)) return fail("bad number " + w);
            v.push_back(f);
        }
        if (cmd == "tap") {
            if (v.size() != 2) return fail("usage: tap X Y");
            return tap(v[0], v[1]);
        }
        if (v.size() != 4 && v.size() != 5) return fail("usage: drag X1 Y1 X2 Y2 [FRAMES]");
        std::string error;
        // Both ends are checked before the finger goes down, so a refused drag leaves no touch
        // behind.
        if (!onScreen(v[0], v[1], error) || !onScreen(v[2], v[3], error))
            return fail("not dragged: " + error);
        // The number was read as a float like the others, so 2.5 has to be refused here. The lower
        // bound also keeps the division in the loop away from zero.
        if (v.size() == 5 && (v[4] < 1 || v[4] > kMaxFrames || v[4] != std::floor(v[4])))
            return fail("a drag takes a whole number of frames, 1 to " + std::to_string(kMaxFrames));
        const int frames = v.size() == 5 ? int(v[4]) : 10;
        const Vec2 a{v[0], v[1]}, b{v[2], v[3]};
        in.queuePointerDown(a);
        stepFrames(1);
        // Starting at 1 and ending at frames puts the last move exactly on the second point; with
        // one frame it jumps there at once.
        for (int k = 1; k <= frames; ++k) {
            in.queuePointerMove(a + (b - a) * (float(k) / float(frames)));
            stepFrames(1);
        }
        in.queuePointerUp(b);
        stepFrames(1);
        return {true, "dragged"};
    }
    if (cmd == "drag-hero") {
        int slot = 0;
        float x = 0, y = 0;
        // The variables are set from left to right, so they take the words in the order typed. The
        // check below asks for one word more and refuses the line when there is one.
        const std::string a = nextWord(rest), b = nextWord(rest), c = nextWord(rest);
        if (!parseInt(a, slot) || !parseFloat(b, x) || !parseFloat(c, y) || !nextWord(rest).empty())
            return fail("usage: drag-hero N X Y");
        return dragHero(slot, x, y);
    }
    if (cmd == "drag-town-hero") {
        int hero = 0;
        float x = 0, y = 0;
        const std::string a = nextWord(rest), b = nextWord(rest), c = nextWord(rest);
        if (!parseInt(a, hero) || !parseFloat(b, x) || !parseFloat(c, y) || !nextWord(rest).empty())
            return fail("usage: drag-town-hero N X Y");
        return dragTownHero(hero, x, y);
    }
    if (cmd == "step") {
        const std::string w = nextWord(rest);
        int n = 1;
        // Zero is accepted and steps nothing.
        if (!w.empty() && !parseInt(w, n)) return fail("usage: step N");
        stepFrames(n);
        return {};
    }
    if (cmd == "run") {
        double seconds = 0;
        const std::string text = restOfLine(rest);
        if (!parseDuration(text, seconds)) return fail("usage: run 5s");
        // The frame count must fit the counter that steps them.
        if (seconds / mFrame > kMaxFrames) return fail("run " + text + " is longer than the longest run");
        // Stepping ends early if the game quits, and the command still counts as done.
        runSeconds(seconds);
        return {};
    }
    if (cmd == "expect" || cmd == "expect-not") {
        const std::string text = restOfLine(rest);
        if (text.empty()) return fail("usage: " + cmd + " TEXT");
        // The text may be in either the short screen or the tree, so expect-not needs it missing
        // from both. The free drawing function is called directly to leave the numbers of the last
        // show alone.
        const bool found = drv::drawScreen(mEngine, mText).text.find(text) != std::string::npos ||
                           draw().find(text) != std::string::npos;
        // One comparison serves both commands: expect succeeds when found is true, expect-not when
        // it is false.
        if (found == (cmd == "expect")) return {};
        // Pending both ways, so live the command waits for the text to appear or to vanish.
        return {false, (found ? "found unexpected \"" : "missing \"") + text + "\"", true};
    }
    if (cmd == "expect-scene") {
        const std::string name = restOfLine(rest);
        if (mEngine.activeScene() == name) return {};
        return {false, "scene is " + mEngine.activeScene() + ", not " + name, true};
    }
    if (cmd == "expect-component") {
        const std::string path = nextWord(rest);
        const std::string wanted = restOfLine(rest);
        if (path.empty() || wanted.empty()) return fail("usage: expect-component PATH CLASS");
        std::string error;
        // The short form of resolve is used, so a missing object fails at once even when live.
        SceneObject* o = resolve(path, error);
        if (!o) return fail(error);
        std::string found;
        for (auto& c : o->components()) {
            if (c->destroyed()) continue;
            // The whole name must match, namespaces included. The names passed over are gathered
            // so that the failure can list what to write instead.
            const std::string name = className(*c);
            if (name == wanted) return {};
            found += " " + name;
        }
        return fail(o->path() + " has no " + wanted + " (has:" + found + ")");
    }
    if (cmd == "message") {
        const std::string object = nextWord(rest);
        const std::string method = nextWord(rest);
        const std::string text = restOfLine(rest);
        if (object.empty() || method.empty()) return fail("usage: message OBJECT METHOD [TEXT]");
        mEngine.platform().plugin().sendMessage(object, method, text);
        stepFrames(2); // delivered in the next frame, then what it started settles
        return {true, "sent " + method + " to " + object};
    }
    if (cmd == "ad") {
        // The rewarded ad service's side: the game only asks it, the person answers for it.
        auto& ads = mEngine.platform().ads();
        const std::string what = nextWord(rest);
        const std::string text = restOfLine(rest);
        // Stays false when no ad is in the state the word needs, which the message below then
        // explains.
        bool done = false;
        if (what == "fill")
            done = ads.fill();
        else if (what == "fail")
            done = ads.failLoad(text.empty() ? "no fill" : text);
        else if (what == "reward")
            done = ads.earnReward();
        else if (what == "close")
            done = ads.close(text.empty() ? "closed" : text);
        else
            return fail("usage: ad fill|fail [ERROR]|reward|close [MESSAGE]");
        if (!done)
            return fail(std::string("no ad is ") +
                        (what == "fill" || what == "fail" ? "loading" : "showing"));
        stepFrames(1); // the game hears it in the next frame
        return {true, "ad " + what};
    }
    if (cmd == "store") {
        // The in-app store's side: how it answers the next purchase the game starts.
        const std::string what = nextWord(rest);
        const std::string text = restOfLine(rest);
        // The answer is only queued and no frame is stepped, since it has no effect before a
        // purchase begins.
        auto& store = mEngine.platform().store();
        if (what == "confirm")
            store.queueResult(eng::StorePurchase::Result::Purchased);
        else if (what == "cancel")
            store.queueResult(eng::StorePurchase::Result::Cancelled, text.empty() ? "cancelled" : text);
        else if (what == "fail")
            store.queueResult(eng::StorePurchase::Result::Failed, text.empty() ? "failed" : text);
        else
            return fail("usage: store confirm|cancel|fail [ERROR]");
        return {true, "the store will " + what + " the next purchase"};
    }
    if (cmd == "chat") {
        if (!mGame.sendChat) return fail("the game has no chat");
        // The hook returns a reason when it could not send and nothing when it did.
        if (auto why = mGame.sendChat(restOfLine(rest))) return fail(*why);
        stepFrames(1);
        return {true, "chat sent"};
    }
    if (cmd == "quit" || cmd == "exit") {
        // Set before leaving, because frames stepped during the wait may report the end and must
        // know that the player chose it.
        mQuit = true;
        if (leaveThroughTheGame(*this, mEngine)) {
            // When one of those frames has already printed the end, the result stays empty so that
            // the line does not appear twice.
            if (mEndReported) return {};
            mEndReported = true;
            return {true, "* game ended"};
        }
        // The upload was not taken and the game asks what to do: the player answers it.
        mQuit = false;
        return {true, "the game has not left: its quit upload was not taken"};
    }
    return fail("unknown command " + cmd + " (try help)");
}

// Returns 1 at the first failed command or when the game ends unexpectedly, otherwise 0. A script
// whose game has ended in the normal way succeeds even with lines left over.
int Driver::runScript(std::istream& in, const std::string& name) {
    std::string line;
    int number = 0;
    while (!finished() && std::getline(in, line)) {
        // Skipped lines are counted too, so the number in a message is the line's place in the
        // file.
        ++number;
        std::string_view probe = line;
        const std::string first = nextWord(probe);
        if (first.empty() || first.front() == '#') continue;
        mOut << "> " << line << "\n";
        Result r = execute(line);
        if (!r.ok) {
            // The full tree follows the failure, so the state at that moment can be read from the
            // output alone.
            mOut << name << ":" << number << ": " << r.message << "\n" << draw();
            return 1;
        }
        if (!r.message.empty()) mOut << r.message << (r.message.back() == '\n' ? "" : "\n");
        if (mUnexpectedEnd) {
            mOut << name << ":" << number << ": the game ended: " << *mUnexpectedEnd << "\n";
            return 1;
        }
    }
    return 0;
}

namespace {

void printResult(std::ostream& out, const Driver::Result& r) {
    if (!r.message.empty())
        out << (r.ok ? "" : "error: ") << r.message << (r.message.back() == '\n' ? "" : "\n");
}

} // namespace

// Waits in getline, so the game stands still between commands. A failed command is printed and the
// loop goes on; only an unexpected end makes the code 1.
int Driver::runInteractive(std::istream& in, bool prompt) {
    std::string line;
    if (prompt) mOut << drawScreen() << "type help for commands\n> " << std::flush;
    while (!finished() && std::getline(in, line)) {
        printResult(mOut, execute(line));
        if (prompt && !finished()) mOut << "> " << std::flush;
    }
    return mUnexpectedEnd ? 1 : 0;
}

// One thread serves both sides: it runs the lines that have arrived, steps a frame when one is
// due, and otherwise sleeps in poll until input or the next frame. Input is read from the
// descriptor itself, as a stream could hold lines in its buffer that poll does not see.
int Driver::runLive(int fd, bool prompt) {
    mLive = true;
    mPromptTty = prompt;
    // Printing and setting the flag go together: say relies on the flag to know that a prompt
    // stands on the current line.
    auto showPrompt = [&] {
        if (!prompt || finished()) return;
        mOut << "> " << std::flush;
        mAtPrompt = true;
    };
    if (prompt) mOut << drawScreen() << "type help for commands\n";
    showPrompt();
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(mFrame));
    std::string buffer;
    bool ended = false;
    auto next = Clock::now() + frame;
    auto nextWatch = next;
    while (!finished()) {
        // Takes one line at a time while the buffer has a line break. After the end of input a
        // last line without one is run as well.
        for (std::size_t nl;
             !finished() && ((nl = buffer.find('\n')) != std::string::npos || (ended && !buffer.empty()));) {
            if (nl == std::string::npos) nl = buffer.size();
            const std::string line = buffer.substr(0, nl);
            // For such a last line the break would lie past the end, so the length is capped.
            buffer.erase(0, std::min(buffer.size(), nl + 1));
            mAtPrompt = false;
            // Enter ends a watch; a command typed meanwhile ends it too, and runs.
            if (std::exchange(mWatching, false) && restOfLine(line).empty()) {
                showPrompt();
                continue;
            }
            printResult(mOut, execute(line));
            if (mWatching) nextWatch = Clock::now() + std::chrono::seconds(1);
            // Lines typed ahead run first; the prompt comes back once they are done.
            if (buffer.find('\n') == std::string::npos) showPrompt();
            // A command may have stepped many frames or waited for seconds, so the next frame is
            // counted from now and not from before it.
            next = Clock::now() + frame;
        }
        if (ended || finished()) break;
        const auto now = Clock::now();
        if (mWatching && now >= nextWatch && mGame.sceneView) {
            // Printed as an event, which clears the prompt first; the next frame brings it back.
            say(mGame.sceneView());
            nextWatch = now + std::chrono::seconds(1);
        }
        if (now >= next) {
            stepOne();
            // The flag is down when an event was printed over the prompt, and only then is a new
            // one needed.
            if (mAtPrompt == false && prompt && !finished()) showPrompt();
            next += frame;
            // A machine that fell behind picks up from now rather than racing to catch up.
            if (now - next > std::chrono::milliseconds(250)) next = now + frame;
            continue;
        }
        pollfd wait{fd, POLLIN, 0};
        // The cast rounds down, so one is added: 16.7 ms left waits 17. Without it, less than a
        // millisecond left would give zero and the loop would spin until the frame was due.
        const int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()) + 1;
        if (poll(&wait, 1, ms) > 0) {
            char chunk[4096];
            // A read may bring half a line or several; the buffer joins the pieces until a line
            // break arrives.
            const ssize_t n = read(fd, chunk, sizeof chunk);
            // Zero bytes is the end of the input. An interrupted read or one with nothing ready is
            // tried again on the next pass, and other errors end the input too.
            if (n > 0)
                buffer.append(chunk, std::size_t(n));
            else if (n == 0 || (errno != EINTR && errno != EAGAIN))
                ended = true;
        }
    }
    // The end of the input is the player leaving: the game saves as when they quit.
    if (!finished()) {
        // Marks the exit as the player's own, so the end is not looked into as an unexpected one.
        mQuit = true;
        leaveThroughTheGame(*this, mEngine);
    }
    mLive = false;
    if (mAtPrompt) mOut << "\n";
    mAtPrompt = false;
    return mUnexpectedEnd ? 1 : 0;
}

// Sets up the engine, runs one of the loops and returns the exit code: 0 for success, 1 for a
// failed or unreadable script or an unexpected end, 2 when the data folder or the scene cannot be
// used.
int runProgram(const Options& options, const std::function<void(Engine&, Driver&)>& setup,
               const std::string& defaultScene) {
    if (options.help) {
        std::cout << usage() << commandHelp();
        return 0;
    }
    // Checked before the engine is built on that folder. An empty name skips the check.
    if (!options.dataDir.empty()) {
        if (const std::string why = dataFolderProblem(options.dataDir); !why.empty()) {
            std::cerr << "game: cannot use the data folder " << options.dataDir << ": " << why << "\n";
            return 2;
        }
    }
    EngineConfig config;
    config.persistentDataPath = options.dataDir;
    config.seed = options.seed;
    Engine engine(config);
    engine.console().setEcho(options.verbose);
    Driver driver(engine, std::cout);
    // A script steps only on its commands, so that it replays the same way.
    const bool live = options.pacing == Pacing::Live && options.scriptFile.empty();
    // The driver itself knows live pacing only as real time: commands step at the wall clock's
    // speed, and runLive adds the frames in between. A script given with --live therefore runs in
    // real time.
    driver.setPacing(options.pacing == Pacing::Live ? Pacing::RealTime : options.pacing);
    driver.setFrameRate(options.fps);
    // Registered before setup, so the demo can be loaded even when setup adds no scenes of its
    // own.
    registerDemoScene(engine);
    if (setup) setup(engine, driver);

    const std::string scene = options.startScene.empty() ? defaultScene : options.startScene;
    // Tested after setup, which is where further scenes can be registered.
    if (!engine.hasScene(scene)) {
        std::cerr << "game: no scene named " << scene << "\n";
        return 2;
    }
    engine.load(scene);
    // One frame runs before the first drawing or command, and it also prints the opening scene
    // event.
    driver.stepFrames(1);

    int code = 0;
    if (!options.scriptFile.empty()) {
        // A folder opens as a stream too, and then reads as nothing at all.
        std::error_code kind;
        std::ifstream file;
        if (std::filesystem::is_regular_file(options.scriptFile, kind)) file.open(options.scriptFile);
        if (!file.is_open() || !file) {
            std::cerr << "game: cannot read the script " << options.scriptFile << "\n";
            return 1;
        }
        code = driver.runScript(file, options.scriptFile);
        // Reaching the end of the file is how the loop normally stops; bad is set only by a real
        // read error, which would otherwise pass for a short script that succeeded.
        if (code == 0 && file.bad()) {
            std::cerr << "game: reading the script " << options.scriptFile << " failed\n";
            code = 1;
        }
    } else if (live) {
        code = driver.runLive(STDIN_FILENO, isatty(STDIN_FILENO) != 0);
    } else {
        code = driver.runInteractive(std::cin, isatty(STDIN_FILENO) != 0);
    }
    // Flushed first, so that the reason on the error stream comes after all the output that led to
    // it.
    std::cout << std::flush;
    if (const auto& reason = driver.unexpectedEnd()) std::cerr << "game: the game ended: " << *reason << "\n";
    // Covers the ways out that did not quit the engine, such as a script that simply ran to its
    // end.
    if (!engine.quitRequested()) engine.quit();
    return code;
}

} // namespace drv
