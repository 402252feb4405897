/*
 * Creates the audio manager's object and fills its clip fields from files under "audio/". Both
 * scene builders call it, so a clip added here serves the login scene and the battle alike.
 */
#include "game/scenes/SceneAudio.h"

#include "game/audio/AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"

#include <string>

namespace game::SceneAudio {

void CreateAudioManager() {
    auto* clips = engine::GameObject::Create(AudioManager::AutoCreatedName)->AddComponent<AudioManager>();
    // Prefixes the folder, so "victory" loads "audio/victory". Some field names differ from their
    // clip's name, as JiFaEntrance does with "march_loop".
    const auto load = [](const char* name) { return engine::AudioClip::Load(std::string("audio/") + name); };
    clips->UIButtonClick1 = load("ui_click_1");
    clips->UIButtonClick2 = load("ui_click_2");
    clips->MatchSuccess = load("match_success");
    clips->EquipmentPopup1 = load("equipment_popup");
    clips->PreparationItemPopup2 = load("item_popup");
    clips->CoinEnergyGain = load("coin_gain");
    clips->InGameCurrencyFull = load("currency_full");
    clips->BossEntrance = load("boss_entrance");
    clips->JiFaEntrance = load("march_loop");
    clips->CharacterPlacement = load("character_placement");
    clips->BossSkillCast = load("boss_skill_cast");
    clips->VictorySound = load("victory");
    clips->DefeatSound = load("defeat");
}

}  // namespace game::SceneAudio
