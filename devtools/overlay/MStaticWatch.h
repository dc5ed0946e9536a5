#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/Component.h"
#include "engine/Gui.h"

/// The type search over the classes registered for the inspector: the program's own type registry
/// is all there is to search.
struct MUtilReflect {
    /// Types whose simple name contains (or equals) the text, keyed by that name (lower-cased with
    /// ignore case); nothing for an empty text. `count` is the number of types found.
    static std::optional<std::map<std::string, std::vector<std::type_index>>>
    GetTypesByName(const std::string& search, int& count, bool ignoreCase, bool contain, bool skipEngine,
                   bool skipBaseLibrary, bool classesOnly);
};

/// One type the finder found, with the search text marked in its name.
class MStaticWatchItem {
public:
    MStaticWatchItem(std::type_index type, const std::string& search);
    /// True when its inspect button was pressed.
    bool Draw(eng::Gui& gui);
    /// Opens an inspector on the type's static members and closes the finder.
    void Open();

    std::type_index type;
    std::string typeNamespace;
    std::string typeName;
    std::string containLabel;
    std::function<void()> CloseAction;
};

/// The class finder: a search field and the types found, each opening an inspector on its static
/// members.
class MStaticWatchGUI {
public:
    void Search(const std::string& text);
    void Draw(eng::Gui& gui);
    int findCount() const { return _findCount; }
    const std::vector<MStaticWatchItem>& items() const { return _staticWatchItemList; }

    std::function<void()> CloseAction;

private:
    std::vector<MStaticWatchItem> _staticWatchItemList;
    int _findCount = 0;
    std::string _staticStr;
    eng::Vec2 _scrollPosition;
};

/// The finder's modal window, on a scene object of its own.
class MStaticWatchWindow : public eng::Component {
public:
    static MStaticWatchWindow* Show();

    void awake() override;
    void onDestroy() override;
    void OnGUI(eng::Gui& gui);
    MStaticWatchGUI* finder() const { return _item.get(); }
    int windowId() const { return _windowId; }

private:
    void OnClose();
    std::shared_ptr<MStaticWatchGUI> _item;
    int _drawer = 0;
    int _windowId = 0;
};
