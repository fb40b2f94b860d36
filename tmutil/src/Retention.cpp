/*
 * Decides which snapshots a retention limit lets go, and when dropping them is worth a run. A
 * limit arrives as a word, is held as a number of months with 0 for no bound, and turns into a
 * cut-off time through calendar arithmetic. Snapshots are then walked from newest to oldest, and
 * the first one to reach a day or week claims it. Days, weeks and months all follow the local time
 * zone.
 */
#include "Retention.h"

#include <algorithm>
#include <ctime>
#include <set>

namespace tmutil {

std::optional<RetentionLimit> RetentionLimit::parse(const std::string &text)
{
    if (text == "unlimited")
        return RetentionLimit{0};
    if (text == "1y")
        return RetentionLimit{12};
    if (text == "6m")
        return RetentionLimit{6};
    if (text == "3m")
        return RetentionLimit{3};
    return std::nullopt;
}

std::string RetentionLimit::text() const
{
    // For the four values parse() gives, this returns the word that was read, so 12 must come out
    // as "1y" and not as "12m", which parse() refuses.
    if (months == 0)
        return "unlimited";
    if (months == 12)
        return "1y";
    return std::to_string(months) + "m";
}

int64_t monthsBefore(int64_t now, int months)
{
    std::time_t t = static_cast<std::time_t>(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The month may go below zero; mktime carries it into the year before, so January (0) less 3
    // is -3, October.
    tm.tm_mon -= months;
    // Lets mktime work out daylight saving for the new date, which may differ from that of `now`.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

namespace {

std::string bucket(int64_t time, const char *format)
{
    std::time_t t = static_cast<std::time_t>(time);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    return std::string(buf, std::strftime(buf, sizeof buf, format, &tm));
}

} // namespace

std::vector<std::string> snapshotsToDrop(const std::vector<KeptSnapshot> &snapshots, int64_t now,
                                         RetentionLimit limit)
{
    std::vector<KeptSnapshot> newestFirst = snapshots;
    std::stable_sort(newestFirst.begin(), newestFirst.end(),
                     [](const KeptSnapshot &a, const KeptSnapshot &b) { return a.time > b.time; });
    const int64_t dayAgo = now - 24 * 3600;
    const int64_t monthAgo = monthsBefore(now, 1);
    // With no age bound every time passes the weekly test.
    const int64_t bound = limit.months > 0 ? monthsBefore(now, limit.months) : INT64_MIN;
    std::set<std::string> days, weeks;
    std::vector<KeptSnapshot> dropped;
    for (size_t i = 0; i < newestFirst.size(); ++i) {
        const KeptSnapshot &s = newestFirst[i];
        bool keep = i == 0 || s.time > dayAgo;
        // The insert runs even when the snapshot is kept already, so one from the last 24 hours
        // also claims its day, and an older one of that day gets no second place.
        if (s.time >= monthAgo && days.insert(bucket(s.time, "%Y-%m-%d")).second)
            keep = true;
        // %G is the year the ISO week belongs to: 30 December 2024 gives "2025-01", where the
        // calendar year would give "2024-01" and clash with the first week of 2024.
        if (s.time >= bound && weeks.insert(bucket(s.time, "%G-%V")).second)
            keep = true;
        if (!keep)
            dropped.push_back(s);
    }
    std::vector<std::string> ids;
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it)
        ids.push_back(it->id);
    return ids;
}

bool thinningDue(size_t droppable, int64_t lastThinning, int64_t now)
{
    constexpr int64_t kDay = 24 * 3600;
    constexpr size_t kMany = 100;
    // Comes first, so that not even a first run or a clock set back starts a thinning with nothing
    // to drop.
    if (droppable == 0)
        return false;
    return lastThinning <= 0 || now < lastThinning || now - lastThinning >= kDay ||
           droppable >= kMany;
}

} // namespace tmutil
