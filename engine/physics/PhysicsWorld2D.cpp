#include "engine/physics/PhysicsWorld2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TriggerHandler2D.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <typeinfo>

namespace engine {

namespace {
constexpr size_t SMALL_SORT = 8;               // query hits sorted in place up to this many
// Room taken with the world for a busy board (a full one has a few hundred colliders, each in a
// row or two), so the lists kept per slot and per row entry do not grow in play.
constexpr size_t SLOT_ROOM = 512;
constexpr size_t ENTRY_ROOM = 2048;
constexpr size_t MAX_BITMAP_SLOTS = 4096;      // beyond, a bit per slot costs more than sorting
// Pairs are carried over while at most half the colliders changed, or in a small world, where
// testing each changed one against every slot costs less than the rows.
constexpr size_t CARRY_SHARE = 2;
constexpr size_t CARRY_BUDGET = 64 * 64;       // changed ones times slots
constexpr size_t SMALL_WORLD = 128;            // up to this many slots, a query may go through them all ...
constexpr int STALE_QUERIES = 8;               // ... this many times before the rows are built

bool g_carryAllowed = true;

// Few elements out of place: each moves only past its neighbours.
template <class T>
void InsertionSort(std::vector<T>& v) {
    for (size_t i = 1; i < v.size(); ++i) {
        const T x = v[i];
        size_t j = i;
        for (; j > 0 && v[j - 1] > x; --j) v[j] = v[j - 1];
        v[j] = x;
    }
}

uint64_t PairKey(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }

// The same bits: quicker than comparing numbers, and what differs only in the sign of a zero
// is merely worked out again.
bool SameBits(const Vector3& a, const Vector3& b) {
    uint64_t axy = 0;
    uint64_t bxy = 0;
    std::memcpy(&axy, &a.x, sizeof axy);
    std::memcpy(&bxy, &b.x, sizeof bxy);
    return ((axy ^ bxy) | (std::bit_cast<uint32_t>(a.z) ^ std::bit_cast<uint32_t>(b.z))) == 0;
}

// Exactly the same numbers (NaN never is).
bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(const Quaternion& a, const Quaternion& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// The body's object, when the body sits on another object than the collider.
const GameObject* BodyObject(const Rigidbody2D* body, const GameObject* own) {
    const GameObject* go = body != nullptr ? body->gameObject() : nullptr;
    return go == own ? nullptr : go;
}
}  // namespace

PhysicsWorld2D::PhysicsWorld2D(World& world) : world_(world) {
    hookId_ = world_.AddStageHook(FrameStage::Physics, [this] { Step(Time::fixedDeltaTime()); });
    ReserveSlotRoom();
}

void PhysicsWorld2D::ReserveSlotRoom() {
    slots_.reserve(SLOT_ROOM);
    pairInfo_.reserve(SLOT_ROOM);
    listeners_.reserve(SLOT_ROOM);
    touch_.reserve(SLOT_ROOM);
    owners_.reserve(SLOT_ROOM);
    ownerTable_.reserve(2 * SLOT_ROOM);
    pairStart_.reserve(SLOT_ROOM + 1);
    ears_.reserve(SLOT_ROOM);
    nobody_.reserve(SLOT_ROOM);
    moved_.reserve(SLOT_ROOM);
    movers_.reserve(SLOT_ROOM);
    meeting_.reserve(SLOT_ROOM);
    searched_.reserve(SLOT_ROOM);
    remap_.reserve(SLOT_ROOM);
    removalExits_.reserve(SLOT_ROOM);
    broad_.ReserveRoom(SLOT_ROOM, ENTRY_ROOM);
}

PhysicsWorld2D::~PhysicsWorld2D() {
    world_.RemoveStageHook(hookId_);
    for (Slot& s : slots_) {
        if (s.live) s.collider->SetPhysicsSlot(-1);
    }
}

void PhysicsWorld2D::AllowCarriedPairs(bool allow) { g_carryAllowed = allow; }

PhysicsWorld2D* PhysicsWorld2D::Current() {
    World* world = World::Current();
    return world != nullptr ? &world->Service<PhysicsWorld2D>() : nullptr;
}

PhysicsWorld2D* PhysicsWorld2D::Existing() {
    World* world = World::Current();
    return world != nullptr ? world->FindService<PhysicsWorld2D>() : nullptr;
}

// -- membership --

void PhysicsWorld2D::AddCollider(Collider2D* collider) {
    if (collider->physicsSlot() >= 0) return;
    Slot slot;
    slot.collider = collider;
    slot.token = collider->lifeToken();
    slot.object = collider->gameObject();
    slot.transform = collider->transform();
    ReadSettings(slot);
    slot.shape = ShapeOf(slot);
    slot.live = true;
    RefreshBody(slot);
    ++bodyChanges_;
    collider->SetPhysicsSlot(static_cast<int>(slots_.size()));
    pairInfo_.push_back({slot.object});
    moved_.push_back(1);
    listeners_.emplace_back();
    broad_.Add(slot.shape);
    slots_.push_back(std::move(slot));
    ReserveContacts(CONTACTS_PER_COLLIDER * slots_.size());
    if (movers_.capacity() < slots_.size()) {
        movers_.reserve(2 * slots_.size());
        meeting_.reserve(2 * slots_.size());
        searched_.reserve(2 * slots_.size());
    }
    ++liveCount_;
    rowsDirty_ = true;
    ++touchVersion_;
    ++listenerChanges_;
}

void PhysicsWorld2D::RemoveCollider(Collider2D* collider) {
    const int index = collider->physicsSlot();
    if (index < 0 || index >= static_cast<int>(slots_.size()) || !slots_[index].live ||
        slots_[index].collider != collider) {
        return;
    }
    slots_[index].live = false;
    broad_.Remove(static_cast<size_t>(index));
    ++holes_;
    --liveCount_;
    rowsDirty_ = true;
    ++touchVersion_;
    ++listenerChanges_;
    collider->SetPhysicsSlot(-1);

    // Its contacts end now, while the collider still exists for the other side to look at. Handlers
    // may remove colliders in turn: those push their exits above ours and take them off again.
    const size_t base = removalExits_.size();
    const uint32_t removed = static_cast<uint32_t>(index);
    for (Contact& c : contacts_) {
        if (c.dead || (c.a() != removed && c.b() != removed)) continue;
        c.dead = true;
        if (c.entered) removalExits_.push_back({static_cast<int>(c.a() == removed ? c.b() : c.a()), index});
    }
    const size_t end = removalExits_.size();
    ++delivering_;
    // The other side hears first; the removed side too unless its object is being destroyed.
    for (size_t k = base; k < end; ++k) {
        const SlotPair p = removalExits_[k];
        DeliverTo(EventType::Exit, -1, p.a, p.b);
        if (SlotAlive(p.b) && !slots_[p.b].collider->IsPendingDestroy()) DeliverTo(EventType::Exit, -1, p.b, p.a);
    }
    --delivering_;
    removalExits_.resize(base);
}

void PhysicsWorld2D::AddBody(Rigidbody2D* body) {
    auto same = [body](const Rigidbody2D::Entry& e) { return e.body == body; };
    if (std::find_if(bodies_.begin(), bodies_.end(), same) == bodies_.end()) {
        bodies_.push_back({body, body->gameObject(), body->transform()});
    }
    bodiesDirty_ = true;
}

void PhysicsWorld2D::RemoveBody(Rigidbody2D* body) {
    auto it = std::find_if(bodies_.begin(), bodies_.end(), [body](const Rigidbody2D::Entry& e) { return e.body == body; });
    if (it != bodies_.end()) bodies_.erase(it);
    // No slot may point at it any more: it may be destroyed before the next refresh.
    ++bodyChanges_;
    ++touchVersion_;
    for (Slot& s : slots_) {
        if (s.body != body) continue;
        s.body = nullptr;
        s.bodyObject = nullptr;
    }
    for (size_t i = 0; i < pairInfo_.size(); ++i) {
        PairInfo& p = pairInfo_[i];
        if (p.body != body) continue;
        p.body = nullptr;
        if (i < owners_.size()) owners_[i] = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p.object)) << 32;
    }
    bodiesDirty_ = true;
}

