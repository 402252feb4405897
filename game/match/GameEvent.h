#pragma once
// Identifiers of the global event hub (EventCenter). The argument form of each one is fixed by
// its first listener; the game uses no arguments for all but 可放置物移动.

#include <cstdint>

namespace game {

enum class GameEvent : int32_t {
    ERROR = -1,            // reserved, never raised
    NONE = 0,              // reserved, never raised
    怪物死亡 = 1,          // a monster died; no arguments
    可放置物移动 = 2,      // an item moved or two items swapped: (IItemSlot* source, IItemSlot* target)
    游戏失败 = 3,          // the match is lost; no arguments
    游戏胜利 = 4,          // the match is won; no arguments
    波次变化 = 5,          // the wave number changed; no arguments
    金币变化 = 1000,       // the player's meta coins changed; no arguments
    体力变化 = 1001,       // the player's energy changed; no arguments
};

}  // namespace game
