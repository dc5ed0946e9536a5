/*
 * Loads the overlay's styles and icons from the engine's resources, fits the GUI to the screen
 * density, hands out window ids and draws a marker under the first touch. The skin is built on
 * first request and kept in a slot the engine holds; the style lookups read it and Reload replaces
 * it. Loading goes on past an unreadable line, a missing style or a missing icon, and logs each.
 * SetDPI writes the shared logical screen size, so a drawing pass calls it before laying anything
 * out by that size.
 */
#include "devtools/overlay/MTiskelSkinManager.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "core/logging/Debug.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Preferences.h"

void MTiskelSkinManager::SetDPI(eng::Gui& gui) {
    const eng::Device& device = eng::Engine::current().device();
    const float width = static_cast<float>(device.screenWidth);
    const float height = static_cast<float>(device.screenHeight);
    // A density of 360 against the target of 180 gives scale 2, so a 1920 by 1080 screen becomes
    // 960 by 540 logical units. Without a known density the logical size is the screen size and
    // gui.scale stays as it was.
    if (device.dpi > 0) {
        const float scale = device.dpi / targetDPI;
        ModifyedSceneWidth = std::floor(width / scale);
        ModifyedSceneHeight = std::floor(height / scale);
        gui.scale = scale;
    } else {
        ModifyedSceneWidth = width;
        ModifyedSceneHeight = height;
    }
}

int MTiskelSkinManager::NextWindowId() {
    // Above the badge, the panel and the error windows.
    static int next = 3000;
    // The counter only goes up, so the id of a closed window is not handed out again: 3000, then
    // 3001 and so on.
    return next++;
}

namespace {
// A null pointer means not loaded yet, which is all Reload has to restore to force a new load.
struct SkinSlot {
    std::unique_ptr<MTiskelSkin> skin;
};
SkinSlot& skinSlot() {
    return eng::Engine::current().runScoped<SkinSlot>();
}

// Reads up to four comma-separated numbers: "4,4" gives {4, 4, 0, 0}, an empty text gives zeros,
// and a fifth number is ignored. A part that is no number makes std::stof throw, which loadSkin
// catches for the whole line.
std::array<float, 4> sides(const std::string& text) {
    std::array<float, 4> out{};
    std::istringstream in(text);
    std::string part;
    for (std::size_t i = 0; i < 4 && std::getline(in, part, ','); ++i)
        out[i] = std::stof(part);
    return out;
}

// Each style the overlay names, with the skin's own name for it.
const std::vector<std::pair<const char*, const char*>> kTaken{
    {"Box", "Box"},
    {"Button", "Button"},
    {"NoneBox", "NoneBox"},
    {"ZeroMarginBox", "ZeroMarginBox"},
    {"LogLevelStyle", "LogLevel"},
    {"LogLabelStyle", "LogLabel"},
    {"LogLabelGrayStyle", "LogLabelGray"},
    {"StackFrameBoxStyle", "StackFrameBox"},
    {"MethodTagStyle", "MethodTag"},
    {"LogDataBoxStyle", "LogDataBox"},
    {"RoundBoxLeftStyle", "RoundBoxLeft"},
    {"RoundBoxMiddleStyle", "RoundBoxMiddle"},
    {"RoundBoxRightStyle", "RoundBoxRight"},
    {"OutlineToggle", "OutlineToggle"},
    {"WhiteBoldLabel", "WhiteBoldLabel"},
    {"ModalBox", "ModalBox"},
    // Drawn by their skin names elsewhere.
    {"RoundUnderlineBox", "RoundUnderlineBox"},
    {"GrayBox", "GrayBox"},
    {"ZeroMarginLabel", "ZeroMarginLabel"},
    {"Line", "Line"},
};
const std::vector<std::pair<const char*, const char*>> kIcons{
    {"dot", "MTiskel/dot"},
    {"publicFieldIcon", "MTiskel/PublicField"},
    {"privateFieldIcon", "MTiskel/PrivateField"},
    {"propertyIcon", "MTiskel/Property"},
    {"penIcon", "MTiskel/pen"},
    {"watchIcon", "MTiskel/watch"},
    {"downArrow", "MTiskel/downArrow"},
    {"leftArrow", "MTiskel/leftArrow"},
    {"windowOnTex", "MTiskel/eye_on"},
    {"windowOffTex", "MTiskel/eye_off"},
    {"gameObjectOnTex", "MTiskel/magnifire_on"},
    {"gameObjectOffTex", "MTiskel/magnifire_off"},
    {"extendArrowOpen", "MTiskel/extend_arrow_open"},
    {"extendArrowClose", "MTiskel/extend_arrow_close"},
};

std::unique_ptr<MTiskelSkin> loadSkin() {
    auto skin = std::make_unique<MTiskelSkin>();
    eng::Resources& resources = eng::Engine::current().resources();
    for (const auto& [member, path] : kIcons) {
        // A missing icon gets no entry in the map at all, so whoever reads the icons must allow
        // for an absent key.
        if (auto sprite = resources.spriteAt(path))
            skin->icons[member] = *sprite;
        else
            Debug::LogWarning(std::string("overlay icon missing: ") + path);
    }
    std::map<std::string, MGUIStyle> file;
    std::istringstream in(resources.loadText("MTiskel/LogViewerSkin.txt"));
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with "#" are skipped without a warning.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        MGUIStyle st;
        std::string wrap, padding, margin;
        // A line holds five tab-separated columns: name, alignment, wrap, padding and margin. An
        // empty padding column reads as zeros, but an empty margin at the line's end counts as
        // missing, because std::getline fails when nothing is left to read.
        if (!std::getline(fields, st.name, '\t') || !std::getline(fields, st.alignment, '\t') ||
            !std::getline(fields, wrap, '\t') || !std::getline(fields, padding, '\t') ||
            !std::getline(fields, margin, '\t')) {
            Debug::LogWarning("overlay skin line unreadable: " + line);
            continue;
        }
        try {
            st.wordWrap = wrap == "1";
            st.padding = sides(padding);
            st.margin = sides(margin);
        } catch (const std::exception&) {
            Debug::LogWarning("overlay skin line unreadable: " + line);
            continue;
        }
        // Stored only once the whole line has parsed, so no half-read style gets in. A later line
        // of the same name replaces the earlier one.
        file[st.name] = st;
    }
    // Hands out a copy, so changes made to a derived style do not reach the style it came from. A
    // missing name gives a default style carrying that name.
    auto take = [&](const std::string& name) {
        auto it = file.find(name);
        if (it != file.end()) return it->second;
        Debug::LogWarning("overlay skin style missing: " + name);
        MGUIStyle plain;
        plain.name = name;
        return plain;
    };
    // The key is the overlay's name, while the style's own name field keeps the skin's:
    // "LogLevelStyle" holds a style named "LogLevel".
    for (const auto& [member, name] : kTaken)
        skin->styles[member] = take(name);
    // Derives a style under the overlay's own name; a null alignment keeps that of the source. The
    // returned pointer stays valid as more styles are added, because std::map does not move its
    // elements.
    auto copy = [&](const char* member, const std::string& from, const char* alignment) {
        MGUIStyle st = take(from);
        if (alignment) st.alignment = alignment;
        st.name = member;
        skin->styles[member] = st;
        return &skin->styles[member];
    };
    copy("NoneBoxLabel", "NoneBox", "MiddleLeft")->padding = {4, 4, 0, 0};
    copy("ZeroMarginBoxLabel", "ZeroMarginBox", "MiddleLeft")->padding = {4, 4, 0, 0};
    copy("RightAlignLabelStyle", "Label", "MiddleRight");
    copy("RightAlignBoxStyle", "Box", "MiddleRight");
    copy("MiddleCenterAlignBoxStyle", "Box", "MiddleCenter");
    copy("RightAlignButtonStyle", "Button", "MiddleRight");
    copy("ZeroMarginButton", "Button", nullptr)->margin = {0, 0, 0, 0};
    copy("NameLabel", "Label", nullptr)->wordWrap = false;
    copy("ObsoleteNameLabel", "ObsoleteNameLabel", nullptr);
    // The skin's own label and box, as every overlay pass draws them.
    copy("Label", "Label", "UpperLeft");
    // Touches only the overlay's "Box". The box variants above were taken from the file's styles,
    // so they do not inherit this alignment.
    skin->styles["Box"].alignment = "MiddleLeft";
    return skin;
}
} // namespace

