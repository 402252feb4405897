#pragma once
// The live monster list as the units' range checks read it: each listed monster that stands on a
// board cell, with that cell's anchor in the board plane, in list order. One per world, shared by
// every unit: it is built again at the first read of a frame and whenever the list, a monster's
// cell, a component or a transform changed since, so it always reads as a fresh walk of the list
// would. A monster's side is not kept: readers ask the monster. Its content version changes only
// when a rebuild gives other entries, so a reader may keep what it worked out from them.

#include "engine/core/World.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace game {

class GameManager;
class Monster;

class MonsterRangeTable : public engine::WorldService {
public:
    struct Entry {
        Monster* monster = nullptr;
        float x = 0.0f;   // the cell anchor's world position
        float y = 0.0f;

        bool operator==(const Entry& other) const = default;
    };

    MonsterRangeTable();

    // The entries for the manager's live monster list, brought up to date first.
    const std::vector<Entry>& EntriesFor(const GameManager& manager);
    // Names the entries as EntriesFor last gave them: equal versions, equal entries. Versions are
    // never reused, by this table or another; 0 before the first build.
    uint64_t ContentVersion() const { return contentVersion_; }

private:
    bool IsCurrent(const GameManager& manager) const;
    void Rebuild(const GameManager& manager);

    std::vector<Entry> entries_;
    std::vector<Entry> previousEntries_;   // the last build's, to tell whether the content changed
    uint64_t contentVersion_ = 0;
    static inline uint64_t lastContentVersion_ = 0;
    std::vector<std::pair<const void*, const void*>> listIdentity_;   // each list Ref's object and token
    const GameManager* manager_ = nullptr;
    int frame_ = -1;
    uint64_t componentStamp_ = 0;
    uint64_t transformStamp_ = 0;
    uint64_t cellStamp_ = 0;
    bool built_ = false;
};

}  // namespace game
