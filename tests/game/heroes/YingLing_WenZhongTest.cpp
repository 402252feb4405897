/*
 * Runs the same three-second battle twice for each of four weapon types, once with the plain test
 * hero and once with YingLing_WenZhong, and requires equal results. Fight is a template over the
 * hero type, so both battles use the same numbers and positions. It copies its results out before
 * destroying its objects, then clears the board so that the next battle can use the same cells.
 */
#include "game/heroes/YingLing_WenZhong.h"

#include "tests/game/heroes/MythHeroTestSupport.h"

#include "engine/core/GameObject.h"

#include <string>
#include <vector>

using game::GridFaction;
using game::Monster;
using game::WeaponType;
using mythtest::HeroSpec;
using unittest::FRAME;

namespace {

class WenZhongTest : public mythtest::MythHeroTest {
protected:
    struct Outcome {
        std::vector<float> lost;
        std::vector<std::string> calls;
        bool ranged = false;
        game::HeroElement element = game::HeroElement::Fire;
    };
    // Three seconds of one hero against three monsters, with a body and a pre-delay.
    template <class THero>
    Outcome Fight(WeaponType type) {
        THero* hero = MakeKind<THero>({.damage = 6.0f, .speed = 1.5f, .radius = 3.0f, .type = type, .withBody = true},
                                      [](engine::GameObject&, THero& h) { h.attackPreDelayNormalized = 0.4f; });
        herotest::RecordingWeapon* weapon = Arm(hero, type);
        Place(hero, 2, 1);
        std::vector<Monster*> monsters = {AddMonster("A", 1, 0), AddMonster("B", 3, 0), AddMonster("C", 4, 0)};
        StepSeconds(3.0f, FRAME);
        Outcome outcome;
        for (const Monster* monster : monsters) outcome.lost.push_back(Lost(monster));
        outcome.calls = weapon->calls;
        outcome.ranged = hero->IsRangedUnit();
        outcome.element = hero->Element();
        // The cell gives up its hero first, because the second Fight of a pair places another one
        // on (2, 1).
        Cell(2, 1)->TakeItem();
        engine::Object::Destroy(hero->gameObject());
        for (Monster* monster : monsters) engine::Object::Destroy(monster->gameObject());
        // The destroyed monsters must not stay listed when the next fight adds its own three.
        manager->currentWaveMonsters.clear();
        StepFrames(1, FRAME);
        return outcome;
    }
};

TEST_F(WenZhongTest, FightsExactlyAsTheBaseHeroDoes) {
    AddRoadPath();
    for (const WeaponType type : {WeaponType::枪, WeaponType::投掷, WeaponType::剑, WeaponType::鞭}) {
        SCOPED_TRACE(static_cast<int>(type));
        const Outcome base = Fight<herotest::TestHero>(type);
        const Outcome wenZhong = Fight<game::YingLing_WenZhong>(type);
        // Keeps the comparisons below from passing emptily: two fights in which nobody is hurt
        // would also give equal lists of zeros.
        EXPECT_GT(base.lost[0] + base.lost[1] + base.lost[2], 0.0f);
        EXPECT_EQ(wenZhong.lost, base.lost);
        EXPECT_EQ(wenZhong.calls, base.calls);
        EXPECT_EQ(wenZhong.ranged, base.ranged);
        EXPECT_EQ(wenZhong.element, base.element);
    }
}

}  // namespace
