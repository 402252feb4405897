#pragma once
// Shared by the two SDK settings assets: trimming, and the secrets that come from the settings
// file instead of the shipped asset.

#include <string>
#include <string_view>

namespace game::sdksettings {

// Without surrounding white space.
std::string Trimmed(std::string_view text);

// A blank field takes the setting's value; a filled one keeps its own.
void FillFromSetting(std::string& field, const char* settingKey);

}  // namespace game::sdksettings
