/*
 * Parses figures and their animations from JSON and prepares them for playback. Reading fills the
 * parts, then the clips with their motions, and ends in Finish, which sorts the draw order and
 * turns part names into indices. Resolving names waits until then because it needs the complete
 * part list. Data assembled with AddPart and AddAnimation reaches the same state only through a
 * call to Finish. A motion with an unknown kind or part is dropped alone; its clip stays.
 */
#include "engine/anim/SkeletonData.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <numeric>

namespace engine {

namespace {

struct ShapeName {
    const char* name;
    PartShape shape;
};
const ShapeName SHAPES[] = {
    {"rect", PartShape::Rect},
    {"circle", PartShape::Circle},
    {"ellipse", PartShape::Ellipse},
    {"rounded-rect", PartShape::RoundedRect},
};

struct KindName {
    const char* name;
    MotionKind kind;
};
const KindName KINDS[] = {
    {"bob", MotionKind::Bob},     {"lunge", MotionKind::Lunge}, {"shake", MotionKind::Shake},
    {"sway", MotionKind::Sway},   {"spin", MotionKind::Spin},   {"scale", MotionKind::Scale},
    {"pulse", MotionKind::Pulse}, {"fade", MotionKind::Fade},   {"flash", MotionKind::Flash},
};

}  // namespace

void SkeletonPart::Read(const nlohmann::json& j) {
    json::Read(j, "name", name);
    std::string shapeName;
    json::Read(j, "shape", shapeName);
    if (!shapeName.empty()) {
        auto it = std::find_if(std::begin(SHAPES), std::end(SHAPES),
                               [&](const ShapeName& s) { return shapeName == s.name; });
        if (it != std::end(SHAPES)) {
            shape = it->shape;
        } else {
            // `shape` keeps the value it had, Rect on a fresh part.
            Log::Warning("Skeleton part \"" + name + "\" has an unknown shape \"" + shapeName + "\"; it is drawn as a rect");
        }
    }
    json::Read(j, "size", size);
    json::Read(j, "offset", offset);
    json::Read(j, "rotation", rotation);
    json::Read(j, "color", color);
    json::Read(j, "cornerRadius", cornerRadius);
    json::Read(j, "label", label);
    json::Read(j, "labelColor", labelColor);
    json::Read(j, "labelSize", labelSize);
    json::Read(j, "order", order);
}

void SkeletonMotion::Read(const nlohmann::json& j) {
    std::string kindName;
    json::Read(j, "kind", kindName);
    auto it = std::find_if(std::begin(KINDS), std::end(KINDS), [&](const KindName& k) { return kindName == k.name; });
    // Thrown, not logged, because no kind could stand in; SkeletonClip::Read catches it and drops
    // just this motion.
    if (it == std::end(KINDS)) throw json::JsonReadError("'kind': unknown motion \"" + kindName + "\"");
    kind = it->kind;
    // Needs `kind` already read, and must precede the read of "amount", which would otherwise be
    // overwritten: a sway without an amount swings 10 degrees.
    amount = kind == MotionKind::Flash ? 1.0f : kind == MotionKind::Sway ? 10.0f : kind == MotionKind::Spin ? 360.0f : 0.1f;
    json::Read(j, "part", part);
    json::Read(j, "amount", amount);
    json::Read(j, "direction", direction);
    json::Read(j, "from", from);
    json::Read(j, "to", to);
    json::Read(j, "color", color);
    json::Read(j, "cycles", cycles);
    json::Read(j, "start", start);
    json::Read(j, "end", end);
}

void SkeletonClip::Read(const nlohmann::json& j) {
    json::Read(j, "name", name);
    json::Read(j, "duration", duration);
    duration = std::max(0.0f, duration);
    motions.clear();
    auto it = j.find("motions");
    // A missing or null list is valid and gives a clip without motions; any other non-list fails
    // the read.
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) throw json::JsonReadError("'motions': expected a list");
    for (size_t i = 0; i < it->size(); ++i) {
        SkeletonMotion m;
        try {
            json::ReadValue((*it)[i], m, "motions[" + std::to_string(i) + "]");
        } catch (const json::JsonReadError& e) {
            Log::Warning("Skeleton animation \"" + name + "\": a motion is skipped: " + e.what());
            continue;
        }
        motions.push_back(m);
    }
}

void SkeletonData::Read(const nlohmann::json& j) {
    json::Read(j, "parts", parts_);
    json::Read(j, "animations", animations_);
    Finish();
}

void SkeletonData::Finish() {
    drawOrder_.resize(parts_.size());
    std::iota(drawOrder_.begin(), drawOrder_.end(), 0);
    // By order, ties in part order: an insertion sort, stable like std::stable_sort but without
    // its scratch buffer (figures are built in play and have a handful of parts).
    for (size_t i = 1; i < drawOrder_.size(); ++i) {
        const int index = drawOrder_[i];
        size_t j = i;
        // The strict comparison keeps ties in part order. Orders 2, 0, 2, 1 go from indices 0 1 2
        // 3 to 1 0 2 3, then part 3 moves past both 2s: 1 3 0 2.
        for (; j > 0 && parts_[index].order < parts_[drawOrder_[j - 1]].order; --j) drawOrder_[j] = drawOrder_[j - 1];
        drawOrder_[j] = index;
    }
    for (SkeletonClip& clip : animations_) {
        // Clips added in code never went through SkeletonClip::Read, so the clamp is repeated
        // here.
        clip.duration = std::max(0.0f, clip.duration);
        auto& motions = clip.motions;
        for (SkeletonMotion& m : motions) m.partIndex = m.part.empty() ? -1 : FindPart(m.part);
        const auto unknown = std::remove_if(motions.begin(), motions.end(), [&](const SkeletonMotion& m) {
            // An index of -1 alone is ambiguous: it marks both the whole figure and a failed
            // lookup. The empty name tells them apart.
            if (m.part.empty() || m.partIndex >= 0) return false;
            Log::Warning("Skeleton animation \"" + clip.name + "\": a motion names no part \"" + m.part + "\"; skipped");
            return true;
        });
        motions.erase(unknown, motions.end());
    }
}

// With duplicate names the first clip wins. The pointer leads into `animations_`, so adding clips
// can invalidate it.
const SkeletonClip* SkeletonData::FindAnimation(std::string_view name) const {
    for (const SkeletonClip& clip : animations_) {
        if (clip.name == name) return &clip;
    }
    return nullptr;
}

// The result is a position in `parts_`, not in the draw order; the first of duplicate names wins.
int SkeletonData::FindPart(const std::string& name) const {
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (parts_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace engine
