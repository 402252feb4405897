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
constexpr size_t CELLS_PER_COLLIDER = 4;       // and in proportion to what is in it
constexpr size_t MIN_CELLS = 64;
constexpr int OVERSIZED_CELL_SPAN = 16;        // a collider over more cells than this is tested by every query
constexpr int GRID_MARGIN_CELLS = 2;           // room to move before the layout has to be chosen again
constexpr float CELL_SIZE_FACTOR = 2.0f;       // cells about twice a typical collider: most touch one to four
constexpr float MIN_CELL_SIZE = 0.01f;
constexpr size_t SMALL_LAYOUT = 8;             // below this many colliders the layout is not worth tuning
constexpr int PREFETCH_AHEAD = 8;              // slots whose objects are fetched while this one is worked on

// What a slot may do in this step's pair search.
constexpr uint8_t TOUCH_ABLE = 1;      // live, and not held back by a body that is not simulated
constexpr uint8_t TOUCH_BODY = 2;      // has a simulated body
constexpr uint8_t TOUCH_TRIGGER = 4;

bool Finite(const Shape2D& s) {
    return std::isfinite(s.aabbMin.x) && std::isfinite(s.aabbMin.y) && std::isfinite(s.aabbMax.x) &&
           std::isfinite(s.aabbMax.y);
}

// Few elements, nearly always in order already.
void InsertionSort(std::vector<int>& v) {
    for (size_t i = 1; i < v.size(); ++i) {
        const int x = v[i];
        size_t j = i;
        for (; j > 0 && v[j - 1] > x; --j) v[j] = v[j - 1];
        v[j] = x;
    }
}

uint64_t PairKey(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }

// The body's object, when the body sits on another object than the collider.
const GameObject* BodyObject(const Rigidbody2D* body, const GameObject* own) {
    const GameObject* go = body != nullptr ? body->gameObject() : nullptr;
    return go == own ? nullptr : go;
}
}  // namespace

PhysicsWorld2D::PhysicsWorld2D(World& world) : world_(world) {
    hookId_ = world_.AddStageHook(FrameStage::Physics, [this] { Step(Time::fixedDeltaTime()); });
}

