#pragma once
// Shaders are a fixed set of drawing passes the renderer knows; a Material picks one and holds
// its named parameters. Built in:
//   "Sprites/Default", "UI/Default"  plain tinted drawing
//   "UI/Grayscale"                  the picture in grey (locked items)
//   "UI/ScreenDarkness"             darkens everything but a circle: "_Center" (x, y as fractions
//                                   of the screen width and height), "_Radius" (fraction of the
//                                   screen height), "_DarkColor"
// Games may give a built-in shader a second name with Shader::RegisterAlias, or register a shader
// of their own for one world (a device-only pass, or one the device cannot draw). Materials are
// shared values (std::shared_ptr<Material>); dropping the last pointer destroys one.

#include "engine/core/Math.h"
#include "engine/render/Vector4.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

enum class ShaderPass { Default, Grayscale, ScreenDarkness };

class Shader {
public:
    // The shader of that name, nullptr when there is none.
    static const Shader* Find(const std::string& name);
    // Makes `alias` find the built-in shader `builtInName`; false when that does not exist.
    static bool RegisterAlias(const std::string& alias, const std::string& builtInName);
    // A shader of this world drawn by `pass`; Find gives it for `name` from then on. A built-in
    // name is refused (nullptr), as is a call without a world.
    static const Shader* Register(const std::string& name, ShaderPass pass, bool supported);

    const std::string& name() const { return name_; }
    bool isSupported() const { return supported_; }
    ShaderPass pass() const { return pass_; }

    Shader(std::string name, ShaderPass pass, bool supported) : name_(std::move(name)), pass_(pass), supported_(supported) {}

private:
    std::string name_;
    ShaderPass pass_;
    bool supported_;
};

class Material {
public:
    explicit Material(const Shader* shader);
    static std::shared_ptr<Material> Create(const Shader* shader) { return std::make_shared<Material>(shader); }

    const Shader* shader() const { return shader_; }
    // Whether this device can draw the material's shader.
    bool isSupported() const { return shader_ != nullptr && shader_->isSupported(); }
    std::string name;

    void SetFloat(const std::string& property, float value);
    void SetColor(const std::string& property, const Color& value);
    void SetVector(const std::string& property, const Vector4& value);
    // Missing properties read as zero (white for colours).
    float GetFloat(const std::string& property) const;
    Color GetColor(const std::string& property) const;
    Vector4 GetVector(const std::string& property) const;
    bool HasProperty(const std::string& property) const;

private:
    const Shader* shader_ = nullptr;
    std::map<std::string, Vector4> values_;
};

}  // namespace engine
