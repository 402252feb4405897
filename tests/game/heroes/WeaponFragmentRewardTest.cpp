/*
 * Grants weapon fragments and follows them into the shared bag and, once a NetManager with network
 * info exists, into a save request. The bag changes at once, while the save result shows up only
 * after frames have been stepped. HTTP answers are scripted, so both a successful and a failed
 * save can be played through.
 */
#include "game/heroes/WeaponFragmentReward.h"

#include "game/online/NetManager.h"
#include "game/online/PlayerBag.h"
#include "game/online/PlayerNetworkInfo.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScriptedHttpTransport.h"

#include "engine/core/GameObject.h"

#include <memory>

using engine::LogLevel;
using game::PlayerBag;
using game::WeaponFragmentReward;

namespace {

class WeaponFragmentRewardTest : public testsupport::EngineTest {
protected:
    int Held(const std::string& itemId) {
        // An item the bag has no entry for counts as zero.
        const auto entry = PlayerBag::Instance()->FindWeaponItemByItemId(itemId);
        return entry ? entry->itemCount : 0;
    }
    void LogIn() {
        // The scripted transport is installed before the NetManager is created, so its requests
        // meet the answers set here.
        http = &testsupport::ScriptedHttpTransport::Install();
        http->AnswerAlways("GET", "/GetUpdateUserData", {200, R"({"code":200})"});
        net = engine::GameObject::Create("NetManager")->AddComponent<game::NetManager>();
        auto profile = std::make_unique<game::PlayerNetworkInfo>();
        profile->key = "reward-test-key";
        net->SetNetworkInfo(std::move(profile));
    }

    testsupport::ScriptedHttpTransport* http = nullptr;
    game::NetManager* net = nullptr;
};

TEST_F(WeaponFragmentRewardTest, AGrantedFragmentGoesIntoTheBagAndIsSavedWhenLoggedIn) {
    EXPECT_FALSE(WeaponFragmentReward::Grant(""));
    EXPECT_TRUE(WeaponFragmentReward::Grant("蛇骨鞭碎片")) << "not logged in: kept, nothing sent";
    EXPECT_EQ(Held("蛇骨鞭碎片"), 1);

    LogIn();
    // The fragment granted before login stays in the bag, so this second grant brings the count to
    // 2 while one save request goes out.
    http->Answer("POST", "/SetItemInventory", {200, R"({"code":200})"});
    EXPECT_TRUE(WeaponFragmentReward::Grant("蛇骨鞭碎片"));
    StepFrames(3);
    EXPECT_EQ(Held("蛇骨鞭碎片"), 2);
    EXPECT_EQ(http->RequestsTo("/SetItemInventory").size(), 1u);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "武器碎片已保存：蛇骨鞭碎片"));
}

TEST_F(WeaponFragmentRewardTest, AFailedSaveIsAnErrorButTheFragmentStays) {
    LogIn();
    http->Answer("POST", "/SetItemInventory", {500, ""});
    EXPECT_TRUE(WeaponFragmentReward::Grant("god_whip_fragment"));
    // Steps one frame at a time until the error appears, for at most 10 frames, so the test does
    // not depend on the exact frame the failure arrives in.
    for (int i = 0; i < 10 && !logs().Contains(LogLevel::Error, "武器碎片保存失败：god_whip_fragment，"); ++i) {
        StepFrames(1);
    }
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "武器碎片保存失败：god_whip_fragment，"));
    EXPECT_EQ(Held("god_whip_fragment"), 1);
}

}  // namespace
