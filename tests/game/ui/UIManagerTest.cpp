/*
 * Checks how the manager creates, finds, shows and hides pages, and how its short failure toast
 * moves, fades and picks its parent. Small page classes are registered as templates, a manager is
 * built from a list of them, and each test opens or closes pages by class and looks at the
 * resulting objects and log lines. The base fixture prepares one scene canvas and one manager;
 * tests that need another setup restart the world and must then register the templates again
 * before creating a manager. The toast tests step frames of an exact binary length, so position
 * and alpha can be compared with a formula. A last test renders the toast and samples its pixels.
 */
#include "game/ui/UIManager.h"
#include "game/ui/UITemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "tests/support/EngineFixture.h"

using namespace game;
using engine::GameObject;
using engine::RectTransform;

namespace {

// Pages that record the calls the manager makes.
class RecordingPage : public PageBase {
public:
    // The base call comes first, so the page has its normal behaviour and the record is only an
    // addition. The two Open overloads write different entries, which shows which one the manager
    // chose.
    void Open() override {
        PageBase::Open();
        calls.push_back("Open");
    }
    void Open(int para) override {
        PageBase::Open(para);
        calls.push_back("Open(" + std::to_string(para) + ")");
    }
    void Close() override {
        PageBase::Close();
        calls.push_back("Close");
    }
    std::vector<std::string> calls;
    // Stays at 1 as long as the manager reuses the instance; a rebuilt page would start again with
    // its own count.
    int awakeCount = 0;
    bool awokeUnderCanvas = false;
    // Written by tests alone. A value that survives shows the same instance, and a return to 0
    // shows a new one.
    int state = 0;

protected:
    void Awake() override {
        ++awakeCount;
        // The flag true includes inactive objects in the search. Finding a canvas here means the
        // page was placed under its parent before Awake ran, which page code that looks for its
        // canvas in Awake depends on.
        awokeUnderCanvas = gameObject()->GetComponentInParent<engine::Canvas>(true) != nullptr;
    }
};
class UITestStart : public RecordingPage {};
class UITestShop : public RecordingPage {};
class UITestResult : public RecordingPage {};
// Deriving from another page class lets the tests show that the lookup goes by exact class and not
// by inheritance.
class UITestVictory : public UITestResult {};
class UITestPlain : public PageBase {};   // keeps every default
// Has no template at all, so opening it takes the path for an unknown page.
class UITestMissing : public PageBase {};

template <class T>
void RegisterPage(const std::string& path, bool ownCanvas = false, bool inactive = false) {
    engine::Templates::RegisterWithRoot<RectTransform>(path, [ownCanvas, inactive](GameObject& root) {
        root.AddComponent<T>();
        // The canvas is put on an inactive child, so it is only found by a search that covers the
        // whole template, hidden objects included.
        if (ownCanvas) {
            GameObject* inner = GameObject::CreateWith<RectTransform>("Inner", &root);
            inner->SetActive(false);
            inner->AddComponent<engine::Canvas>();
        }
        if (inactive) root.SetActive(false);
    });
}

class UIManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UITemplates::Register();
        // The two flags mean no canvas of its own and a root saved inactive. Opening this page
        // therefore has to activate it too.
        RegisterPage<UITestStart>("UI/Start", false, true);
        RegisterPage<UITestShop>("UI/Shop");
        RegisterPage<UITestVictory>("UI/Victory");
        RegisterPage<UITestPlain>("UI/Plain");
        // Registered as a template but left out of the manager's list below, so in this setup
        // UITestResult remains unknown to the manager.
        RegisterPage<UITestResult>("UI/OwnCanvas", true);
        sceneCanvas = MakeCanvas("SceneCanvas");
        // The second entry is empty on purpose: the manager has to pass over it and still register
        // the entries that follow.
        manager = UITemplates::CreateManager({PageTemplate::Of<UITestStart>("UI/Start"), PageTemplate{},
                                              PageTemplate::Of<UITestShop>("UI/Shop"),
                                              PageTemplate::Of<UITestVictory>("UI/Victory"),
                                              PageTemplate::Of<UITestPlain>("UI/Plain")});
        ASSERT_NE(manager, nullptr);
    }
    static GameObject* MakeCanvas(const std::string& name, GameObject* parent = nullptr) {
        // Without a parent the canvas stands at the scene root; with one it becomes a nested
        // canvas if that parent has a canvas itself.
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
        go->AddComponent<engine::Canvas>();
        return go;
    }
    template <class T>
    T* Page() {
        // Starts as null and is returned as it is when TryGetPage fails, so a missing page reads
        // as null.
        T* page = nullptr;
        manager->TryGetPage(page);
        return page;
    }
    template <class T>
    size_t LiveCount() {
        size_t n = 0;
        // The typeid check leaves out derived classes: a live UITestVictory does not count as a
        // UITestResult. Inactive pages are counted as well.
        for (T* page : engine::FindObjectsOfType<T>(true)) n += typeid(*page) == typeid(T) ? 1 : 0;
        return n;
    }

    GameObject* sceneCanvas = nullptr;
    UIManager* manager = nullptr;
};

