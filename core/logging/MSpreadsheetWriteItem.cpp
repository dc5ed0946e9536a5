/*
 * Sends one text as a form post from a routine that starts on creation, and polls the request once
 * per frame. Time-outs and errors naming the sheet lead to another attempt; success or any other
 * error ends the loop. The routine becomes DONE in both cases, so DONE alone does not tell that
 * the post arrived.
 */
#include "core/logging/MSpreadsheetWriteItem.h"

#include "engine/Engine.h"
#include "engine/Http.h"

namespace {
struct Counter {
    int inFlight = 0;
};
double realNow() {
    return eng::Engine::current().time().unscaledTime;
}
} // namespace

int& MSpreadsheetWriteItem::writingItemNum() {
    // The count belongs to the engine run, not to the process, and is returned by reference so
    // body can change it.
    return eng::Engine::current().runScoped<Counter>().inFlight;
}

std::shared_ptr<MSpreadsheetWriteItem> MSpreadsheetWriteItem::Create(const std::string& url,
                                                                     const std::string& sheetId,
                                                                     const std::string& text, ItemType type) {
    auto item = std::make_shared<MSpreadsheetWriteItem>();
    item->_url = url;
    item->_sheetId = sheetId;
    item->_logData = text;
    item->_type = type;
    item->Start();
    return item;
}

eng::Routine MSpreadsheetWriteItem::body() {
    auto& engine = eng::Engine::current();
    // Counts the item once, however many attempts it makes.
    ++writingItemNum();
    const eng::HttpFields form = {
        {"id", _sheetId}, {"logData", _logData}, {"type", _type == ItemType::LOG ? "LOG" : "ADDITION"}};
    // `_currentRetry` counts attempts begun. The first goes out at 0 without a message, retries
    // log 1 to 4, and at 5 the loop ends.
    while (_currentRetry < MaxRetryNum) {
        if (_currentRetry > 0)
            engine.console().log(eng::LogType::Log,
                                 "[SpreadsheetWriteItem] sendLog() retry : " + std::to_string(_currentRetry) +
                                     "\n _logData : " + _logData);
        ++_currentRetry;
        // The client's own deadline ends the request; its timed-out error is retried below.
        auto op = engine.http().send(eng::HttpRequest::postForm(_url, form).setTimeout(TimeoutDelay));
        _endTime = realNow() + TimeoutDelay;
        while (!op->isDone)
            co_await eng::nextFrame();
        const auto& r = op->response;
        std::string error = r.networkError ? r.error : "";
        // A status such as 503 becomes "HTTP/1.1 503", which holds no "timed out" and so normally
        // ends the loop.
        if (!r.networkError && r.status >= 400) error = "HTTP/1.1 " + std::to_string(r.status);
        if (error.empty()) break;
        // The service names the sheet in its error when the sheet was busy; that is worth another try.
        const bool retry = error.find("timed out") != std::string::npos ||
                           (!_sheetId.empty() && error.find(_sheetId) != std::string::npos);
        if (!retry) break;
    }
    --writingItemNum();
}
