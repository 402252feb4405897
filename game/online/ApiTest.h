#pragma once
// A diagnostic: when its object starts, asks the game-service host once whether it answers on
// "/Health" and logs the answer ("成功: " and the body, whatever the status) or the failure
// ("失败: " and the reason). No fields, no callers, no effect on the game.
//
// Settings: "service.host" (shared with NetManager) and "service.healthPort" (default 443, the
// standard HTTPS port; scripts/run points it at the local service).

#include "engine/core/Component.h"

#include <string>

namespace game {

class ApiTest : public engine::Component {
public:
    // https://host:port/Health
    static std::string HealthUrl();

protected:
    void Start() override;
};

}  // namespace game
