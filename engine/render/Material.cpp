/*
 * Resolves shader names and stores material parameters. The built-in shaders are function statics
 * that outlive any world, while aliases and registered shaders belong to the current world's
 * service; Find tries the built-ins first, then that world's table. Parameters of all types share
 * one map of Vector4, so a getter can read what a different setter wrote.
 */
#include "engine/render/Material.h"

#include "engine/core/World.h"

#include <map>
#include <memory>
#include <vector>

namespace engine {

namespace {

const Shader& DefaultSprites() { static const Shader s("Sprites/Default", ShaderPass::Default, true); return s; }
const Shader& DefaultUi() { static const Shader s("UI/Default", ShaderPass::Default, true); return s; }
const Shader& Grayscale() { static const Shader s("UI/Grayscale", ShaderPass::Grayscale, true); return s; }
const Shader& Darkness() { static const Shader s("UI/ScreenDarkness", ShaderPass::ScreenDarkness, true); return s; }

const Shader* BuiltIn(const std::string& name) {
    for (const Shader* s : {&DefaultSprites(), &DefaultUi(), &Grayscale(), &Darkness()}) {
        if (s->name() == name) return s;
    }
    return nullptr;
}

// Second names games gave to built-in shaders in this world, and the shaders they registered.
class ShaderAliases : public WorldService {
public:
    std::map<std::string, const Shader*> aliases;
    // Kept for the world's life: materials of a replaced shader still point at it.
    std::vector<std::unique_ptr<Shader>> registered;
};

}  // namespace

const Shader* Shader::Find(const std::string& name) {
    if (const Shader* s = BuiltIn(name)) return s;
    World* world = World::Current();
    if (world == nullptr) return nullptr;
    const auto& aliases = world->Service<ShaderAliases>().aliases;
    auto it = aliases.find(name);
    return it == aliases.end() ? nullptr : it->second;
}

bool Shader::RegisterAlias(const std::string& alias, const std::string& builtInName) {
    const Shader* s = BuiltIn(builtInName);
    World* world = World::Current();
    if (s == nullptr || world == nullptr) return false;
    // An alias used before is pointed at the new shader; materials that already hold the old
    // pointer keep it.
    world->Service<ShaderAliases>().aliases[alias] = s;
    return true;
}

const Shader* Shader::Register(const std::string& name, ShaderPass pass, bool supported) {
    World* world = World::Current();
    if (BuiltIn(name) != nullptr || world == nullptr) return nullptr;
    auto& service = world->Service<ShaderAliases>();
    // Growing the vector moves the unique_ptrs and not the shaders, so pointers handed out earlier
    // stay valid.
    service.registered.push_back(std::make_unique<Shader>(name, pass, supported));
    const Shader* shader = service.registered.back().get();
    // From here Find gives the new shader, also when the name was an alias or registered before.
    service.aliases[name] = shader;
    return shader;
}

// A null shader, such as an unsuccessful Find returns, becomes Sprites/Default, so shader_ is not
// null after construction.
Material::Material(const Shader* shader) : shader_(shader ? shader : &DefaultSprites()) {}

// The float sits in x with the rest zero: after setting 0.25, GetVector gives (0.25, 0, 0, 0) and
// GetColor the same four numbers.
void Material::SetFloat(const std::string& property, float value) { values_[property] = Vector4(value, 0, 0, 0); }
void Material::SetColor(const std::string& property, const Color& v) { values_[property] = Vector4(v.r, v.g, v.b, v.a); }
void Material::SetVector(const std::string& property, const Vector4& value) { values_[property] = value; }

float Material::GetFloat(const std::string& property) const {
    auto it = values_.find(property);
    return it == values_.end() ? 0.0f : it->second.x;
}

Color Material::GetColor(const std::string& property) const {
    auto it = values_.find(property);
    if (it == values_.end()) return Color::white();
    return Color(it->second.x, it->second.y, it->second.z, it->second.w);
}

Vector4 Material::GetVector(const std::string& property) const {
    auto it = values_.find(property);
    return it == values_.end() ? Vector4::zero() : it->second;
}

bool Material::HasProperty(const std::string& property) const { return values_.count(property) > 0; }

}  // namespace engine
