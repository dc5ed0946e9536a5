/*
 * Splits comma-separated text into rows of fields with a one-pass state machine that switches
 * between plain and quoted reading. A comma or carriage return ends a field only outside quotes.
 */
#include "core/logging/MCSVReader.h"

#include <stdexcept>

char MCSVReader::next() {
    ++_index;
    // Past the end this yields a null character, which Parse uses to recognise a closing quote at
    // the very end of the text.
    return _index < long(rawStr.size()) ? rawStr[std::size_t(_index)] : '\0';
}

MCSVReader MCSVReader::Parse(const std::string& text) {
    if (text.empty()) throw std::invalid_argument("csvStr is null or empty");
    MCSVReader r;
    r.rawStr = text;
    std::vector<std::string> row;
    std::string field;
    auto endField = [&] {
        row.push_back(field);
        field.clear();
    };
    auto endRow = [&] {
        r.resultData.push_back(row);
        row.clear();
    };
    while (r._index + 1 < long(text.size())) {
        const char c = r.next();
        if (!r._isQuotation) {
            if (c == ',')
                endField();
            else if (c == '\r') {
                endField();
                endRow();
                r.next(); // the line feed
            } else if (c == '"')
                r._isQuotation = true;
            else
                field += c;
            continue;
        }
        if (c == '\r') {
            field += c;
            field += r.next();
        } else if (c == '"') {
            // The character after a quote decides its meaning: a comma, carriage return or the end
            // closes the field, while a second quote is kept once, so "a""b" in quotes reads as
            // a"b.
            const char after = r.next();
            if (after == ',') {
                r._isQuotation = false;
                endField();
            } else if (after == '\r') {
                r._isQuotation = false;
                r.next();
                endField();
                endRow();
            } else if (after == '\0') {
                r._isQuotation = false;
            } else {
                field += after;
            }
        } else {
            field += c;
        }
    }
    // A last row without a line break is still pending here; text ending in CR LF adds no extra
    // row.
    if (!field.empty()) row.push_back(field);
    if (!row.empty()) r.resultData.push_back(row);
    return r;
}
