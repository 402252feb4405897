/*
 * Registers shaders under names, looks them up and makes materials from them to check who owns a
 * name. One name goes through its whole life here: absent, registered, registered again and gone
 * after a world restart, so the steps depend on their order.
 */
#include "engine/render/Material.h"

#include "tests/support/EngineFixture.h"

namespace {

using engine::Material;
using engine::Shader;
using engine::ShaderPass;

class MaterialTest : public testsupport::EngineTest {};

TEST_F(MaterialTest, AShaderOfTheGameIsFoundByItsNameAndMayBeOneTheDeviceCannotDraw) {
    EXPECT_EQ(Shader::Find("UI/Overlay"), nullptr);
    const Shader* overlay = Shader::Register("UI/Overlay", ShaderPass::ScreenDarkness, false);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(Shader::Find("UI/Overlay"), overlay);
    EXPECT_EQ(overlay->pass(), ShaderPass::ScreenDarkness);
    EXPECT_FALSE(Material::Create(overlay)->isSupported());

    // A second registration wins the name; materials made before keep their shader.
    const auto before = Material::Create(overlay);
    const Shader* again = Shader::Register("UI/Overlay", ShaderPass::Default, true);
    EXPECT_EQ(Shader::Find("UI/Overlay"), again);
    EXPECT_EQ(before->shader()->name(), "UI/Overlay");
    EXPECT_FALSE(before->isSupported());

    // The refused call asks for another pass, so the lookup that follows would return Grayscale
    // had the built-in entry been overwritten.
    EXPECT_EQ(Shader::Register("UI/Default", ShaderPass::Grayscale, false), nullptr) << "built-ins stay as they are";
    EXPECT_EQ(Shader::Find("UI/Default")->pass(), ShaderPass::Default);

    RestartWorld();
    EXPECT_EQ(Shader::Find("UI/Overlay"), nullptr) << "one world's shaders only";
}

}  // namespace
