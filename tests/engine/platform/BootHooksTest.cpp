/*
 * Registers named boot callbacks and checks their order, replacement, single execution and
 * isolation from failures. The registry belongs to the current world and already holds a desktop
 * consent step, which precedes anything a test adds.
 */
#include "engine/platform/BootHooks.h"

#include "engine/core/Settings.h"
#include "engine/platform/PrivacyConsent.h"

#include "tests/support/EngineFixture.h"

#include <stdexcept>
#include <string>
#include <vector>

using engine::BootHooks;

namespace {
class BootHooksTest : public testsupport::EngineTest {};
}  // namespace

TEST_F(BootHooksTest, CreatorsRunOnceInRegistrationOrderWhenTheAppBoots) {
    std::vector<std::string> ran;
    BootHooks::Register("Login", [&] { ran.push_back("login"); });
    BootHooks::Register("Ads", [&] { ran.push_back("ads"); });
    BootHooks::Register("Login", [&] { ran.push_back("login2"); });   // replaces, keeps its place
    EXPECT_TRUE(ran.empty());
    app().RunBootHooks();
    // The second "Login" takes over the first slot, so "login2" comes before "ads" and the
    // original callback never runs.
    EXPECT_EQ(ran, (std::vector<std::string>{"login2", "ads"}));
    EXPECT_TRUE(BootHooks::HasRun("Ads"));
    BootHooks::RunAll();
    app().RunBootHooks();
    // Two more run requests, through either entry point, add nothing to the list.
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(BootHooksTest, TheDesktopConsentStepRunsFirst) {
    BootHooks::Register("Wrapper", [] {});
    const auto names = BootHooks::Names();
    // The built-in step plus "Wrapper" make two names.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "DesktopPrivacyConsent");
}

TEST_F(BootHooksTest, TheDesktopConsentStepRunsAtBootWithNothingRegistered) {
    engine::Settings::Set("platform.grantPrivacyConsent", "true");
    app().RunBootHooks();
    EXPECT_TRUE(BootHooks::HasRun("DesktopPrivacyConsent"));
    // The step accepts consent because the setting was turned on before boot.
    EXPECT_TRUE(engine::PrivacyConsent::IsAccepted());
}

TEST_F(BootHooksTest, AFailingCreatorIsLoggedAndTheOthersStillRun) {
    bool second = false;
    BootHooks::Register("Broken", [] { throw std::runtime_error("no config"); });
    BootHooks::Register("Fine", [&] { second = true; });
    BootHooks::RunAll();
    // The exception stays inside RunAll, so the later hook still gets its turn.
    EXPECT_TRUE(second);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "Broken"));
}

TEST_F(BootHooksTest, EachWorldStartsWithItsOwnRegistry) {
    BootHooks::Register("Once", [] {});
    RestartWorld();
    // "Once" is gone after the restart, while the built-in step is registered again.
    EXPECT_EQ(BootHooks::Names(), (std::vector<std::string>{"DesktopPrivacyConsent"}));
}
