// The avatar page headless against the local game service over HTTPS: the start page's avatar
// button opens the carousel, a locked avatar cannot be confirmed, an earned one becomes the
// start page's avatar and is still there after a restart.
#include "game/GameContent.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/online/TapTapLoginButton.h"
#include "game/scenes/LoginScene.h"
#include "game/ui/AvatarCarouselSelector.h"
#include "game/ui/AvatarItem.h"
#include "game/ui/ProfileInfoConfig.h"
#include "game/ui/UIAvatarSelect.h"
#include "game/ui/UIGameStart.h"
#include "game/ui/UIManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/service/ServiceTestSupport.h"
#include "tools/game-service/Certificates.h"
#include "tools/game-service/GameService.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

using namespace game;

namespace {

// The service and the certificate files are members because they are needed after SetUp: Boot
// reads the port and the CA file from them, and the test calls Boot a second time while the same
// service is still running.
class AvatarPageSceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The service has to be up before Boot, which copies its port and CA file into the
        // settings.
        StartService();
        Boot();
    }
    void TearDown() override {
        engine::HttpClient::SetTransport(nullptr);   // close kept-alive connections first
        // The service is stopped and destroyed while the fixture is still up, since its folder
        // lies under the fixture's tempDir().
        if (service) service->Stop();
        service.reset();
        EngineTest::TearDown();
    }

    void StartService() {
        const std::string folder = tempDir() + "/service";
        std::filesystem::create_directories(folder);
        files = gameservice::CertificateFilesIn(folder);
        std::string error;
        ASSERT_TRUE(gameservice::CreateCertificates(files, 1, error)) << error;
        service = std::make_unique<gameservice::GameService>(servicetest::TestConfig(folder));
        ASSERT_TRUE(service->Start(error)) << error;
    }
    // What a start of the game sets up before the first scene.
    void Boot() {
        // Runs from SetUp and again after RestartWorld. The service object outlives the restart,
        // so the second run sets the same port, openId and secrets, and the second login is made
        // as the same player.
        RegisterGameContent();
        const gameservice::LoginSecrets secrets = servicetest::TestSecrets();
        engine::Settings::Set("login.markerStart", secrets.markerStart);
        engine::Settings::Set("login.markerEnd", secrets.markerEnd);
        engine::Settings::Set("login.passphrase", secrets.passphrase);
        engine::Settings::Set("login.encLabel", secrets.encLabel);
        engine::Settings::Set("login.macLabel", secrets.macLabel);
        engine::Settings::Set("platform.login.openId", "avatar-player");
        engine::Settings::Set("platform.login.nickname", "头像玩家");
        engine::Settings::Set("platform.login.delaySeconds", "0");
        engine::Settings::Set("platform.login.complianceDelaySeconds", "0");
        engine::Settings::Set("platform.login.clientId", "avatar-client");
        engine::Settings::Set("platform.login.clientToken", "avatar-token");
        engine::Settings::Set("service.host", "127.0.0.1");
        // Game requests and health requests share one port. It is asked from the running service,
        // so no fixed port number is assumed.
        engine::Settings::Set("service.port", std::to_string(service->port()));
        engine::Settings::Set("service.healthPort", std::to_string(service->port()));
        engine::Settings::Set("net.caBundle", files.caFile);
        // The hooks come last so that whatever they read from the settings is already in place.
        app().RunBootHooks();
    }

    // Steps frames (sleeping a little between them) until the predicate holds or 20 s pass.
    bool StepUntil(const std::function<bool()>& done) {
        // The predicate is tested before the first frame, so a condition that already holds steps
        // nothing. The deadline is real time, not game time, and is looked at only between frames.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            StepFrames(1);
            // The sleep gives the service and the network real time to answer; it is skipped as
            // soon as the condition holds.
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // One quiet moment is not enough: a finished response may send a follow-up request on the next
    // frame. So the queue must be empty, one frame runs, and the queue must be empty again. The
    // comma expression only turns the void StepFrames into a true for the chain. Either wait may
    // time out, which gives false.
    bool StepUntilIdle() {
        return StepUntil([] { return engine::HttpClient::PendingCount() == 0; }) && (StepFrames(1), true) &&
               StepUntil([] { return engine::HttpClient::PendingCount() == 0; });
    }
    // A page that exists but is hidden counts as absent, so a null result is how the tests see
    // that a page has closed. The type of the pointer handed to TryGetPage selects the page.
    template <class T> static T* Page() {
        T* page = nullptr;
        const UIManager* pages = UIManager::Instance();
        return pages != nullptr && pages->TryGetPage(page) && page->gameObject()->activeInHierarchy() ? page : nullptr;
    }
    // The login scene, the login button, and the start page once the login has landed.
    UIGameStart* LogInToStartPage() {
        // Failures come back as null instead of an ASSERT, which works only in functions returning
        // void; the caller asserts and prints the log.
        if (!engine::SceneManager::LoadScene(LoginScene::Name)) return nullptr;
        StepFrames(1);
        TapTapLoginButton* login = engine::FindObjectOfType<TapTapLoginButton>(true);
        if (login == nullptr) return nullptr;
        login->button->Press();
        // The visible start page is not yet the end: the requests still open at that point are
        // waited for too, so the profile is settled when the caller reads it.
        if (!StepUntil([] { return Page<UIGameStart>() != nullptr; }) || !StepUntilIdle()) return nullptr;
        return Page<UIGameStart>();
    }
    // The id must be in the configuration, as the result of Find is used unchecked. The test
    // compares the pointers, not the pixels, so it relies on LoadSprite giving the same sprite
    // object for the same id.
    static std::shared_ptr<engine::Sprite> PictureOf(const std::string& id) {
        return ProfileInfoConfig::Instance()->Find(id)->LoadSprite();
    }

    std::unique_ptr<gameservice::GameService> service;
    gameservice::CertificateFiles files;
};