// -- keeping the shapes current --

void PhysicsWorld2D::ReadSettings(Slot& slot) {
    const Collider2D* c = slot.collider;
    slot.isTrigger = c->isTrigger();
    slot.offset = c->offset();
    // Exact classes only: a subclass may shape itself otherwise.
    if (typeid(*c) == typeid(CircleCollider2D)) {
        slot.form = Form::Circle;
        slot.radius = static_cast<const CircleCollider2D*>(c)->radius();
    } else if (typeid(*c) == typeid(BoxCollider2D)) {
        slot.form = Form::Box;
        slot.size = static_cast<const BoxCollider2D*>(c)->size();
    } else {
        slot.form = Form::Other;
    }
}

Shape2D PhysicsWorld2D::ShapeOf(const Slot& slot) {
    switch (slot.form) {
        case Form::Circle: return CircleCollider2D::ShapeAt(*slot.transform, slot.offset, slot.radius);
        case Form::Box: return BoxCollider2D::ShapeAt(*slot.transform, slot.offset, slot.size);
        case Form::Other: break;
    }
    return slot.collider->WorldShape();
}

bool PhysicsWorld2D::SamePose(const Transform& t, const Slot& slot) {
    if (!Same(t.localPosition(), slot.keptPosition)) return false;
    // A plain pose (no turn, a scale of one) kept stands for the turn and scale it has.
    if (slot.keptPlain) return t.plain();
    return Same(t.localRotation(), slot.keptRotation) && Same(t.localScale(), slot.keptScale);
}

bool PhysicsWorld2D::RefreshBody(Slot& slot) {
    Rigidbody2D* body = slot.collider->attachedRigidbody();
    const GameObject* bodyObject = BodyObject(body, slot.object);
    const GameObject* above = slot.object->parent();
    for (const GameObject*& kept : slot.ancestors) {
        kept = above;
        if (above != nullptr) above = above->parent();
    }
    if (body == slot.body && bodyObject == slot.bodyObject) return false;
    ++bodyChanges_;
    ++touchVersion_;
    slot.body = body;
    slot.bodyObject = bodyObject;
    return true;
}

bool PhysicsWorld2D::AncestryChanged(const Slot& slot, const GameObject* parent) {
    const GameObject* above = parent;
    for (const GameObject* kept : slot.ancestors) {
        if (above != kept) return true;
        if (above == nullptr) return false;
        above = above->parent();
    }
    return above != nullptr;
}

void PhysicsWorld2D::Compact() {
    remap_.assign(slots_.size(), -1);
    size_t out = 0;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].live) continue;
        remap_[i] = static_cast<int>(out);
        if (out != i) {
            slots_[out] = std::move(slots_[i]);
            pairInfo_[out] = pairInfo_[i];
            listeners_[out] = std::move(listeners_[i]);
        }
        slots_[out].collider->SetPhysicsSlot(static_cast<int>(out));
        ++out;
    }
    slots_.resize(out);
    pairInfo_.resize(out);
    listeners_.resize(out);
    moved_.assign(out, 1);
    carryValid_ = false;
    holes_ = 0;
    // The remap keeps the order, so the contacts stay sorted.
    size_t kept = 0;
    for (const Contact& c : contacts_) {
        if (c.dead || remap_[c.a()] < 0 || remap_[c.b()] < 0) continue;
        Contact moved = c;
        moved.key = PairKey(static_cast<uint32_t>(remap_[c.a()]), static_cast<uint32_t>(remap_[c.b()]));
        contacts_[kept++] = moved;
    }
    contacts_.resize(kept);
    broad_.Compact(remap_, out);
    rowsDirty_ = true;
    ++touchVersion_;
    ++listenerChanges_;
}

