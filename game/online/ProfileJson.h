#pragma once
// Lenient readers for the records the game service sends. A member that is missing or null keeps
// its value; one of the wrong kind (or an int outside 32 bits) is skipped with a warning naming
// the record and the member, so one odd field never loses the rest of a reply.

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <string>
#include <vector>

namespace game::profilejson {

using TextMap = std::map<std::string, std::string>;

// The record name of the profile's own members (PlayerNetworkInfo); their warnings read
// "玩家网络字段解析失败，已跳过 <member>: <reason>".
inline constexpr const char* PROFILE_RECORD = "PlayerNetworkInfo";

void ReadInt(const nlohmann::json& j, const char* record, const char* key, int& out);
void ReadBool(const nlohmann::json& j, const char* record, const char* key, bool& out);
void ReadText(const nlohmann::json& j, const char* record, const char* key, std::string& out);
// A list of texts; elements that are not texts are dropped.
void ReadTextList(const nlohmann::json& j, const char* record, const char* key, std::vector<std::string>& out);
// A list of objects read as text-to-text maps: numbers and booleans become their text, null
// members are left out, and elements that are not objects are dropped.
void ReadTextMaps(const nlohmann::json& j, const char* record, const char* key, std::vector<TextMap>& out);
// The object under key when it is one; nullptr when missing or null, and with a warning when of another kind.
const nlohmann::json* FindObject(const nlohmann::json& j, const char* record, const char* key);
const nlohmann::json* FindArray(const nlohmann::json& j, const char* record, const char* key);

}  // namespace game::profilejson
