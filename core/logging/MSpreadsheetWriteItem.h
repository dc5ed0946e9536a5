#pragma once
#include <memory>
#include <string>

#include "core/logging/MRoutine.h"

/// One form post to the spreadsheet service, retried on time-outs.
class MSpreadsheetWriteItem : public MRoutine {
public:
    enum class ItemType { LOG = 0, ADDITION = 1 };
    static constexpr int MaxRetryNum = 5;
    static constexpr float TimeoutDelay = 10.0f;

    /// Makes the post of `text` with the sheet id and starts sending it.
    static std::shared_ptr<MSpreadsheetWriteItem> Create(const std::string& url, const std::string& sheetId,
                                                         const std::string& text, ItemType type);
    /// Posts of this run in flight.
    static int& writingItemNum();

    int attempts() const { return _currentRetry; }

protected:
    eng::Routine body() override;

private:
    int _currentRetry = 0;
    double _endTime = 0;
    std::string _url;
    std::string _sheetId;
    std::string _logData;
    ItemType _type = ItemType::LOG;
};