void PhysicsWorld2D::EnsureRows() {
    if (!rowsStale_) return;
    // The touch flags go along when they are current; in a step they are.
    const bool flagsReady = touchPrepared_ == touchVersion_ && touch_.size() == slots_.size();
    broad_.Rebuild(pendingLayout_, flagsReady ? touch_.data() : nullptr, touchVersion_);
    rowsStale_ = false;
    pendingLayout_ = false;
}

template <class F>
void PhysicsWorld2D::ForEachCandidate(Vector2 min, Vector2 max, F&& visit) {
    if (rowsStale_ && slots_.size() <= SMALL_WORLD && staleQueries_ < STALE_QUERIES) {
        ++staleQueries_;
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].live && slots_[i].shape.AabbOverlaps(min, max)) visit(static_cast<int>(i), -1);
        }
        return;
    }
    EnsureRows();
    broad_.ForEachCandidate(min, max, visit);
}

void PhysicsWorld2D::Sync() {
    if (findingContacts_) return;
    const uint64_t stamp = Transform::changeStamp();
    const bool refreshShapes = shapesDirty_ || stamp != syncedStamp_;
    // A body sits on the collider's object or above it: it can only be another one when a body
    // came or went (bodiesDirty_) or an object above was given a new parent.
    const uint64_t hierarchy = GameObject::hierarchyStamp();
    const bool hierarchyMoved = hierarchy != hierarchySeen_;
    if (!refreshShapes && !bodiesDirty_ && !rowsDirty_ && !hierarchyMoved) return;
    // Handlers running up the stack hold slot indices: holes wait for a quiet moment.
    if (holes_ > 0 && CanCompact() && holes_ * 4 >= slots_.size()) Compact();

    bool layoutFits = broad_.LayoutSuits(liveCount_);
    // In locals: the flags stored on the way could be any of these, for all the compiler knows.
    Slot* const slots = slots_.data();
    const size_t slotCount = slots_.size();
    uint8_t* const moved = moved_.data();
    const bool bodiesDirty = bodiesDirty_;
    const bool shapesDirty = shapesDirty_;
    for (size_t i = 0; i < slotCount; ++i) {
        Slot& s = slots[i];
        if (!s.live) continue;
        // Every new parent moves the stamp; until then the one kept at the body's lookup stands.
        const GameObject* parent = hierarchyMoved ? s.object->parent() : s.ancestors[0];
        if (bodiesDirty || (hierarchyMoved && AncestryChanged(s, parent))) {
            if (RefreshBody(s)) {
                listeners_[i].silent = false;   // its body's object may hear it now
                ++listenerChanges_;
            }
        }
        if (!refreshShapes) continue;
        if (shapesDirty) {
            ReadSettings(s);
            s.poseKept = false;
        }
        // A circle's or box's shape comes from its world pose alone: while that stays, so does the
        // shape. At the root the world pose is the local one, kept beside the shape. Where it
        // moved at the last look, a moved position is told first, without asking for the world
        // version (which would make the transform's next move dearer); where it stood, the world
        // version tells first. Elsewhere only the world version tells.
        const Transform& t = *s.transform;
        const bool keep = s.form != Form::Other;
        const bool root = parent == nullptr && keep;
        if (keep && s.poseKept) {
            bool same = false;
            if (root && s.keptAtRoot) {
                if (s.keptWorldVersion != 0 || SameBits(t.localPosition(), s.keptPosition)) {
                    same = t.worldVersion() == s.keptWorldVersion || SamePose(t, s);
                    s.keptWorldVersion = t.worldVersion();
                }
            } else {
                same = !s.keptAtRoot && t.worldVersion() == s.keptWorldVersion;
            }
            if (same) {
                layoutFits = broad_.Fits(i) && layoutFits;
                continue;
            }
        }
        const bool plain = root && t.plain();
        if (root && s.form == Form::Circle) {
            // Into a local first: the broad phase reads it back at once, which would stall on the
            // slot's freshly stored floats.
            Shape2D circle;
            CircleCollider2D::SetShapeAtRoot(circle, t, s.offset, s.radius);
            layoutFits = broad_.Set(i, circle) && layoutFits;
            s.shape.kind = Shape2D::Kind::Circle;
            s.shape.center = circle.center;
            s.shape.radius = circle.radius;
            s.shape.aabbMin = circle.aabbMin;
            s.shape.aabbMax = circle.aabbMax;
        } else {
            s.shape = ShapeOf(s);
            layoutFits = broad_.Set(i, s.shape) && layoutFits;
        }
        s.poseKept = keep;
        s.keptAtRoot = root;
        s.keptPlain = plain;
        if (root) {
            s.keptPosition = t.localPosition();
            if (!plain) {
                s.keptRotation = t.localRotation();
                s.keptScale = t.localScale();
            }
            s.keptWorldVersion = 0;   // not asked yet; no transform has it
        } else {
            s.keptWorldVersion = t.worldVersion();
        }
        moved[i] = 1;
    }
    if (refreshShapes || rowsDirty_) {
        rowsStale_ = true;
        pendingLayout_ = pendingLayout_ || !layoutFits;
        staleQueries_ = 0;
    }
    syncedStamp_ = stamp;
    hierarchySeen_ = hierarchy;
    shapesDirty_ = false;
    bodiesDirty_ = false;
    rowsDirty_ = false;
}

bool PhysicsWorld2D::LayerMatches(const Slot& slot, int layerMask) const {
    if (layerMask == ~0) return true;
    const int layer = slot.object->layer;
    return layer >= 0 && layer < 32 && (layerMask & (1 << layer)) != 0;
}