PhysicsWorld2D::~PhysicsWorld2D() {
    world_.RemoveStageHook(hookId_);
    for (Slot& s : slots_) {
        if (s.live) s.collider->SetPhysicsSlot(-1);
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
    slot.token = collider->lifeToken();
    slot.object = collider->gameObject();
    slot.shape = collider->WorldShape();
    slot.isTrigger = collider->isTrigger();
    slot.live = true;
    RefreshBody(slot);
    collider->SetPhysicsSlot(static_cast<int>(slots_.size()));
    pairInfo_.push_back({slot.object});
    listeners_.emplace_back();
    slots_.push_back(std::move(slot));
    ++liveCount_;
    cellsDirty_ = true;
}

void PhysicsWorld2D::RemoveCollider(Collider2D* collider) {
    const int index = collider->physicsSlot();
    if (index < 0 || index >= static_cast<int>(slots_.size()) || !slots_[index].live ||
        slots_[index].collider != collider) {
        return;
    }
    slots_[index].live = false;
    ++holes_;
    --liveCount_;
    cellsDirty_ = true;
    collider->SetPhysicsSlot(-1);

    // Its contacts end now, while the collider still exists for the other side to look at. Handlers
    // may remove colliders in turn: those push their exits above ours and take them off again.
    const size_t base = removalExits_.size();
    const uint32_t removed = static_cast<uint32_t>(index);
    for (Contact& c : contacts_) {
        if (c.dead || (c.a != removed && c.b != removed)) continue;
        c.dead = true;
        if (c.entered) removalExits_.push_back({static_cast<int>(c.a == removed ? c.b : c.a), index});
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
    if (std::find(bodies_.begin(), bodies_.end(), body) == bodies_.end()) bodies_.push_back(body);
    bodiesDirty_ = true;
}

void PhysicsWorld2D::RemoveBody(Rigidbody2D* body) {
    auto it = std::find(bodies_.begin(), bodies_.end(), body);
    if (it != bodies_.end()) bodies_.erase(it);
    // No slot may point at it any more: it may be destroyed before the next refresh.
    for (Slot& s : slots_) {
        if (s.body != body) continue;
        s.body = nullptr;
        s.bodyObject = nullptr;
    }
    for (PairInfo& p : pairInfo_) {
        if (p.body == body) p.body = nullptr;
    }
    bodiesDirty_ = true;
}

// -- keeping the shapes current --

void PhysicsWorld2D::RefreshBody(Slot& slot) {
    slot.body = slot.collider->attachedRigidbody();
    slot.bodyObject = BodyObject(slot.body, slot.object);
    slot.bodyParentSeen = slot.object->parent();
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
    holes_ = 0;
    // The remap keeps the order, so the contacts stay sorted.
    size_t kept = 0;
    for (const Contact& c : contacts_) {
        if (c.dead || remap_[c.a] < 0 || remap_[c.b] < 0) continue;
        Contact moved = c;
        moved.a = static_cast<uint32_t>(remap_[c.a]);
        moved.b = static_cast<uint32_t>(remap_[c.b]);
        contacts_[kept++] = moved;
    }
    contacts_.resize(kept);
    cellsDirty_ = true;
}

void PhysicsWorld2D::Sync() {
    if (findingContacts_) return;
    const uint64_t stamp = Transform::changeStamp();
    const bool refreshShapes = shapesDirty_ || stamp != syncedStamp_;
    if (!refreshShapes && !bodiesDirty_ && !cellsDirty_) return;
    // Handlers running up the stack hold slot indices: holes wait for a quiet moment.
    if (holes_ > 0 && CanCompact() && holes_ * 4 >= slots_.size()) Compact();

    bool layoutFits = layoutValid_ && liveCount_ <= 2 * liveAtLayout_ + SMALL_LAYOUT &&
                      2 * liveCount_ + SMALL_LAYOUT >= liveAtLayout_;
    for (size_t i = 0; i < slots_.size(); ++i) {
        // The collider and its objects lie all over the heap: ask for the next ones early.
        if (i + PREFETCH_AHEAD < slots_.size()) {
            const Slot& ahead = slots_[i + PREFETCH_AHEAD];
            __builtin_prefetch(ahead.collider);
            __builtin_prefetch(ahead.object);
        }
        Slot& s = slots_[i];
        if (!s.live) continue;
        if (bodiesDirty_ || s.object->parent() != s.bodyParentSeen) RefreshBody(s);
        if (!refreshShapes) continue;
        s.shape = s.collider->WorldShape();
        s.isTrigger = s.collider->isTrigger();
        layoutFits = layoutFits && InsideGrid(s.shape);
    }
    if (refreshShapes || cellsDirty_) {
        if (!layoutFits) ChooseLayout();
        BuildCells();
    }
    syncedStamp_ = stamp;
    shapesDirty_ = false;
    bodiesDirty_ = false;
    cellsDirty_ = false;
}

// -- grid --

void PhysicsWorld2D::ChooseLayout() {
    layoutValid_ = true;
    liveAtLayout_ = liveCount_;
    Vector2 lo{INFINITY, INFINITY};
    Vector2 hi{-INFINITY, -INFINITY};
    float sizeSum = 0.0f;
    size_t counted = 0;
    for (const Slot& s : slots_) {
        if (!s.live || !Finite(s.shape)) continue;
        lo = {std::min(lo.x, s.shape.aabbMin.x), std::min(lo.y, s.shape.aabbMin.y)};
        hi = {std::max(hi.x, s.shape.aabbMax.x), std::max(hi.y, s.shape.aabbMax.y)};
        sizeSum += std::max(s.shape.aabbMax.x - s.shape.aabbMin.x, s.shape.aabbMax.y - s.shape.aabbMin.y);
        ++counted;
    }
    if (counted == 0) {
        gridW_ = gridH_ = 0;
        gridMin_ = {};
        cellSize_ = inverseCellSize_ = 1.0f;
        return;
    }
    const float width = hi.x - lo.x;
    const float height = hi.y - lo.y;
    constexpr int INNER = MAX_GRID_CELLS_PER_AXIS - 2 * GRID_MARGIN_CELLS;
    float cell = std::max({MIN_CELL_SIZE, CELL_SIZE_FACTOR * sizeSum / static_cast<float>(counted), width / INNER,
                           height / INNER});
    // A few colliders spread wide need no fine grid: keep the cell count in proportion.
    const float maxCells = static_cast<float>(CELLS_PER_COLLIDER * counted + MIN_CELLS);
    const float area = (width / cell + 1.0f + 2 * GRID_MARGIN_CELLS) * (height / cell + 1.0f + 2 * GRID_MARGIN_CELLS);
    if (area > maxCells) cell *= std::sqrt(area / maxCells);
    cellSize_ = cell;
    inverseCellSize_ = 1.0f / cell;
    gridMin_ = {lo.x - GRID_MARGIN_CELLS * cell, lo.y - GRID_MARGIN_CELLS * cell};
    gridW_ = std::min(static_cast<int>(width / cell) + 1 + 2 * GRID_MARGIN_CELLS, MAX_GRID_CELLS_PER_AXIS + 1);
    gridH_ = std::min(static_cast<int>(height / cell) + 1 + 2 * GRID_MARGIN_CELLS, MAX_GRID_CELLS_PER_AXIS + 1);
}

// Refills the cells from the slots' shapes: count, offsets, fill (in slot order, so every cell is
// sorted).
void PhysicsWorld2D::BuildCells() {
    oversized_.clear();
    const size_t cellCount = static_cast<size_t>(gridW_) * static_cast<size_t>(gridH_);
    cellStart_.assign(cellCount + 1, 0);
    entryStart_.resize(slots_.size() + 1);
    int total = 0;
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        entryStart_[i] = total;
        if (!s.live) continue;
        s.cells = RangeOf(s.shape.aabbMin, s.shape.aabbMax);
        s.oversized = s.cells.Empty() || s.cells.Count() > OVERSIZED_CELL_SPAN;
        if (s.oversized) {
            oversized_.push_back(static_cast<int>(i));
            continue;
        }
        for (int y = s.cells.y0; y <= s.cells.y1; ++y) {
            for (int x = s.cells.x0; x <= s.cells.x1; ++x) ++cellStart_[static_cast<size_t>(y) * gridW_ + x + 1];
        }
        total += s.cells.Count();
    }
    entryStart_[slots_.size()] = total;
    for (size_t c = 1; c <= cellCount; ++c) cellStart_[c] += cellStart_[c - 1];
    const size_t size = static_cast<size_t>(total);
    entryMinX_.resize(size);
    entryMinY_.resize(size);
    entryMaxX_.resize(size);
    entryMaxY_.resize(size);
    entrySlot_.resize(size);
    entryX0_.resize(size);
    entryY0_.resize(size);
    entryOf_.resize(size);
    // Each cell's start serves as its write position and ends up at the next cell's start.
    for (size_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        if (!s.live || s.oversized) continue;
        int own = entryStart_[i];
        for (int y = s.cells.y0; y <= s.cells.y1; ++y) {
            for (int x = s.cells.x0; x <= s.cells.x1; ++x) {
                const int k = cellStart_[static_cast<size_t>(y) * gridW_ + x]++;
                entryMinX_[k] = s.shape.aabbMin.x;
                entryMinY_[k] = s.shape.aabbMin.y;
                entryMaxX_[k] = s.shape.aabbMax.x;
                entryMaxY_[k] = s.shape.aabbMax.y;
                entrySlot_[k] = static_cast<int>(i);
                entryX0_[k] = s.cells.x0;
                entryY0_[k] = s.cells.y0;
                entryOf_[own++] = k;
            }
        }
    }
    for (size_t c = cellCount; c > 0; --c) cellStart_[c] = cellStart_[c - 1];
    cellStart_[0] = 0;
}

PhysicsWorld2D::CellRange PhysicsWorld2D::RangeOf(Vector2 min, Vector2 max) const {
    if (gridW_ == 0 || !std::isfinite(min.x) || !std::isfinite(min.y) || !std::isfinite(max.x) ||
        !std::isfinite(max.y)) {
        return {};
    }
    // Clamped as floats first, so a far-off box cannot overflow the conversion. Clamping keeps the
    // order, so two boxes that overlap always share a cell, outside the grid too.
    const float lastX = static_cast<float>(gridW_ - 1);
    const float lastY = static_cast<float>(gridH_ - 1);
    auto cell = [this](float v, float origin, float last) {
        return static_cast<int16_t>(std::clamp((v - origin) * inverseCellSize_, 0.0f, last));
    };
    return {cell(min.x, gridMin_.x, lastX), cell(min.y, gridMin_.y, lastY), cell(max.x, gridMin_.x, lastX),
            cell(max.y, gridMin_.y, lastY)};
}

bool PhysicsWorld2D::InsideGrid(const Shape2D& shape) const {
    if (!Finite(shape)) return true;   // a broken shape sits with the oversized ones and touches nothing
    if (gridW_ == 0) return false;
    return shape.aabbMin.x >= gridMin_.x && shape.aabbMin.y >= gridMin_.y &&
           shape.aabbMax.x < gridMin_.x + cellSize_ * static_cast<float>(gridW_) &&
           shape.aabbMax.y < gridMin_.y + cellSize_ * static_cast<float>(gridH_);
}

// Calls visit(slot) once for every collider whose box overlaps [min, max]: a collider over several
// cells counts only in the first cell it shares with the box.
template <class F>
void PhysicsWorld2D::ForEachCandidate(Vector2 min, Vector2 max, F&& visit) const {
    for (int i : oversized_) {
        if (slots_[i].shape.AabbOverlaps(min, max)) visit(i);
    }
    const CellRange r = RangeOf(min, max);
    if (r.Empty()) return;
    const bool single = r.x0 == r.x1 && r.y0 == r.y1;
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x) {
            const size_t c = static_cast<size_t>(y) * gridW_ + x;
            for (int k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
                if (entryMinX_[k] > max.x || entryMaxX_[k] < min.x || entryMinY_[k] > max.y || entryMaxY_[k] < min.y) {
                    continue;
                }
                if (!single && (x != std::max(r.x0, entryX0_[k]) || y != std::max(r.y0, entryY0_[k]))) continue;
                visit(entrySlot_[k]);
            }
        }
    }
}

