#pragma once
#include <string>
#include <vector>

/// Reads comma-separated text whose rows end in CR LF; quoted fields may hold commas, line
/// breaks and doubled quotes.
class MCSVReader {
public:
    std::vector<std::vector<std::string>> resultData;
    std::string rawStr;

    /// Throws std::invalid_argument("csvStr is null or empty") for an empty text.
    static MCSVReader Parse(const std::string& text);

private:
    char next();
    bool _isQuotation = false;
    long _index = -1;
};
