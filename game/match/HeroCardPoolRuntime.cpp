/*
 * Deals a limited deck of hero cards and moves cards out of and back into it. InitializeForMatch
 * has to come first, since TryDraw and HasAny refuse an undealt deck. TryDraw then lowers a hero's
 * remaining count and Return raises it again. All of this works on the single static deck, whose
 * Changed callbacks run after the counts are updated.
 */
#include "game/match/HeroCardPoolRuntime.h"

#include "game/heroes/YingLing.h"
#include "game/match/PlacedItemBase.h"
#include "game/match/PlacedItemGroupConfig.h"
#include "game/match/TemplatePrototypes.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <unordered_map>

namespace game {

namespace {

// The process's one deck.
struct DeckState {
    std::vector<HeroCardPoolRuntime::Entry> entries;
    // Holds indices, not pointers, so it does not depend on where the vector stores its entries.
    std::unordered_map<std::string, size_t> entriesById;   // HeroId -> index into entries
    bool isInitialized = false;
    engine::CallbackList<> changed;
};

DeckState deck;

}  // namespace

const std::vector<HeroCardPoolRuntime::Entry>& HeroCardPoolRuntime::Entries() { return deck.entries; }

bool HeroCardPoolRuntime::IsInitialized() { return deck.isInitialized; }

engine::CallbackList<>& HeroCardPoolRuntime::Changed() { return deck.changed; }

void HeroCardPoolRuntime::InitializeForMatch(const std::vector<PlacedItemEntry>& heroItems, int minPerHero,
                                             int maxPerHero, int totalCount) {
    // The old deck is dropped even when no valid hero follows; subscribers to Changed stay.
    deck.entries.clear();
    deck.entriesById.clear();

    std::vector<std::pair<std::string, std::string>> kinds;   // template path, Id
    for (const PlacedItemEntry& item : heroItems) {
        // The cast filters out templates that are not YingLing as well as paths without a
        // prototype.
        const auto* hero = dynamic_cast<const YingLing*>(TemplatePrototypes::Find(item.prefab));
        if (hero == nullptr || hero->Id.empty()) continue;
        // When two templates share an Id, the first path is kept and is the one TryDraw hands out.
        const bool seen = std::any_of(kinds.begin(), kinds.end(), [hero](const auto& kind) { return kind.second == hero->Id; });
        if (!seen) kinds.emplace_back(item.prefab, hero->Id);
    }
    const int n = static_cast<int>(kinds.size());
    if (n == 0) {
        deck.isInitialized = false;
        engine::Log::Warning("英雄牌库初始化失败：英雄组没有有效的英雄预制体。");
        deck.changed.Invoke();
        return;
    }

    // A negative minimum becomes 0 and a maximum below the minimum is raised to it: 3 and 1 give
    // exactly 3 cards per hero.
    const int low = std::max(minPerHero, 0);
    const int high = std::max(maxPerHero, low);
    // With 5 kinds and bounds of 2 to 4, a wish for 30 becomes min(30, 20) = 20 and a wish for 6
    // becomes max(10, 6) = 10.
    const int total = std::max(n * low, std::min(totalCount, n * high));
    if (total != totalCount) {
        engine::Log::Warning(engine::Format("英雄牌库总数 {0} 超出 {1} 种英雄", totalCount, n) +
                             engine::Format("可分配范围 {0}-{1}，已改为 {2}。", n * low, n * high, total));
    }

    for (const auto& [prefab, id] : kinds) deck.entries.emplace_back(prefab, id, low);
    // The clamp leaves room under the maximum for every extra card.
    std::vector<size_t> open;
    // Each extra card goes to a kind still below the maximum. For 3 kinds, bounds 1 to 3 and a
    // total of 5, the two extras may end as 2, 2, 1 or as 3, 1, 1.
    for (int extra = total - n * low; extra > 0; --extra) {
        open.clear();
        for (size_t i = 0; i < deck.entries.size(); ++i) {
            if (deck.entries[i].InitialCount < high) open.push_back(i);
        }
        if (open.empty()) break;
        // The roll picks a place in `open`, which in turn holds the index into the deck.
        Entry& chosen = deck.entries[open[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(open.size())))]];
        // Both counts rise together, so a freshly dealt entry is full.
        ++chosen.InitialCount;
        ++chosen.RemainingCount;
    }

    for (size_t i = 0; i < deck.entries.size(); ++i) deck.entriesById.emplace(deck.entries[i].HeroId, i);
    deck.isInitialized = true;
    // Raised once the entries, the index and the flag are all set, so a subscriber can already
    // query the new deck.
    deck.changed.Invoke();
    engine::Log::Info(engine::Format("英雄牌库初始化完成：{0} 种英雄，共 {1} 张牌。", n, total));
}

