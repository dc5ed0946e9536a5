#pragma once
#include <concepts>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "core/events/csMulticast.h"
#include "core/json/JSONObject.h"
#include "engine/Component.h"
#include "engine/Ref.h"

class csPopupController;

// How a screen is opened with what it needs.
//
// A screen's arguments are one small struct (csScreenArgs.h holds those the popup manager's named
// show operations build):
//
//     struct csSynergyArgs {
//         static constexpr const char* kTemplate = "Popup_Synergy"; // "Prefabs/popup_new/<name>"
//         std::string synergyKey;
//         csMulticast<> onClosed;                    // listeners are fields too
//         auto Fields() const { return std::tie(synergyKey, onClosed); } // what a stand-in shows
//     };
//
// The screen's class takes them by deriving from csOpenedWith<csSynergyArgs> next to csPopupBase;
// `csPopupController::Open(csSynergyArgs{...})` creates the template and hands them over. While
// only the stand-in is registered for the template, the stand-in shows the fields in order instead.
// A screen opened in more than one way takes one struct per way.

/// Something of an upper layer that a screen is opened with (the item bar, a hero slot, the stage).
/// The manager only carries it; the screen that knows its class reads it back with As<T>(), which
/// is empty for an object of another class or one that is gone.
class csScreenObject {
public:
    csScreenObject() = default;
    csScreenObject(std::nullptr_t) {}
    template <class T>
    requires std::derived_from<T, eng::Component> csScreenObject(T* object) : mObject(object) {}

    template <class T> eng::Ref<T> As() const {
        auto* object = dynamic_cast<T*>(mObject.get());
        return object ? eng::Ref<T>(object, mObject.token()) : eng::Ref<T>();
    }
    explicit operator bool() const { return bool(mObject); }

private:
    eng::Ref<eng::Component> mObject;
};

/// What a screen derives from to be opened with Args; a screen opened in several ways derives from
/// it once per struct.
template <class Args> class csOpenedWith {
public:
    virtual ~csOpenedWith() = default;
    /// Stores the manager (csPopupBase::ShowPopup) and shows the arguments.
    virtual void ShowPopup(csPopupController* popups, const Args& args) = 0;
};

/// A screen's argument struct: its template's name and the fields a stand-in shows.
template <class A>
concept csScreenArguments = requires(const A& args) {
    { A::kTemplate } -> std::convertible_to<const char*>;
    args.Fields();
};

// How a stand-in shows each kind of field.
inline std::string csStandInText(const std::string& text) {
    return text;
}
inline std::string csStandInText(const char* text) {
    return text;
}
inline std::string csStandInText(int value) {
    return std::to_string(value);
}
inline std::string csStandInText(bool value) {
    return value ? "True" : "False";
}
inline std::string csStandInText(const Raradivav::JSON::JSONObject& node) {
    return node.ToString();
}
inline std::string csStandInText(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& text : texts)
        out += (out.empty() ? "" : ",") + text;
    return out;
}
inline std::string csStandInText(const std::vector<Raradivav::JSON::StringMap>& maps) {
    std::string out = "[";
    for (const auto& map : maps)
        out += (out.size() > 1 ? "," : "") + Raradivav::JSON::JSONObject(map).ToString();
    return out + "]";
}
template <class... A> std::string csStandInText(const csMulticast<A...>& listener) {
    return listener ? "listener" : "no listener";
}
inline std::string csStandInText(const csScreenObject& object) {
    return object ? "set" : "none";
}

/// The fields of a screen's arguments as its stand-in shows them, in order.
template <csScreenArguments A> std::vector<std::string> csStandInTexts(const A& args) {
    return std::apply([](const auto&... field) { return std::vector<std::string>{csStandInText(field)...}; },
                      args.Fields());
}
