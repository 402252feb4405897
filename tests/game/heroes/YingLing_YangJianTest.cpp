/*
 * Checks a skill that opens a wedge-shaped area in front of the hero and damages and stuns each
 * monster in it once. The fixture builds a hero with hand-made visuals, so tests can leave parts
 * out or change the eye's length, which sets how long the wedge stays open. Most tests call
 * AttackOnce directly to charge the skill, then step frames to let it start and end. The later
 * ones build the real template and read pixels of its wedge picture, and the last one plays a
 * battle scene.
 */
#include "game/heroes/YingLing_YangJian.h"

#include "game/heroes/HeavenlyHostTemplates.h"
#include "game/heroes/HeroConfig.h"
#include "game/heroes/HeroTemplates.h"
#include "tests/game/heroes/HeavenlyHostTestSupport.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

using engine::LogLevel;
using engine::Vector3;
using game::GridFaction;
using game::Monster;
using game::YingLing_YangJian;
using unittest::FRAME;

namespace {

using Hero = heavenlytest::Opened<YingLing_YangJian>;

// Radians in one degree, for the sine and cosine calls: 45 * DEGREES is about 0.785.
constexpr float DEGREES = 3.14159265358979f / 180.0f;

class YangJianTest : public heavenlytest::HeavenlyHeroTest {
protected:
    // The eye's skeleton: one animation of `seconds` under `name`.
    static std::shared_ptr<engine::SkeletonData> EyeData(const char* name, float seconds) {
        // The clip has a name and a length but no movement. That is enough here, since the hero
        // looks it up by name and takes its duration.
        auto data = std::make_shared<engine::SkeletonData>();
        engine::SkeletonPart part;
        part.name = "eye";
        data->AddPart(part);
        engine::SkeletonClip clip;
        clip.name = name;
        clip.duration = seconds;
        data->AddAnimation(clip);
        data->Finish();
        return data;
    }
    // A hero on cell (2, 2) with the visuals as children named as the template names them; either
    // may be left out.
    Hero* MakeHeroWithVisuals(float damage, float radius, std::shared_ptr<engine::SkeletonData> eyeData,
                              bool withSector = true) {
        // The visuals are attached before the Hero component is added. Tests read eyeSkillSkeleton
        // and sectorRangeEffect straight after this function, with no frame run, so the hero must
        // be able to find them by then.
        engine::GameObject* object = engine::GameObject::Create("YangJian");
        if (eyeData) {
            engine::GameObject* eye = engine::GameObject::Create(YingLing_YangJian::EyeEffectName, object);
            auto* skeleton = eye->AddComponent<engine::SkeletonAnimation>();
            skeleton->SetSkeletonDataAsset(std::move(eyeData));
        }
        if (withSector) {
            // The wedge sits one level deeper than the eye, under a holder, so a search of the
            // hero's direct children alone would miss it.
            engine::GameObject* holder = engine::GameObject::Create("Visuals", object);
            engine::GameObject::Create(YingLing_YangJian::SectorEffectName, holder);
        }
        auto* hero = object->AddComponent<Hero>();
        hero->Faction = GridFaction::Player;
        hero->Id = "YangJian";
        hero->ItemName = "YangJian";
        hero->attackDamage = {damage};
        // With a speed this low the hero's own attacks stay out of the way, and the attacks that
        // charge the skill are those made through Attack.
        hero->attackSpeed = {0.01f};
        hero->attackRadius = {radius};
        Place(hero, 2, 2);
        return hero;
    }
    // Attacks back to back without any frame passing, so the skill's charge rises while the skill
    // itself cannot start yet.
    static void Attack(Hero* hero, int times) {
        for (int i = 0; i < times; ++i) hero->AttackOnce();
    }
};

TEST_F(YangJianTest, TheSectorHoldsItsEdgesAndItsCentreAndNothingBehind) {
    AddRoadPath();
    Hero* hero = MakeHeroWithVisuals(7.0f, 2.5f, EyeData("animation", 1.2f));
    const Vector3 centre = hero->transform()->position();
    // Straight down to the road: the sector's axis.
    Monster* axis = AddMonster("Axis", 2, 0);
    // Turns an angle from the downward axis into a position, leaning towards negative x. For 46
    // degrees and distance 2 the offset is about (-1.44, -1.39).
    const auto at = [&centre](float degreesFromAxis, float distance) {
        const float angle = degreesFromAxis * DEGREES;
        return centre + Vector3(-std::sin(angle), -std::cos(angle), 0.0f) * distance;
    };
    struct Row {
        const char* name;
        Vector3 position;
        GridFaction side;
        bool hit;
    };
    // The 45-degree row uses equal offsets instead of `at`, so no rounding of sine and cosine can
    // push it over the edge; its distance, about 2.12, is within the radius of 2.5. The row on the
    // hero has a zero offset and so no direction, yet must be hit. The last row lies well inside
    // the wedge and is spared only for its side.
    const Row rows[] = {
        {"at 45 degrees", centre + Vector3(-1.5f, -1.5f, 0.0f), GridFaction::Player, true},
        {"at 46 degrees", at(46.0f, 2.0f), GridFaction::Player, false},
        {"on the hero", centre, GridFaction::Player, true},
        {"at the radius", centre + Vector3(0.0f, -2.5f, 0.0f), GridFaction::Player, true},
        {"past the radius", centre + Vector3(0.0f, -2.52f, 0.0f), GridFaction::Player, false},
        {"behind", centre + Vector3(0.0f, 1.0f, 0.0f), GridFaction::Player, false},
        {"the other side's", centre + Vector3(0.0f, -1.0f, 0.0f), GridFaction::Enemy, false},
    };
    std::vector<Monster*> monsters;
    for (const Row& row : rows) monsters.push_back(AddMonsterAt(row.name, row.position, row.side));
    StepFrames(1, FRAME);

    hero->FaceSectorTowardFrontMostEnemy();
    EXPECT_NEAR(hero->ActiveSectorForward().x, 0.0f, 1e-6f);
    EXPECT_NEAR(hero->ActiveSectorForward().y, -1.0f, 1e-6f);
    const engine::Transform* sector = hero->sectorRangeEffect->transform();
    // The picture is drawn along its up axis, so turning that axis is what makes the visible wedge
    // match the area that is tested for hits.
    EXPECT_NEAR(sector->up().x, 0.0f, 1e-5f) << "the sector's up axis points along the axis";
    EXPECT_NEAR(sector->up().y, -1.0f, 1e-5f);

    // The list carries the skill's memory between calls: the sector skips monsters already in it
    // and appends those it newly hits.
    std::vector<engine::Ref<Monster>> alreadyHit;
    hero->StunMonstersInSector(alreadyHit, 7.0f);
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_FLOAT_EQ(Lost(monsters[i]), rows[i].hit ? 7.0f : 0.0f);
        EXPECT_EQ(monsters[i]->IsStunned(), rows[i].hit);
    }
    EXPECT_FLOAT_EQ(Lost(axis), 7.0f);
    // Three rows are hit (45 degrees, on the hero, at the radius), and Axis makes four.
    EXPECT_EQ(alreadyHit.size(), 4u);