// The returned pointer leads into the deck's vector and is good only until the next deal or reset.
HeroCardPoolRuntime::Entry* HeroCardPoolRuntime::FindEntryById(const std::string& heroId) {
    if (heroId.empty()) return nullptr;
    const auto it = deck.entriesById.find(heroId);
    return it != deck.entriesById.end() ? &deck.entries[it->second] : nullptr;
}

HeroCardPoolRuntime::Entry* HeroCardPoolRuntime::FindEntryOf(const PlacedItemEntry& candidate) {
    // Matches by the template's Id, not its path, so another template of the same hero shares that
    // hero's cards.
    const PlacedItemBase* prototype = TemplatePrototypes::Find(candidate.prefab);
    return prototype != nullptr ? FindEntryById(prototype->Id) : nullptr;
}

const HeroCardPoolRuntime::Entry* HeroCardPoolRuntime::FindEntry(const PlacedItemBase* item) {
    return item != nullptr ? FindEntryById(item->Id) : nullptr;
}

bool HeroCardPoolRuntime::TryDraw(const std::vector<PlacedItemEntry>& candidates, std::string& drawnPrefab) {
    drawnPrefab.clear();
    if (candidates.empty() || !deck.isInitialized) return false;
    int sum = 0;
    for (const PlacedItemEntry& candidate : candidates) {
        // The sum and the loop below must count the same entries, or the roll could run past the
        // last one.
        if (const Entry* entry = FindEntryOf(candidate)) sum += entry->RemainingCount;
    }
    if (sum <= 0) return false;
    int roll = engine::Random::Range(0, sum);
    for (const PlacedItemEntry& candidate : candidates) {
        Entry* entry = FindEntryOf(candidate);
        if (entry == nullptr || entry->RemainingCount <= 0) continue;
        // With 3 and 1 cards left the roll is 0 to 3: 0, 1 and 2 take the first hero, while 3 is
        // reduced to 0 and takes the second.
        if (roll < entry->RemainingCount) {
            --entry->RemainingCount;
            drawnPrefab = entry->Prefab;
            deck.changed.Invoke();
            return true;
        }
        roll -= entry->RemainingCount;
    }
    return false;
}

bool HeroCardPoolRuntime::HasAny(const std::vector<PlacedItemEntry>& candidates) {
    if (candidates.empty() || !deck.isInitialized) return false;
    return std::any_of(candidates.begin(), candidates.end(), [](const PlacedItemEntry& candidate) {
        const Entry* entry = FindEntryOf(candidate);
        return entry != nullptr && entry->RemainingCount > 0;
    });
}

void HeroCardPoolRuntime::Return(const PlacedItemBase* item) {
    Entry* entry = item != nullptr ? FindEntryById(item->Id) : nullptr;
    // A full entry is left alone and Changed is not raised. Without this test, returning a hero
    // that was never drawn would push the count above InitialCount.
    if (entry == nullptr || entry->RemainingCount >= entry->InitialCount) return;
    ++entry->RemainingCount;
    deck.changed.Invoke();
}

void HeroCardPoolRuntime::ResetStatics() {
    deck.entries.clear();
    deck.entriesById.clear();
    deck.isInitialized = false;
    // Unlike a new deal, this also drops the subscribers, so they have to be added again
    // afterwards.
    deck.changed.Clear();
}

}  // namespace game
