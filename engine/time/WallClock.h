#pragma once
// The calendar clock, for what counts by day (daily ad counts, daily refills): UTC Unix time with
// milliseconds and the device's local date. Unlike Time it follows the real date, not the frames.
// Tests stop it at a chosen instant and give it a fixed UTC offset, both per world; otherwise it
// reads the system clock and the system's time zone (summer time included).

#include "engine/core/World.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

class WallClock {
public:
    // UTC milliseconds since 1970-01-01.
    static std::int64_t UnixMilliseconds();
    // The same in seconds, milliseconds as the fraction.
    static double UnixSeconds();
    // Today's local date as "yyyyMMdd".
    static std::string LocalDate();
    // From now to the next local midnight; never negative.
    static std::chrono::milliseconds UntilLocalMidnight();

    // -- for tests --
    // Stops the clock at this instant (until Advance, another Set or UseSystemClock).
    static void Set(std::int64_t unixMilliseconds);
    // Moves a stopped clock on; nothing when it runs.
    static void Advance(std::chrono::milliseconds span);
    // Local time becomes UTC plus this offset, with no summer time.
    static void SetUtcOffsetMinutes(int minutes);
    // Back to the system clock and time zone.
    static void UseSystemClock();
};

// The world's clock overrides; empty fields mean the system's.
class WallClockState : public WorldService {
public:
    std::optional<std::int64_t> fixedUnixMilliseconds;
    std::optional<int> utcOffsetMinutes;
};

}  // namespace engine
