#include "game/scenes/KORMScene.h"

#include "game/ai/AIDifficultyPresetLibrarySO.h"
#include "game/ai/GameAIController.h"
#include "game/enemies/MapBossAutoSpawner.h"
#include "game/enemies/MonsterSpawner.h"
#include "game/enemies/MonsterWaveConfig.h"
#include "game/heroes/HeroEffectPool.h"
#include "game/heroes/HeroTemplates.h"
#include "game/heroes/WeaponLibrarySO.h"
#include "game/match/ADouTemplates.h"
#include "game/match/BagTemplates.h"
#include "game/match/BoardTemplates.h"
#include "game/match/CharacterLibrarySO.h"
#include "game/match/DamageTextManager.h"
#include "game/match/EffectTemplates.h"
#include "game/match/GameManager.h"
#include "game/match/GirdRoadPath.h"
#include "game/match/GridMap.h"
#include "game/match/MapConfigLibrarySO.h"
#include "game/match/PlacedItemGroupConfig.h"
#include "game/match/PlayerItemGridParent.h"
#include "game/match/PooledSpineEffectType.h"
#include "game/match/PreviewTemplates.h"
#include "game/props/ItemLibrarySO.h"
#include "game/scenes/SceneAudio.h"
#include "game/ui/GameInUI.h"
#include "game/ui/MatchPageTemplates.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderMode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