TEST_F(UIManagerTest, KeepsOneInstancePerClassOnTopOfTheSceneCanvas) {
    EXPECT_EQ(UIManager::Instance(), manager);
    manager->OpenPage<UITestStart>();
    manager->OpenPage<UITestShop>();
    UITestStart* start = Page<UITestStart>();
    UITestShop* shop = Page<UITestShop>();
    ASSERT_NE(start, nullptr);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(start->gameObject()->parent(), sceneCanvas);
    // The object is named after the last part of its template path, UI/Start.
    EXPECT_EQ(start->gameObject()->name(), "Start");
    EXPECT_TRUE(start->awokeUnderCanvas);
    EXPECT_TRUE(start->gameObject()->activeSelf());   // its template is saved hidden
    EXPECT_EQ(start->transform()->GetSiblingIndex(), 0);
    // The page opened later gets the higher sibling index and is therefore drawn on top.
    EXPECT_EQ(shop->transform()->GetSiblingIndex(), 1);

    manager->OpenPage<UITestStart>();   // already there: opened again, not moved, not rebuilt
    EXPECT_EQ(Page<UITestStart>(), start);
    EXPECT_EQ(start->transform()->GetSiblingIndex(), 0);
    EXPECT_EQ(start->awakeCount, 1);
    EXPECT_EQ(start->calls, (std::vector<std::string>{"Open", "Open"}));
    EXPECT_EQ(LiveCount<UITestStart>(), 1u);
}

TEST_F(UIManagerTest, ClosingHidesAndReopeningShowsTheSameInstance) {
    manager->OpenPage<UITestShop>();
    UITestShop* shop = Page<UITestShop>();
    // Marks the instance. Finding 42 again after closing and reopening shows that closing hides
    // the page and does not destroy it.
    shop->state = 42;
    manager->ClosePage<UITestShop>();
    EXPECT_FALSE(manager->IsPageOpen<UITestShop>());
    EXPECT_EQ(Page<UITestShop>(), shop);
    EXPECT_FALSE(shop->gameObject()->activeSelf());
    manager->OpenPage<UITestShop>();
    EXPECT_TRUE(manager->IsPageOpen<UITestShop>());
    EXPECT_EQ(Page<UITestShop>()->state, 42);
    EXPECT_EQ(shop->calls, (std::vector<std::string>{"Open", "Close", "Open"}));
}

TEST_F(UIManagerTest, NumberFormsReachTheirOverloads) {
    manager->OpenPage<UITestVictory>(1);
    manager->OpenPage<UITestVictory>();
    // One instance received both calls, in order; the form with a number does not also trigger the
    // plain one.
    EXPECT_EQ(Page<UITestVictory>()->calls, (std::vector<std::string>{"Open(1)", "Open"}));
    manager->OpenPage<UITestPlain>(7);   // the default ignores the number
    EXPECT_TRUE(manager->IsPageOpen<UITestPlain>());
    manager->ClosePage<UITestPlain>(3);
    EXPECT_FALSE(manager->IsPageOpen<UITestPlain>());
}

