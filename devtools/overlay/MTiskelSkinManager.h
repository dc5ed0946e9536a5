#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Gui.h"
#include "engine/Math.h"
#include "engine/Resources.h"

/// One named style of the overlay's skin.
struct MGUIStyle {
    std::string name;
    std::string alignment = "UpperLeft"; // "UpperLeft", "MiddleLeft", "MiddleCenter", "MiddleRight"
    bool wordWrap = false;
    std::array<float, 4> padding{}; // left, right, top, bottom
    std::array<float, 4> margin{};
};

/// The loaded skin: the styles by the names the overlay draws with, and the icons.
struct MTiskelSkin {
    std::map<std::string, MGUIStyle> styles;
    std::map<std::string, eng::SpriteInfo> icons;
};

/// The debug overlay's look: its colours, named styles and icons, and the screen scaling every
/// overlay pass applies.
struct MTiskelSkinManager {
    static constexpr float targetDPI = 180;
    static inline float ModifyedSceneWidth = 0;
    static inline float ModifyedSceneHeight = 0;

    static constexpr eng::Color VexoProColor{56 / 255.0f, 56 / 255.0f, 56 / 255.0f, 1};
    static constexpr eng::Color darkWhiteColor{0.5f, 0.5f, 0.5f, 1};
    static constexpr eng::Color deepDarkWhiteColor{0.37f, 0.37f, 0.37f, 1};
    static constexpr eng::Color lightstGrayColor{0.3f, 0.3f, 0.3f, 1};
    static constexpr eng::Color brightGrayColor{0.22f, 0.22f, 0.22f, 1};
    static constexpr eng::Color lightGrayColor{0.18f, 0.18f, 0.18f, 1};
    static constexpr eng::Color grayColor{0.14f, 0.14f, 0.14f, 1};
    static constexpr eng::Color darkGrayColor{0.09f, 0.09f, 0.09f, 1};
    static constexpr eng::Color deepGrayColor{0.06f, 0.06f, 0.06f, 1};
    static constexpr eng::Color DataBoxColor{0.1f, 0.1f, 0.1f, 1};
    static constexpr eng::Color ButtonColor{0.7f, 0.7f, 0.7f, 1};
    static constexpr eng::Color SelectedGreenColor{0.3f, 0.7f, 0.3f, 1};
    static constexpr eng::Color SelectedGreenBoxColor{0.1f, 0.3f, 0.1f, 1};
    static constexpr eng::Color SelectedInstanceWindowColor{0.0f, 0.4f, 0.6f, 1};
    static constexpr eng::Color AlretButtonColor{0.8f, 0.4f, 0.4f, 1};
    static constexpr eng::Color emphasisColor{0.9f, 0.6f, 0.3f, 1};
    static constexpr eng::Color infoColor{1, 1, 1, 1};
    static constexpr eng::Color warnColor{1.0f, 1.0f, 0.3f, 1};
    static constexpr eng::Color errorColor{1.0f, 0.3f, 0.3f, 1};
    static constexpr eng::Color SkyColor{0.0f, 0.6f, 0.9f, 1};

    // Icons, drawn as the short texts a reader of the text view sees on their buttons.
    static constexpr const char* dot = "*";
    static constexpr const char* publicFieldIcon = "pub";
    static constexpr const char* privateFieldIcon = "priv";
    static constexpr const char* propertyIcon = "prop";
    static constexpr const char* penIcon = "edit";
    static constexpr const char* watchIcon = "time";
    static constexpr const char* downArrow = "v";
    static constexpr const char* leftArrow = "<";
    static constexpr const char* windowOnTex = "inspect";
    static constexpr const char* windowOffTex = "inspect off";
    static constexpr const char* gameObjectOnTex = "find";
    static constexpr const char* gameObjectOffTex = "find off";
    static constexpr const char* extendArrowOpen = "v";
    static constexpr const char* extendArrowClose = ">";

    /// The skin, loaded on first use from "MTiskel/LogViewerSkin" and the "MTiskel/..." icons. A
    /// style or icon the resources lack is logged and drawn plainly.
    static const MTiskelSkin& logViewerSkin();
    /// Forgets the skin and loads it again.
    static void Reload();
    /// A style by the overlay's name for it ("Box", "LogLevelStyle", "NameLabel", ...).
    static const MGUIStyle& style(const std::string& name);

    /// A window id of its own for each window the overlay opens at run time (inspectors, edit
    /// windows, finders), so two of them never share one.
    static int NextWindowId();

    /// Scales the GUI so it reads the same on every screen density; the logical size follows.
    static void SetDPI(eng::Gui& gui);
    static float GetButtonHeight(bool isEditorMode) { return isEditorMode ? 18 : 24; }
};

/// A marker under the first touch, for screen recordings; nothing in the game places one.
class MTouchPointer : public eng::Component {
public:
    void awake() override;
    void onDestroy() override;
    void OnGUI(eng::Gui& gui);
    eng::Vec2 position() const { return _position; }
    /// Where the last repaint drew the marker, in GUI units.
    eng::GuiRect drawnRect() const { return _drawnRect; }
    const std::optional<eng::SpriteInfo>& pointTexture() const { return _pointTexture; }

private:
    std::optional<eng::SpriteInfo> _pointTexture;
    eng::Vec2 _position;
    eng::GuiRect _drawnRect;
    int _drawer = 0;
};
