/*
 * Tells the wall-clock time, the local date and the time left until local midnight. Readings come
 * from the system clock and zone unless the current World's WallClockState holds a fixed instant
 * or a UTC offset. The two are set independently, so a frozen clock can still use the system's
 * zone. Local results start from UnixMilliseconds, so a fixed instant steers them too.
 */
#include "engine/time/WallClock.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {

constexpr std::int64_t MS_PER_SECOND = 1000;
constexpr std::int64_t MS_PER_MINUTE = 60 * MS_PER_SECOND;
constexpr std::int64_t MS_PER_DAY = 24 * 60 * MS_PER_MINUTE;

WallClockState* State() {
    World* world = World::Current();
    return world ? &world->Service<WallClockState>() : nullptr;
}

const WallClockState* FindState() {
    const World* world = World::Current();
    return world ? world->FindService<WallClockState>() : nullptr;
}

// Rounds towards minus infinity, so instants before 1970 fall on the right day.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    // Integer division truncates towards zero: -1 ms over a day gives 0 with a remainder, so one
    // is taken off to reach day -1. The divisor must be positive.
    const std::int64_t q = value / divisor;
    return (value % divisor != 0 && value < 0) ? q - 1 : q;
}

// Year, month and day of a count of days since 1970-01-01 (proleptic Gregorian).
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
    // Years are counted from March, so a leap day comes last and January and February belong to
    // the next calendar year. Day 0 becomes 719468: era 4, yearOfEra 369, dayOfYear 306,
    // monthIndex 10, which yields 1 January of 369 + 1600 + 1 = 1970.
    days += 719468;
    const std::int64_t era = FloorDiv(days, 146097);
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

std::string DateText(int year, int month, int day) {
    char text[16];
    std::snprintf(text, sizeof(text), "%04d%02d%02d", year, month, day);
    return text;
}

bool SystemLocalTime(std::int64_t unixMs, std::tm& local) {
    const std::time_t seconds = static_cast<std::time_t>(FloorDiv(unixMs, MS_PER_SECOND));
    return localtime_r(&seconds, &local) != nullptr;
}

}  // namespace

std::int64_t WallClock::UnixMilliseconds() {
    if (const WallClockState* state = FindState(); state && state->fixedUnixMilliseconds) {
        return *state->fixedUnixMilliseconds;
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

double WallClock::UnixSeconds() { return static_cast<double>(UnixMilliseconds()) / MS_PER_SECOND; }

std::string WallClock::LocalDate() {
    const std::int64_t now = UnixMilliseconds();
    int year = 1970;
    int month = 1;
    int day = 1;
    const WallClockState* state = FindState();
    if (state && state->utcOffsetMinutes) {
        // An offset of 120 minutes turns 23:00 UTC into 01:00 of the next day, so the date moves
        // on.
        CivilFromDays(FloorDiv(now + *state->utcOffsetMinutes * MS_PER_MINUTE, MS_PER_DAY), year, month, day);
        return DateText(year, month, day);
    }
    std::tm local{};
    if (!SystemLocalTime(now, local)) {
        CivilFromDays(FloorDiv(now, MS_PER_DAY), year, month, day);   // no zone: UTC
        return DateText(year, month, day);
    }
    return DateText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::chrono::milliseconds WallClock::UntilLocalMidnight() {
    const std::int64_t now = UnixMilliseconds();
    const WallClockState* state = FindState();
    std::int64_t left = 0;
    if (state && state->utcOffsetMinutes) {
        const std::int64_t local = now + *state->utcOffsetMinutes * MS_PER_MINUTE;
        // Exactly at midnight this gives a whole day, not 0; at 23:59 local time it gives 60000.
        left = (FloorDiv(local, MS_PER_DAY) + 1) * MS_PER_DAY - local;
    } else {
        std::tm midnight{};
        if (SystemLocalTime(now, midnight)) {
            // mktime works out the day's length, so summer-time changes come out right.
            midnight.tm_mday += 1;
            midnight.tm_hour = 0;
            midnight.tm_min = 0;
            midnight.tm_sec = 0;
            // With -1, mktime itself decides whether summer time holds at that midnight. It also
            // carries an overflowing day, such as 32 January, into the next month.
            midnight.tm_isdst = -1;
            const std::time_t next = std::mktime(&midnight);
            left = next == static_cast<std::time_t>(-1) ? 0 : static_cast<std::int64_t>(next) * MS_PER_SECOND - now;
        }
        // Also reached when localtime_r or mktime failed, as left is then 0; it counts to the next
        // UTC midnight instead.
        if (left <= 0) left = MS_PER_DAY - (now - FloorDiv(now, MS_PER_DAY) * MS_PER_DAY);
    }
    return std::chrono::milliseconds(std::max<std::int64_t>(0, left));
}

void WallClock::Set(std::int64_t unixMilliseconds) {
    if (WallClockState* state = State()) state->fixedUnixMilliseconds = unixMilliseconds;
}

void WallClock::Advance(std::chrono::milliseconds span) {
    WallClockState* state = State();
    // Moves only an instant fixed by Set; under the system clock the call has no effect.
    if (state && state->fixedUnixMilliseconds) *state->fixedUnixMilliseconds += span.count();
}

void WallClock::SetUtcOffsetMinutes(int minutes) {
    if (WallClockState* state = State()) state->utcOffsetMinutes = minutes;
}

void WallClock::UseSystemClock() {
    if (WallClockState* state = State()) {
        state->fixedUnixMilliseconds.reset();
        state->utcOffsetMinutes.reset();
    }
}

}  // namespace engine