    // The same list is passed again, so Axis stays at 7 lost instead of reaching 14.
    hero->StunMonstersInSector(alreadyHit, 7.0f);
    EXPECT_FLOAT_EQ(Lost(axis), 7.0f) << "once per skill";
}

TEST_F(YangJianTest, WithoutAMonsterInRangeTheSectorPointsUp) {
    Hero* hero = MakeHeroWithVisuals(7.0f, 2.5f, EyeData("animation", 1.2f));
    StepFrames(1, FRAME);
    // With nobody to aim at, the direction falls back to (0, 1) rather than staying a zero vector.
    hero->FaceSectorTowardFrontMostEnemy();
    EXPECT_FLOAT_EQ(hero->ActiveSectorForward().x, 0.0f);
    EXPECT_FLOAT_EQ(hero->ActiveSectorForward().y, 1.0f);
}

TEST_F(YangJianTest, TheSkillHitsEachMonsterOnceAndCatchesOnesThatWalkInWhileItIsOpen) {
    AddRoadPath();
    Hero* hero = MakeHeroWithVisuals(7.0f, 2.5f, EyeData("animation", 1.2f));
    // With the attack replaced, the six charging attacks take no health themselves, so the 7 lost
    // below can come from the skill alone.
    Arm(hero, game::WeaponType::枪)->replaceAttack = true;
    const Vector3 centre = hero->transform()->position();
    Monster* inside = AddMonster("Inside", 2, 0);
    // Both stand 1.5 above the hero: within the radius, but directly behind a wedge that points
    // down at Inside.
    Monster* walksIn = AddMonsterAt("WalksIn", centre + Vector3(0.0f, 1.5f, 0.0f));
    Monster* late = AddMonsterAt("Late", centre + Vector3(0.0f, 1.5f, 0.0f));
    StepFrames(1, FRAME);
    Attack(hero, 5);
    EXPECT_FALSE(hero->IsSkillReady());
    Attack(hero, 1);
    // The sixth attack makes the skill ready and at the same time sets the count back to 0.
    EXPECT_TRUE(hero->IsSkillReady());
    EXPECT_EQ(hero->AttackCount(), 0);

    // Being ready only arms the skill. It opens in the next frame, which also uses up the
    // readiness and deals the first hits.
    StepFrames(1, FRAME);
    EXPECT_FALSE(hero->IsSkillReady());
    EXPECT_TRUE(hero->eyeSkillEffect->activeSelf());
    EXPECT_TRUE(hero->sectorRangeEffect->activeSelf());
    EXPECT_FLOAT_EQ(Lost(inside), 7.0f) << "from the first frame";
    EXPECT_FLOAT_EQ(Lost(walksIn), 0.0f);

    StepSeconds(0.5f, FRAME);
    // An offset of (0.3, -1.0) is about 17 degrees off the axis and 1.04 away, so inside the
    // wedge, roughly half a second into its 1.2 s.
    MoveMonster(walksIn, centre + Vector3(0.3f, -1.0f, 0.0f));
    StepFrames(1, FRAME);
    EXPECT_FLOAT_EQ(Lost(walksIn), 7.0f);
    EXPECT_TRUE(walksIn->IsStunned());
    // Brings the time since opening to a little over 1.3 s, past the eye's 1.2 s.
    StepSeconds(0.8f, FRAME);
    EXPECT_FALSE(hero->eyeSkillEffect->activeSelf()) << "hidden when the 1.2 s eye ends";
    EXPECT_FALSE(hero->sectorRangeEffect->activeSelf());
    // The mirrored spot would be hit if the wedge were open, so losing nothing shows that the hits
    // end together with the visuals.
    MoveMonster(late, centre + Vector3(-0.3f, -1.0f, 0.0f));
    StepFrames(2, FRAME);
    EXPECT_FLOAT_EQ(Lost(inside), 7.0f) << "however long it stayed inside";
    EXPECT_FLOAT_EQ(Lost(walksIn), 7.0f);
    EXPECT_FLOAT_EQ(Lost(late), 0.0f);
    // Messages containing this text are subtracted, so they are tolerated while a different
    // warning still fails the test.
    EXPECT_EQ(logs().Count(LogLevel::Warning) - logs().CountContaining("道具对应表"), 0) << logs().Dump();
}

