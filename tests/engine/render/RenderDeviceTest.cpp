#include "engine/render/RenderDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace engine;

// The first texel of a texture as the software raster samples it (premultiplied 0xAARRGGBB).
uint32_t FirstTexel(RenderDevice& device, const Texture2D& texture, bool grey = false) {
    const RasterTexture t = device.RasterTextureFor(texture, grey);
    EXPECT_NE(t.texels, nullptr);
    EXPECT_EQ(t.width, texture.width());
    EXPECT_EQ(t.height, texture.height());
    return t.texels != nullptr ? t.texels[0] : 0u;
}

std::shared_ptr<Texture2D> Filled(const Color& c, int size = 2) {
    auto texture = Texture2D::Create(size, size);
    texture->Fill(c);
    texture->Apply();
    return texture;
}

constexpr uint32_t RED = 0xFFFF0000u;
constexpr uint32_t GREEN = 0xFF00FF00u;
constexpr uint32_t BLUE = 0xFF0000FFu;

TEST(RenderDevice, SoftwareTexelsFollowEveryChangeOfTheirTexture) {
    auto device = RenderDevice::CreateSoftware(8, 8);
    auto texture = Filled(Color::red());
    EXPECT_EQ(FirstTexel(*device, *texture), RED);
    EXPECT_EQ(FirstTexel(*device, *texture), RED);
    texture->Fill(Color::green());
    EXPECT_EQ(FirstTexel(*device, *texture), RED);   // not applied yet
    texture->Apply();
    EXPECT_EQ(FirstTexel(*device, *texture), GREEN);
    // The grey copy is a copy of its own, with its own changes.
    const uint32_t grey = FirstTexel(*device, *texture, true);
    EXPECT_EQ(grey & 0xFFu, (grey >> 8) & 0xFFu);
    EXPECT_EQ(FirstTexel(*device, *texture), GREEN);
    texture->Fill(Color::blue());
    texture->Apply();
    EXPECT_EQ(FirstTexel(*device, *texture), BLUE);
    EXPECT_NE(FirstTexel(*device, *texture, true), grey);
    // Pixels changed in count are copied again.
    texture->mutableRowsFromTop().resize(1);
    texture->mutableRowsFromTop()[0] = {255, 0, 0, 255};
    const RasterTexture t = device->RasterTextureFor(*texture);
    EXPECT_EQ(t.texels[0], RED);
}

TEST(RenderDevice, TexturesThatShareASlotEachKeepTheirOwnTexels) {
    auto device = RenderDevice::CreateSoftware(8, 8);
    // Texture ids are handed out in turn: enough textures that some land in one slot, and
    // neighbours in a slot (256 apart) of different colours.
    std::vector<std::shared_ptr<Texture2D>> textures;
    const auto colourOf = [](size_t i) { return (i / 256) % 2 == 0 ? RED : GREEN; };
    for (size_t i = 0; i < 2048; ++i) textures.push_back(Filled(colourOf(i) == RED ? Color::red() : Color::green(), 1));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (size_t i = 0; i < textures.size(); ++i) {
            ASSERT_EQ(FirstTexel(*device, *textures[i]), colourOf(i)) << i;
        }
        // Each changes between rounds, the slot's other textures left as they were.
        for (size_t i = 0; i < textures.size(); i += 512) {
            textures[i]->Fill(Color::blue());
            textures[i]->Apply();
            ASSERT_EQ(FirstTexel(*device, *textures[i]), BLUE);
            textures[i]->Fill(Color::red());
            textures[i]->Apply();
        }
        device->Collect();
    }
}

}  // namespace