TEST_F(UIManagerTest, ExactClassIsTheKey) {
    manager->OpenPage<UITestVictory>();
    UITestResult* result = nullptr;
    // A UITestVictory exists and is a UITestResult by inheritance, yet the lookup for the base
    // class finds nothing.
    EXPECT_FALSE(manager->TryGetPage(result));
    manager->OpenPage<UITestResult>();
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, "未找到页面：UITestResult"));
    EXPECT_FALSE(manager->IsPageOpen<UITestResult>());
}

TEST_F(UIManagerTest, ReportsMissingPages) {
    manager->OpenPage<UITestMissing>();
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, "未找到页面：UITestMissing"));
    // The shop has a template but was not opened yet, so closing it gives a different warning from
    // that of a class without a template.
    manager->ClosePage<UITestShop>();
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, "页面尚未创建：UITestShop"));
    EXPECT_FALSE(manager->IsPageOpen<UITestMissing>());
    UITestMissing* missing = nullptr;
    EXPECT_FALSE(manager->TryGetPage(missing));
}

TEST_F(UIManagerTest, SceneReloadRebuildsThePageFromItsTemplate) {
    manager->OpenPage<UITestShop>();
    Page<UITestShop>()->state = 5;
    world().ReplaceActiveScene("登入界面");
    StepFrames(1);
    EXPECT_EQ(UIManager::Instance(), manager);   // the manager survives scene loads
    EXPECT_FALSE(manager->IsPageOpen<UITestShop>());
    // The page belonged to the old scene and went with it. The manager has to drop its entry too,
    // or it would hand out a destroyed object.
    EXPECT_EQ(Page<UITestShop>(), nullptr);

    GameObject* newCanvas = MakeCanvas("NewSceneCanvas");
    manager->OpenPage<UITestShop>();
    ASSERT_NE(Page<UITestShop>(), nullptr);
    // The 5 set before the reload is gone, so this is a fresh page built from the template, placed
    // under the new scene's canvas.
    EXPECT_EQ(Page<UITestShop>()->state, 0);
    EXPECT_EQ(Page<UITestShop>()->gameObject()->parent(), newCanvas);
}

// Each canvas made after "Later" fails one condition: nested, hidden, disabled or drawn in the
// world. The choice falls on "Later" and not on the older scene canvas, because the most recent
// one that qualifies wins.
TEST_F(UIManagerTest, ParentIsTheMostRecentEnabledShownRootCanvas) {
    GameObject* later = MakeCanvas("Later");
    MakeCanvas("Nested", later);
    GameObject* hidden = MakeCanvas("Hidden");
    hidden->SetActive(false);
    GameObject* disabled = MakeCanvas("Disabled");
    disabled->GetComponent<engine::Canvas>()->SetEnabled(false);
    GameObject* healthBar = MakeCanvas("HealthBar");   // a monster's, drawn in the world
    healthBar->GetComponent<engine::Canvas>()->SetRenderMode(engine::RenderMode::WorldSpace);
    manager->OpenPage<UITestShop>();
    EXPECT_EQ(Page<UITestShop>()->gameObject()->parent(), later);
}

TEST_F(UIManagerTest, PageWithItsOwnCanvasStandsAtTheSceneRoot) {
    // Restarting discards the templates and the manager from SetUp, so both are made again, this
    // time with UITestResult in the list.
    RestartWorld();
    UITemplates::Register();
    RegisterPage<UITestResult>("UI/OwnCanvas", true);
    MakeCanvas("SceneCanvas");
    manager = UITemplates::CreateManager({PageTemplate::Of<UITestResult>("UI/OwnCanvas")});
    manager->OpenPage<UITestResult>();
    ASSERT_NE(Page<UITestResult>(), nullptr);
    // A usable scene canvas exists, but a page that brings its own canvas is not nested under it.
    EXPECT_EQ(Page<UITestResult>()->gameObject()->parent(), nullptr);
}

