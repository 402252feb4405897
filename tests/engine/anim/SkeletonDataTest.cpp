/*
 * Checks how a figure's description is turned into parts, clips and a draw order, and what becomes
 * of entries the reader does not know. The first two tests read the same text, which mixes good
 * entries with an unknown shape, an unknown motion and a motion for a part that does not exist.
 * The last test goes through the asset loader instead, with files written to a temporary root.
 */
#include "engine/anim/SkeletonData.h"

#include "engine/core/Assets.h"
#include "engine/core/Settings.h"

#include "tests/support/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

const char* SOLDIER = R"({
  "parts": [
    { "name": "body", "shape": "rounded-rect", "size": [0.8, 1.0], "offset": [0, 0.5], "color": "#C0392B",
      "label": "刀", "labelColor": "#FFFFFF", "order": 1 },
    { "name": "shadow", "shape": "ellipse", "size": [0.9, 0.2], "order": -1 },
    { "name": "blade", "shape": "star", "size": [0.1, 0.7], "offset": [0.5, 0.6], "order": 1 },
    { "name": "head", "shape": "circle", "size": [0.5, 0.5], "offset": [0, 1.2], "order": 2 }
  ],
  "animations": [
    { "name": "idle", "duration": 1.0, "motions": [ { "kind": "bob", "amount": 0.05 } ] },
    { "name": "atk", "duration": 0.4, "motions": [
        { "kind": "lunge", "amount": 0.3 },
        { "kind": "wiggle" },
        { "kind": "sway", "part": "sword" },
        { "kind": "flash", "part": "blade", "color": "#FFFF00" } ] },
    { "name": "hit", "duration": 0.3 }
  ]
})";

class SkeletonDataTest : public testsupport::EngineTest {};

}  // namespace

TEST_F(SkeletonDataTest, ReadsPartsAnimationsAndDrawOrder) {
    SkeletonData data;
    data.Read(nlohmann::json::parse(SOLDIER));
    ASSERT_EQ(data.parts().size(), 4u);
    const SkeletonPart& body = data.parts()[0];
    EXPECT_EQ(body.shape, PartShape::RoundedRect);
    EXPECT_EQ(body.label, "刀");
    EXPECT_EQ(body.color, Color::FromBytes(0xC0, 0x39, 0x2B));
    EXPECT_EQ(body.offset, Vector2(0, 0.5f));
    EXPECT_EQ(data.parts()[1].shape, PartShape::Ellipse);
    EXPECT_EQ(data.parts()[3].shape, PartShape::Circle);
    // Lowest order first; equal orders keep the list order.
    EXPECT_EQ(data.drawOrder(), (std::vector<int>{1, 0, 2, 3}));

    ASSERT_NE(data.FindAnimation("atk"), nullptr);
    EXPECT_FLOAT_EQ(data.FindAnimation("atk")->duration, 0.4f);
    EXPECT_EQ(data.FindAnimation("Atk"), nullptr);   // names compare exactly
    EXPECT_TRUE(data.HasAnimation("hit"));
    EXPECT_EQ(data.FirstAnimation()->name, "idle");
    EXPECT_EQ(data.FindPart("head"), 3);
}

TEST_F(SkeletonDataTest, UnknownShapesKindsAndPartsAreLoggedAndSkipped) {
    SkeletonData data;
    data.Read(nlohmann::json::parse(SOLDIER));
    // A part with an unknown shape stays in the list as a plain rectangle, where an unknown motion
    // is dropped. Leaving the part out would shift the places of those after it, which motions and
    // the draw order refer to.
    EXPECT_EQ(data.parts()[2].shape, PartShape::Rect);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "unknown shape \"star\""));
    const SkeletonClip* atk = data.FindAnimation("atk");
    // Four motions are listed. Wiggle is no known kind and sway names a missing part, so two
    // remain, in their old order.
    ASSERT_EQ(atk->motions.size(), 2u);   // the lunge and the blade's flash
    EXPECT_EQ(atk->motions[0].kind, MotionKind::Lunge);
    EXPECT_EQ(atk->motions[1].kind, MotionKind::Flash);
    EXPECT_EQ(atk->motions[1].partIndex, 2);
    EXPECT_FLOAT_EQ(atk->motions[1].amount, 1.0f);   // a flash is full strength unless told otherwise
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "unknown motion \"wiggle\""));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "no part \"sword\""));
}

TEST_F(SkeletonDataTest, LoadsAsAConfigAssetAndReportsABrokenFile) {
    const std::filesystem::path root = tempDir() + "/assets";
    std::filesystem::create_directories(root / "Anim");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before anything is loaded.
    std::ofstream(root / "Anim/Soldier.json") << SOLDIER;
    // This is valid JSON, but the size is text where numbers belong, so it is the reading that
    // fails and not the parsing.
    std::ofstream(root / "Anim/Broken.json") << R"({ "parts": [ { "size": "big" } ] })";
    Settings::Set("assets.root", root.string());

    auto data = Assets::Load<SkeletonData>("Anim/Soldier");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->animations().size(), 3u);
    EXPECT_EQ(Assets::Load<SkeletonData>("Anim/Broken"), nullptr);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "Anim/Broken"));
    EXPECT_EQ(Assets::Load<SkeletonData>("Anim/Missing"), nullptr);
}