// The hits in scratch_ into `out` in slot order: through a bit per slot when there are many.
void PhysicsWorld2D::SortedToColliders(std::vector<Collider2D*>& out) {
    if (scratch_.size() <= SMALL_SORT || slots_.size() > MAX_BITMAP_SLOTS) {
        if (scratch_.size() <= SMALL_SORT) {
            InsertionSort(scratch_);
        } else {
            std::sort(scratch_.begin(), scratch_.end());
        }
        for (int i : scratch_) out.push_back(slots_[i].collider);
        return;
    }
    hitBits_.resize((slots_.size() + 63) / 64);
    int low = scratch_[0];
    int high = scratch_[0];
    for (int i : scratch_) {
        hitBits_[static_cast<size_t>(i) >> 6] |= uint64_t{1} << (i & 63);
        low = std::min(low, i);
        high = std::max(high, i);
    }
    for (size_t w = static_cast<size_t>(low) >> 6; w <= (static_cast<size_t>(high) >> 6); ++w) {
        for (uint64_t bits = hitBits_[w]; bits != 0; bits &= bits - 1) {
            out.push_back(slots_[w * 64 + static_cast<size_t>(std::countr_zero(bits))].collider);
        }
        hitBits_[w] = 0;
    }
}

// -- queries --

Collider2D* PhysicsWorld2D::FirstContaining(Vector2 point, int layerMask) {
    Sync();
    int best = -1;
    ForEachCandidate(point, point, [&](int i, int) {
        if ((best < 0 || i < best) && LayerMatches(slots_[i], layerMask) && slots_[i].shape.ContainsPoint(point)) best = i;
    });
    return best >= 0 ? slots_[best].collider : nullptr;
}

void PhysicsWorld2D::CollectContaining(Vector2 point, int layerMask, std::vector<Collider2D*>& out) {
    Sync();
    scratch_.clear();
    ForEachCandidate(point, point, [&](int i, int) {
        if (LayerMatches(slots_[i], layerMask) && slots_[i].shape.ContainsPoint(point)) scratch_.push_back(i);
    });
    SortedToColliders(out);
}

void PhysicsWorld2D::CollectInCircle(Vector2 center, float radius, int layerMask, std::vector<Collider2D*>& out) {
    Sync();
    radius = std::max(0.0f, radius);
    scratch_.clear();
    ForEachCandidate({center.x - radius, center.y - radius}, {center.x + radius, center.y + radius}, [&](int i, int k) {
        if (LayerMatches(slots_[i], layerMask) && OverlapsCircle(i, k, center, radius)) scratch_.push_back(i);
    });
    SortedToColliders(out);
}

Collider2D* PhysicsWorld2D::FirstInCircle(Vector2 center, float radius, int layerMask) {
    Sync();
    radius = std::max(0.0f, radius);
    int best = -1;
    ForEachCandidate({center.x - radius, center.y - radius}, {center.x + radius, center.y + radius}, [&](int i, int k) {
        if ((best < 0 || i < best) && LayerMatches(slots_[i], layerMask) && OverlapsCircle(i, k, center, radius)) {
            best = i;
        }
    });
    return best >= 0 ? slots_[best].collider : nullptr;
}

int PhysicsWorld2D::CollectOverlapping(const Collider2D& collider, int layerMask, std::span<Collider2D*> out) {
    Sync();
    const int self = collider.physicsSlot();
    if (self < 0 || out.empty()) return 0;
    const Shape2D shape = slots_[self].shape;
    // Gather indices first so the buffer gets the earliest colliders when it is too small.
    scratch_.clear();
    ForEachCandidate(shape.aabbMin, shape.aabbMax, [&](int i, int) {
        if (i != self && LayerMatches(slots_[i], layerMask) && shape.Overlaps(slots_[i].shape)) scratch_.push_back(i);
    });
    InsertionSort(scratch_);
    const int count = static_cast<int>(std::min(scratch_.size(), out.size()));
    for (int k = 0; k < count; ++k) out[k] = slots_[scratch_[k]].collider;
    return count;
}

// -- the step --

void PhysicsWorld2D::PrepareTouchFlags() {
    if (touchPrepared_ == touchVersion_ && touch_.size() == slots_.size()) return;
    touchPrepared_ = touchVersion_;
    touch_.resize(slots_.size());
    owners_.resize(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        uint8_t flags = 0;
        if (s.live && (s.body == nullptr || s.body->simulated())) {
            flags = TOUCH_ABLE;
            if (s.body != nullptr) flags |= TOUCH_BODY;
            if (s.isTrigger) flags |= TOUCH_TRIGGER;
        }
        pairInfo_[i] = {s.object, s.body, flags};
        touch_[i] = flags;
        owners_[i] = (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(s.object)) << 32) |
                     static_cast<uint32_t>(reinterpret_cast<uintptr_t>(s.body));
    }
    ownersSharedKnown_ = false;
}

// A body on its collider's own object serves that object's colliders only, so while every body
// sits there, two slots share an owner only when they share an object. A body elsewhere may serve
// several objects: that counts as shared without looking further.
bool PhysicsWorld2D::AnyOwnerShared() {
    const size_t n = std::min(touch_.size(), slots_.size());
    for (size_t i = 0; i < n; ++i) {
        if ((touch_[i] & TOUCH_ABLE) != 0 && slots_[i].bodyObject != nullptr) return true;
    }
    size_t size = 16;
    while (size < 2 * n) size *= 2;
    ownerTable_.assign(size, 0);
    const size_t mask = size - 1;
    for (size_t i = 0; i < n; ++i) {
        if ((touch_[i] & TOUCH_ABLE) == 0) continue;
        const uintptr_t object = reinterpret_cast<uintptr_t>(slots_[i].object);
        for (size_t h = static_cast<size_t>((object * 0x9E3779B97F4A7C15ull) >> 40) & mask;; h = (h + 1) & mask) {
            if (ownerTable_[h] == object) return true;
            if (ownerTable_[h] != 0) continue;
            ownerTable_[h] = object;
            break;
        }
    }
    return false;
}

