#pragma once
// Engine side of the 2D physics: the world's colliders and bodies, their world shapes (their boxes in
// a BroadPhase2D), the queries, and the fixed step that moves bodies and reports trigger contacts.
// Game code uses Physics2D.h and the components.
//
// Slots stay in the order the colliders were enabled (a removed collider leaves a hole until the
// next compaction, which keeps the order), so a pair of slot indices orders contacts the same way
// from step to step. Once its buffers have grown, a step allocates nothing.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/BroadPhase2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/Shape2D.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class Collider2D;
class GameObject;
class Transform;
class TriggerHandler2D;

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
    // A collider's size, offset or trigger flag changed.
    void MarkShapesChanged() {
        shapesDirty_ = true;
        ++touchVersion_;
    }
    // A body was switched in or out of the simulation.
    void MarkSimulationChanged() { ++touchVersion_; }

    // One fixed step: bodies move, then contacts are found and reported.
    void Step(float seconds);

    Collider2D* FirstContaining(Vector2 point, int layerMask);
    void CollectContaining(Vector2 point, int layerMask, std::vector<Collider2D*>& out);
    void CollectInCircle(Vector2 center, float radius, int layerMask, std::vector<Collider2D*>& out);
    Collider2D* FirstInCircle(Vector2 center, float radius, int layerMask);
    int CollectOverlapping(const Collider2D& collider, int layerMask, std::span<Collider2D*> out);

    Vector2 gravity{0.0f, -9.81f};

    // While few colliders changed since the last step, the pairs of those that did not are carried
    // over from it and only the changed ones are tested against the rest. Tests switch that off to
    // compare with searching everything.
    static void AllowCarriedPairs(bool allow);