TEST_F(UIManagerTest, WithoutACanvasThePageStandsAtTheRoot) {
    sceneCanvas->SetActive(false);
    manager->OpenPage<UITestShop>();
    EXPECT_EQ(Page<UITestShop>()->gameObject()->parent(), nullptr);
}

TEST_F(UIManagerTest, ASecondManagerDestroysItself) {
    UIManager* second = UITemplates::CreateManager({});
    // The refused manager is reported as null at once. Its object is counted only after a frame,
    // since destruction takes effect later than the call.
    EXPECT_EQ(second, nullptr);
    StepFrames(1);
    EXPECT_EQ(UIManager::Instance(), manager);
    EXPECT_EQ(engine::FindObjectsOfType<UIManager>(true).size(), 1u);
    engine::Object::Destroy(manager->gameObject());
    StepFrames(1);
    // Destroying the real manager also clears the instance, which leaves room for a new manager.
    EXPECT_EQ(UIManager::Instance(), nullptr);
}

TEST_F(UIManagerTest, DuplicateTemplatesStopRegistration) {
    RestartWorld();
    RegisterPage<UITestShop>("UI/Shop");
    RegisterPage<UITestStart>("UI/Start");
    manager = UITemplates::CreateManager({PageTemplate::Of<UITestShop>("UI/Shop"), PageTemplate::Of<UITestShop>("UI/Shop"),
                                          PageTemplate::Of<UITestStart>("UI/Start")});
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "UITestShop"));
    // The list is shop, shop, start. The repeat ends the registration, so the start page after it
    // is not added and one entry remains. The first shop entry is kept and still opens.
    EXPECT_EQ(manager->PageDirs.size(), 1u);
    manager->OpenPage<UITestShop>();
    EXPECT_TRUE(manager->IsPageOpen<UITestShop>());
}

TEST_F(UIManagerTest, TemplateOfAnotherClassIsRefused) {
    RestartWorld();
    RegisterPage<UITestShop>("UI/Shop");
    // The entry promises UITestStart, but the template under that path carries a UITestShop. The
    // mismatch shows up when the page is opened.
    manager = UITemplates::CreateManager({PageTemplate::Of<UITestStart>("UI/Shop")});
    manager->OpenPage<UITestStart>();
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "UITestStart"));
    EXPECT_FALSE(manager->IsPageOpen<UITestStart>());
    StepFrames(1);
    // The object built from the wrong template must not stay behind, so no shop page is alive one
    // frame later.
    EXPECT_EQ(LiveCount<UITestShop>(), 0u);
}

// The toast: (-6, -656) rising 160 in 2 s with smooth start and stop, fading from 45 % on, unscaled.
class FailTipTest : public UIManagerTest {
protected:
    static constexpr float FRAME = 0.125f;   // exact in binary, so elapsed times are exact
    // A new toast is added as the last child, so the last child is the newest one. It is null when
    // the canvas has no children.
    GameObject* LastToast() const {
        engine::Transform* parent = sceneCanvas->transform();
        return parent->childCount() > 0 ? parent->GetChild(parent->childCount() - 1)->gameObject() : nullptr;
    }
    static float ExpectedY(float elapsed) {
        // The fraction is capped at 1, so the toast rests at the top. The cubic starts and ends
        // with zero speed: at 1 s, t is 0.5 and the factor is 0.75 - 0.25 = 0.5, which gives y =
        // -576.
        const float t = std::min(elapsed / 2.0f, 1.0f);
        return -656.0f + 160.0f * (3 * t * t - 2 * t * t * t);
    }
    static float ExpectedAlpha(float elapsed) {
        const float t = std::min(elapsed / 2.0f, 1.0f);
        // Fully opaque until 0.9 s, which is 45 % of 2 s, then a straight fall to 0. At 1.5 s, t
        // is 0.75, so alpha is 1 - 0.30 / 0.55, about 0.45.
        return t < 0.45f ? 1.0f : 1.0f - std::clamp((t - 0.45f) / 0.55f, 0.0f, 1.0f);
    }
};

