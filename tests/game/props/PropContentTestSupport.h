#pragma once
// The props' content tests: the game's content registered, and one library entry read on its own.

#include "game/GameContent.h"
#include "game/props/ItemBase.h"
#include "game/props/ItemLibrarySO.h"
#include "tests/support/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace proptest {

class PropContentFixture : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
    }
    // The first item of a library read from one entry.
    static std::shared_ptr<game::ItemBase> ReadOne(const nlohmann::json& entry) {
        game::ItemLibrarySO library;
        library.Read(nlohmann::json{{"items", nlohmann::json::array({entry})}});
        return library.Items().empty() ? nullptr : library.Items().front();
    }
};

}  // namespace proptest
