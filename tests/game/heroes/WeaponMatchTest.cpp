// The battle scene as shipped with the twelve heroes on the player's half carrying their initial
// loadout, and seven on the enemy's half, five of them carrying the weapons nobody starts with:
// against the spawned waves every weapon's rule fires (maces, pagodas, dragons, burns, sword qi,
// shockwaves, rapid fire, boosts, stacks, lucky rolls and stuns).

#include "game/GameContent.h"
#include "game/ai/GameAIController.h"
#include "game/enemies/Monster.h"
#include "game/enemies/MonsterSpawner.h"
#include "game/heroes/ChaseWindSword.h"
#include "game/heroes/DoubleMacesProjectile.h"
#include "game/heroes/DragonTendonRope.h"
#include "game/heroes/ExquisitePagodaStunZone.h"
#include "game/heroes/FangTianPaintedHalberdDragon.h"
#include "game/heroes/FengYinHalberd.h"
#include "game/heroes/FireTipSpear.h"
#include "game/heroes/FlameHalberdBurn.h"
#include "game/heroes/GodWhip.h"
#include "game/heroes/HeavenlyHostTemplates.h"
#include "game/heroes/HeroTemplates.h"
#include "game/heroes/JadeRabbitShuttle.h"
#include "game/heroes/MythHeroTemplates.h"
#include "game/heroes/OpenHeavenPearl.h"
#include "game/heroes/PlayerGameInDataSO.h"
#include "game/heroes/QingFengSword.h"
#include "game/heroes/QingYunSwordQiEffect.h"
#include "game/heroes/RedEmbroideredBall.h"
#include "game/heroes/SnakeBoneWhip.h"
#include "game/heroes/ThreePointedDoubleEdgedBladeBurn.h"
#include "game/heroes/WeaponTemplates.h"
#include "game/heroes/WindThunderShockwaveExplosion.h"
#include "game/heroes/YingLing.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"
#include "game/scenes/KORMScene.h"
#include "tests/game/heroes/MatchBoardTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

using engine::LogLevel;
using game::GridCellType;
using game::GridFaction;
using herotest::CellsByTheRoad;

namespace {

constexpr float FRAME = 0.05f;
// The last rule fires after about 230 s of the shipped waves; the limit leaves room for changed waves.
constexpr float TIME_LIMIT_SECONDS = 480.0f;

namespace myth = game::MythHeroTemplates;
namespace host = game::HeavenlyHostTemplates;

// Nearest to the road first: those whose rule needs the most attacks; the pearl's needs none.
const char* const PLAYER_KINDS[] = {host::TuoTaTianWang, host::YangJian,  myth::JiangZiYa,   myth::WenZhong,
                                    host::MoLiShou,      host::NeZha,     host::MoLiQing,    myth::NuWa,
                                    myth::ShenGongBao,   myth::AoBing,    myth::LeiZhenZi,   myth::TaiShangLaoJun};

// The enemy's half: the five weapons outside the loadout on heroes of their type, and two heroes
// whose kits stun nothing, so every stun on that half is the snake-bone whip's.
struct EnemyHero {
    const char* kind;
    const char* weaponKind;   // empty: the loadout weapon
};
const EnemyHero ENEMY_HEROES[] = {
    {myth::WenZhong, "FengYinHalberd"},   {myth::TaiShangLaoJun, "JadeRabbitShuttle"},
    {myth::AoBing, "FlameHalberd"},       {host::MoLiQing, "QingYunSword"},
    {myth::ShenGongBao, "SnakeBoneWhip"}, {myth::LeiZhenZi, ""},
    {myth::JiangZiYa, ""},
};

class WeaponMatchTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::PlayerGameInDataSO::ResetRuntimeInstance();
        game::RegisterGameContent();
        game::KORMScene::Build();
        // The test arms the enemy's half itself: the scene's AI opponent goes before it starts.
        if (auto* ai = engine::FindObjectOfType<game::GameAIController>()) engine::Object::DestroyImmediate(ai->gameObject());
        StepFrames(1, FRAME);
    }
    void TearDown() override {
        game::PlayerGameInDataSO::ResetRuntimeInstance();
        EngineTest::TearDown();
    }
    // A hero of the kind on the cell for the side; nullptr when it could not be placed.
    static game::YingLing* Place(const char* kind, GridFaction side, game::GridCell& cell) {
        engine::GameObject* object = engine::Templates::Instantiate(game::HeroTemplates::TemplatePath(kind));
        if (object == nullptr) return nullptr;
        auto* hero = object->GetComponent<game::YingLing>();
        if (hero == nullptr) return nullptr;
        hero->Faction = side;
        if (!cell.CanReceive(hero)) return nullptr;
        cell.PutItem(hero);
        return hero;
    }
    template <class TWeapon>
    static TWeapon* WeaponOf(const engine::Ref<game::YingLing>& hero) {
        return hero ? dynamic_cast<TWeapon*>(hero->Weapon()) : nullptr;
    }
    // Whether a live monster of the side holds a running burn of the kind.
    template <class TBurn>
    static bool AnyBurning(const game::GameManager& manager) {
        for (const engine::Ref<game::Monster>& monster : manager.currentWaveMonsters) {
            if (!monster) continue;
            if (const auto* burn = monster->GetComponent<TBurn>(); burn != nullptr && burn->IsBurning()) return true;
        }
        return false;
    }
    static bool AnyStunned(const game::GameManager& manager, GridFaction side) {
        for (const engine::Ref<game::Monster>& monster : manager.currentWaveMonsters) {
            if (monster && monster->Faction == side && monster->IsStunned()) return true;
        }
        return false;
    }
};

