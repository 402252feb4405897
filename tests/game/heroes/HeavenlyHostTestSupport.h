#pragma once
// Test support for the heavenly heroes (MoLiQing, MoLiShou, NeZha, TuoTaTianWang, YangJian): the
// hero kinds with their protected steps opened, a fixture on the attacking-unit board that makes
// them, and a fixture on the shipped battle scene that stations a shipped hero by the road and
// runs the waves.

#include "game/GameContent.h"
#include "game/enemies/Monster.h"
#include "game/enemies/MonsterSpawner.h"
#include "game/heroes/HeavenlyHostTemplates.h"
#include "game/heroes/HeroTemplates.h"
#include "game/heroes/YingLing.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"
#include "game/scenes/KORMScene.h"
#include "tests/game/heroes/HeroTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <functional>
#include <string>

namespace heavenlytest {

// A hero kind with its normal attack callable from a test.
template <class THero>
class Opened : public THero {
public:
    using THero::AttackOnce;
};

class HeavenlyHeroTest : public herotest::HeroTest {
protected:
    // A hero of the kind with one level of values, not yet placed. A period of 100 s keeps its own
    // timer quiet: the test attacks through AttackOnce.
    template <class THero>
    Opened<THero>* MakeKind(float damage, float radius, const std::string& name = "Hero",
                            game::GridFaction side = game::GridFaction::Player, float speed = 0.01f) {
        engine::GameObject* object = engine::GameObject::Create(name);
        auto* hero = object->AddComponent<Opened<THero>>();
        Setup(*hero, name, side, damage, speed, radius);
        return hero;
    }
    // The same with a body whose attack and skill animations last the given seconds.
    template <class THero>
    Opened<THero>* MakeKindWithBody(float damage, float radius, float attackSeconds, float skillSeconds,
                                    const std::string& name = "Hero", float speed = 0.01f) {
        engine::GameObject* object = engine::GameObject::Create(name);
        engine::GameObject* bodyObject = engine::GameObject::Create("Body", object);
        auto* body = bodyObject->AddComponent<engine::SkeletonAnimation>();
        body->SetSkeletonDataAsset(herotest::MakeBodyData(attackSeconds, skillSeconds));
        body->Initialize(false);
        auto* hero = object->AddComponent<Opened<THero>>();
        hero->characterSkeletonAnimation = body;
        Setup(*hero, name, game::GridFaction::Player, damage, speed, radius);
        hero->PlayIdleAnimation();
        return hero;
    }
    // A monster with the shipped monsters' physics: a trigger circle on a kinematic body.
    game::Monster* AddBodiedMonster(const std::string& name, int x, int y,
                                    game::GridFaction side = game::GridFaction::Player, float health = 1000.0f) {
        game::Monster* monster = AddMonster(name, x, y, side, health);
        auto* collider = monster->gameObject()->AddComponent<engine::CircleCollider2D>();
        collider->SetRadius(0.2f);
        collider->SetIsTrigger(true);
        auto* body = monster->gameObject()->AddComponent<engine::Rigidbody2D>();
        body->SetIsKinematic(true);
        body->SetGravityScale(0.0f);
        return monster;
    }
    // A monster standing at a world position (on whatever cell lies under it).
    game::Monster* AddMonsterAt(const std::string& name, const engine::Vector3& position,
                                game::GridFaction side = game::GridFaction::Player, float health = 1000.0f) {
        game::Monster* monster = AddMonster(name, 0, 0, side, health);
        MoveMonster(monster, position);
        return monster;
    }
    static float Lost(const game::Monster* monster) { return monster->MaxHP() - monster->HP; }
    // The body's current track-0 animation name ("" without one).
    static std::string Playing(const game::YingLing* hero) {
        const auto* body = hero->characterSkeletonAnimation.get();
        if (body == nullptr || body->animationState() == nullptr) return "";
        const engine::TrackEntryPtr entry = body->animationState()->GetCurrent(0);
        return entry ? entry->animationName() : "";
    }

private:
    template <class THero>
    static void Setup(THero& hero, const std::string& name, game::GridFaction side, float damage, float speed,
                      float radius) {
        hero.Faction = side;
        hero.Id = name;
        hero.ItemName = name;
        hero.attackDamage = {damage};
        hero.attackSpeed = {speed};
        hero.attackRadius = {radius};
    }
};

// The shipped battle scene with waves running; a shipped hero stands on a player cell by the road.
class HeavenlyMatchTest : public testsupport::EngineTest {
protected:
    static constexpr float FRAME = 0.05f;

    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
        game::KORMScene::Build();
        StepFrames(1, FRAME);
    }

    // Instances of the kind's shipped template on cell (x, y) of the player's half and on its mirror
    // on the enemy's half, so both roads are held; returns the player's.
    game::YingLing* Station(const char* kind, int x = 2, int y = 2) {
        auto* board = engine::FindObjectOfType<game::GridMap>();
        EXPECT_NE(board, nullptr);
        if (board == nullptr || board->GetGridMapData() == nullptr) return nullptr;
        const int width = board->GetGridMapData()->Width();
        const int height = board->GetGridMapData()->Height();
        game::YingLing* player = StationOn(kind, board->GetCellView(x, y), game::GridFaction::Player);
        StationOn(kind, board->GetCellView(width - 1 - x, height - 1 - y), game::GridFaction::Enemy);
        return player;
    }
    static game::YingLing* StationOn(const char* kind, game::GridCell* cell, game::GridFaction side) {
        engine::GameObject* object = engine::Templates::Instantiate(game::HeroTemplates::TemplatePath(kind));
        EXPECT_NE(object, nullptr) << kind;
        if (object == nullptr || cell == nullptr) return nullptr;
        auto* hero = object->GetComponent<game::YingLing>();
        hero->Faction = side;
        EXPECT_TRUE(cell->CanReceive(hero)) << kind;
        cell->PutItem(hero);
        return hero;
    }
    // Steps frames until `done` holds or the time limit passes; false on the limit.
    bool RunUntil(const std::function<bool()>& done, float limitSeconds = 150.0f) {
        for (float elapsed = 0.0f; elapsed < limitSeconds; elapsed += FRAME) {
            if (done()) return true;
            game::GameManager* manager = game::GameManager::Instance();
            if (manager != nullptr && manager->IsGameOver()) return false;
            StepFrames(1, FRAME);
        }
        return done();
    }
};

}  // namespace heavenlytest