TEST_F(YangJianTest, TheSectorStaysOpenForTheEyesAnimationOverItsTimeScale) {
    struct Row {
        float timeScale;
        float seconds;
    };
    // The duration is the clip's length divided by the size of the time scale: 1.2 / 2 = 0.6 and
    // 1.2 / 0.5 = 2.4. A scale of -2 also gives 0.6, because its sign is dropped and a negative
    // duration never results.
    for (const Row row : {Row{1.0f, 1.2f}, Row{2.0f, 0.6f}, Row{0.5f, 2.4f}, Row{-2.0f, 0.6f}}) {
        SCOPED_TRACE(row.timeScale);
        Hero* hero = MakeHeroWithVisuals(7.0f, 2.5f, EyeData("animation", 1.2f));
        ASSERT_TRUE(hero->eyeSkillSkeleton);
        hero->eyeSkillSkeleton->SetTimeScale(row.timeScale);
        EXPECT_NEAR(hero->PlaySectorEffectAndGetDuration(), row.seconds, row.seconds * 1e-5f);
        const engine::TrackEntryPtr entry = hero->eyeSkillSkeleton->animationState()->GetCurrent(0);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->animationName(), "animation");
        // A looping entry would have no end to match the returned duration.
        EXPECT_FALSE(entry->loop());
        EXPECT_TRUE(hero->eyeSkillEffect->activeSelf());
        EXPECT_TRUE(hero->sectorRangeEffect->activeSelf());
        hero->HideSectorEffect();
        EXPECT_FALSE(hero->eyeSkillEffect->activeSelf());
        EXPECT_FALSE(hero->sectorRangeEffect->activeSelf());
        // The next row places a new hero on the same cell, so this one goes first and a frame
        // passes.
        engine::Object::Destroy(hero->gameObject());
        StepFrames(1, FRAME);
    }
}

