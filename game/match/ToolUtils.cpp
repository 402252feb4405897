/*
 * Turns fixed-layout timestamps into time points and measures the gap between two of them. Text is
 * checked character by character before digits are converted, and the resulting date and time are
 * range-checked afterwards. GetSecondsBetween adds a log warning to TryGetSecondsBetween, which
 * does the work.
 */
#include "game/match/ToolUtils.h"

#include "engine/core/Log.h"

#include <cctype>
#include <string_view>

namespace game {

namespace {

// Positions of the separators in "yyyy-MM-dd HH:mm:ss"; every other character is a digit.
constexpr std::string_view LAYOUT = "0000-00-00 00:00:00";

// Expects digits only, within the text; ParseTimestamp has checked both. "07" becomes 0 * 10 + 7 =
// 7.
int Number(const std::string& text, size_t at, size_t count) {
    int value = 0;
    for (size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

}  // namespace

std::optional<std::chrono::sys_seconds> ToolUtils::ParseTimestamp(const std::string& text) {
    if (text.size() != LAYOUT.size()) return std::nullopt;
    for (size_t i = 0; i < LAYOUT.size(); ++i) {
        const bool digitWanted = LAYOUT[i] == '0';
        // The cast matters: isdigit is undefined for negative values, which bytes of non-ASCII
        // text can be.
        const bool isDigit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (digitWanted != isDigit || (!digitWanted && text[i] != LAYOUT[i])) return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(Number(text, 0, 4)),
                                           std::chrono::month(static_cast<unsigned>(Number(text, 5, 2))),
                                           std::chrono::day(static_cast<unsigned>(Number(text, 8, 2)))};
    const int hours = Number(text, 11, 2);
    const int minutes = Number(text, 14, 2);
    const int seconds = Number(text, 17, 2);
    // ok() knows month lengths and leap years, so "2023-02-29 10:00:00" passes the layout check
    // but is rejected here.
    if (!date.ok() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
    return std::chrono::sys_days(date) + std::chrono::hours(hours) + std::chrono::minutes(minutes) +
           std::chrono::seconds(seconds);
}

double ToolUtils::GetSecondsBetween(const std::string& first, const std::string& second) {
    double seconds = 0.0;
    if (!TryGetSecondsBetween(first, second, seconds)) {
        engine::Log::Warning("时间格式无效，应为 " + std::string(TimestampFormat) + "：" + first + " / " + second);
    }
    return seconds;
}

bool ToolUtils::TryGetSecondsBetween(const std::string& first, const std::string& second, double& seconds) {
    // Set first, so a failed parse leaves 0. The result is negative when second is the earlier
    // time.
    seconds = 0.0;
    const auto from = ParseTimestamp(first);
    const auto to = ParseTimestamp(second);
    if (!from || !to) return false;
    seconds = std::chrono::duration<double>(*to - *from).count();
    return true;
}

}  // namespace game