private:
    struct Handler {
        Ref<Component> component;
        TriggerHandler2D* handler = nullptr;   // the same object, valid while `component` is
    };
    enum class Form : uint8_t { Circle, Box, Other };   // Other: asked through WorldShape()
    static constexpr int ANCESTORS_KEPT = 4;   // objects above a collider checked one by one; deeper ones look again
    // The shape and the collider on the first cache line, which queries read; on the second what
    // Sync reads of every slot; the rest after.
    struct alignas(64) Slot {
        Shape2D shape;
        Collider2D* collider = nullptr;   // kept after removal, for exits still being delivered

        const GameObject* object = nullptr;
        const Transform* transform = nullptr;
        // The pose `shape` was worked out from: the transform's world version (0: not asked), and
        // its local pose when at the root (where nothing else moves it).
        uint64_t keptWorldVersion = 0;
        // The collider's own settings, read again whenever one of them changed, so the world shape
        // is worked out here from the transform alone.
        Vector2 offset;
        Vector2 size;                     // boxes
        float radius = 0.0f;              // circles
        Form form = Form::Other;
        bool live = false;                // false once removed (until the next compaction)
        bool isTrigger = false;
        bool poseKept = false;
        bool keptAtRoot = false;
        bool keptPlain = false;           // at the root with no turn and a scale of one, which are not kept apart

        Rigidbody2D* body = nullptr;      // the enabled, attached body, if any
        const GameObject* bodyObject = nullptr;   // the body's object when it is another one
        // The parent, its parent and so on as of the body's lookup (nullptr past the root).
        const GameObject* ancestors[ANCESTORS_KEPT] = {};
        std::shared_ptr<LifeToken> token; // whether `collider` still exists
        Vector3 keptPosition;
        Quaternion keptRotation;
        Vector3 keptScale;
    };
    // Who hears about a slot's collider: the trigger handlers on its object and on its body's
    // object. While Component::stateStamp() stays where it was when the list was checked, nothing
    // came, went or changed state, so the handlers that could be called are called straight away.
    static constexpr int QUICK_HANDLERS = 4;
    static constexpr uint8_t QUICK_OVERFLOW = 0xFF;
    struct Listeners {
        bool valid = false;
        bool silent = false;              // nothing to call, as of `stamp`
        uint64_t stamp = 0;
        uint8_t quickCount = 0;           // QUICK_OVERFLOW: too many, each is checked as it comes
        uint8_t quickIndex[QUICK_HANDLERS] = {};   // their places in `handlers`
        TriggerHandler2D* quick[QUICK_HANDLERS] = {};
        std::vector<Handler> handlers;
        const GameObject* body = nullptr;
        uint64_t bodyId = 0;
        size_t ownCount = 0;
        size_t bodyCount = 0;
    };
    // What a slot may do in this step's pair search.
    static constexpr uint8_t TOUCH_ABLE = BroadPhase2D::ABLE;   // live, and not held back by a body that is not simulated
    static constexpr uint8_t TOUCH_BODY = BroadPhase2D::BODY;   // has a simulated body
    static constexpr uint8_t TOUCH_TRIGGER = BroadPhase2D::TRIGGER;
    // What the pair test reads of a slot besides its box.
    struct PairInfo {
        const GameObject* object = nullptr;
        const Rigidbody2D* body = nullptr;   // as of this step's start
        uint8_t touch = 0;
    };
    struct Contact {
        uint64_t key = 0;                 // slots a << 32 | b, a < b
        bool entered = false;             // Enter was delivered
        bool fresh = false;               // found in this step for the first time
        bool dead = false;                // a collider of the pair left; it reports nothing more
        uint32_t a() const { return static_cast<uint32_t>(key >> 32); }
        uint32_t b() const { return static_cast<uint32_t>(key); }
    };
    struct SlotPair {
        int a = 0;
        int b = 0;
    };
    enum class EventType { Enter, Stay, Exit };

    bool SlotAlive(int slot) const { return slots_[slot].token->alive; }
    // A side with nobody to call, as checked since the last state change; for colliders still in
    // the world (a removed one may have lost its body).
    bool Silent(int slot) const {
        const Listeners& l = listeners_[slot];
        return l.silent && l.valid && l.stamp == Component::stateStamp();
    }
    // Brings the shapes and bodies up to date; the rows of the broad phase wait for whoever needs
    // them (EnsureRows).
    void Sync();
    void EnsureRows();
    // Calls visit(slot, entry) for every live slot whose box meets [min, max]: through the rows, or
    // while they wait and the world is small, by going through the slots (entry -1).
    template <class F>
    void ForEachCandidate(Vector2 min, Vector2 max, F&& visit);
    void Compact();
    // Looks the slot's body up again; whether it is another one now.
    bool RefreshBody(Slot& slot);
    // Whether the objects above the slot's (`parent` and up) are other ones than at its body's
    // lookup, or more than are kept.
    static bool AncestryChanged(const Slot& slot, const GameObject* parent);
    static void ReadSettings(Slot& slot);
    static Shape2D ShapeOf(const Slot& slot);
    // Whether the transform's local pose is the one the slot's shape was worked out from.
    static bool SamePose(const Transform& t, const Slot& slot);
    bool CanCompact() const { return delivering_ == 0 && !findingContacts_; }

    bool LayerMatches(const Slot& slot, int layerMask) const;
    // A circle or aligned box in the rows from the broad phase's shape (without going to the slot),
    // anything else from its slot.
    bool OverlapsCircle(int slot, int entry, Vector2 center, float radius) const {
        if (entry >= 0) {
            const BroadPhase2D::EntryShape e = broad_.SlotShape(static_cast<size_t>(slot));
            if (e.kind != BroadPhase2D::EntryShape::OTHER) {
                return Shape2D::RoundedBoxesOverlap(center.x - e.x, center.y - e.y, e.halfX, e.halfY, e.radius + radius,
                                                    e.kind == BroadPhase2D::EntryShape::ALIGNED_BOX ? Shape2D::EDGE_SLACK : 0.0f);
            }
        }
        return slots_[slot].shape.OverlapsCircle(center, radius);
    }
    void SortedToColliders(std::vector<Collider2D*>& out);

    // -- contacts --
    void PrepareTouchFlags();
    // Whether two slots that may pair share an object or a body, as of the touch flags.
    bool AnyOwnerShared();
    // A pair needs a simulated body and a trigger among the two, two objects and two bodies (or one).
    bool CanTouch(int i, int j) const { return CanTouch(pairInfo_[i], pairInfo_[j]); }
    static bool CanTouch(const PairInfo& a, const PairInfo& b) {
        const uint8_t either = a.touch | b.touch;
        return (a.touch & b.touch & TOUCH_ABLE) && (either & TOUCH_BODY) && (either & TOUCH_TRIGGER) && ApartOwners(a, b);
    }
    // Two objects, and two bodies or one; without jumps, as the pair filter runs it for every pair.
    static bool ApartOwners(const PairInfo& a, const PairInfo& b) {
        return (a.object != b.object) & ((a.body == nullptr) | (a.body != b.body));
    }
    void FindContacts();
    void FindOversizedContacts();
    // The pairs of last step whose colliders did not change, and those of the changed ones.
    void FindChangedContacts();
    bool ShapesMeet(int lo, int hi) const;   // two slots whose boxes meet
    // Marks the slots whose pairing (object, body, touch flags) changed since the last search.
    void NoteChangedPairing();
    void SortPairs();
    // Room for this many contacts per collider is kept (and twice the most a step found), so the
    // lists seldom grow during a step.
    static constexpr size_t CONTACTS_PER_COLLIDER = 4;
    void ReserveContacts(size_t count);
    void ReserveSlotRoom();   // room for a busy board's slots, taken with the world
    bool EarsCurrent() const {
        return earsStamp_ == Component::stateStamp() && earsBodyChanges_ == bodyChanges_ &&
               earsVersion_ == listenerChanges_ && ears_.size() == slots_.size();
    }
    void MergeContacts();
    template <bool CHECK_OWNERS>
    size_t MergeWalk();
    void DeliverStep();
    void PrepareEars();
    // Marks in heard_ the contacts that are not fresh and have somebody to call, as of the ears.
    void NoteHeard();
    void DeliverTo(EventType type, int contact, int self, int other);
    // The rest of DeliverTo, from place `next` of the handler list on, looking the list up again.
    void DeliverFrom(EventType type, int contact, int self, int other, size_t next);
    static void Call(EventType type, TriggerHandler2D* handler, Collider2D* other);
    // The handler list of a collider still in the world can be used as it is.
    bool QuickReady(int slot) const {
        const Listeners& l = listeners_[slot];
        return l.valid && l.stamp == Component::stateStamp() && l.quickCount != QUICK_OVERFLOW &&
               l.body == slots_[slot].bodyObject;
    }
    void RefreshListeners(int slot, const GameObject* bodyObject);
    void CollectHandlers(int slot, const GameObject* bodyObject);

    World& world_;
    int hookId_ = 0;
    std::vector<Slot> slots_;
    std::vector<PairInfo> pairInfo_;  // beside slots_, index for index
    std::vector<Listeners> listeners_;   // the same
    BroadPhase2D broad_;                 // the same
    size_t holes_ = 0;
    size_t liveCount_ = 0;
    std::vector<Rigidbody2D::Entry> bodies_;
    uint64_t syncedStamp_ = ~0ull;
    uint64_t hierarchySeen_ = ~0ull;  // GameObject::hierarchyStamp() as of the last Sync
    bool shapesDirty_ = true;
    bool bodiesDirty_ = true;
    bool rowsDirty_ = true;
    bool findingContacts_ = false;
    bool stepping_ = false;
    int delivering_ = 0;              // handlers are running: slot indices must stay put

    std::vector<Contact> contacts_;   // touching pairs, sorted by slots
    PairKeys found_;                  // this step's pairs (a << 32 | b)
    std::vector<uint64_t> asked_;     // pairs whose shapes the slots test
    std::vector<uint8_t> touch_;      // each slot's PairInfo::touch, side by side
    std::vector<uint64_t> owners_;    // and the low halves of its object and body pointers
    bool ownersUnchecked_ = false;    // found_ may hold pairs of one object or one body
    bool ownersShared_ = true;        // AnyOwnerShared() as of the touch flags, once asked
    bool ownersSharedKnown_ = false;  // whether ownersShared_ was worked out since the flags changed
    std::vector<uintptr_t> ownerTable_;   // its scratch: the objects seen, hashed
    PairKeys sortBuffer_;
    std::vector<int> pairStart_;      // per slot, where its pairs go in the sorting pass
    std::vector<Contact> merged_;
    std::vector<SlotPair> exits_;
    std::vector<int> fresh_;          // the contacts found for the first time in this step, in order
    // How each slot hears of its contacts, as of the start of the notifications: valid while neither
    // Component::stateStamp() nor bodyChanges_ moved.
    enum class Hearing : uint8_t { Ask, Nobody, One };   // Ask: through DeliverTo
    struct Ear {
        TriggerHandler2D* handler = nullptr;   // One: the only handler that can be called
        Collider2D* collider = nullptr;        // the slot's, as the other side hears it
        uint8_t next = 0;                      // the place after it in the handler list
        Hearing hearing = Hearing::Ask;
    };
    std::vector<Ear> ears_;
    std::vector<uint8_t> nobody_;     // per slot: its ear hears Nobody
    uint64_t earsBuilt_ = 0;          // counts the PrepareEars
    // A bit per contact: not fresh, and somebody to call, as of the ears of PrepareEars number
    // heardBuilt_.
    std::vector<uint64_t> heard_;
    uint64_t heardBuilt_ = ~0ull;
    uint64_t bodyChanges_ = 0;        // counts the changes of any slot's body
    // What the ears were worked out from: they stand while none of these moved.
    uint64_t listenerChanges_ = 0;    // counts the changes of slots and of their handler lists
    uint64_t earsStamp_ = ~0ull;
    uint64_t earsBodyChanges_ = ~0ull;
    uint64_t earsVersion_ = ~0ull;
    // The touch flags stand while this stays where it was when they were worked out.
    uint64_t touchVersion_ = 0;       // counts the changes of slots, bodies, trigger flags and simulation
    uint64_t touchPrepared_ = ~0ull;
    // What the last pair search saw. While contacts_ holds its pairs (carryValid_), a pair of two
    // slots not marked in moved_ stands or not as it did then.
    std::vector<uint8_t> moved_;      // per slot: new, or its shape or pairing changed since
    std::vector<PairInfo> searched_;  // per slot: its pairing as the search saw it
    uint64_t touchSearched_ = ~0ull;  // touchVersion_ as of that
    bool carryValid_ = false;
    std::vector<int> movers_;         // this step's marked slots
    std::vector<uint64_t> moverPairs_;
    std::vector<int> meeting_;        // the slots whose boxes meet a marked one's
    bool columnsCurrent_ = false;     // the broad phase's columns hold the boxes of the last search
    bool rowsStale_ = true;           // the rows wait for a rebuild
    bool pendingLayout_ = false;      // and it should choose the layout again
    int staleQueries_ = 0;            // queries answered without the rows since they went stale
    std::vector<SlotPair> removalExits_;   // a stack: removals may nest inside handlers
    std::vector<int> scratch_;
    std::vector<uint64_t> hitBits_;   // all clear between queries
    std::vector<int> remap_;
};

}  // namespace engine
