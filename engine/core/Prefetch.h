#pragma once
// Asking for memory ahead of its use, for loops that visit objects lying far apart.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <cstddef>

namespace engine {

// Asks for the cache lines of the `size` bytes at `p`; nothing for nullptr.
inline void PrefetchBytes(const void* p, size_t size) {
    if (p == nullptr) return;
    for (size_t at = 0; at < size; at += 64) __builtin_prefetch(static_cast<const char*>(p) + at);
}

// What a draw reads of a component's object, one stage at a time, each stage reading only
// pointers an earlier one fetched: 1 the object, 2 its transform and parent, 3 the parent's
// transform (a draw reads transforms level by level up the hierarchy). Stage 0 is the caller's:
// the component itself.
inline void PrefetchObjectForDraw(const GameObject* go, int stage) {
    if (go == nullptr) return;
    if (stage == 1) {
        PrefetchBytes(go, sizeof(GameObject));
    } else if (stage == 2) {
        PrefetchBytes(go->transform(), sizeof(Transform));
        if (go->parent() != nullptr) PrefetchBytes(go->parent(), sizeof(GameObject));
    } else if (stage == 3 && go->parent() != nullptr) {
        PrefetchBytes(go->parent()->transform(), sizeof(Transform));
    }
}

}  // namespace engine
