/*
 * Trims credential texts and fills blank ones from the engine settings.
 */
#include "game/online/SdkSettings.h"

#include "game/online/ServiceText.h"

#include "engine/core/Settings.h"

namespace game::sdksettings {

std::string Trimmed(std::string_view text) {
    constexpr std::string_view SPACE = " \t\n\r\f\v";
    const size_t first = text.find_first_not_of(SPACE);
    if (first == std::string_view::npos) return {};
    // With "  ab " first is 2 and the last non-space is 3, so 3 - 2 + 1 = 2 characters are kept.
    return std::string(text.substr(first, text.find_last_not_of(SPACE) - first + 1));
}

void FillFromSetting(std::string& field, const char* settingKey) {
    if (servicetext::IsBlank(field)) field = engine::Settings::GetString(settingKey);
}

}  // namespace game::sdksettings