TEST_F(FailTipTest, RisesAndFadesInUnscaledTimeWhileTimeStands) {
    SetTimeScale(0.0f);
    // Sets the last frame's time to FRAME before the call. The toast uses it for its first step,
    // so without this line the position right after the call would not be known.
    StepFrames(1, FRAME);
    manager->PlayFailTip("网络请求失败");
    GameObject* toast = LastToast();
    ASSERT_NE(toast, nullptr);
    // The reference turns empty when the object is destroyed, while the raw pointers below would
    // dangle. It is therefore checked before each use of rect and group.
    const engine::Ref<GameObject> toastRef = toast;
    auto* rect = dynamic_cast<RectTransform*>(toast->transform());
    ASSERT_NE(rect, nullptr);
    auto* group = toast->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(rect->anchorMin(), engine::Vector2(0.5f, 0.5f));
    EXPECT_EQ(rect->anchorMax(), engine::Vector2(0.5f, 0.5f));
    // The toast must not take input, so buttons beneath it can still be pressed while it shows.
    EXPECT_FALSE(group->interactable());
    EXPECT_FALSE(group->blocksRaycasts());
    EXPECT_EQ(toast->GetComponentInChildren<engine::Text>()->text(), "网络请求失败");
    // The first step ran inside the call, with the last frame's time.
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, ExpectedY(FRAME));
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, -6.0f);

    int frames = 0;   // frames stepped since the call
    for (int checkpoint : {3, 7, 8, 12, 14}) {
        StepFrames(checkpoint - frames, FRAME);
        frames = checkpoint;
        // One more than the stepped frames, because the first step was made inside the call. The
        // checkpoint 7 thus stands for 8 x 0.125 = 1 s, the middle of the rise.
        const float elapsed = FRAME * static_cast<float>(frames + 1);
        SCOPED_TRACE(elapsed);
        ASSERT_TRUE(toastRef);
        EXPECT_NEAR(rect->anchoredPosition().y, ExpectedY(elapsed), 1e-3f);
        EXPECT_NEAR(group->alpha(), ExpectedAlpha(elapsed), 1e-5f);
    }
    StepFrames(15 - frames, FRAME);   // elapsed 2 s: at the top, transparent
    ASSERT_TRUE(toastRef);
    EXPECT_NEAR(rect->anchoredPosition().y, -496.0f, 1e-3f);
    EXPECT_NEAR(group->alpha(), 0.0f, 1e-6f);
    // The toast is still there at exactly 2 s, in its final state, and is removed by the following
    // frame.
    StepFrames(1, FRAME);
    EXPECT_FALSE(toastRef);
}

TEST_F(FailTipTest, ShowsTextAsWrittenAndStacksTheNewestOnTop) {
    manager->PlayFailTip("<color=#FF0000>x</color>");
    GameObject* first = LastToast();
    // An empty text still makes a toast of its own and does not reuse or remove the first one.
    manager->PlayFailTip("");
    GameObject* second = LastToast();
    ASSERT_NE(first, second);
    EXPECT_GT(second->transform()->GetSiblingIndex(), first->transform()->GetSiblingIndex());
    const engine::Text* label = first->GetComponentInChildren<engine::Text>();
    // Rich text is off, so markup in a message, for example one from the service, shows as plain
    // characters.
    EXPECT_FALSE(label->supportRichText());
    EXPECT_EQ(label->DisplayedText(), "<color=#FF0000>x</color>");
    EXPECT_EQ(second->GetComponentInChildren<engine::Text>()->text(), "");
}

