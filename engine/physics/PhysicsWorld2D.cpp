#include "engine/physics/PhysicsWorld2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TriggerHandler2D.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int MAX_GRID_CELLS_PER_AXIS = 128;   // keeps the grid small for wide, sparse scenes
constexpr int OVERSIZED_CELL_SPAN = 16;        // a collider over more cells than this is tested by every query
constexpr float MIN_CELL_SIZE = 0.01f;

uint64_t PairKey(uint32_t a, uint32_t b) {
    const uint32_t lo = std::min(a, b);
    const uint32_t hi = std::max(a, b);
    return (static_cast<uint64_t>(lo) << 32) | hi;
}
}  // namespace

PhysicsWorld2D::PhysicsWorld2D(World& world) : world_(world) {
    hookId_ = world_.AddStageHook(FrameStage::Physics, [this] { Step(Time::fixedDeltaTime()); });
}

PhysicsWorld2D::~PhysicsWorld2D() {
    world_.RemoveStageHook(hookId_);
    for (Slot& s : slots_) {
        if (s.collider != nullptr) s.collider->SetPhysicsSlot(-1);
    }
}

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
    slot.id = nextId_++;
    slot.shape = collider->WorldShape();
    RefreshBody(slot);
    collider->SetPhysicsSlot(static_cast<int>(slots_.size()));
    slots_.push_back(slot);
    shapesDirty_ = true;
}

void PhysicsWorld2D::RemoveCollider(Collider2D* collider) {
    const int index = collider->physicsSlot();
    if (index < 0 || index >= static_cast<int>(slots_.size()) || slots_[index].collider != collider) return;
    slots_[index].collider = nullptr;
    ++holes_;
    collider->SetPhysicsSlot(-1);
    shapesDirty_ = true;

    // Its contacts end now, while the collider still exists for the other side to look at.
    std::vector<Contact> ended;
    auto it = std::remove_if(contacts_.begin(), contacts_.end(), [&](Contact& c) {
        if (c.a.rawPointer() != collider && c.b.rawPointer() != collider) return false;
        if (c.entered) ended.push_back(c);
        return true;
    });
    contacts_.erase(it, contacts_.end());
    // The other side hears first; the removed side too unless its object is being destroyed.
    const Ref<Collider2D> removed(collider);
    for (const Contact& c : ended) {
        const Ref<Collider2D>& other = c.a.rawPointer() == collider ? c.b : c.a;
        DeliverTo(EventType::Exit, c.key, other, removed);
        if (!collider->IsPendingDestroy()) DeliverTo(EventType::Exit, c.key, removed, other);
    }
}

void PhysicsWorld2D::AddBody(Rigidbody2D* body) {
    if (std::find(bodies_.begin(), bodies_.end(), body) == bodies_.end()) bodies_.push_back(body);
    bodiesDirty_ = true;
}

void PhysicsWorld2D::RemoveBody(Rigidbody2D* body) {
    auto it = std::find(bodies_.begin(), bodies_.end(), body);
    if (it != bodies_.end()) bodies_.erase(it);
    bodiesDirty_ = true;
}

// -- keeping the shapes current --

void PhysicsWorld2D::RefreshBody(Slot& slot) {
    slot.body = slot.collider->attachedRigidbody();
    slot.bodyParentSeen = slot.collider->gameObject()->parent();
}

void PhysicsWorld2D::Compact() {
    size_t out = 0;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].collider == nullptr) continue;
        if (out != i) slots_[out] = slots_[i];
        slots_[out].collider->SetPhysicsSlot(static_cast<int>(out));
        ++out;
    }
    slots_.resize(out);
    holes_ = 0;
}

void PhysicsWorld2D::Sync() {
    if (findingContacts_) return;
    const uint64_t stamp = Transform::changeStamp();
    if (!shapesDirty_ && !bodiesDirty_ && stamp == syncedStamp_) return;
    if (holes_ > 0) Compact();
    for (Slot& s : slots_) {
        if (bodiesDirty_ || s.collider->gameObject()->parent() != s.bodyParentSeen) RefreshBody(s);
        s.shape = s.collider->WorldShape();
    }
    BuildGrid();
    syncedStamp_ = stamp;
    shapesDirty_ = false;
    bodiesDirty_ = false;
}

