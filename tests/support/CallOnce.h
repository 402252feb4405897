#pragma once
// A component that runs `call` in its first Update, as a page acting during a frame would.

#include "engine/core/Component.h"

#include <functional>
#include <utility>

namespace testsupport {

class CallOnce : public engine::Component {
public:
    std::function<void()> call;

protected:
    void Update() override {
        if (!call) return;
        const auto run = std::move(call);
        call = nullptr;
        run();
    }
};

}  // namespace testsupport
