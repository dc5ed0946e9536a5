/*
 * Converts the logging settings between XML text and loggers, writers and categories. FromXML
 * walks the tree through the read helpers, and ToXML writes the same element names, so a name
 * changed on one side must change on the other. Reading skips unknown elements and leaves fields
 * without an element at their defaults, but a value that can not be understood throws through bad
 * and ends the whole read. Create fills the data from what Debug holds at the moment, ready for
 * ToXML.
 */
#include "core/logging/MLogSettingData.h"
#include "core/base/csNumberText.h"

#include <pugixml.hpp>

#include <charconv>
#include <sstream>
#include <stdexcept>

#include "core/logging/Debug.h"
#include "core/logging/MLogCategoryData.h"
#include "core/logging/MLogger.h"

namespace {
// Nothing here catches this, so a caller of FromXML gets either the whole settings or the
// exception, not a half-filled result.
[[noreturn]] void bad(const std::string& what) {
    throw std::runtime_error(what);
}

// The match is exact: "True" or an empty element throws instead of counting as false.
bool readBool(const pugi::xml_node& n, const char* field) {
    const std::string v = n.text().get();
    if (v == "true" || v == "1") return true;
    if (v == "false" || v == "0") return false;
    bad(std::string(field) + ": '" + v + "' is not a boolean");
}

int readInt(const pugi::xml_node& n, const char* field) {
    const std::string v = n.text().get();
    const auto out = csNumberText::ParseInt32(v);
    if (!out) bad(std::string(field) + ": '" + v + "' is not an integer");
    // The 0 is never used, as bad does not return.
    return out.value_or(0);
}

float readFloat(const pugi::xml_node& n, const char* field) {
    const std::string v = n.text().get();
    std::istringstream ss(v);
    // The classic locale keeps the decimal point a "." whatever the program's locale is.
    ss.imbue(std::locale::classic());
    float out = 0;
    ss >> out;
    // The whole text must be used up: "0,5" reads as 0 and stops at the comma before the end, so
    // it is refused.
    if (v.empty() || ss.fail() || !ss.eof()) bad(std::string(field) + ": '" + v + "' is not a number");
    return out;
}

std::unique_ptr<MLogWriter> readWriter(const pugi::xml_node& n) {
    // pugixml does not resolve namespaces, so the attribute is found only under the literal prefix
    // "xsi". Without it the type is empty, and Create is asked for a writer of that name.
    const std::string type = n.attribute("xsi:type").as_string();
    auto writer = MLogWriter::Create(type);
    if (!writer) bad("writer type '" + type + "' is not known");
    for (auto field : n.children()) {
        if (field.type() != pugi::node_element) continue;
        std::string error;
        // The writer checks its own values and the type is put in front, giving for example
        // "MLogFileWriter.logFileType 'TXT' is no LogFileType". Init is not called here; the
        // writer only has its settings filled.
        if (!writer->setSettingField(field.name(), field.text().get(), error)) bad(type + "." + error);
    }
    return writer;
}

// Elements may come in any order. A simple field given twice keeps the last value, while the
// entries of a repeated list are added to the earlier ones.
std::shared_ptr<MLogger> readLogger(const pugi::xml_node& n) {
    auto logger = std::make_shared<MLogger>();
    for (auto f : n.children()) {
        if (f.type() != pugi::node_element) continue;
        const std::string name = f.name();
        if (name == "isActive")
            logger->isActive = readBool(f, "isActive");
        else if (name == "name")
            logger->name = f.text().get();
        else if (name == "isEditorOpen")
            logger->isEditorOpen = readBool(f, "isEditorOpen");
        else if (name == "loggerType") {
            const std::string v = f.text().get();
            if (v == "DEFAULT")
                logger->loggerType = MLogger::LoggerType::DEFAULT;
            else if (v == "EDIT_ONLY")
                logger->loggerType = MLogger::LoggerType::EDIT_ONLY;
            else
                bad("loggerType: '" + v + "' is no LoggerType");
        } else if (name == "isInfoEnable")
            logger->isInfoEnable = readBool(f, "isInfoEnable");
        else if (name == "isWarnningEnable")
            logger->isWarnningEnable = readBool(f, "isWarnningEnable");
        else if (name == "isErrorEnable")
            logger->isErrorEnable = readBool(f, "isErrorEnable");
        else if (name == "categoryStringList") {
            for (auto s : f.children("string"))
                logger->categoryStringList.push_back(s.text().get());
        } else if (name == "writerList") {
            for (auto w : f.children("MLogWriter"))
                logger->writerList.push_back(readWriter(w));
        }
    }
    return logger;
}

std::shared_ptr<MLogCategoryData> readCategories(const pugi::xml_node& n) {
    auto data = std::make_shared<MLogCategoryData>();
    // A missing categoryItemList gives a null node without children, so the result is an empty
    // category list rather than a null pointer.
    for (auto item : n.child("categoryItemList").children("LogCategoryItem")) {
        LogCategoryItem c;
        for (auto f : item.children()) {
            if (f.type() != pugi::node_element) continue;
            const std::string name = f.name();
            if (name == "name")
                c.name = f.text().get();
            else if (name == "color") {
                // Each channel is optional by itself; one that is left out keeps the default of a
                // new LogCategoryItem.
                if (auto v = f.child("r")) c.color.r = readFloat(v, "color.r");
                if (auto v = f.child("g")) c.color.g = readFloat(v, "color.g");
                if (auto v = f.child("b")) c.color.b = readFloat(v, "color.b");
                if (auto v = f.child("a")) c.color.a = readFloat(v, "color.a");
            } else if (name == "index")
                c.index = readInt(f, "index");
            else if (name == "isEnable")
                c.isEnable = readBool(f, "isEnable");
            else if (name == "isDefault")
                c.isDefault = readBool(f, "isDefault");
            else if (name == "isOverlap")
                c.isOverlap = readBool(f, "isOverlap");
        }
        data->categoryItemList.push_back(std::move(c));
    }
    return data;
}

void addText(pugi::xml_node parent, const char* name, const std::string& value) {
    parent.append_child(name).text().set(value.c_str());
}
void addBool(pugi::xml_node parent, const char* name, bool value) {
    addText(parent, name, value ? "true" : "false");
}
// The counterpart of readFloat, with the same locale. The stream keeps six significant digits, so
// 0.3f is written as "0.3" and not with its binary rounding error.
std::string floatText(float v) {
    std::ostringstream ss;
    ss.imbue(std::locale::classic());
    ss << v;
    return ss.str();
}
} // namespace