bool PhysicsWorld2D::LayerMatches(const Slot& slot, int layerMask) const {
    if (layerMask == ~0) return true;
    const int layer = slot.object->layer;
    return layer >= 0 && layer < 32 && (layerMask & (1 << layer)) != 0;
}

void PhysicsWorld2D::SortedToColliders(std::vector<Collider2D*>& out) {
    InsertionSort(scratch_);
    for (int i : scratch_) out.push_back(slots_[i].collider);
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

void PhysicsWorld2D::CollectContaining(Vector2 point, int layerMask, std::vector<Collider2D*>& out) {
    Sync();
    scratch_.clear();
    ForEachCandidate(point, point, [&](int i) {
        if (LayerMatches(slots_[i], layerMask) && slots_[i].shape.ContainsPoint(point)) scratch_.push_back(i);
    });
    SortedToColliders(out);
}

void PhysicsWorld2D::CollectInCircle(Vector2 center, float radius, int layerMask, std::vector<Collider2D*>& out) {
    Sync();
    radius = std::max(0.0f, radius);
    scratch_.clear();
    ForEachCandidate({center.x - radius, center.y - radius}, {center.x + radius, center.y + radius}, [&](int i) {
        if (LayerMatches(slots_[i], layerMask) && slots_[i].shape.OverlapsCircle(center, radius)) scratch_.push_back(i);
    });
    SortedToColliders(out);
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
    scratch_.clear();
    ForEachCandidate(shape.aabbMin, shape.aabbMax, [&](int i) {
        if (i != self && LayerMatches(slots_[i], layerMask) && shape.Overlaps(slots_[i].shape)) scratch_.push_back(i);
    });
    InsertionSort(scratch_);
    const int count = static_cast<int>(std::min(scratch_.size(), out.size()));
    for (int k = 0; k < count; ++k) out[k] = slots_[scratch_[k]].collider;
    return count;
}

// -- the step --

void PhysicsWorld2D::PrepareTouchFlags() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        uint8_t flags = 0;
        if (s.live && (s.body == nullptr || s.body->simulated())) {
            flags = TOUCH_ABLE;
            if (s.body != nullptr) flags |= TOUCH_BODY;
            if (s.isTrigger) flags |= TOUCH_TRIGGER;
        }
        pairInfo_[i] = {s.object, s.body, flags};
    }
}

