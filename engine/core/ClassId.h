#pragma once
// Component lookups by class number instead of by dynamic_cast. Every class a component is made as,
// and every class one is asked for, gets a small number once per process. Whether a component of
// one class converts to another is worked out by dynamic_cast the first time the pair is asked and
// remembered (with where the asked base sits in the object), so a lookup afterwards compares
// numbers. The remembered table only grows, and only on the main thread, like the object model.

#include "engine/core/RecycledBlocks.h"

#include <climits>
#include <cstdint>
#include <type_traits>

namespace engine {

class Component;

namespace detail {

uint32_t NextClassId();   // from 1; 0 stands for "not known"

template <class T>
uint32_t ClassId() {
    static const uint32_t id = NextClassId();
    return id;
}

inline constexpr int32_t CAST_UNKNOWN = INT32_MIN;       // not asked yet
inline constexpr int32_t CAST_NONE = INT32_MIN + 1;      // does not convert

// Rows by the made class, columns by the asked one; a missing cell is CAST_UNKNOWN. Constant
// initialised, so it is usable from the first lookup on; in recycled memory, as classes met first
// in play (a weapon, a projectile) add and widen rows.
struct CastTable {
    RecycledVector<RecycledVector<int32_t>> rows;
};
extern CastTable g_componentCasts;

inline int32_t KnownCast(uint32_t made, uint32_t asked) {
    const auto& rows = g_componentCasts.rows;
    if (made >= rows.size()) return CAST_UNKNOWN;
    const RecycledVector<int32_t>& row = rows[made];
    return asked < row.size() ? row[asked] : CAST_UNKNOWN;
}
void RememberCast(uint32_t made, uint32_t asked, int32_t offset);

// A component class reached from Component by a plain static_cast (not through a virtual base).
template <class T>
concept StaticFromComponent = requires(Component* c) { static_cast<T*>(c); };

template <class T>
T* LearnCast(Component* c, uint32_t made, uint32_t asked);

}  // namespace detail

// The component as a T (a class it derives from, or an interface it implements), or nullptr (also
// for nullptr); the same answer as dynamic_cast.
template <class T>
T* ComponentCast(Component* c);

}  // namespace engine