TEST_F(YangJianTest, MissingVisualsAreReportedAndTheSectorLastsTheFallback) {
    struct Row {
        const char* name;
        std::shared_ptr<engine::SkeletonData> eye;
        bool sector;
        const char* warning;
    };
    const Row rows[] = {
        {"no eye", nullptr, true, "杨戬_天眼_照射"},
        {"no eye animation", EyeData("other", 1.2f), true, "杨戬天眼技能特效中找不到动画：animation"},
        {"no sector", EyeData("animation", 1.2f), false, "杨戬子物体中找不到名为“扇形”的范围特效。"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Hero* hero = MakeHeroWithVisuals(7.0f, 2.5f, row.eye, row.sector);
        hero->fallbackSkillDuration = 0.75f;
        const float seconds = hero->PlaySectorEffectAndGetDuration();
        // The log keeps the messages of earlier rows, so this check relies on each row having a
        // warning text of its own.
        EXPECT_TRUE(logs().Contains(LogLevel::Warning, row.warning));
        // Both visuals exist only in the row whose eye lacks the wanted animation. There the eye
        // has been found but cannot play, so it must be hidden again and the fallback of 0.75 s
        // used.
        if (row.eye && row.sector) {
            EXPECT_FLOAT_EQ(seconds, 0.75f);
            EXPECT_FALSE(hero->eyeSkillEffect->activeSelf()) << "hidden again";
        } else if (!row.eye) {
            EXPECT_FLOAT_EQ(seconds, 0.75f);
        } else {
            EXPECT_FLOAT_EQ(seconds, 1.2f) << "the eye still plays";
        }
        engine::Object::Destroy(hero->gameObject());
        StepFrames(1, FRAME);
    }

    // Without the eye the skill still stuns, for the default 1 s.
    AddRoadPath();
    // This hero keeps its default fallbackSkillDuration, unlike those in the loop, and has neither
    // visual. Damage and stun must not depend on either of them.
    Hero* hero = MakeHeroWithVisuals(7.0f, 2.5f, nullptr, false);
    Arm(hero, game::WeaponType::枪)->replaceAttack = true;
    Monster* monster = AddMonster("M", 2, 0);
    StepFrames(1, FRAME);
    Attack(hero, 6);
    StepFrames(1, FRAME);
    EXPECT_FLOAT_EQ(Lost(monster), 7.0f);
    const Vector3 centre = hero->transform()->position();
    // An offset of (5, 5) is about 7.07 away, far beyond the radius of 2.5, so the monster is
    // untouched until it is moved in.
    Monster* second = AddMonsterAt("Second", centre + Vector3(5.0f, 5.0f, 0.0f));
    StepSeconds(0.9f, FRAME);
    MoveMonster(second, centre + Vector3(0.0f, -1.0f, 0.0f));
    StepFrames(2, FRAME);
    EXPECT_FLOAT_EQ(Lost(second), 7.0f) << "still open just before 1 s";
    Monster* third = AddMonsterAt("Third", centre + Vector3(5.0f, 5.0f, 0.0f));
    // Together with the 0.9 s and the few frames above, this passes the 1 s limit before Third is
    // moved in.
    StepSeconds(0.2f, FRAME);
    MoveMonster(third, centre + Vector3(0.0f, -1.0f, 0.0f));
    StepFrames(2, FRAME);
    EXPECT_FLOAT_EQ(Lost(third), 0.0f) << "closed after 1 s";
}

TEST_F(YangJianTest, TheShippedTemplateHidesItsEyeAndItsSectorOfTheLevelOneRadius) {
    engine::GameObject* object =
        engine::Templates::Instantiate(game::HeroTemplates::TemplatePath(game::HeavenlyHostTemplates::YangJian));
    ASSERT_NE(object, nullptr);
    auto* hero = object->GetComponent<YingLing_YangJian>();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->Id, "杨戬");
    EXPECT_EQ(hero->defaultAttackType, game::WeaponType::枪);
    EXPECT_EQ(hero->attacksPerSkill, 6);
    ASSERT_TRUE(hero->eyeSkillEffect);
    ASSERT_TRUE(hero->eyeSkillSkeleton);
    ASSERT_TRUE(hero->sectorRangeEffect);
    EXPECT_EQ(hero->eyeSkillEffect->transform()->parent(), hero->transform());
    EXPECT_FALSE(hero->eyeSkillEffect->activeSelf());
    EXPECT_FALSE(hero->sectorRangeEffect->activeSelf());
    // Looked up by the name the hero itself uses, so renaming the clip or the field's value alone
    // would fail here instead of silently giving the fallback duration.
    const engine::SkeletonClip* clip = hero->eyeSkillSkeleton->FindAnimation(hero->sectorSkillAnimationName);
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->duration, 1.2f, 0.3f);

    const auto* wedge = hero->sectorRangeEffect->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(wedge, nullptr);
    ASSERT_NE(wedge->sprite(), nullptr);
    const float radius = hero->attackRadius.front();
    // Half the sprite's width times its scale is the wedge's drawn reach, which must equal the
    // first attack radius so that the picture shows the area really hit.
    EXPECT_NEAR(wedge->sprite()->size().x * 0.5f * hero->sectorRangeEffect->transform()->localScale().x, radius, 1e-4f);
    // Drawn along its up axis: filled straight up, empty straight down and beyond the half angle.
    const auto& texture = wedge->sprite()->texture();
    // The width serves for both axes, so the samples assume a square picture. With a width of 200
    // the filled sample is (100, 150) and the empty one (100, 50).
    const int size = texture->width();
    EXPECT_GT(texture->GetPixel(size / 2, size * 3 / 4).a, 0.0f);
    EXPECT_FLOAT_EQ(texture->GetPixel(size / 2, size / 4).a, 0.0f);
    // Five degrees outside the 45-degree half angle. The sample lies at 0.4 of the width from the
    // centre, short of the wedge's 0.5, so it is empty because of its angle and not its distance.
    const float beyond = 50.0f * DEGREES;
    EXPECT_FLOAT_EQ(texture->GetPixel(static_cast<int>(size / 2 + std::sin(beyond) * size * 0.4f),
                                      static_cast<int>(size / 2 + std::cos(beyond) * size * 0.4f))
                        .a,
                    0.0f);
}