// A pair needs a simulated body and a trigger among the two, two objects and two bodies (or one).
bool PhysicsWorld2D::CanTouch(int i, int j) const {
    const PairInfo& a = pairInfo_[i];
    const PairInfo& b = pairInfo_[j];
    const uint8_t both = a.touch & b.touch;
    const uint8_t either = a.touch | b.touch;
    if (!(both & TOUCH_ABLE) || !(either & TOUCH_BODY) || !(either & TOUCH_TRIGGER)) return false;
    return a.object != b.object && (a.body == nullptr || a.body != b.body);
}

// Each pair is found once: from its lower slot (the entries after a slot's own in a cell are the
// higher ones), and in the first cell the two share. The box tests are and-ed without branches:
// most candidates fail them, and unpredictable jumps would cost more than the tests. The pairs come
// out sorted: slot by slot, each slot's partners sorted.
void PhysicsWorld2D::FindContacts() {
    findingContacts_ = true;
    found_.clear();
    scratch_.resize(entryMinX_.size() + 1);
    int* near = scratch_.data();
    const float* minX = entryMinX_.data();
    const float* minY = entryMinY_.data();
    const float* maxX = entryMaxX_.data();
    const float* maxY = entryMaxY_.data();
    const int n = static_cast<int>(slots_.size());
    for (int i = 0; i < n; ++i) {
        const Slot& s = slots_[i];
        if (!(pairInfo_[i].touch & TOUCH_ABLE) || s.oversized) continue;   // oversized: FindOversizedContacts
        const Vector2 lo = s.shape.aabbMin;
        const Vector2 hi = s.shape.aabbMax;
        const bool single = s.cells.x0 == s.cells.x1 && s.cells.y0 == s.cells.y1;
        partners_.clear();
        int own = entryStart_[i];
        for (int y = s.cells.y0; y <= s.cells.y1; ++y) {
            for (int x = s.cells.x0; x <= s.cells.x1; ++x) {
                const int end = cellStart_[static_cast<size_t>(y) * gridW_ + x + 1];
                int count = 0;
                for (int k = entryOf_[own++] + 1; k < end; ++k) {
                    near[count] = k;
                    count += (minX[k] <= hi.x) & (maxX[k] >= lo.x) & (minY[k] <= hi.y) & (maxY[k] >= lo.y);
                }
                for (int q = 0; q < count; ++q) {
                    const int k = near[q];
                    if (!single && (x != std::max(s.cells.x0, entryX0_[k]) || y != std::max(s.cells.y0, entryY0_[k]))) {
                        continue;
                    }
                    const int j = entrySlot_[k];
                    if (CanTouch(i, j) && s.shape.Overlaps(slots_[j].shape)) partners_.push_back(j);
                }
            }
        }
        InsertionSort(partners_);
        for (int j : partners_) found_.push_back(PairKey(static_cast<uint32_t>(i), static_cast<uint32_t>(j)));
    }
    FindOversizedContacts();
    findingContacts_ = false;
}

