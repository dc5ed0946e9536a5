/*
 * Tells MInspectRegistry how to list, read and edit the overlay's own classes, the engine's scene
 * objects and rectangles, and the device. MRegisterInspectTypes runs registerAll once, and
 * registerAll gives each type a display name and a list of member entries. Plain data goes in as
 * member pointers, values behind functions as lambdas, and nested objects as pointers to the live
 * object. The type name given with a nested object repeats the name under which that type is
 * registered.
 */
#include "devtools/overlay/MInspectTypes.h"

#include <memory>
#include <mutex>
#include <vector>

#include "core/logging/Debug.h"
#include "core/logging/MWatchItem.h"
#include "devtools/overlay/MInspectRegistry.h"
#include "devtools/overlay/MViewer.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace {
using Obj = eng::SceneObject;
using WatchList = std::vector<std::shared_ptr<MWatchItem>>;

void registerAll() {
    MInspectRegistry::Register<eng::GuiRect>(
        "Rect", {MField("x", &eng::GuiRect::x), MField("y", &eng::GuiRect::y),
                 MField("width", &eng::GuiRect::width), MField("height", &eng::GuiRect::height)})
        .isValueType = true;
    // The layer is a plain data member, while name, tag and activeSelf go through the object's own
    // functions, so an edit in the inspector has the same effects as calling setName, setTag or
    // setActive.
    MInspectRegistry::Register<Obj>("GameObject",
                                    {MField("layer", &Obj::layer),
                                     MProperty<std::string, Obj>(
                                         "name", [](const Obj& o) { return o.name(); },
                                         [](Obj& o, std::string v) { o.setName(std::move(v)); }),
                                     MProperty<std::string, Obj>(
                                         "tag", [](const Obj& o) { return o.tag(); },
                                         [](Obj& o, std::string v) { o.setTag(std::move(v)); }),
                                     MProperty<bool, Obj>(
                                         "activeSelf", [](const Obj& o) { return o.activeSelf(); },
                                         [](Obj& o, bool v) { o.setActive(v); })});
    MInspectRegistry::Register<MLogGUI>(
        "MLogGUI",
        {MField("category", &MLogGUI::category), MField("filterStr", &MLogGUI::filterStr),
         MField("isIgnoreCase", &MLogGUI::isIgnoreCase), MField("isHideLog", &MLogGUI::isHideLog),
         MField("isHideWarning", &MLogGUI::isHideWarning), MField("isHideError", &MLogGUI::isHideError),
         MField("isNewLogViewDisable", &MLogGUI::isNewLogViewDisable),
         MField("isTimeViewDisable", &MLogGUI::isTimeViewDisable)});
    // The logGUI entry hands out the address of the object the viewer GUI holds, so edits reach
    // the one in use.
    MInspectRegistry::Register<MViewerGUI>(
        "MViewerGUI",
        {MField("windowHeight", &MViewerGUI::windowHeight),
         MProperty<bool, MViewerGUI>(
             "isPaused", [](const MViewerGUI& g) { return g.isPaused(); },
             [](MViewerGUI& g, bool v) { g.setPaused(v); }, false),
         MObjectProperty<MViewerGUI>("logGUI", "MLogGUI", [](MViewerGUI& g) { return &g.logGUI(); })});
    MInspectRegistry::Register<MViewer>(
        "MViewer", {MField("isOpen", &MViewer::isOpen), MField("deltaTime", &MViewer::deltaTime),
                    MField("closedWindowRect", &MViewer::closedWindowRect),
                    MStatic<int>("GUIDepth", [] { return MViewer::GUIDepth; }),
                    MObjectProperty<MViewer>("gui", "MViewerGUI", [](MViewer& v) { return v.gui().get(); })});
    // The viewer is looked up on the scene object at each read, so the entry follows the MViewer
    // attached at that time.
    MInspectRegistry::Register<MTiskelMain>(
        "MTiskelMain", {MObjectProperty<MTiskelMain>("viewer", "MViewer", [](MTiskelMain& m) {
            return m.gameObject()->getComponent<MViewer>();
        })});
    MInspectRegistry::Register<MWatchItem>("MWatchItem", {MField("variableName", &MWatchItem::variableName),
                                                          MField("alias", &MWatchItem::alias),
                                                          MField("watchValue", &MWatchItem::watchValue)});
    MInspectRegistry::RegisterList<WatchList>("List<MWatchItem>");
    // The written return type matters: without it the lambda would return the list by value, and
    // the inspector would get a copy instead of Debug's own list.
    MInspectRegistry::Register<Debug>("Debug", {MStatic<WatchList>("watchItemList", []() -> WatchList& {
                                          return Debug::watchItemList();
                                      })});
    // Asks the engine for its device at each call, so no reading is fixed at registration. The
    // lambdas below hold a copy of this one, because a reference to the local variable would
    // dangle once registerAll returns.
    auto device = [] { return &eng::Engine::current().device(); };
    MInspectRegistry::Register<MSystemInfo>(
        "SystemInfo", {MStatic<int>("screenWidth", [device] { return device()->screenWidth; }),
                       MStatic<int>("screenHeight", [device] { return device()->screenHeight; }),
                       MStatic<float>("dpi", [device] { return device()->dpi; }),
                       MStatic<float>("batteryLevel", [device] { return device()->batteryLevel; }),
                       MStatic<std::string>("systemLanguage", [device] { return device()->systemLanguage; }),
                       MStatic<std::string>("deviceModel", [device] { return device()->deviceModel; }),
                       MStatic<std::string>("appVersion", [device] { return device()->appVersion; }),
                       MStatic<int>("targetFrameRate", [device] { return device()->targetFrameRate; })});
}
} // namespace

void MRegisterInspectTypes() {
    static std::once_flag once;
    // A second thread waits here until the first has finished registering. If registerAll throws,
    // the flag stays unset and the next call runs it again from the start.
    std::call_once(once, registerAll);
}
