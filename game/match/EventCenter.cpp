/*
 * Logs a hub call made in the wrong argument form, so the header's templates need no logging
 * includes.
 */
#include "game/match/EventCenter.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace game {

void EventCenter::ReportFormMismatch(GameEvent gameEvent, const char* operation) {
    engine::Log::Error(engine::Format("[EventCenter] {0}：事件 {1} 已按另一种参数形式注册，本次调用被忽略。",
                                      operation, static_cast<int>(gameEvent)));
}

}  // namespace game
