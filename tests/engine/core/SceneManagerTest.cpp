/*
 * Loads small registered scenes and checks what is left of the old one, at which moment the switch
 * happens and how far an async load reports itself. SetUp registers scenes A and B, whose objects
 * carry a component that writes its last hooks through a global pointer into the fixture's event
 * list. The tests then load by name and compare that list, the active scene name and the preload
 * count. Loads made outside a frame act at once, while async loads and loads asked for inside
 * Update need StepFrames to go on.
 */
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

#include "tests/support/EngineFixture.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Set only while a fixture is up; the hooks test it for null, so one that runs outside a test
// writes nothing.
std::vector<std::string>* g_events = nullptr;

class Tracked : public Component {
protected:
    void OnDisable() override { if (g_events) g_events->push_back(name() + ".OnDisable"); }
    void OnDestroy() override { if (g_events) g_events->push_back(name() + ".OnDestroy"); }
};

class SceneManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_events = &events;
        SceneManager::Register("A", [] { GameObject::Create("inA")->AddComponent<Tracked>(); });
        // The three preload steps set the progress numbers in the async test: 0.9 shared by three
        // is 0.3 a step.
        SceneManager::Register("B", [] { GameObject::Create("inB")->AddComponent<Tracked>(); },
                               {[this] { ++preloads; }, [this] { ++preloads; }, [this] { ++preloads; }});
    }
    void TearDown() override {
        // The base goes first, so hooks that run during its teardown still find the event list.
        EngineTest::TearDown();
        g_events = nullptr;
    }
    std::vector<std::string> events;
    int preloads = 0;
};

}  // namespace

TEST_F(SceneManagerTest, LoadOutsideAFrameReplacesTheSceneAtOnce) {
    ASSERT_TRUE(SceneManager::LoadScene("A"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
    EXPECT_NE(GameObject::Find("inA"), nullptr);
    ASSERT_TRUE(SceneManager::LoadScene("B"));
    // OnDisable comes before OnDestroy, and both are already noted when LoadScene returns, with no
    // frame stepped.
    EXPECT_EQ(events, (std::vector<std::string>{"inA.OnDisable", "inA.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("inA"), nullptr);
    EXPECT_EQ(preloads, 3);
}

TEST_F(SceneManagerTest, UnknownSceneIsReportedToTheCaller) {
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "Nowhere"));
}

TEST_F(SceneManagerTest, AsyncLoadProgressesOverFramesAndWaitsForActivation) {
    SceneManager::LoadScene("A");
    std::vector<std::string> loaded;
    SceneManager::sceneLoaded().Add([&](const std::string& n) { loaded.push_back(n); });
    auto op = SceneManager::LoadSceneAsync("B");
    ASSERT_NE(op, nullptr);
    // Held back before the first frame; otherwise B could activate as soon as its preloads are
    // through.
    op->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 5; ++i) {
        StepFrames(1);
        progress.push_back(op->progress());
    }
    EXPECT_NEAR(progress[0], 0.3f, 1e-5);
    EXPECT_NEAR(progress[1], 0.6f, 1e-5);
    EXPECT_NEAR(progress[2], 0.9f, 1e-5);
    // Two frames after the last preload the value still stands at 0.9; the rest comes only with
    // activation.
    EXPECT_NEAR(progress[4], 0.9f, 1e-5);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
    op->allowSceneActivation = true;
    StepFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
    // The listener was added after A had loaded, so B alone is noted.
    EXPECT_EQ(loaded, (std::vector<std::string>{"B"}));
}

TEST_F(SceneManagerTest, PersistentObjectsSurviveALoad) {
    SceneManager::LoadScene("A");
    auto* keeper = GameObject::Create("keeper");
    keeper->AddComponent<Tracked>();
    auto* child = GameObject::Create("keeperChild", keeper);
    Object::DontDestroyOnLoad(child);   // moves the whole root
    Ref<GameObject> ref(keeper);
    SceneManager::LoadScene("B");
    StepFrames(1);
    EXPECT_TRUE(ref);
    EXPECT_EQ(std::count(events.begin(), events.end(), "keeper.OnDestroy"), 0);
    EXPECT_EQ(keeper->scene(), &world().PersistentScene());
}

TEST_F(SceneManagerTest, PlainLoadInsideAFrameHappensAtTheFrameEnd) {
    SceneManager::LoadScene("A");
    struct Loader : Component {
        void Update() override {
            // The object outlives the load, so without this flag it would ask for B again in every
            // later Update.
            if (!done) {
                done = true;
                SceneManager::LoadScene("B");
                sawSceneAfterCall = SceneManager::ActiveSceneName();
            }
        }
        bool done = false;
        std::string sawSceneAfterCall;
    };
    auto* keeper = GameObject::Create("loader");
    // Kept across the load because the test reads the loader's fields after A is gone.
    Object::DontDestroyOnLoad(keeper);
    auto* loader = keeper->AddComponent<Loader>();
    StepFrames(2);
    EXPECT_EQ(loader->sawSceneAfterCall, "A");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
}