// The sector's picture is made once for an opening and shared by the copies built with it; a copy
// built after the opening changed shows its own.
TEST_F(YangJianTest, ACopyBuiltAfterTheOpeningChangedShowsTheNewSector) {
    const std::string templatePath = game::HeroTemplates::TemplatePath(game::HeavenlyHostTemplates::YangJian);
    const std::string configPath = game::HeroTemplates::ConfigPath(game::HeavenlyHostTemplates::YangJian);
    const auto withOpening = [&](float degrees) {
        auto config = std::make_shared<game::HeroConfig>();
        config->Read(nlohmann::json{{"attackRadius", {2.0}}, {"sectorAngle", degrees}});
        // The config has to be in place before Instantiate, as the template takes the opening from
        // it while building the copy.
        engine::Assets::Put(configPath, config);
        engine::GameObject* object = engine::Templates::Instantiate(templatePath);
        auto* hero = object != nullptr ? object->GetComponent<YingLing_YangJian>() : nullptr;
        const engine::SpriteRenderer* wedge =
            hero != nullptr && hero->sectorRangeEffect ? hero->sectorRangeEffect->GetComponent<engine::SpriteRenderer>() : nullptr;
        return wedge != nullptr ? wedge->sprite() : nullptr;
    };
    // Opaque at 50 degrees off the axis only for an opening wider than 100 degrees.
    const auto openAtFifty = [](const std::shared_ptr<engine::Sprite>& sprite) {
        const auto& texture = sprite->texture();
        const int size = texture->width();
        const float off = 50.0f * DEGREES;
        return texture->GetPixel(static_cast<int>(size / 2 + std::sin(off) * size * 0.4f),
                                 static_cast<int>(size / 2 + std::cos(off) * size * 0.4f))
                   .a > 0.0f;
    };
    const auto narrow = withOpening(60.0f);
    const auto narrowAgain = withOpening(60.0f);
    const auto wide = withOpening(140.0f);
    ASSERT_TRUE(narrow && narrowAgain && wide);
    // Compares the shared pointers, not the pixels: the second copy must hold the very same
    // sprite.
    EXPECT_EQ(narrowAgain, narrow) << "one picture for one opening";
    EXPECT_FALSE(openAtFifty(narrow));
    EXPECT_TRUE(openAtFifty(wide));
    // A wide picture has been made in between, so this fails if the last picture is reused without
    // regard to the opening.
    EXPECT_FALSE(openAtFifty(withOpening(60.0f))) << "back to the narrow opening";
}

class YangJianMatchTest : public heavenlytest::HeavenlyMatchTest {};

TEST_F(YangJianMatchTest, InTheBattleSceneItsHeavenlyEyeOpensOnSpawnedMonsters) {
    auto* hero = dynamic_cast<YingLing_YangJian*>(Station(game::HeavenlyHostTemplates::YangJian));
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(RunUntil([hero] { return hero->sectorRangeEffect && hero->sectorRangeEffect->activeSelf(); }));
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
    // The warnings for missing visuals all contain this name, so a count of zero also shows that
    // the scene's hero found its eye, its animation and its wedge.
    EXPECT_EQ(logs().CountContaining("杨戬"), 0) << logs().Dump();
}

}  // namespace