TEST_F(AvatarPageSceneTest, AnEarnedAvatarIsConfirmedAndKeptAcrossARestart) {
    UIGameStart* start = LogInToStartPage();
    ASSERT_NE(start, nullptr) << logs().Dump();
    PlayerNetworkInfo* info = NetManager::Instance()->NetWorkInfo();
    ASSERT_NE(info, nullptr);
    // The unlock step has granted this account the fourth avatar.
    info->unlockedAvatarIds.push_back("avatar_004");

    start->AvatarSelectBn->Press();
    StepFrames(3);
    UIAvatarSelect* page = Page<UIAvatarSelect>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->carousel->SelectedProfileId(), "avatar_001");

    // A locked avatar shows its progress and stays unconfirmed.
    page->carousel->SelectIndex(2, true);
    StepFrames(20);
    EXPECT_NE(page->lockStateText->text(), "已解锁");
    page->confirmButton->Press();
    EXPECT_TRUE(logs().Contains("该头像未解锁，无法设置。"));
    ASSERT_NE(Page<UIAvatarSelect>(), nullptr);

    // Indexes count from 0, so 3 is avatar_004, the one granted above, and the 2 tried before is
    // its locked neighbour.
    page->carousel->SelectIndex(3, true);
    StepFrames(20);
    EXPECT_EQ(page->lockStateText->text(), "已解锁");
    page->confirmButton->Press();
    // The page closes and the start page's picture changes within the press itself, with no frame
    // stepped. The service's answer is awaited only afterwards, and the log is then searched for
    // the failure message.
    EXPECT_EQ(Page<UIAvatarSelect>(), nullptr);
    EXPECT_EQ(start->avatarImage->overrideSprite(), PictureOf("avatar_004"));
    ASSERT_TRUE(StepUntilIdle());
    EXPECT_FALSE(logs().Contains("设置当前头像失败")) << logs().Dump();

    // A new start of the game logs in again and shows the kept avatar.
    engine::HttpClient::SetTransport(nullptr);
    // Page and profile pointers taken before this belong to the old world; start is fetched again
    // below.
    RestartWorld();
    Boot();
    start = LogInToStartPage();
    ASSERT_NE(start, nullptr) << logs().Dump();
    EXPECT_EQ(NetManager::Instance()->NetWorkInfo()->currentAvatarId, "avatar_004");
    EXPECT_EQ(start->avatarImage->overrideSprite(), PictureOf("avatar_004"));
}

}  // namespace
