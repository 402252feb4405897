#include "game/heroes/MonsterRangeTable.h"

#include "game/enemies/Monster.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

namespace game {

// Room for a wave's monsters from the start, so the first waves' rebuilds allocate nothing.
MonsterRangeTable::MonsterRangeTable() {
    entries_.reserve(Monster::LIST_RESERVE);
    previousEntries_.reserve(Monster::LIST_RESERVE);
    listIdentity_.reserve(Monster::LIST_RESERVE);
}

const std::vector<MonsterRangeTable::Entry>& MonsterRangeTable::EntriesFor(const GameManager& manager) {
    if (!IsCurrent(manager)) Rebuild(manager);
    return entries_;
}

// Within a frame, the entries hold while no component came or went or switched (which covers a
// monster or a cell being destroyed), no transform moved (a cell anchor), no monster changed its
// cell and the list holds the same monsters in the same order.
bool MonsterRangeTable::IsCurrent(const GameManager& manager) const {
    if (!built_ || manager_ != &manager || frame_ != engine::Time::frameCount()) return false;
    if (componentStamp_ != engine::Component::stateStamp() || transformStamp_ != engine::Transform::changeStamp() ||
        cellStamp_ != Monster::CellChangeStamp()) {
        return false;
    }
    const auto& monsters = manager.currentWaveMonsters;
    if (monsters.size() != listIdentity_.size()) return false;
    for (size_t i = 0; i < monsters.size(); ++i) {
        const auto& [object, token] = listIdentity_[i];
        if (monsters[i].rawPointer() != object || monsters[i].token().get() != token) return false;
    }
    return true;
}

void MonsterRangeTable::Rebuild(const GameManager& manager) {
    entries_.swap(previousEntries_);
    entries_.clear();
    listIdentity_.clear();
    for (const engine::Ref<Monster>& ref : manager.currentWaveMonsters) {
        listIdentity_.emplace_back(ref.rawPointer(), ref.token().get());
        Monster* monster = ref.get();
        if (monster == nullptr) continue;
        GridCell* cell = monster->CurrentGridCell();
        if (cell == nullptr || cell->Anchor() == nullptr) continue;
        const engine::Vector3 anchor = cell->Anchor()->position();
        entries_.push_back({monster, anchor.x, anchor.y});
    }
    if (!built_ || manager_ != &manager || entries_ != previousEntries_) contentVersion_ = ++lastContentVersion_;
    manager_ = &manager;
    frame_ = engine::Time::frameCount();
    componentStamp_ = engine::Component::stateStamp();
    transformStamp_ = engine::Transform::changeStamp();
    cellStamp_ = Monster::CellChangeStamp();
    built_ = true;
}

}  // namespace game
