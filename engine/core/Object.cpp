/*
 * Gives each object an instance id and a life token, and passes the static destroy, keep and
 * persist requests on to the current world. A Ref shares the token, so clearing its flag here
 * empties all of them at once without a list of them. The static requests do nothing for null, for
 * an object no longer alive, or when there is no current world.
 */
#include "engine/core/Object.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RecycledBlocks.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <atomic>

namespace engine {

namespace {
uint64_t NextInstanceId() {
    static std::atomic<uint64_t> next{1};   // identities only; never reset
    return next.fetch_add(1);
}
}  // namespace

// Tokens come and go with every object made and dropped; they live in recycled memory.
Object::Object() : instanceId_(NextInstanceId()), token_(MakeRecycled<LifeToken>()) {}
Object::Object(std::string name)
    : name_(std::move(name)), instanceId_(NextInstanceId()), token_(MakeRecycled<LifeToken>()) {}

Object::~Object() { token_->alive = false; }

void* Object::operator new(size_t size) { return TakeBlock(size); }
// The size picks the free list, so it must match the one taken; the virtual destructor makes it
// that of the most derived class.
void Object::operator delete(void* object, size_t size) { GiveBlock(object, size); }

void Object::TakeNewIdentity() {
    // Marked before the token is replaced, since earlier Refs hold this one; the new token starts
    // alive.
    token_->alive = false;
    token_ = MakeRecycled<LifeToken>();
    instanceId_ = NextInstanceId();
}

void Object::Destroy(Object* object, float delaySeconds) {
    if (object == nullptr || !object->IsAlive()) return;
    World* world = World::Current();
    if (world == nullptr) return;
    world->QueueDestroy(object, delaySeconds);
}

void Object::DestroyOrKeep(GameObject* object, Object* keeper, const KeepHooks& hooks) {
    if (object == nullptr || !object->IsAlive()) return;
    World* world = World::Current();
    if (world == nullptr) return;
    world->QueueKeep(object, keeper, hooks);
}

void Object::DestroyImmediate(Object* object) {
    if (object == nullptr || !object->IsAlive()) return;
    World* world = World::Current();
    if (world == nullptr) return;
    world->DestroyNow(object);
}

void Object::DontDestroyOnLoad(Object* object) {
    if (object == nullptr || !object->IsAlive()) return;
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (go == nullptr) {
        if (auto* c = dynamic_cast<Component*>(object)) go = c->gameObject();
    }
    World* world = World::Current();
    if (go == nullptr || world == nullptr) return;
    world->MakePersistent(go->root());
}

}  // namespace engine
