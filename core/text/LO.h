#pragma once
#include <string>
#include <unordered_map>

#include "engine/Component.h"

/// Texts of the current language by key, from the text table "UiLabelString". A component on a
/// scene object "LO" that is not kept across loads: the first lookup in each scene makes a new one
/// and rebuilds the texts.
class LO : public eng::Component {
public:
    /// The live instance; makes the object "LO" and builds the texts when there is none.
    static LO* GetInstance();
    /// Rebuilds the texts for the current language. Before the table files were read the texts stay
    /// empty until the next rebuild.
    static void InitData();
    void CustomInit();

    /// The text of the key; "" for an empty or unknown key.
    static std::string UILabelString(const std::string& key);
    /// The text of the key; "" for an empty key, the key itself when it has no text.
    static std::string String(const std::string& key);
    static std::string SysString(const std::string& key) { return UILabelString(key); }
    /// For labels that show text that is not localised (chat lines, store prices).
    static std::string TempString(const std::string& key) { return key; }
    /// The text in another language's map; those maps are never filled, so this gives "".
    static std::string GlobalString(const std::string& key, const std::string& language);

    /// The column of a language code: "Value_" + code.
    static std::string ColumnOf(const std::string& code) { return "Value_" + code; }

    std::unordered_map<std::string, std::string> mSysContainer;
    int mAgo_Type = -1;
    int mAgo_Count = -1;
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> mSysContainerGlobal;

private:
    static const std::string* Find(const std::string& key);
};
