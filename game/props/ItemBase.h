#pragma once
// The item data asset that every prop and every weapon item derives from. Library assets are shared
// and read-only; a side works on runtime copies (engine::Assets::Copy), each initialised once with
// its owner side (OnInit) and handed back with DestroyCopy when the side is done with it. A library
// file lists its items inline, each with a "type" naming its class.

#include "game/match/GridFaction.h"

#include "engine/core/Assets.h"

#include <functional>
#include <memory>
#include <string>

namespace game {

enum class ItemQuality : int32_t {
    普通 = 0,
    稀有 = 1,
    史诗 = 2,
    传说 = 3,
    卓越 = 4,
};

class ItemBase : public engine::ConfigAsset {
public:
    using Factory = std::function<std::unique_ptr<ItemBase>()>;

    // The class named by an item's "type": "WeaponItemBase" or one registered with RegisterType;
    // nullptr for an unknown type (the loader reports it).
    static std::unique_ptr<ItemBase> CreateByType(const std::string& type);
    // Adds an item class for the current world (the props register theirs at start-up).
    static void RegisterType(const std::string& type, Factory factory);

    // Ends a runtime copy: its teardown (OnDestroy) runs at the end of the current frame, after
    // whatever the frame still does (outside a frame, at once). Nothing for nullptr.
    static void DestroyCopy(std::shared_ptr<ItemBase> copy);

    void Read(const nlohmann::json& j) override;

    // Initialises a runtime copy the first time only: sets the side, marks it obtained, then runs
    // OnInitialized. Later calls change nothing, not even the side.
    void OnInit(GridFaction ownerFaction);

    const std::string& ItemId() const { return itemId; }
    const std::string& ItemName() const { return itemName; }
    const std::string& ItemDescription() const { return itemDescription; }
    const std::string& Icon() const { return icon; }
    ItemQuality Quality() const { return quality; }
    int Price() const { return price; }
    bool IsObtained() const { return isObtained; }
    GridFaction OwnerFaction() const { return ownerFaction_; }
    void SetOwnerFaction(GridFaction faction) { ownerFaction_ = faction; }

    std::string itemId;            // compared exactly by libraries, the loadout and the service
    std::string itemName;
    std::string itemDescription;
    std::string icon;              // sprite resource path (engine::Sprites::Load)
    ItemQuality quality = ItemQuality::稀有;
    int price = 0;
    bool isObtained = false;       // set by OnInit; every trigger, AI use and tick requires it

protected:
    ItemBase() = default;
    ItemBase(const ItemBase&) = default;

    // The prop's own start-up: subscriptions, one-time bonuses, first cooldowns.
    virtual void OnInitialized() {}
    // The copy's teardown: props that subscribed or changed shared values undo that here.
    virtual void OnDestroy() {}

private:
    GridFaction ownerFaction_ = GridFaction::Player;   // runtime only, never authored
};

}  // namespace game