void PhysicsWorld2D::NoteChangedPairing() {
    const size_t n = slots_.size();
    if (touchSearched_ == touchVersion_ && searched_.size() == n) return;
    touchSearched_ = touchVersion_;
    searched_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const PairInfo& now = pairInfo_[i];
        PairInfo& seen = searched_[i];
        if (now.object == seen.object && now.body == seen.body && now.touch == seen.touch) continue;
        seen = now;
        moved_[i] = 1;
    }
}

// While few slots changed since the last search, its pairs of unchanged slots stand as they were
// and only the changed ones are tested, against every slot. Otherwise the rows: the boxes that
// meet, then their shapes; pairs with an oversized collider come from FindOversizedContacts. Then
// everything in slot order.
void PhysicsWorld2D::FindContacts() {
    findingContacts_ = true;
    ownersUnchecked_ = false;
    found_.clear();
    asked_.clear();
    NoteChangedPairing();
    // Marked slots (removed ones too, which pair with nothing) against the live ones.
    size_t marked = 0;
    for (const uint8_t m : moved_) marked += m;
    const bool carry = g_carryAllowed && carryValid_ &&
                       (marked * CARRY_SHARE <= liveCount_ || marked * slots_.size() <= CARRY_BUDGET);
    movers_.clear();
    if (carry) {
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (moved_[i] != 0 && slots_[i].live) movers_.push_back(static_cast<int>(i));
        }
    }
    std::fill(moved_.begin(), moved_.end(), uint8_t{0});
    carryValid_ = true;   // contacts_ gets this search's pairs
    if (carry) {
        // The columns hold every slot's box of the last search when that carried too, else all are copied.
        if (columnsCurrent_) {
            for (int m : movers_) broad_.PutColumns(static_cast<size_t>(m));
        } else {
            broad_.PutAllColumns();
        }
        columnsCurrent_ = true;
        FindChangedContacts();
        findingContacts_ = false;
        return;
    }
    columnsCurrent_ = false;
    EnsureRows();
    broad_.FindPairs(touch_.data(), found_, asked_, touchVersion_);
    // The flags let through pairs of one object or one body, which seldom meet: MergeContacts
    // drops those as it goes.
    ownersUnchecked_ = true;
    const PairInfo* info = pairInfo_.data();
    // Shapes the broad phase leaves to the slots.
    for (const uint64_t key : asked_) {
        const uint32_t lo = static_cast<uint32_t>(key >> 32);
        const uint32_t hi = static_cast<uint32_t>(key);
        if (ApartOwners(info[lo], info[hi]) && slots_[lo].shape.Overlaps(slots_[hi].shape)) found_.push_back(key);
    }
    FindOversizedContacts();
    SortPairs();
    findingContacts_ = false;
}

bool PhysicsWorld2D::ShapesMeet(int lo, int hi) const {
    const Shape2D& a = slots_[lo].shape;
    const Shape2D& b = slots_[hi].shape;
    const BroadPhase2D::EntryShape ea = broad_.SlotShape(static_cast<size_t>(lo));
    const BroadPhase2D::EntryShape eb = broad_.SlotShape(static_cast<size_t>(hi));
    if (ea.kind + eb.kind <= BroadPhase2D::EntryShape::ALIGNED_BOX && broad_.Finite(static_cast<size_t>(lo)) &&
        broad_.Finite(static_cast<size_t>(hi))) {
        return BroadPhase2D::RoundedMeet(ea, eb);
    }
    return a.Overlaps(b);
}

// The marked slots are no longer where last step's pairs say: those of two unmarked ones are kept,
// in order, and each marked one is tested against every other slot.
void PhysicsWorld2D::FindChangedContacts() {
    // moved_ is clear by now: a marked slot is one in movers_, which is sorted.
    for (int m : movers_) moved_[static_cast<size_t>(m)] = 1;
    for (const Contact& c : contacts_) {
        if (!c.dead && moved_[c.a()] == 0 && moved_[c.b()] == 0) found_.push_back(c.key);
    }
    moverPairs_.clear();
    const PairInfo* info = pairInfo_.data();
    for (int m : movers_) {
        const PairInfo& pm = info[m];
        if ((pm.touch & TOUCH_ABLE) == 0) continue;
        meeting_.clear();
        broad_.CollectMeeting(static_cast<size_t>(m), meeting_);
        for (const int j : meeting_) {
            if (moved_[static_cast<size_t>(j)] != 0 && j < m) continue;   // two marked ones: once, from the lower
            if (!CanTouch(pm, info[j])) continue;
            const int lo = std::min(m, j);
            const int hi = std::max(m, j);
            if (ShapesMeet(lo, hi)) moverPairs_.push_back(PairKey(static_cast<uint32_t>(lo), static_cast<uint32_t>(hi)));
        }
    }
    for (int m : movers_) moved_[static_cast<size_t>(m)] = 0;
    if (moverPairs_.empty()) return;
    std::sort(moverPairs_.begin(), moverPairs_.end());
    sortBuffer_.resize(found_.size() + moverPairs_.size());
    std::merge(found_.begin(), found_.end(), moverPairs_.begin(), moverPairs_.end(), sortBuffer_.begin());
    found_.swap(sortBuffer_);
}

void PhysicsWorld2D::FindOversizedContacts() {
    const int n = static_cast<int>(slots_.size());
    for (int o : broad_.oversized()) {
        const Shape2D& big = slots_[o].shape;
        for (int j = 0; j < n; ++j) {
            if (j == o || (broad_.IsOversized(static_cast<size_t>(j)) && j < o)) continue;   // two oversized ones: once, from the lower
            const int lo = std::min(o, j);
            const int hi = std::max(o, j);
            const Shape2D& other = slots_[j].shape;
            if (!CanTouch(lo, hi) || !big.AabbOverlaps(other.aabbMin, other.aabbMax)) continue;
            if (slots_[lo].shape.Overlaps(slots_[hi].shape)) {
                found_.push_back(PairKey(static_cast<uint32_t>(lo), static_cast<uint32_t>(hi)));
            }
        }
    }
}