void PhysicsWorld2D::BuildGrid() {
    const int n = static_cast<int>(slots_.size());
    oversized_.clear();
    visitMark_.assign(slots_.size(), 0);
    visitStamp_ = 0;
    if (n == 0) {
        gridW_ = gridH_ = 0;
        return;
    }
    Vector2 lo = slots_[0].shape.aabbMin;
    Vector2 hi = slots_[0].shape.aabbMax;
    float sizeSum = 0.0f;
    for (const Slot& s : slots_) {
        lo = {std::min(lo.x, s.shape.aabbMin.x), std::min(lo.y, s.shape.aabbMin.y)};
        hi = {std::max(hi.x, s.shape.aabbMax.x), std::max(hi.y, s.shape.aabbMax.y)};
        sizeSum += std::max(s.shape.aabbMax.x - s.shape.aabbMin.x, s.shape.aabbMax.y - s.shape.aabbMin.y);
    }
    // Cells about twice a typical collider: most colliders touch one to four cells.
    float cell = std::max(MIN_CELL_SIZE, 2.0f * sizeSum / static_cast<float>(n));
    cell = std::max({cell, (hi.x - lo.x) / MAX_GRID_CELLS_PER_AXIS, (hi.y - lo.y) / MAX_GRID_CELLS_PER_AXIS});
    cellSize_ = cell;
    gridMin_ = lo;
    gridW_ = std::clamp(static_cast<int>((hi.x - lo.x) / cell) + 1, 1, MAX_GRID_CELLS_PER_AXIS + 1);
    gridH_ = std::clamp(static_cast<int>((hi.y - lo.y) / cell) + 1, 1, MAX_GRID_CELLS_PER_AXIS + 1);

    auto cellRange = [this](const Shape2D& s, int& x0, int& y0, int& x1, int& y1) {
        x0 = std::clamp(static_cast<int>((s.aabbMin.x - gridMin_.x) / cellSize_), 0, gridW_ - 1);
        y0 = std::clamp(static_cast<int>((s.aabbMin.y - gridMin_.y) / cellSize_), 0, gridH_ - 1);
        x1 = std::clamp(static_cast<int>((s.aabbMax.x - gridMin_.x) / cellSize_), 0, gridW_ - 1);
        y1 = std::clamp(static_cast<int>((s.aabbMax.y - gridMin_.y) / cellSize_), 0, gridH_ - 1);
    };
    cellStart_.assign(static_cast<size_t>(gridW_) * gridH_ + 1, 0);
    std::vector<int> spans(slots_.size(), 0);
    for (int i = 0; i < n; ++i) {
        int x0, y0, x1, y1;
        cellRange(slots_[i].shape, x0, y0, x1, y1);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > OVERSIZED_CELL_SPAN) {
            oversized_.push_back(i);
            spans[i] = -1;
            continue;
        }
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) ++cellStart_[static_cast<size_t>(y) * gridW_ + x + 1];
        }
    }
    for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    cellItems_.assign(static_cast<size_t>(cellStart_.back()), 0);
    std::vector<int> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (int i = 0; i < n; ++i) {
        if (spans[i] < 0) continue;
        int x0, y0, x1, y1;
        cellRange(slots_[i].shape, x0, y0, x1, y1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) cellItems_[fill[static_cast<size_t>(y) * gridW_ + x]++] = i;
        }
    }
}

template <class F>
void PhysicsWorld2D::ForEachCandidate(Vector2 min, Vector2 max, F&& visit) {
    if (++visitStamp_ == 0) {
        std::fill(visitMark_.begin(), visitMark_.end(), 0);
        visitStamp_ = 1;
    }
    for (int i : oversized_) {
        if (slots_[i].shape.AabbOverlaps(min, max)) visit(i);
    }
    if (gridW_ == 0) return;
    const float gx1 = gridMin_.x + cellSize_ * gridW_;
    const float gy1 = gridMin_.y + cellSize_ * gridH_;
    if (max.x < gridMin_.x || max.y < gridMin_.y || min.x > gx1 || min.y > gy1) return;
    const int x0 = std::clamp(static_cast<int>((min.x - gridMin_.x) / cellSize_), 0, gridW_ - 1);
    const int y0 = std::clamp(static_cast<int>((min.y - gridMin_.y) / cellSize_), 0, gridH_ - 1);
    const int x1 = std::clamp(static_cast<int>((max.x - gridMin_.x) / cellSize_), 0, gridW_ - 1);
    const int y1 = std::clamp(static_cast<int>((max.y - gridMin_.y) / cellSize_), 0, gridH_ - 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const size_t c = static_cast<size_t>(y) * gridW_ + x;
            for (int k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
                const int i = cellItems_[k];
                if (visitMark_[i] == visitStamp_) continue;
                visitMark_[i] = visitStamp_;
                if (slots_[i].shape.AabbOverlaps(min, max)) visit(i);
            }
        }
    }
}