TEST_F(FailTipTest, DurationAndFadeStartAreClamped) {
    struct Row {
        const char* name;
        float duration, fadeStart;
        int framesAlive;         // frames after the call until it is gone
        float alphaAfterFirst;   // alpha right after the call (elapsed = one frame)
    };
    const Row rows[] = {
        {"zero duration lasts 0.01 s", 0.0f, 0.45f, 1, 0.0f},
        {"negative duration lasts 0.01 s", -3.0f, 0.45f, 1, 0.0f},
        {"fade start 1 keeps it opaque", 2.0f, 1.0f, 16, 1.0f},
        {"fade start above 1 keeps it opaque", 2.0f, 5.0f, 16, 1.0f},
        {"negative fade start fades at once", 2.0f, -1.0f, 16, 1.0f - FRAME / 2.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        manager->failedTipDuration = row.duration;
        manager->failedTipFadeStart = row.fadeStart;
        // Each row needs this frame so that the first step inside PlayFailTip is again one FRAME
        // long. For a duration of 0.01 s that step of 0.125 s already passes the end, hence alpha
        // 0 right after the call.
        StepFrames(1, FRAME);
        manager->PlayFailTip("x");
        const engine::Ref<GameObject> toast = LastToast();
        ASSERT_TRUE(toast);
        // The negative fade start is treated as 0, so fading begins at once: after one frame alpha
        // is 1 - 0.125 / 2 = 0.9375.
        EXPECT_NEAR(toast->GetComponent<engine::CanvasGroup>()->alpha(), row.alphaAfterFirst, 1e-5f);
        if (row.fadeStart >= 1.0f) {
            // With 2 s the toast lives 16 frames after the call. At 15 it must still exist and be
            // opaque, which shows that it ends by time and not by having faded out.
            StepFrames(row.framesAlive - 1, FRAME);
            ASSERT_TRUE(toast);
            EXPECT_FLOAT_EQ(toast->GetComponent<engine::CanvasGroup>()->alpha(), 1.0f);
            StepFrames(1, FRAME);
        } else {
            StepFrames(row.framesAlive, FRAME);
        }
        EXPECT_FALSE(toast);
    }
}

TEST_F(FailTipTest, ParentIsTheSetParentElseAnyCanvas) {
    GameObject* panel = GameObject::CreateWith<RectTransform>("Panel", sceneCanvas);
    // An explicitly set parent comes first, even though the scene canvas would qualify as well.
    // Once it is null again, the toast goes to the canvas.
    manager->failedTipParent = static_cast<RectTransform*>(panel->transform());
    manager->PlayFailTip("a");
    EXPECT_EQ(panel->transform()->childCount(), 1);

    manager->failedTipParent = nullptr;
    const int before = sceneCanvas->transform()->childCount();
    manager->PlayFailTip("b");
    EXPECT_EQ(sceneCanvas->transform()->childCount(), before + 1);
}

TEST_F(FailTipTest, ParentIsTheCanvasAboveTheManager) {
    RestartWorld();
    UITemplates::Register();
    MakeCanvas("First");
    GameObject* managerCanvas = MakeCanvas("ManagerCanvas");
    UIManager* own = nullptr;
    // Built by hand under a canvas, since this test needs control over the manager's parent. The
    // toast template then has to be assigned here as well, because without one nothing would show.
    engine::Templates::Build(
        "UIManager",
        [&](GameObject& root) {
            own = root.AddComponent<UIManager>();
            own->FailedTipTemplate = UITemplates::FailedTip;
        },
        managerCanvas->transform());
    ASSERT_NE(own, nullptr);
    own->PlayFailTip("x");
    // "First" was created earlier and is a valid canvas too, but the canvas above the manager
    // takes precedence over it.
    EXPECT_EQ(managerCanvas->transform()->childCount(), 2);   // the manager and the toast
    EXPECT_EQ(managerCanvas->transform()->GetChild(1)->gameObject()->name(), "FailedTip");
}

TEST_F(FailTipTest, AScreenCanvasIsPreferredOverAWorldOne) {
    RestartWorld();
    UITemplates::Register();
    GameObject* world = MakeCanvas("WorldCanvas");
    world->GetComponent<engine::Canvas>()->SetRenderMode(engine::RenderMode::WorldSpace);
    GameObject* screen = MakeCanvas("ScreenCanvas");
    // The screen canvas stands between two world canvases in creation order, so neither taking the
    // first nor taking the last canvas would pass.
    GameObject* laterWorld = MakeCanvas("HealthBar");
    laterWorld->GetComponent<engine::Canvas>()->SetRenderMode(engine::RenderMode::WorldSpace);
    manager = UITemplates::CreateManager({});
    manager->PlayFailTip("x");
    EXPECT_EQ(screen->transform()->childCount(), 1);

    // With world canvases only, the toast still shows on one of them.
    engine::Object::DestroyImmediate(screen);
    manager->PlayFailTip("y");
    EXPECT_EQ(world->transform()->childCount(), 1);
}

TEST_F(FailTipTest, WithoutATemplateNothingShows) {
    manager->FailedTipTemplate.clear();
    const int before = sceneCanvas->transform()->childCount();
    manager->PlayFailTip("x");
    EXPECT_EQ(sceneCanvas->transform()->childCount(), before);
    // Exactly one warning, so the missing template is reported without a second message from a
    // later step.
    EXPECT_EQ(logs().Count(engine::LogLevel::Warning), 1);
}

TEST_F(FailTipTest, ATemplateWithoutLabelOrRectStillWorks) {
    // The root is left bare: no RectTransform is requested, and there is no label or CanvasGroup.
    // The manager adds the group itself, because the fade needs it.
    engine::Templates::Register("UI/BareTip", [](GameObject&) {});
    manager->FailedTipTemplate = "UI/BareTip";
    manager->PlayFailTip("x");
    const engine::Ref<GameObject> toast = LastToast();
    ASSERT_TRUE(toast);
    EXPECT_NE(toast->GetComponent<engine::CanvasGroup>(), nullptr);
    // A little more than the 2 s duration, so the toast also ends when there is no rectangle to
    // move.
    StepSeconds(2.2f);
    EXPECT_FALSE(toast);
}

}  // namespace