const MTiskelSkin& MTiskelSkinManager::logViewerSkin() {
    SkinSlot& slot = skinSlot();
    if (!slot.skin) slot.skin = loadSkin();
    return *slot.skin;
}

// Destroys the old skin first, so references got earlier from logViewerSkin or style must not be
// used after this call.
void MTiskelSkinManager::Reload() {
    skinSlot().skin.reset();
    logViewerSkin();
}

const MGUIStyle& MTiskelSkinManager::style(const std::string& name) {
    const MTiskelSkin& skin = logViewerSkin();
    auto it = skin.styles.find(name);
    if (it != skin.styles.end()) return it->second;
    // An unknown name gets one shared default style, without a log entry, so a caller can use the
    // result unchecked.
    static const MGUIStyle plain;
    return plain;
}

void MTouchPointer::awake() {
    _pointTexture = eng::Engine::current().resources().spriteAt("M/circle");
    _drawer = eng::Gui::current().addDrawer([this](eng::Gui& gui) { OnGUI(gui); });
}

void MTouchPointer::onDestroy() {
    eng::Gui::current().removeDrawer(_drawer);
}

void MTouchPointer::OnGUI(eng::Gui& gui) {
    gui.depth = 0;
    const eng::Input& input = eng::Engine::current().input();
    // The count is tested before touch 0 is read. On passes without a touch, or other than a
    // repaint, the last position and rectangle stay as they were.
    if (input.touchCount() < 1 || gui.event().type != eng::GuiEventType::Repaint) return;
    _position = input.touch(0).position;
    // Touches count from the bottom of the screen, the GUI from the top.
    const float height = static_cast<float>(eng::Engine::current().device().screenHeight);
    // On a screen 1080 high at scale 2, a touch at (200, 880) becomes (100, 100) in GUI units, and
    // the 20 by 20 area around it starts at (90, 90).
    const eng::Vec2 at{_position.x / gui.scale, (height - _position.y) / gui.scale};
    gui.backgroundColor = {1, 1, 1, 0.5f};
    _drawnRect = {at.x - 10, at.y - 10, 20, 20};
    gui.beginArea(_drawnRect);
    gui.label(_pointTexture ? "(" + _pointTexture->name + ")" : "(touch)", 20, 20);
    gui.endArea();
}