namespace game::KORMScene {

namespace {

// The camera sees 20 units top to bottom; the board (12 rows) sits in the upper part, leaving the
// lower part of the screen to the bag and the HUD.
constexpr float CAMERA_SIZE = 10.0f;
constexpr float CAMERA_Y = -2.5f;
constexpr float CAMERA_Z = -10.0f;
constexpr engine::Color BACKGROUND = engine::Color::FromBytes(0x1E, 0x2A, 0x22);
// The world canvas of floating texts covers the camera's view; one canvas unit is 0.01 world units.
constexpr float WORLD_CANVAS_SCALE = 0.01f;
constexpr float WORLD_CANVAS_WIDTH = 1200.0f;
constexpr float WORLD_CANVAS_HEIGHT = 2000.0f;
constexpr int WORLD_CANVAS_SORTING_ORDER = 10;
// Floating numbers made before the battle: a full board under fire shows up to about 130 at once.
constexpr int PREWARMED_DAMAGE_TEXTS = 160;
constexpr int PREWARMED_COIN_POPUPS = 16;
// Pooled effects made when the battle scene starts, per type: a full board's hurt flashes peak
// near 110.
constexpr struct {
    PooledSpineEffectType type;
    int count;
} PREWARMED_EFFECTS[] = {
    {PooledSpineEffectType::EnemyHurt, 128},         {PooledSpineEffectType::EnemyStun, 16},
    {PooledSpineEffectType::AllyStun, 8},            {PooledSpineEffectType::EnemyBurn, 16},
    {PooledSpineEffectType::CharacterPlacement, 8}, {PooledSpineEffectType::CharacterMerge, 4},
};
// The bag's row of slots, below the board and the coin counter.
constexpr float BAG_Y = -8.6f;
constexpr const char* BATTLE_MUSIC = "audio/bgm_battle";

engine::Camera* CreateCamera() {
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform()->SetPosition({0.0f, CAMERA_Y, CAMERA_Z});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    // Items on the board take their drags through their colliders.
    cameraObject->AddComponent<engine::Physics2DRaycaster>();
    camera->SetOrthographicSize(CAMERA_SIZE);
    camera->SetBackgroundColor(BACKGROUND);
    return camera;
}

void CreateFloatingTexts(engine::Camera* camera) {
    engine::GameObject* canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("游戏内Canvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::WorldSpace);
    canvas->SetWorldCamera(camera);
    canvas->SetSortingOrder(WORLD_CANVAS_SORTING_ORDER);
    auto* rect = static_cast<engine::RectTransform*>(canvasObject->transform());
    rect->SetSizeDelta({WORLD_CANVAS_WIDTH, WORLD_CANVAS_HEIGHT});
    rect->SetLocalScale({WORLD_CANVAS_SCALE, WORLD_CANVAS_SCALE, WORLD_CANVAS_SCALE});
    rect->SetPosition({0.0f, CAMERA_Y, 0.0f});

    auto* texts = engine::GameObject::Create("DamageTextManager")->AddComponent<DamageTextManager>();
    EffectTemplates::ApplyTo(*texts);
    texts->prewarmDamageTexts = PREWARMED_DAMAGE_TEXTS;
    texts->prewarmCoinPopups = PREWARMED_COIN_POPUPS;
}

void CreateBoard() {
    engine::GameObject* boardObject = engine::GameObject::Create("GridMap");
    auto* board = boardObject->AddComponent<GridMap>();
    BoardTemplates::ApplyTo(*board);
    // Publishes both roads once the board is built; the heroes set out from them.
    boardObject->AddComponent<GirdRoadPath>();
    // The scene's own map is the list's first; the profile's map replaces it on the first frame.
    if (engine::Assets::Exists(MapConfigLibrarySO::ResourcePath)) {
        if (const auto library = engine::Assets::Load<MapConfigLibrarySO>(MapConfigLibrarySO::ResourcePath);
            library && !library->maps.empty()) {
            board->SetMapData(std::shared_ptr<const GridMapData>(library, &library->maps.front()));
        }
    }
}

// Made after the board, so its first frame's generation runs on the built cells. It draws from its
// own copy of the player's item groups.
GameAIController* CreateAIController() {
    auto* ai = engine::GameObject::Create("GameAIController")->AddComponent<GameAIController>();
    if (engine::Assets::Exists(PlacedItemGroupConfig::PlayerBagPath)) {
        ai->aiItemGroupConfig = engine::Assets::Load<PlacedItemGroupConfig>(PlacedItemGroupConfig::PlayerBagPath);
    }
    if (engine::Assets::Exists(AIDifficultyPresetLibrarySO::ResourcePath)) {
        ai->difficultyPresetLibrary =
            engine::Assets::Load<AIDifficultyPresetLibrarySO>(AIDifficultyPresetLibrarySO::ResourcePath);
    }
    return ai;
}

PlayerItemGridParent* CreateBag() {
    engine::GameObject* bag = engine::Templates::Instantiate(BagTemplates::PlayerBag, {0.0f, BAG_Y, 0.0f},
                                                             engine::Quaternion::identity());
    return bag != nullptr ? bag->GetComponent<PlayerItemGridParent>() : nullptr;
}

// The refresh button sits on the HUD's canvas below the bag's row of slots.
void CreateRefreshButton(engine::GameObject* hud) {
    if (hud == nullptr) return;
    if (engine::Templates::Instantiate(BagTemplates::RefreshButton, hud->transform()) == nullptr) {
        engine::Log::Error(std::string("缺少刷新按钮模板 ") + BagTemplates::RefreshButton + "。");
    }
}

// The scene's objects all wake when the build is done, so the manager sees these fields at creation.
void CreateGameManager(engine::GameObject* hud, PlayerItemGridParent* bag, GameAIController* ai) {
    auto* manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    manager->playerItemGridParent = bag;
    manager->gameAIController = ai;
    if (hud != nullptr) {
        manager->GameInUI = hud->GetComponent<GameInUI>();
        if (engine::Transform* coin = hud->transform()->Find(MatchPageTemplates::HudCoinText)) {
            manager->coinText = coin->gameObject()->GetComponent<engine::Text>();
        }
    }
    manager->bgAudio = engine::AudioClip::Load(BATTLE_MUSIC);
    manager->aDouPrefab = ADouTemplates::PlayerADou;
    manager->enemyADouPrefab = ADouTemplates::EnemyADou;
    manager->weaponLibrary = engine::Assets::Load<WeaponLibrarySO>(WeaponLibrarySO::ResourcePath);
    manager->weaponFragmentDropPrefab = HeroTemplates::FragmentPickup;
    manager->characterLibrary = engine::Assets::Load<CharacterLibrarySO>(CharacterLibrarySO::ResourcePath);
    manager->itemLibrary = engine::Assets::Load<ItemLibrarySO>(ItemLibrarySO::PropLibraryPath);
    manager->weaponitemLibrary = engine::Assets::Load<ItemLibrarySO>(ItemLibrarySO::WeaponItemLibraryPath);
    // The development switch that brings the first boss at wave 1.
    manager->bossTest = engine::Settings::GetBool(MapBossAutoSpawner::BossTestSetting, false);
    PreviewTemplates::ApplyTo(*manager);
}

// The waves; without the list the spawner reports it when the first wave would begin.
void CreateMonsterSpawner() {
    auto* spawner = engine::GameObject::Create("MonsterSpawner")->AddComponent<MonsterSpawner>();
    spawner->prewarmMonsters = true;
    for (const auto& effect : PREWARMED_EFFECTS) spawner->prewarmEffects.push_back({effect.type, effect.count});
    if (engine::Assets::Exists(MonsterWaveConfig::ResourcePath)) {
        spawner->SetMonsterWaveConfig(engine::Assets::Load<MonsterWaveConfig>(MonsterWaveConfig::ResourcePath));
    }
}

}  // namespace

void Build() {
    engine::Camera* camera = CreateCamera();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    SceneAudio::CreateAudioManager();
    CreateBoard();
    GameAIController* ai = CreateAIController();
    CreateMonsterSpawner();
    CreateFloatingTexts(camera);
    engine::GameObject* hud = engine::Templates::Instantiate(MatchPageTemplates::GameHud);
    CreateRefreshButton(hud);
    CreateGameManager(hud, CreateBag(), ai);
    HeroEffectPool::PrewarmForBattle();
}

void Register() { engine::SceneManager::Register(Name, Build); }

}  // namespace game::KORMScene