void PhysicsWorld2D::ReserveContacts(size_t count) {
    if (heard_.size() * 64 < count) heard_.resize((count * 2 + 63) / 64 + 1);
    if (contacts_.capacity() >= count && merged_.capacity() >= count && found_.capacity() >= count &&
        sortBuffer_.capacity() >= count && fresh_.capacity() >= count && exits_.capacity() >= count &&
        moverPairs_.capacity() >= count) {
        return;
    }
    count *= 2;
    contacts_.reserve(count);
    merged_.reserve(count);
    found_.reserve(count);
    sortBuffer_.reserve(count);
    fresh_.reserve(count);
    exits_.reserve(count);
    moverPairs_.reserve(count);
}

// Two counting passes, by the higher slot and then, keeping that order, by the lower one: the pairs
// in slot order without a comparison.
void PhysicsWorld2D::SortPairs() {
    const size_t count = found_.size();
    if (count < 2) return;
    sortBuffer_.resize(count);
    auto pass = [this, count](const uint64_t* in, uint64_t* out, int shift) {
        pairStart_.assign(slots_.size() + 1, 0);
        int* start = pairStart_.data();
        for (size_t k = 0; k < count; ++k) ++start[((in[k] >> shift) & 0xFFFFFFFFu) + 1];
        for (size_t i = 1; i <= slots_.size(); ++i) start[i] += start[i - 1];
        for (size_t k = 0; k < count; ++k) out[start[(in[k] >> shift) & 0xFFFFFFFFu]++] = in[k];
    };
    pass(found_.data(), sortBuffer_.data(), 0);
    pass(sortBuffer_.data(), found_.data(), 32);
}

// Old against new, both sorted: a pair only in the old list ended, one only in the new began. On
// the way, the contacts that will be heard are marked as of the ears now: while these stand at
// the notifications, that saves going through the contacts once more.
void PhysicsWorld2D::MergeContacts() {
    exits_.clear();
    fresh_.clear();
    ReserveContacts(std::max(found_.size(), contacts_.size()));
    if (!EarsCurrent()) PrepareEars();
    heardBuilt_ = earsBuilt_;
    merged_.resize(found_.size());
    // The pair search lets through pairs of one object or one body, which only slots sharing one
    // can make.
    if (ownersUnchecked_ && !ownersSharedKnown_) {
        ownersShared_ = AnyOwnerShared();
        ownersSharedKnown_ = true;
    }
    const size_t count = ownersUnchecked_ && ownersShared_ ? MergeWalk<true>() : MergeWalk<false>();
    merged_.resize(count);
    contacts_.swap(merged_);
}

// Writes the merged contacts into merged_ and returns how many; drops pairs of one owner when asked.
template <bool CHECK_OWNERS>
size_t PhysicsWorld2D::MergeWalk() {
    const size_t newCount = found_.size();
    const size_t oldCount = contacts_.size();
    const uint64_t* keys = found_.data();
    const Contact* old = contacts_.data();
    Contact* out = merged_.data();
    const PairInfo* info = pairInfo_.data();
    const uint64_t* owners = owners_.data();
    const uint8_t* nobody = nobody_.data();
    uint64_t* heard = heard_.data();
    uint64_t bits = 0;
    size_t count = 0;   // pairs written
    // Two objects and two bodies differ in their low bits as a rule; only where they do not is the
    // pair looked at.
    auto apart = [&](uint64_t key) __attribute__((always_inline)) {
        if constexpr (!CHECK_OWNERS) return true;
        const uint32_t a = static_cast<uint32_t>(key >> 32);
        const uint32_t b = static_cast<uint32_t>(key);
        const uint64_t differ = owners[a] ^ owners[b];
        return ((differ >> 32) != 0 && static_cast<uint32_t>(differ) != 0) || ApartOwners(info[a], info[b]);
    };
    // The next pair, standing since last step unless `was` is null or dead.
    auto put = [&](uint64_t key, const Contact* was) __attribute__((always_inline)) {
        const bool stays = was != nullptr && !was->dead;
        const size_t n = count++;
        Contact& c = out[n];
        c.key = key;
        c.entered = stays && was->entered;
        c.fresh = !stays;
        c.dead = false;
        if (!stays) fresh_.push_back(static_cast<int>(n));
        const uint32_t a = static_cast<uint32_t>(key >> 32);
        const uint32_t b = static_cast<uint32_t>(key);
        bits |= static_cast<uint64_t>(stays & !(nobody[a] & nobody[b])) << (n & 63);
        if ((n & 63) == 63) {
            heard[n >> 6] = bits;
            bits = 0;
        }
    };
    auto ended = [this](const Contact& c) __attribute__((always_inline)) {
        if (!c.dead && c.entered) exits_.push_back({static_cast<int>(c.a()), static_cast<int>(c.b())});
    };
    size_t i = 0;
    size_t o = 0;
    while (i < newCount) {
        // Most pairs stand as they were: along such a run both lists go one by one, so the walk
        // does not wait on each comparison.
        for (; i < newCount && o < oldCount && old[o].key == keys[i] && apart(keys[i]); ++i, ++o) put(keys[i], &old[o]);
        if (i == newCount) break;
        const uint64_t key = keys[i++];
        if (!apart(key)) continue;
        for (; o < oldCount && old[o].key < key; ++o) ended(old[o]);
        if (o < oldCount && old[o].key == key) {
            put(key, &old[o]);
            ++o;
        } else {
            put(key, nullptr);
        }
    }
    for (; o < oldCount; ++o) ended(old[o]);
    if ((count & 63) != 0) heard[count >> 6] = bits;
    return count;
}

