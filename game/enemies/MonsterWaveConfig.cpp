/*
 * Reads the wave list entry by entry, so that a bad entry spoils its own wave and not the list.
 * Read numbers the entries from 1 and gives each to ReadWave, which takes its members through
 * ReadMember. Every entry yields a wave, even a broken one, so the waves after it keep their
 * numbers.
 */
#include "game/enemies/MonsterWaveConfig.h"

#include "engine/core/Format.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

namespace game {

namespace {

using engine::json::Json;

void ReportWave(int wave, const std::string& problem) {
    engine::Log::Error(engine::Format("[MonsterWaveConfig] 第 {0} 波配置有误：{1}", wave, problem));
}

// Reads one member; a value of the wrong kind is reported and the default kept.
template <class T>
bool ReadMember(const Json& entry, const char* key, T& out, int wave) {
    try {
        engine::json::Read(entry, key, out);
        return true;
    } catch (const engine::json::JsonReadError& e) {
        ReportWave(wave, e.what());
        return false;
    }
}

MonsterSingleWave ReadWave(const Json& entry, int wave) {
    MonsterSingleWave result;
    // The result keeps its empty template path, which is what stops the wave from spawning; its
    // count is still the default 10.
    if (!entry.is_object()) {
        ReportWave(wave, "应为对象，本波不生成怪物。");
        return result;
    }
    // Checked only after a successful read, so a path of the wrong kind is logged once. An unknown
    // path is reported but kept.
    if (ReadMember(entry, "monsterPrefab", result.monsterPrefab, wave)) {
        if (result.monsterPrefab.empty()) {
            ReportWave(wave, "没有配置怪物预制体，本波不生成怪物。");
        } else if (!engine::Templates::Exists(result.monsterPrefab)) {
            ReportWave(wave, "怪物预制体 " + result.monsterPrefab + " 不存在，本波不生成怪物。");
        }
    }
    ReadMember(entry, "monsterCount", result.monsterCount, wave);
    if (result.monsterCount < 0) {
        ReportWave(wave, engine::Format("monsterCount 为 {0}，按 0 处理。", result.monsterCount));
        result.monsterCount = 0;
    }
    ReadMember(entry, "currentWaveMonsterHP", result.currentWaveMonsterHP, wave);
    return result;
}

}  // namespace

// A missing or null list leaves `waves` as it was, and a value of another kind throws before the
// old waves are cleared.
void MonsterWaveConfig::Read(const nlohmann::json& j) {
    const auto it = j.find("waves");
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) throw engine::json::JsonReadError("'waves': expected a list");
    waves.clear();
    waves.reserve(it->size());
    for (size_t i = 0; i < it->size(); ++i) waves.push_back(ReadWave((*it)[i], static_cast<int>(i) + 1));
}

}  // namespace game
