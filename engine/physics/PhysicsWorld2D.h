#pragma once
// Engine side of the 2D physics: the world's colliders and bodies, their world shapes in a uniform
// grid (rebuilt only after some transform or collider changed), the queries, and the fixed step
// that moves bodies and reports trigger contacts. Game code uses Physics2D.h and the components.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Shape2D.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

class PhysicsWorld2D : public WorldService {
public:
    explicit PhysicsWorld2D(World& world);
    ~PhysicsWorld2D() override;

    // The current world's physics, made on first use; nullptr without a world.
    static PhysicsWorld2D* Current();
    // The same without making one.
    static PhysicsWorld2D* Existing();

    void AddCollider(Collider2D* collider);
    // Ends the collider's contacts now, with exits to both sides.
    void RemoveCollider(Collider2D* collider);
    void AddBody(Rigidbody2D* body);
    void RemoveBody(Rigidbody2D* body);
    void MarkShapesChanged() { shapesDirty_ = true; }

    // One fixed step: bodies move, then contacts are found and reported.
    void Step(float seconds);

    Collider2D* FirstContaining(Vector2 point, int layerMask);
    void CollectContaining(Vector2 point, int layerMask, std::vector<Collider2D*>& out);
    void CollectInCircle(Vector2 center, float radius, int layerMask, std::vector<Collider2D*>& out);
    Collider2D* FirstInCircle(Vector2 center, float radius, int layerMask);
    int CollectOverlapping(const Collider2D& collider, int layerMask, std::span<Collider2D*> out);

    Vector2 gravity{0.0f, -9.81f};

private:
    struct Slot {
        Collider2D* collider = nullptr;   // nullptr once removed (until the next compaction)
        uint32_t id = 0;
        Shape2D shape;
        Rigidbody2D* body = nullptr;      // the enabled, attached body, if any
        const GameObject* bodyParentSeen = nullptr;
        bool isTrigger = false;
    };
    struct Contact {
        uint64_t key = 0;                 // lower id in the high half
        Ref<Collider2D> a;                // the lower id
        Ref<Collider2D> b;
        bool entered = false;             // Enter was delivered
    };
    enum class EventType { Enter, Stay, Exit };
    struct Event {
        EventType type;
        uint64_t key;
        Ref<Collider2D> a;
        Ref<Collider2D> b;
    };

    void Sync();
    void Compact();
    void RefreshBody(Slot& slot);
    void BuildGrid();
    template <class F>
    void ForEachCandidate(Vector2 min, Vector2 max, F&& visit);
    bool LayerMatches(const Slot& slot, int layerMask) const;
    void FindContacts(std::vector<Contact>& out);
    bool CanTouch(const Slot& a, const Slot& b) const;
    void Deliver(EventType type, uint64_t key, Collider2D* a, Collider2D* b);
    void DeliverTo(EventType type, uint64_t key, const Ref<Collider2D>& self, const Ref<Collider2D>& other);
    Contact* FindContact(uint64_t key);
    void SortByEnableOrder(std::vector<Collider2D*>& list, size_t from) const;

    World& world_;
    int hookId_ = 0;
    std::vector<Slot> slots_;
    size_t holes_ = 0;
    std::vector<Rigidbody2D*> bodies_;
    uint32_t nextId_ = 1;
    uint64_t syncedStamp_ = ~0ull;
    bool shapesDirty_ = true;
    bool bodiesDirty_ = true;
    bool findingContacts_ = false;
    bool stepping_ = false;

    // Uniform grid over the union of the colliders' boxes: cell c holds cellItems_[cellStart_[c] ..
    // cellStart_[c + 1]); colliders spanning too many cells sit in oversized_ instead.
    Vector2 gridMin_;
    float cellSize_ = 1.0f;
    int gridW_ = 0;
    int gridH_ = 0;
    std::vector<int> cellStart_;
    std::vector<int> cellItems_;
    std::vector<int> oversized_;
    std::vector<uint32_t> visitMark_;
    uint32_t visitStamp_ = 0;

    std::vector<Contact> contacts_;   // touching pairs, sorted by key
    std::vector<Contact> found_;
    std::vector<Event> events_;
    std::vector<Event> enters_;
    std::vector<Event> stays_;
    std::vector<int> scratchIndices_;
};

}  // namespace engine