bool PhysicsWorld2D::LayerMatches(const Slot& slot, int layerMask) const {
    if (layerMask == ~0) return true;
    const int layer = slot.collider->gameObject()->layer;
    return layer >= 0 && layer < 32 && (layerMask & (1 << layer)) != 0;
}

// -- queries --

Collider2D* PhysicsWorld2D::FirstContaining(Vector2 point, int layerMask) {
    Sync();
    int best = -1;
    ForEachCandidate(point, point, [&](int i) {
        if ((best < 0 || i < best) && LayerMatches(slots_[i], layerMask) && slots_[i].shape.ContainsPoint(point)) best = i;
    });
    return best >= 0 ? slots_[best].collider : nullptr;
}

void PhysicsWorld2D::SortByEnableOrder(std::vector<Collider2D*>& list, size_t from) const {
    std::sort(list.begin() + static_cast<long>(from), list.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->physicsSlot() < b->physicsSlot(); });
}

void PhysicsWorld2D::CollectContaining(Vector2 point, int layerMask, std::vector<Collider2D*>& out) {
    Sync();
    const size_t from = out.size();
    ForEachCandidate(point, point, [&](int i) {
        if (LayerMatches(slots_[i], layerMask) && slots_[i].shape.ContainsPoint(point)) out.push_back(slots_[i].collider);
    });
    SortByEnableOrder(out, from);
}

void PhysicsWorld2D::CollectInCircle(Vector2 center, float radius, int layerMask, std::vector<Collider2D*>& out) {
    Sync();
    radius = std::max(0.0f, radius);
    const size_t from = out.size();
    ForEachCandidate({center.x - radius, center.y - radius}, {center.x + radius, center.y + radius}, [&](int i) {
        if (LayerMatches(slots_[i], layerMask) && slots_[i].shape.OverlapsCircle(center, radius)) {
            out.push_back(slots_[i].collider);
        }
    });
    SortByEnableOrder(out, from);
}

