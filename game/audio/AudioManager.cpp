/*
 * Keeps one AudioManager per world in a world service slot. Instance() returns the registered
 * holder or creates one, Awake registers a holder placed by a scene or marks it as a duplicate,
 * and OnDestroy empties the slot again.
 */
#include "game/audio/AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

namespace {

struct AudioManagerSlot : engine::WorldService {
    engine::Ref<AudioManager> instance;
};

AudioManager* Registered() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    const AudioManagerSlot* slot = world->FindService<AudioManagerSlot>();
    return slot != nullptr ? slot->instance.get() : nullptr;
}

}  // namespace

AudioManager* AudioManager::Instance() {
    if (AudioManager* current = Registered()) return current;
    if (engine::World::Current() == nullptr) return nullptr;
    auto* holder = engine::GameObject::Create(AutoCreatedName)->AddComponent<AudioManager>();
    // Inside a template's construction the holder wakes later; it is the instance already.
    engine::World::Current()->Service<AudioManagerSlot>().instance = holder;
    return holder;
}

void AudioManager::Awake() {
    AudioManager* current = Registered();
    if (current != nullptr && current != this) {
        isDuplicate_ = true;
        // A duplicate on the registered holder's own object only marks itself; destroying that
        // object would take the registered holder with it.
        if (current->gameObject() != gameObject()) Destroy(gameObject());
        return;
    }
    if (current == nullptr) engine::World::Current()->Service<AudioManagerSlot>().instance = this;
    DontDestroyOnLoad(gameObject());
}

void AudioManager::OnDestroy() {
    engine::World* world = engine::World::Current();
    // A duplicate was never registered, so it leaves the slot alone.
    if (world == nullptr || isDuplicate_) return;
    AudioManagerSlot& slot = world->Service<AudioManagerSlot>();
    // The slot is emptied only if it names this holder, so another one's registration survives.
    if (slot.instance.rawPointer() == this) slot.instance.Reset();
}

}  // namespace game