// Who has nobody or a single handler to call, good while nothing changes state, body or handler list.
void PhysicsWorld2D::PrepareEars() {
    ++earsBuilt_;
    earsStamp_ = Component::stateStamp();
    earsBodyChanges_ = bodyChanges_;
    earsVersion_ = listenerChanges_;
    ears_.resize(slots_.size());
    nobody_.resize(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        Ear& ear = ears_[i];
        const int slot = static_cast<int>(i);
        ear.hearing = Hearing::Ask;
        if (Silent(slot)) {
            ear.hearing = Hearing::Nobody;
        } else if (slots_[i].live && QuickReady(slot) && listeners_[i].quickCount == 1) {
            ear.hearing = Hearing::One;
            ear.handler = listeners_[i].quick[0];
            ear.next = static_cast<uint8_t>(listeners_[i].quickIndex[0] + 1);
        }
        ear.collider = slots_[i].collider;
        nobody_[i] = ear.hearing == Hearing::Nobody;
    }
}

void PhysicsWorld2D::NoteHeard() {
    heardBuilt_ = earsBuilt_;
    const size_t count = contacts_.size();
    const uint8_t* nobody = nobody_.data();
    for (size_t w = 0; w < (count + 63) / 64; ++w) {
        const size_t end = std::min(count, w * 64 + 64);
        uint64_t bits = 0;
        for (size_t j = w * 64; j < end; ++j) {
            const Contact& c = contacts_[j];
            bits |= static_cast<uint64_t>(!(c.fresh | c.dead | (nobody[c.a()] & nobody[c.b()]))) << (j & 63);
        }
        heard_[w] = bits;
    }
}

// Exits first, then enters, then stays, each in pair order. Handlers may disable, destroy or add
// colliders: a removed collider's contacts are marked dead (never erased here), so indices hold.
void PhysicsWorld2D::DeliverStep() {
    ++delivering_;
    for (size_t k = 0; k < exits_.size(); ++k) {
        const SlotPair p = exits_[k];
        if (!SlotAlive(p.a) || !SlotAlive(p.b)) continue;
        DeliverTo(EventType::Exit, -1, p.a, p.b);
        DeliverTo(EventType::Exit, -1, p.b, p.a);
    }
    const uint64_t stamp = Component::stateStamp();
    const uint64_t bodies = bodyChanges_;
    if (!EarsCurrent()) PrepareEars();
    auto deliver = [&](EventType type, int contact, int self, int other) {
        if (Component::stateStamp() != stamp || bodyChanges_ != bodies) {
            if (!Silent(self)) DeliverTo(type, contact, self, other);
            return;
        }
        const Ear& ear = ears_[self];
        if (ear.hearing == Hearing::Nobody) return;
        if (ear.hearing == Hearing::Ask) {
            DeliverTo(type, contact, self, other);
            return;
        }
        // As DeliverTo would: the one handler, then the long way only if it changed something.
        const size_t next = ear.next;
        Call(type, ear.handler, ears_[other].collider);
        if (Component::stateStamp() != stamp && !contacts_[contact].dead) DeliverFrom(type, contact, self, other, next);
    };
    // By index after a call: a handler that adds colliders may move the contacts.
    auto both = [&](size_t k) {
        Contact& c = contacts_[k];
        const int a = static_cast<int>(c.a());
        const int b = static_cast<int>(c.b());
        const EventType type = c.entered ? EventType::Stay : EventType::Enter;
        c.entered = true;
        deliver(type, static_cast<int>(k), a, b);
        if (!contacts_[k].dead) deliver(type, static_cast<int>(k), b, a);
    };
    for (size_t f = 0; f < fresh_.size(); ++f) {
        if (!contacts_[fresh_[f]].dead) both(static_cast<size_t>(fresh_[f]));
    }
    const size_t count = contacts_.size();
    const Ear* ears = ears_.data();
    size_t k = 0;
    // While nothing changes, the pairs with somebody to call are picked out first without a branch
    // (whether a pair is heard is as good as a coin toss), then visited in order. A contact that is
    // not fresh was entered in an earlier step, so those passed over need no note of their own.
    if (Component::stateStamp() == stamp && bodyChanges_ == bodies) {
        if (heardBuilt_ != earsBuilt_) NoteHeard();
        const uint64_t* heard = heard_.data();
        const size_t words = (count + 63) / 64;
        k = count;
        bool changed = false;
        for (size_t w = 0; w < words && !changed; ++w) {
            for (uint64_t bits = heard[w]; bits != 0; bits &= bits - 1) {
                const size_t j = w * 64 + static_cast<size_t>(std::countr_zero(bits));
                Contact& c = contacts_[j];
                if (c.dead) continue;
                // The usual trigger zone: one side with a single handler, the other with nobody.
                const Ear& ea = ears[c.a()];
                const Ear& eb = ears[c.b()];
                const bool aHears = ea.hearing == Hearing::One && eb.hearing == Hearing::Nobody;
                if (aHears || (eb.hearing == Hearing::One && ea.hearing == Hearing::Nobody)) {
                    const EventType type = c.entered ? EventType::Stay : EventType::Enter;
                    c.entered = true;
                    const int self = static_cast<int>(aHears ? c.a() : c.b());
                    const int other = static_cast<int>(aHears ? c.b() : c.a());
                    const Ear& ear = aHears ? ea : eb;
                    Call(type, ear.handler, ears[other].collider);
                    if (Component::stateStamp() == stamp && bodyChanges_ == bodies) continue;
                    // As both() goes on after that call, then the rest the long way.
                    if (Component::stateStamp() != stamp && !contacts_[j].dead) {
                        DeliverFrom(type, static_cast<int>(j), self, other, ear.next);
                    }
                    if (aHears && !contacts_[j].dead && !Silent(other)) DeliverTo(type, static_cast<int>(j), other, self);
                    k = j + 1;
                    changed = true;
                    break;
                }
                both(j);
                if (Component::stateStamp() != stamp || bodyChanges_ != bodies) {
                    k = j + 1;   // the rest the long way
                    changed = true;
                    break;
                }
            }
        }
    }
    for (; k < count; ++k) {
        Contact& c = contacts_[k];
        if (c.fresh || c.dead) continue;
        // Two sides with nobody to call, while nothing changed: only the pair's own note.
        if (ears[c.a()].hearing == Hearing::Nobody && ears[c.b()].hearing == Hearing::Nobody &&
            Component::stateStamp() == stamp && bodyChanges_ == bodies) {
            c.entered = true;
            continue;
        }
        both(k);
    }
    --delivering_;
}

