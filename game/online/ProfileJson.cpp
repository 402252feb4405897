/*
 * Reads single members of a JSON reply into typed fields without throwing away the rest of the
 * reply when one is odd. Each reader looks its member up through Member, checks the JSON kind, and
 * writes the output only when the value fits; otherwise WarnKind logs the record and key. The list
 * readers share FindArray and replace their output as a whole, dropping unfit elements without a
 * warning.
 */
#include "game/online/ProfileJson.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <climits>

namespace game::profilejson {

namespace {

// Folds three cases into nullptr: j is not an object, the key is absent, or the value is null.
// Callers treat them alike and return without a warning. The pointer aims into j, so it must not
// outlive it.
const nlohmann::json* Member(const nlohmann::json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return nullptr;
    return &*it;
}

// The profile's own members are reported in the words of the profile application.
void WarnKind(const char* record, const char* key, const char* expected) {
    // Compares the text, not the pointer, so a record name spelled out by the caller matches too.
    if (std::string(record) == PROFILE_RECORD) {
        engine::Log::Warning(std::string("玩家网络字段解析失败，已跳过 ") + key + ": 不是" + expected);
        return;
    }
    engine::Log::Warning(std::string("[") + record + "] 字段 " + key + " 不是" + expected + "，已忽略。");
}

// Gives false for null, arrays and objects, which ReadTextMaps then leaves out of the map. A float
// or boolean takes its JSON spelling, so 1.5 becomes "1.5" and true becomes "true".
bool ToText(const nlohmann::json& v, std::string& out) {
    if (v.is_string()) {
        out = v.get<std::string>();
    } else if (v.is_number_integer()) {
        // is_number_integer holds for signed and unsigned values alike; picking the matching type
        // keeps numbers above the signed 64-bit maximum intact.
        out = v.is_number_unsigned() ? std::to_string(v.get<unsigned long long>())
                                     : std::to_string(v.get<long long>());
    } else if (v.is_number_float() || v.is_boolean()) {
        out = v.dump();
    } else {
        return false;
    }
    return true;
}

}  // namespace

void ReadInt(const nlohmann::json& j, const char* record, const char* key, int& out) {
    const nlohmann::json* v = Member(j, key);
    if (v == nullptr) return;
    // The parser stores non-negative integers as unsigned and negative ones as signed, so both
    // need a range check: -5 passes here, 7 passes in the branch below, and 3000000000 fits
    // neither and ends at the warning with out unchanged.
    if (v->is_number_integer() && !v->is_number_unsigned()) {
        const long long value = v->get<long long>();
        if (value >= INT_MIN && value <= INT_MAX) {
            out = static_cast<int>(value);
            return;
        }
    } else if (v->is_number_unsigned() && v->get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX)) {
        out = static_cast<int>(v->get<unsigned long long>());
        return;
    }
    WarnKind(record, key, "32 位整数");
}

void ReadBool(const nlohmann::json& j, const char* record, const char* key, bool& out) {
    const nlohmann::json* v = Member(j, key);
    if (v == nullptr) return;
    if (v->is_boolean()) {
        out = v->get<bool>();
    } else {
        WarnKind(record, key, "布尔值");
    }
}

void ReadText(const nlohmann::json& j, const char* record, const char* key, std::string& out) {
    const nlohmann::json* v = Member(j, key);
    if (v == nullptr) return;
    if (v->is_string()) {
        out = v->get<std::string>();
    } else {
        WarnKind(record, key, "文本");
    }
}

const nlohmann::json* FindObject(const nlohmann::json& j, const char* record, const char* key) {
    const nlohmann::json* v = Member(j, key);
    if (v == nullptr) return nullptr;
    if (!v->is_object()) {
        WarnKind(record, key, "对象");
        return nullptr;
    }
    return v;
}

const nlohmann::json* FindArray(const nlohmann::json& j, const char* record, const char* key) {
    const nlohmann::json* v = Member(j, key);
    if (v == nullptr) return nullptr;
    if (!v->is_array()) {
        WarnKind(record, key, "列表");
        return nullptr;
    }
    return v;
}

void ReadTextList(const nlohmann::json& j, const char* record, const char* key, std::vector<std::string>& out) {
    const nlohmann::json* list = FindArray(j, record, key);
    if (list == nullptr) return;
    // From here the old content is gone, even if no element of the new list turns out to be
    // usable.
    out.clear();
    for (const auto& element : *list) {
        if (element.is_string()) out.push_back(element.get<std::string>());
    }
}

void ReadTextMaps(const nlohmann::json& j, const char* record, const char* key, std::vector<TextMap>& out) {
    const nlohmann::json* list = FindArray(j, record, key);
    if (list == nullptr) return;
    out.clear();
    for (const auto& element : *list) {
        if (!element.is_object()) continue;
        TextMap map;
        for (auto it = element.begin(); it != element.end(); ++it) {
            std::string text;
            if (ToText(it.value(), text)) map.emplace(it.key(), std::move(text));
        }
        out.push_back(std::move(map));
    }
}

}  // namespace game::profilejson
