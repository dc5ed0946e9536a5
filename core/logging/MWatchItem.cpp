/*
 * Builds the three kinds of watch. An INSTANCE watch holds the object, a CONTINUE watch adds a
 * field name and a reader for fresh values, and a ONCE watch holds a fixed text with neither
 * object nor reader.
 */
#include "core/logging/MWatchItem.h"

std::shared_ptr<MWatchItem> MWatchItem::CreateInstance(MInspectTarget object, const std::string& alias) {
    auto item = std::make_shared<MWatchItem>();
    item->watchType = WatchType::INSTANCE;
    item->instance = std::move(object);
    item->alias = alias;
    return item;
}

std::shared_ptr<MWatchItem> MWatchItem::CreateVariable(const std::string& name, MInspectTarget object,
                                                       std::function<std::string()> reader,
                                                       const std::string& alias) {
    auto item = std::make_shared<MWatchItem>();
    item->watchType = WatchType::CONTINUE;
    item->instance = std::move(object);
    item->variableName = name;
    item->alias = alias;
    item->reader = std::move(reader);
    // Reads once now, so a value is there before the overlay's first call. The check is on the
    // member because the parameter was moved from, and calling an empty function would throw.
    if (item->reader) item->watchValue = item->reader();
    return item;
}

std::shared_ptr<MWatchItem> MWatchItem::CreateVariable(const std::string& name, const std::string& value,
                                                       const std::string& alias) {
    auto item = std::make_shared<MWatchItem>();
    item->watchType = WatchType::ONCE;
    item->variableName = name;
    item->alias = alias;
    item->watchValue = value;
    return item;
}