TEST_F(WeaponMatchTest, EveryWeaponFiresItsRuleAgainstTheWaves) {
    auto* board = engine::FindObjectOfType<game::GridMap>();
    game::GameManager* manager = game::GameManager::Instance();
    ASSERT_NE(board, nullptr);
    ASSERT_NE(manager, nullptr);
    for (int i = 0; i < 10 && manager->roadPathWorldSpace.empty(); ++i) StepFrames(1, FRAME);
    ASSERT_FALSE(manager->roadPathWorldSpace.empty());

    std::map<std::string, engine::Ref<game::YingLing>> player;
    const std::vector<game::GridCell*> playerCells =
        CellsByTheRoad(*board, GridFaction::Player, manager->roadPathWorldSpace);
    ASSERT_GE(playerCells.size(), std::size(PLAYER_KINDS));
    for (size_t i = 0; i < std::size(PLAYER_KINDS); ++i) {
        game::YingLing* hero = Place(PLAYER_KINDS[i], GridFaction::Player, *playerCells[i]);
        ASSERT_NE(hero, nullptr) << PLAYER_KINDS[i];
        ASSERT_NE(hero->Weapon(), nullptr) << PLAYER_KINDS[i] << " carries its loadout weapon";
        player[PLAYER_KINDS[i]] = hero;
    }
    std::map<std::string, engine::Ref<game::YingLing>> enemy;
    const std::vector<game::GridCell*> enemyCells =
        CellsByTheRoad(*board, GridFaction::Enemy, manager->enemyRoadPathWorldSpace);
    ASSERT_GE(enemyCells.size(), std::size(ENEMY_HEROES));
    for (size_t i = 0; i < std::size(ENEMY_HEROES); ++i) {
        const EnemyHero& entry = ENEMY_HEROES[i];
        game::YingLing* hero = Place(entry.kind, GridFaction::Enemy, *enemyCells[i]);
        ASSERT_NE(hero, nullptr) << entry.kind;
        if (*entry.weaponKind != '\0') {
            hero->ApplyWeapon(game::WeaponTemplates::TemplatePath(entry.weaponKind));
            ASSERT_NE(hero->Weapon(), nullptr) << entry.weaponKind;
            EXPECT_EQ(hero->Weapon()->type, hero->DefaultAttackType()) << entry.weaponKind;
        }
        enemy[entry.kind] = hero;
    }
    StepFrames(1, FRAME);

    // The flat-value weapons act from the start.
    const auto* pearl = WeaponOf<game::OpenHeavenPearl>(player[myth::TaiShangLaoJun]);
    ASSERT_NE(pearl, nullptr);
    EXPECT_FLOAT_EQ(pearl->GetAttackDamageMultiplier(), 2.5f);
    ASSERT_NE(WeaponOf<game::FengYinHalberd>(enemy[myth::WenZhong]), nullptr);
    EXPECT_FLOAT_EQ(enemy[myth::WenZhong]->GetWeaponAttackRadius(), 0.5f);

    std::set<std::string> fired;
    const auto note = [&fired](bool happened, const char* rule) {
        if (happened) fired.insert(rule);
    };
    const std::vector<std::string> rules{
        "maces",       "pagoda",        "dragon",       "flame burn",    "blade burn",   "sword qi",
        "shockwave",   "god whip",      "ball speed",   "chase slash",   "chase stack",  "qingfeng boost",
        "rapid fire",  "double damage", "snake stun",   "far target",
    };
    float elapsed = 0.0f;
    while (elapsed < TIME_LIMIT_SECONDS && fired.size() < rules.size() && !manager->IsGameOver()) {
        StepFrames(1, FRAME);
        elapsed += FRAME;
        note(!engine::FindObjectsOfType<game::DoubleMacesProjectile>().empty(), "maces");
        note(!engine::FindObjectsOfType<game::ExquisitePagodaStunZone>().empty(), "pagoda");
        note(!engine::FindObjectsOfType<game::FangTianPaintedHalberdDragon>().empty(), "dragon");
        note(!engine::FindObjectsOfType<game::QingYunSwordQiEffect>().empty(), "sword qi");
        note(!engine::FindObjectsOfType<game::WindThunderShockwaveExplosion>().empty(), "shockwave");
        note(AnyBurning<game::FlameHalberdBurn>(*manager), "flame burn");
        note(AnyBurning<game::ThreePointedDoubleEdgedBladeBurn>(*manager), "blade burn");
        note(AnyStunned(*manager, GridFaction::Enemy), "snake stun");
        if (const auto* whip = WeaponOf<game::GodWhip>(player[myth::JiangZiYa])) note(whip->IsEmpoweredAttack(), "god whip");
        if (const auto* ball = WeaponOf<game::RedEmbroideredBall>(player[myth::NuWa])) {
            note(ball->GetAttackSpeedMultiplier() > 1.0f, "ball speed");
        }
        if (const auto* chase = WeaponOf<game::ChaseWindSword>(player[myth::ShenGongBao])) {
            note(static_cast<bool>(chase->ActiveAttackEffectEntry()), "chase slash");
            note(chase->ActiveStackCount() > 0, "chase stack");
        }
        if (const auto* qingFeng = WeaponOf<game::QingFengSword>(player[host::MoLiQing])) {
            note(qingFeng->GetAttackSpeedMultiplier() > 1.0f, "qingfeng boost");
        }
        if (const auto* spear = WeaponOf<game::FireTipSpear>(player[host::NeZha])) note(spear->IsRapidFireActive(), "rapid fire");
        if (const auto* shuttle = WeaponOf<game::JadeRabbitShuttle>(enemy[myth::TaiShangLaoJun])) {
            note(shuttle->IsDoubleDamageAttack(), "double damage");
        }
        // A monster the rope's hero can reach only with the rope's range is hit harder.
        if (const auto* rope = WeaponOf<game::DragonTendonRope>(player[myth::WenZhong])) {
            const game::YingLing* wenZhong = player[myth::WenZhong].get();
            const float reach = wenZhong->GetAttackRadius();
            for (const engine::Ref<game::Monster>& monster : manager->currentWaveMonsters) {
                if (!monster || monster->Faction != GridFaction::Player) continue;
                const engine::Vector3 offset = monster->transform()->position() - wenZhong->transform()->position();
                if (offset.x * offset.x + offset.y * offset.y > reach * reach) continue;
                note(rope->GetAttackDamageMultiplierAgainst(monster.get()) > 1.0f, "far target");
            }
        }
    }
    // KORM_WEAPONS_PICTURE_OUT keeps a picture of the board as the last rule fired, for a look by eye.
    if (const char* out = std::getenv("KORM_WEAPONS_PICTURE_OUT"); out != nullptr && *out != '\0') {
        world().Service<engine::RenderService>().RenderToTexture()->SavePNG(out);
    }
    for (const std::string& rule : rules) EXPECT_TRUE(fired.count(rule) > 0) << rule << " after " << elapsed << " s";
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

}  // namespace