#include "engine/render/RenderService.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/CanvasScaler.h"

namespace {

// The shipped toast reads as a dark bar with light text in the lower middle of the screen.
class FailTipPictureTest : public testsupport::EngineTest {};

TEST_F(FailTipPictureTest, ShippedToastIsADarkBarWithLightText) {
    UITemplates::Register();
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
    UIManager* manager = UITemplates::CreateManager({});
    ASSERT_NE(manager, nullptr);
    manager->PlayFailTip("网络请求失败");
    StepFrames(1);
    const auto picture = world().Service<engine::RenderService>().RenderToTexture();
    ASSERT_TRUE(picture);
    picture->SavePNG(tempDir() + "/toast.png");
    // Screen centre (540, 960) plus the start position (-6, -656), risen a little.
    const int centreX = 534;
    // The result is 305: the start height of 304 plus one pixel for the small rise made by the
    // first steps.
    const int centreY = 960 - 656 + 1;
    // Far to the left of the centre, at x = 174, the bar shows without the label over it. The
    // three channels add up to at most 3, so a sum below 0.6 means a dark colour.
    const engine::Color bar = picture->GetPixel(centreX - 360, centreY);
    EXPECT_LT(bar.r + bar.g + bar.b, 0.6f);
    float brightest = 0.0f;
    // Searches an area of 301 x 41 pixels around the centre for the brightest one, so the test
    // does not depend on where the strokes of the characters fall.
    for (int x = centreX - 150; x <= centreX + 150; ++x) {
        for (int y = centreY - 20; y <= centreY + 20; ++y) {
            const engine::Color c = picture->GetPixel(x, y);
            brightest = std::max(brightest, c.r + c.g + c.b);
        }
    }
    EXPECT_GT(brightest, 2.0f);   // the label
}

}  // namespace
