// The effects of the bosses' skills as the shipped templates build them.

#include "game/enemies/BossTemplates.h"

#include "game/GameContent.h"
#include "game/enemies/BossDartProjectile.h"
#include "game/enemies/BossSealNeedleProjectile.h"
#include "tests/support/EngineFixture.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/SpriteRenderer.h"

namespace {

namespace templates = game::BossTemplates;

// Instantiating by template path relies on the content registered in SetUp, so a test added here
// needs no registration of its own.
class BossSkillTemplatesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
    }
    // Returns null when there is no skeleton, no data asset or no clip of that name, so one
    // non-null check covers all three. The effect itself is dereferenced at once, so callers
    // assert it first.
    static const engine::SkeletonClip* Clip(const engine::GameObject* effect, const std::string& name) {
        const auto* skeleton = effect->GetComponentInChildren<engine::SkeletonAnimation>(true);
        return skeleton != nullptr && skeleton->skeletonDataAsset() ? skeleton->skeletonDataAsset()->FindAnimation(name)
                                                                     : nullptr;
    }
};

TEST_F(BossSkillTemplatesTest, TheProjectilesCarryTheirComponentsAndTheDartLoopsZidan) {
    engine::GameObject* dart = engine::Templates::Instantiate(templates::ChenTongDart);
    ASSERT_NE(dart, nullptr);
    EXPECT_NE(dart->GetComponent<game::BossDartProjectile>(), nullptr);
    EXPECT_NE(Clip(dart, "zidan"), nullptr);
    engine::GameObject* swordQi = engine::Templates::Instantiate(templates::BossSwordQi);
    ASSERT_NE(swordQi, nullptr);
    EXPECT_NE(swordQi->GetComponent<game::BossSealNeedleProjectile>(), nullptr);
    const auto* crescent = swordQi->GetComponentInChildren<engine::SpriteRenderer>();
    ASSERT_NE(crescent, nullptr);
    // The bulge leads along +x: the right edge of the picture's middle row is drawn, the left is clear.
    const auto& texture = *crescent->sprite()->texture();
    const int middle = texture.height() / 2;
    // The two columns mirror each other: the fourth from the right must be nearly opaque (alpha
    // above 200 of 255) and the fourth from the left fully clear. A picture drawn facing left
    // fails both checks.
    EXPECT_GT(texture.GetPixel32(texture.width() - 4, middle).a, 200);
    EXPECT_EQ(texture.GetPixel32(3, middle).a, 0);
}

TEST_F(BossSkillTemplatesTest, MarksLoopTheirAnimationAndTheOneShotsLastAboutASecond) {
    struct Row {
        const char* path;
        bool loop;
    };
    const Row rows[] = {{templates::SealMark, true},
                        {templates::SwordQiSeal, true},
                        {templates::BetrayalSmoke, false},
                        {templates::ReviveBurst, false}};
    for (const Row& row : rows) {
        // Adds the row's path to a failure message. A failed ASSERT leaves the whole test, so
        // later rows are then not tried.
        SCOPED_TRACE(row.path);
        engine::GameObject* effect = engine::Templates::Instantiate(row.path);
        ASSERT_NE(effect, nullptr);
        // Looks on the root only, unlike Clip, which also searches the children.
        const auto* skeleton = effect->GetComponent<engine::SkeletonAnimation>();
        ASSERT_NE(skeleton, nullptr);
        EXPECT_EQ(skeleton->AnimationName(), "animation");
        EXPECT_EQ(skeleton->loop(), row.loop);
        const engine::SkeletonClip* clip = Clip(effect, "animation");
        ASSERT_NE(clip, nullptr);
        // Only the one-shots have a fixed length, 0.8 s; a looping mark may have a clip of any
        // length.
        if (!row.loop) {
            EXPECT_NEAR(clip->duration, 0.8f, 1e-6f);
        }
    }
    engine::GameObject* crack = engine::Templates::Instantiate(templates::CellCrack);
    ASSERT_NE(crack, nullptr);
    EXPECT_GE(crack->GetComponentsInChildren<engine::SpriteRenderer>(true).size(), 3u) << "lines for the fade";
}

}  // namespace
