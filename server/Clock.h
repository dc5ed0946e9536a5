#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gs {

/// The server's own clock: the system clock in whole Unix seconds plus an offset that
/// a test can change at any time (admin request /admin/time). Date texts are written
/// in a fixed zone, `utc_offset_minutes` east of UTC (Korean time by default).
class Clock {
public:
    explicit Clock(int utc_offset_minutes = 540, int64_t offset_seconds = 0)
        : utc_offset_minutes_(utc_offset_minutes), offset_(offset_seconds) {}

    /// Server time in Unix seconds.
    int64_t now() const;
    int64_t offset() const { return offset_.load(); }
    void set_offset(int64_t seconds) { offset_.store(seconds); }
    int utc_offset_minutes() const { return utc_offset_minutes_; }

    /// "yyyy-MM-dd HH:mm:ss" of a Unix time in the server's zone.
    std::string date_time(int64_t unix_seconds) const;
    /// "yyyy-MM-dd" of a Unix time in the server's zone.
    std::string date(int64_t unix_seconds) const;
    /// Reads "yyyy-M-d", "yyyy-M-d H:m" or "yyyy-M-d H:m:s" (server zone) to Unix seconds.
    /// `end_of_day` makes a date without a time stand for its last second.
    std::optional<int64_t> parse(std::string_view text, bool end_of_day = false) const;

private:
    int utc_offset_minutes_;
    std::atomic<int64_t> offset_;
};

} // namespace gs