MLogSettingData MLogSettingData::FromXML(const std::string& text) {
    pugi::xml_document doc;
    // load_buffer parses a copy of its own, so the caller's text stays unchanged.
    const auto result = doc.load_buffer(text.data(), text.size());
    if (!result)
        bad(std::string("XML error at offset ") + std::to_string(result.offset) + ": " +
            result.description());
    const auto root = doc.child("MLogSettingData");
    if (!root) bad("the root element is not MLogSettingData");
    MLogSettingData data;
    if (auto list = root.child("loggerList")) {
        // Tells an empty loggerList element from a missing one: both leave the vector empty, but
        // only the first sets the flag, and ToXML writes the element back only then.
        data.hasLoggerList = true;
        for (auto n : list.children("MLogger"))
            data.loggerList.push_back(readLogger(n));
    }
    if (auto cat = root.child("logCategory")) data.logCategory = readCategories(cat);
    return data;
}

std::string MLogSettingData::ToXML() const {
    pugi::xml_document doc;
    // Appended before the root because it must open the document. With a declaration present,
    // pugixml does not add its own when saving.
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    auto root = doc.append_child("MLogSettingData");
    // Declares the prefix of the xsi:type attributes below, without which a namespace-aware XML
    // reader would reject them.
    root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    // The flag decides, not the vector: loggers in a list whose flag is false are not written.
    if (hasLoggerList) {
        auto list = root.append_child("loggerList");
        for (const auto& l : loggerList) {
            auto n = list.append_child("MLogger");
            addBool(n, "isActive", l->isActive);
            addText(n, "name", l->name);
            addBool(n, "isEditorOpen", l->isEditorOpen);
            addText(n, "loggerType",
                    l->loggerType == MLogger::LoggerType::EDIT_ONLY ? "EDIT_ONLY" : "DEFAULT");
            addBool(n, "isInfoEnable", l->isInfoEnable);
            addBool(n, "isWarnningEnable", l->isWarnningEnable);
            addBool(n, "isErrorEnable", l->isErrorEnable);
            auto cats = n.append_child("categoryStringList");
            for (const auto& c : l->categoryStringList)
                addText(cats, "string", c);
            auto writers = n.append_child("writerList");
            for (const auto& w : l->writerList) {
                auto wn = writers.append_child("MLogWriter");
                // The name must be one that MLogWriter::Create knows, or FromXML will throw on
                // this text. Likewise, each field written below must be one that the writer's
                // setSettingField takes back.
                wn.append_attribute("xsi:type") = w->typeName().c_str();
                for (const auto& [k, v] : w->settingFields())
                    addText(wn, k.c_str(), v);
            }
        }
    }
    // A null logCategory writes no element and is read back as null; an empty one writes an empty
    // list and is read back as such.
    if (logCategory) {
        auto items = root.append_child("logCategory").append_child("categoryItemList");
        for (const auto& c : logCategory->categoryItemList) {
            auto n = items.append_child("LogCategoryItem");
            addText(n, "name", c.name);
            auto col = n.append_child("color");
            addText(col, "r", floatText(c.color.r));
            addText(col, "g", floatText(c.color.g));
            addText(col, "b", floatText(c.color.b));
            addText(col, "a", floatText(c.color.a));
            addText(n, "index", std::to_string(c.index));
            addBool(n, "isEnable", c.isEnable);
            addBool(n, "isDefault", c.isDefault);
            addBool(n, "isOverlap", c.isOverlap);
        }
    }
    std::ostringstream out;
    doc.save(out, "  ");
    return out.str();
}

MLogSettingData MLogSettingData::Create() {
    MLogSettingData data;
    // Set by hand, since ToXML would otherwise leave out the loggers taken on the next line.
    data.hasLoggerList = true;
    data.loggerList = Debug::loggerList();
    data.logCategory = Debug::logCategory();
    return data;
}
