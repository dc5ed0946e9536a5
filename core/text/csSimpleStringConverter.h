#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// Shows a text key's text of the current language on a label; refreshed whenever it is enabled
/// and by the language screen after a language change.
class csSimpleStringConverter : public eng::Component {
public:
    /// The label; when not set, the label on the same object (found once, then kept).
    eng::Ref<eng::Label> mText;
    std::string mStringKey;

    csSimpleStringConverter() = default;
    explicit csSimpleStringConverter(std::string key) : mStringKey(std::move(key)) {}

    void RefreshState();
    void onEnable() override { RefreshState(); }
};