void PhysicsWorld2D::Step(float seconds) {
    if (stepping_) {
        Log::Warning("A physics step cannot run inside another one");
        return;
    }
    stepping_ = true;
    Rigidbody2D::StepEach(bodies_, seconds, gravity);
    Sync();
    PrepareTouchFlags();
    FindContacts();
    MergeContacts();
    DeliverStep();
    stepping_ = false;
}

void PhysicsWorld2D::CollectHandlers(int slot, const GameObject* bodyObject) {
    Listeners& l = listeners_[slot];
    const GameObject* own = slots_[slot].object;
    l.handlers.clear();
    auto collect = [&l](const GameObject* go) {
        for (size_t i = 0; i < go->ComponentCount(); ++i) {
            Component* c = go->ComponentAt(i);
            if (auto* handler = ComponentCast<TriggerHandler2D>(c)) l.handlers.push_back({Ref<Component>(c), handler});
        }
    };
    collect(own);
    l.ownCount = own->ComponentCount();
    l.body = bodyObject;
    l.bodyId = bodyObject != nullptr ? bodyObject->GetInstanceID() : 0;
    l.bodyCount = 0;
    if (bodyObject != nullptr) {
        collect(bodyObject);
        l.bodyCount = bodyObject->ComponentCount();
    }
    l.valid = true;
}

// Checks the list against the objects as they are now (collecting it again when components came or
// went) and notes which handlers may be called.
void PhysicsWorld2D::RefreshListeners(int slot, const GameObject* bodyObject) {
    ++listenerChanges_;
    Listeners& l = listeners_[slot];
    const GameObject* own = slots_[slot].object;
    bool same = l.valid && bodyObject == l.body && own->ComponentCount() == l.ownCount &&
                (bodyObject == nullptr ||
                 (bodyObject->GetInstanceID() == l.bodyId && bodyObject->ComponentCount() == l.bodyCount));
    for (size_t i = 0; same && i < l.handlers.size(); ++i) same = l.handlers[i].component.get() != nullptr;
    if (!same) CollectHandlers(slot, bodyObject);
    l.quickCount = 0;
    for (size_t i = 0; i < l.handlers.size(); ++i) {
        const Component* c = l.handlers[i].component.get();
        if (!c->enabled() || c->gameObject() == nullptr || !c->gameObject()->activeInHierarchy()) continue;
        if (l.quickCount >= QUICK_HANDLERS || i >= QUICK_OVERFLOW) {
            l.quickCount = QUICK_OVERFLOW;
            break;
        }
        l.quickIndex[l.quickCount] = static_cast<uint8_t>(i);
        l.quick[l.quickCount] = l.handlers[i].handler;
        ++l.quickCount;
    }
    l.silent = l.quickCount == 0;
    l.stamp = Component::stateStamp();
}

// One notification to every handler on `self`'s side (its object, and its body's object), as long
// as both colliders exist and, for `contact` >= 0, the contact still stands. A handler may add,
// destroy, enable or disable components: the list is looked at again whenever the stamp moved.
void PhysicsWorld2D::DeliverTo(EventType type, int contact, int self, int other) {
    size_t next = 0;   // the place in the handler list from which to go on
    // The usual case: nothing came, went or changed state since the list was checked. Handlers may
    // add colliders, so the lists are looked up again after every call.
    if (contact >= 0 && QuickReady(self)) {
        for (int q = 0;; ++q) {
            if (contacts_[contact].dead) return;
            const Listeners& l = listeners_[self];
            if (l.stamp != Component::stateStamp()) break;   // a handler changed something: the long way
            if (q >= l.quickCount) return;
            next = static_cast<size_t>(l.quickIndex[q]) + 1;
            Call(type, l.quick[q], slots_[other].collider);
        }
    }
    DeliverFrom(type, contact, self, other, next);
}

void PhysicsWorld2D::DeliverFrom(EventType type, int contact, int self, int other, size_t next) {
    for (;;) {
        // While a contact stands both its colliders are in the world, so only exits ask whether
        // they still exist.
        if (contact >= 0) {
            if (contacts_[contact].dead) return;
        } else if (!SlotAlive(self) || !SlotAlive(other)) {
            return;
        }
        const Slot& s = slots_[self];
        const GameObject* bodyObject = s.live ? s.bodyObject : BodyObject(s.collider->attachedRigidbody(), s.object);
        Listeners& l = listeners_[self];
        if (!l.valid || l.stamp != Component::stateStamp() || l.body != bodyObject) RefreshListeners(self, bodyObject);
        if (l.silent) return;
        TriggerHandler2D* handler = nullptr;
        if (l.quickCount != QUICK_OVERFLOW) {
            int q = 0;
            while (q < l.quickCount && l.quickIndex[q] < next) ++q;
            if (q == l.quickCount) return;
            handler = l.quick[q];
            next = static_cast<size_t>(l.quickIndex[q]) + 1;
        } else {
            for (; next < l.handlers.size() && handler == nullptr; ++next) {
                const Component* c = l.handlers[next].component.get();
                if (c != nullptr && c->enabled() && c->gameObject() != nullptr && c->gameObject()->activeInHierarchy()) {
                    handler = l.handlers[next].handler;
                }
            }
            if (handler == nullptr) return;
        }
        Call(type, handler, slots_[other].collider);
    }
}

void PhysicsWorld2D::Call(EventType type, TriggerHandler2D* handler, Collider2D* other) {
    switch (type) {
        case EventType::Enter: handler->OnTriggerEnter2D(other); break;
        case EventType::Stay: handler->OnTriggerStay2D(other); break;
        case EventType::Exit: handler->OnTriggerExit2D(other); break;
    }
}

}  // namespace engine
