#pragma once
// Timestamps as the game service writes them: "yyyy-MM-dd HH:mm:ss", read exactly (no other
// layout, no culture), as UTC-free wall-clock times.

#include <chrono>
#include <optional>
#include <string>

namespace game {

class ToolUtils {
public:
    static constexpr const char* TimestampFormat = "yyyy-MM-dd HH:mm:ss";

    // The time the text names; empty when it does not match the format or names no real date.
    static std::optional<std::chrono::sys_seconds> ParseTimestamp(const std::string& text);
    // Seconds from first to second (second − first); 0 with a warning when either does not parse.
    static double GetSecondsBetween(const std::string& first, const std::string& second);
    // The same; false with seconds 0 when either text is blank or does not match the format.
    static bool TryGetSecondsBetween(const std::string& first, const std::string& second, double& seconds);
};

}  // namespace game
