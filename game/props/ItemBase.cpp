/*
 * Creates items from their type name, gives a runtime copy its owner side once, and ends such
 * copies. The type table and the queue of pending teardowns are world services, so both belong to
 * the current world. A copy handed back during a frame waits in the queue until the end-of-frame
 * hook runs its OnDestroy.
 */
#include "game/props/ItemBase.h"

#include "game/heroes/WeaponItemBase.h"

#include "engine/core/JsonRead.h"
#include "engine/core/World.h"

#include <map>
#include <utility>
#include <vector>

namespace game {

namespace {

struct ItemTypeRegistry : engine::WorldService {
    std::map<std::string, ItemBase::Factory> factories;
};

// Teardowns of copies handed back this frame; they run at the end of the frame, as a destroyed
// scene object's would.
class RetiredItemCopies : public engine::WorldService {
public:
    explicit RetiredItemCopies(engine::World& world) : world_(world) {
        hookId_ = world.AddStageHook(engine::FrameStage::EndOfFrame, [this] { Flush(); });
    }
    ~RetiredItemCopies() override { world_.RemoveStageHook(hookId_); }

    void Add(std::function<void()> teardown) { pending_.push_back(std::move(teardown)); }

private:
    void Flush() {
        // A teardown may hand back further copies; they run in the next pass of this loop.
        while (!pending_.empty()) {
            // Swapping the queue into a local batch lets a teardown call Add without disturbing
            // the iteration below.
            std::vector<std::function<void()>> batch;
            batch.swap(pending_);
            for (const auto& teardown : batch) teardown();
        }
    }

    engine::World& world_;
    int hookId_ = 0;
    std::vector<std::function<void()>> pending_;
};

}  // namespace

std::unique_ptr<ItemBase> ItemBase::CreateByType(const std::string& type) {
    // Checked before the world, so weapon items can be made without one, and a factory registered
    // under this name is not consulted.
    if (type == WeaponItemBase::TypeName) return std::make_unique<WeaponItemBase>();
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    const auto& factories = world->Service<ItemTypeRegistry>().factories;
    const auto it = factories.find(type);
    return it != factories.end() && it->second ? it->second() : nullptr;
}

void ItemBase::RegisterType(const std::string& type, Factory factory) {
    if (engine::World* world = engine::World::Current()) {
        // Registering a name again replaces its factory.
        world->Service<ItemTypeRegistry>().factories[type] = std::move(factory);
    }
}

void ItemBase::DestroyCopy(std::shared_ptr<ItemBase> copy) {
    if (!copy) return;
    engine::World* world = engine::World::Current();
    if (world == nullptr || !world->InFrame()) {
        copy->OnDestroy();
        return;
    }
    // The lambda shares ownership, which keeps the copy alive until its OnDestroy has run.
    world->Service<RetiredItemCopies>().Add([copy = std::move(copy)] { copy->OnDestroy(); });
}

void ItemBase::Read(const nlohmann::json& j) {
    engine::json::Read(j, "itemId", itemId);
    engine::json::Read(j, "itemName", itemName);
    engine::json::Read(j, "itemDescription", itemDescription);
    engine::json::Read(j, "icon", icon);
    engine::json::Read(j, "quality", quality);
    engine::json::Read(j, "price", price);
}

void ItemBase::OnInit(GridFaction ownerFaction) {
    if (isObtained) return;
    // Side and flag are set before the hook, so OnInitialized can already read both.
    ownerFaction_ = ownerFaction;
    isObtained = true;
    OnInitialized();
}

}  // namespace game