void PhysicsWorld2D::FindOversizedContacts() {
    if (oversized_.empty()) return;
    const size_t before = found_.size();
    const int n = static_cast<int>(slots_.size());
    for (int o : oversized_) {
        const Shape2D& big = slots_[o].shape;
        for (int j = 0; j < n; ++j) {
            if (j == o || (slots_[j].oversized && j < o)) continue;   // two oversized ones: once, from the lower
            const Shape2D& other = slots_[j].shape;
            if (!CanTouch(o, j) || !big.AabbOverlaps(other.aabbMin, other.aabbMax) || !big.Overlaps(other)) continue;
            found_.push_back(PairKey(static_cast<uint32_t>(std::min(o, j)), static_cast<uint32_t>(std::max(o, j))));
        }
    }
    // Few, and rare: sort them and fold them into the sorted rest.
    const auto middle = found_.begin() + static_cast<long>(before);
    std::sort(middle, found_.end());
    mergeBuffer_.clear();
    std::merge(found_.begin(), middle, middle, found_.end(), std::back_inserter(mergeBuffer_));
    found_.swap(mergeBuffer_);
}

// Old against new, both sorted: a pair only in the old list ended, one only in the new began.
void PhysicsWorld2D::MergeContacts() {
    merged_.clear();
    exits_.clear();
    size_t oi = 0;
    size_t ni = 0;
    while (oi < contacts_.size() || ni < found_.size()) {
        if (ni == found_.size() || (oi < contacts_.size() && contacts_[oi].Key() < found_[ni])) {
            const Contact& c = contacts_[oi++];
            if (!c.dead && c.entered) exits_.push_back({static_cast<int>(c.a), static_cast<int>(c.b)});
            continue;
        }
        const uint64_t key = found_[ni++];
        Contact c;
        c.a = static_cast<uint32_t>(key >> 32);
        c.b = static_cast<uint32_t>(key);
        c.fresh = true;
        if (oi < contacts_.size() && contacts_[oi].Key() == key) {
            const Contact& old = contacts_[oi++];
            if (!old.dead) {
                c.fresh = false;
                c.entered = old.entered;
            }
        }
        merged_.push_back(c);
    }
    contacts_.swap(merged_);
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
    const size_t count = contacts_.size();
    for (const bool freshPass : {true, false}) {
        for (size_t k = 0; k < count; ++k) {
            Contact& c = contacts_[k];
            if (c.fresh != freshPass || c.dead) continue;
            const int a = static_cast<int>(c.a);
            const int b = static_cast<int>(c.b);
            const EventType type = c.entered ? EventType::Stay : EventType::Enter;
            c.entered = true;
            DeliverTo(type, static_cast<int>(k), a, b);
            DeliverTo(type, static_cast<int>(k), b, a);
        }
    }
    --delivering_;
}

void PhysicsWorld2D::Step(float seconds) {
    if (stepping_) {
        Log::Warning("A physics step cannot run inside another one");
        return;
    }
    stepping_ = true;
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->Step(seconds, gravity);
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
            if (auto* handler = dynamic_cast<TriggerHandler2D*>(c)) l.handlers.push_back({Ref<Component>(c), handler});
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
    l.stamp = Component::stateStamp();
}

// One notification to every handler on `self`'s side (its object, and its body's object), as long
// as both colliders exist and, for `contact` >= 0, the contact still stands. A handler may add,
// destroy, enable or disable components: the list is looked at again whenever the stamp moved.
void PhysicsWorld2D::DeliverTo(EventType type, int contact, int self, int other) {
    size_t next = 0;   // the place in the handler list from which to go on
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
        Collider2D* otherCollider = slots_[other].collider;
        switch (type) {
            case EventType::Enter: handler->OnTriggerEnter2D(otherCollider); break;
            case EventType::Stay: handler->OnTriggerStay2D(otherCollider); break;
            case EventType::Exit: handler->OnTriggerExit2D(otherCollider); break;
        }
    }
}

}  // namespace engine