Collider2D* PhysicsWorld2D::FirstInCircle(Vector2 center, float radius, int layerMask) {
    Sync();
    radius = std::max(0.0f, radius);
    int best = -1;
    ForEachCandidate({center.x - radius, center.y - radius}, {center.x + radius, center.y + radius}, [&](int i) {
        if ((best < 0 || i < best) && LayerMatches(slots_[i], layerMask) && slots_[i].shape.OverlapsCircle(center, radius)) {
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
    std::vector<int>& hits = scratchIndices_;
    hits.clear();
    ForEachCandidate(shape.aabbMin, shape.aabbMax, [&](int i) {
        if (i != self && LayerMatches(slots_[i], layerMask) && shape.Overlaps(slots_[i].shape)) hits.push_back(i);
    });
    std::sort(hits.begin(), hits.end());
    const int count = static_cast<int>(std::min(hits.size(), out.size()));
    for (int k = 0; k < count; ++k) out[k] = slots_[hits[k]].collider;
    return count;
}

// -- the step --

bool PhysicsWorld2D::CanTouch(const Slot& a, const Slot& b) const {
    if (a.body == nullptr && b.body == nullptr) return false;
    if (a.body != nullptr && (a.body == b.body || !a.body->simulated())) return false;
    if (b.body != nullptr && !b.body->simulated()) return false;
    if (a.collider->gameObject() == b.collider->gameObject()) return false;
    return a.collider->isTrigger() || b.collider->isTrigger();
}

void PhysicsWorld2D::FindContacts(std::vector<Contact>& out) {
    findingContacts_ = true;
    const int n = static_cast<int>(slots_.size());
    for (int i = 0; i < n; ++i) {
        const Slot& s = slots_[i];
        if (s.body == nullptr || !s.body->simulated()) continue;
        ForEachCandidate(s.shape.aabbMin, s.shape.aabbMax, [&](int j) {
            if (j == i) return;
            const Slot& o = slots_[j];
            if (o.body != nullptr && o.body->simulated() && j < i) return;   // found from the lower slot
            if (!CanTouch(s, o) || !s.shape.Overlaps(o.shape)) return;
            Contact c;
            c.key = PairKey(s.id, o.id);
            const bool sFirst = s.id < o.id;
            c.a = sFirst ? s.collider : o.collider;
            c.b = sFirst ? o.collider : s.collider;
            out.push_back(std::move(c));
        });
    }
    findingContacts_ = false;
}

PhysicsWorld2D::Contact* PhysicsWorld2D::FindContact(uint64_t key) {
    auto it = std::lower_bound(contacts_.begin(), contacts_.end(), key,
                               [](const Contact& c, uint64_t k) { return c.key < k; });
    return (it != contacts_.end() && it->key == key) ? &*it : nullptr;
}

void PhysicsWorld2D::Step(float seconds) {
    if (stepping_) {
        Log::Warning("A physics step cannot run inside another one");
        return;
    }
    stepping_ = true;
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->Step(seconds, gravity);
    Sync();
    found_.clear();
    FindContacts(found_);
    std::sort(found_.begin(), found_.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });

    // Old against new, both sorted: exits first, then enters, then stays, each in pair order.
    events_.clear();
    stays_.clear();
    size_t oi = 0;
    size_t ni = 0;
    while (oi < contacts_.size() || ni < found_.size()) {
        if (ni == found_.size() || (oi < contacts_.size() && contacts_[oi].key < found_[ni].key)) {
            const Contact& c = contacts_[oi++];
            if (c.entered) events_.push_back({EventType::Exit, c.key, c.a, c.b});
        } else if (oi == contacts_.size() || found_[ni].key < contacts_[oi].key) {
            const Contact& c = found_[ni++];
            enters_.push_back({EventType::Enter, c.key, c.a, c.b});
        } else {
            Contact& c = found_[ni++];
            c.entered = contacts_[oi++].entered;
            stays_.push_back({c.entered ? EventType::Stay : EventType::Enter, c.key, c.a, c.b});
        }
    }
    events_.insert(events_.end(), enters_.begin(), enters_.end());
    events_.insert(events_.end(), stays_.begin(), stays_.end());
    enters_.clear();
    contacts_.swap(found_);

    // Handlers may disable, destroy or add colliders; every event checks that its pair still stands.
    for (size_t k = 0; k < events_.size(); ++k) {
        const Event e = events_[k];
        if (!e.a || !e.b) continue;
        if (e.type != EventType::Exit) {
            Contact* c = FindContact(e.key);
            if (c == nullptr) continue;
            c->entered = true;
        }
        Deliver(e.type, e.key, e.a.get(), e.b.get());
    }
    events_.clear();
    stepping_ = false;
}

void PhysicsWorld2D::Deliver(EventType type, uint64_t key, Collider2D* a, Collider2D* b) {
    const Ref<Collider2D> aRef(a);
    const Ref<Collider2D> bRef(b);
    DeliverTo(type, key, aRef, bRef);
    DeliverTo(type, key, bRef, aRef);
}

void PhysicsWorld2D::DeliverTo(EventType type, uint64_t key, const Ref<Collider2D>& self, const Ref<Collider2D>& other) {
    for (size_t i = 0;; ++i) {
        // A handler may have ended the contact or removed either side meanwhile.
        if (!self || !other) return;
        if (type != EventType::Exit && FindContact(key) == nullptr) return;
        Collider2D* s = self.get();
        const int slot = s->physicsSlot();
        const Rigidbody2D* body = slot >= 0 ? slots_[slot].body : s->attachedRigidbody();
        const auto& handlers = s->TriggerHandlers(body != nullptr ? body->gameObject() : nullptr);
        if (i >= handlers.size()) return;
        const Collider2D::Handler h = handlers[i];
        Component* c = h.component.get();
        if (c == nullptr) {
            s->ForgetTriggerHandlers();   // gone meanwhile: look again and go on from the same place
            --i;
            continue;
        }
        if (!c->isActiveAndEnabled()) continue;
        switch (type) {
            case EventType::Enter: h.handler->OnTriggerEnter2D(other.get()); break;
            case EventType::Stay: h.handler->OnTriggerStay2D(other.get()); break;
            case EventType::Exit: h.handler->OnTriggerExit2D(other.get()); break;
        }
    }
}

}  // namespace engine
