#pragma once
// The hero deck: one per process, outliving scenes. The player's bag deals it afresh at each
// match's creation from its hero group ("英雄"); both sides' bags then draw their mythological
// heroes from it instead of by weight, a hero a refresh throws away gives its card back, and a
// hero that reaches the board keeps it. A match whose bag has no configuration does not deal and
// keeps the last deck. Main thread only. Tests start from ResetStatics().

#include "engine/core/Delegate.h"

#include <string>
#include <vector>

namespace game {

class PlacedItemBase;
struct PlacedItemEntry;

class HeroCardPoolRuntime {
public:
    // One hero kind of the deck. Holds 0 <= RemainingCount <= InitialCount.
    struct Entry {
        Entry(std::string prefab, std::string heroId, int count)
            : Prefab(std::move(prefab)), HeroId(std::move(heroId)), InitialCount(count), RemainingCount(count) {}

        std::string Prefab;   // the hero's template path
        std::string HeroId;   // the template's Id
        int InitialCount = 0;
        int RemainingCount = 0;
    };

    HeroCardPoolRuntime() = delete;

    // The deck's entries in the order of the hero group that dealt it.
    static const std::vector<Entry>& Entries();
    // The deck was dealt with at least one hero kind.
    static bool IsInitialized();
    // Raised once per deal, per successful draw and per effective return; subscribe with Add,
    // unsubscribe with Remove.
    static engine::CallbackList<>& Changed();

    // Deals the deck from the hero group's entries: each valid mythological hero kind (first of
    // its Id) gets between max(minPerHero, 0) and max(maxPerHero, that) cards, totalCount clamped
    // to what those bounds allow, the cards above the minimum spread at random.
    static void InitializeForMatch(const std::vector<PlacedItemEntry>& heroItems, int minPerHero, int maxPerHero,
                                   int totalCount);
    // Draws one card among the candidates' heroes, each hero by its share of the remaining cards
    // (a candidate listed twice counts twice; weights play no part). False (drawnPrefab empty)
    // without candidates, before a deal or with no card left for them.
    static bool TryDraw(const std::vector<PlacedItemEntry>& candidates, std::string& drawnPrefab);
    // A card remains for one of the candidates' heroes (false before a deal).
    static bool HasAny(const std::vector<PlacedItemEntry>& candidates);
    // Gives the card of the item's hero back, never above the entry's initial count.
    static void Return(const PlacedItemBase* item);
    // The entry whose HeroId is the item's Id; nullptr for no item, an empty Id or no such hero.
    static const Entry* FindEntry(const PlacedItemBase* item);
    // Empties the deck, drops every Changed subscriber and clears IsInitialized.
    static void ResetStatics();

private:
    static Entry* FindEntryById(const std::string& heroId);
    // The deck entry of a candidate's template; nullptr when it has none.
    static Entry* FindEntryOf(const PlacedItemEntry& candidate);
};

}  // namespace game
