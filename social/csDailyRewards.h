#pragma once
#include <string>
#include <vector>

namespace eng {
class Random;
class SceneObject;
} // namespace eng

/// The numbers and draws the daily reward boards and the event popups share: the attendance
/// cycle, the gift lists, the second gift board's item formula and the Valentine card's checks.
namespace csDailyRewards {

/// The attendance cycle of a total: 28 days each, the sixth repeating for ever.
int AttendCycle(int total);
/// The attendance row of a total: cycle and day joined by "_".
std::string AttendRowKey(int total);

/// A player value "Count_N" read as N; an empty value or one that is no number reads as the fallback.
int StoredCount(const std::string& key, int fallback = 0);

/// The hero keys of the SS heroes that are not limited, in table order.
std::vector<std::string> UnlimitedSSHeroes();
/// The keys of every SS hero, in table order.
std::vector<std::string> AllSSHeroes();
/// One item of the grade with the event type "Normal", drawn uniformly; empty when there is none.
std::string RandomItemKey(const std::string& grade, eng::Random& random);
/// One of the texts drawn uniformly; empty for an empty list.
std::string Draw(const std::vector<std::string>& keys, eng::Random& random);

/// The second gift board's third gift from its draw a (3 to 38): the item numbers 25 to 27 and 87
/// do not exist, so they fall back to 24 and 86.
std::string SecondBoardItemKey(int a);

/// The Valentine card's lit checks for a progress, 0 to 5.
int ValentineChecks(int progress);

/// The mail every daily gift goes out as: title "Text_1_659", message "Text_1_660".
void SendGiftMail(const std::string& item, const std::string& description, const std::string& count);

/// Shows the object and fires its animator's trigger when it has one.
void ShowStamp(eng::SceneObject* stamp, const char* trigger);

} // namespace csDailyRewards
