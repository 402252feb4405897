#include "game/props/PropContent.h"

#include "game/props/ActiveItemTest.h"
#include "game/props/ItemBase.h"
#include "game/props/Item_XingJunWan.h"

#include <memory>

namespace game::PropContent {

namespace {

template <class TItem>
void RegisterItemType() {
    ItemBase::RegisterType(TItem::TypeName, [] { return std::make_unique<TItem>(); });
}

}  // namespace

void Register() {
    RegisterItemType<Item_XingJunWan>();
    RegisterItemType<ActiveItemTest>();
}

}  // namespace game::PropContent
