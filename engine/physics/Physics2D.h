#pragma once
// Queries over the current world's enabled 2D colliders, triggers included. Colliders are taken
// where their transforms are at the moment of the query. Results come in the order the colliders
// were enabled; a layer mask keeps colliders whose GameObject layer bit is set (all by default).
// Without a World every query finds nothing.
//
//   Collider2D* buffer[32];
//   const int n = Physics2D::OverlapCollider(shieldCollider, buffer);   // at most 32, allocates nothing

#include "engine/core/Math.h"

#include <span>
#include <vector>

namespace engine {

class Collider2D;

class Physics2D {
public:
    static constexpr int ALL_LAYERS = ~0;

    static Vector2 gravity();                 // (0, -9.81) unless set
    static void SetGravity(Vector2 gravity);

    // The first collider containing the point (edges included); nullptr when none.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = ALL_LAYERS);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = ALL_LAYERS);
    // The same into `results` (cleared first); returns the count.
    static int OverlapPointAll(Vector2 point, std::vector<Collider2D*>& results, int layerMask = ALL_LAYERS);

    // Colliders overlapping the circle (touching counts).
    static Collider2D* OverlapCircle(Vector2 center, float radius, int layerMask = ALL_LAYERS);
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius, int layerMask = ALL_LAYERS);
    static int OverlapCircleAll(Vector2 center, float radius, std::vector<Collider2D*>& results,
                                int layerMask = ALL_LAYERS);

    // Colliders other than `collider` overlapping it, written into `results`; returns how many
    // (at most results.size(); further ones are not reported). 0 for a missing collider.
    static int OverlapCollider(const Collider2D* collider, std::span<Collider2D*> results,
                               int layerMask = ALL_LAYERS);

    // Runs one physics step of `seconds` now (bodies move, triggers are reported). The engine steps
    // by itself in every fixed step; this is for tools and benchmarks.
    static void Simulate(float seconds);
};

}  // namespace engine
