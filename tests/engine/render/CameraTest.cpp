/*
 * Checks an orthographic camera's conversions between world, screen and viewport coordinates, and
 * how the main camera is chosen. Make supplies a camera with a known position and size, from which
 * the expected numbers are worked out by hand. Conversions are tested in both directions, so an
 * error cannot hide in one of a pair.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

class CameraTest : public testsupport::EngineTest {
protected:
    // The reference screen, 1080 x 1920: a size of 5 shows 10 units high at 192 px each.
    Camera* Make(const std::string& tag = "MainCamera") {
        GameObject* go = GameObject::Create("Camera");
        go->tag = tag;
        // Off the origin in x and y, so a conversion that forgot the camera's position would fail.
        // Being at z -10 puts points at z 0 at depth 10.
        go->transform()->SetPosition({2, 3, -10});
        auto* cam = go->AddComponent<Camera>();
        cam->SetOrthographicSize(5.0f);
        return cam;
    }

    static void ExpectNear(Vector3 a, Vector3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-3f);
    }
};

TEST_F(CameraTest, ConvertsBetweenWorldScreenAndViewportAsTheTableSays) {
    Camera* cam = Make();
    struct Case {
        const char* name;
        Vector3 world;
        Vector3 screen;
        Vector3 viewport;
    };
    // One unit right and two up of the centre is 540 + 192 = 732 and 960 + 384 = 1344, or 0.7 of
    // the height. Half the width is 5 * 1080 / 1920 = 2.8125 units. The third number is the
    // distance from the camera, so z -5 gives 5.
    const Case cases[] = {
        {"the camera's centre", {2, 3, 0}, {540, 960, 10}, {0.5f, 0.5f, 10}},
        {"up and right", {3, 5, 0}, {732, 1344, 10}, {732.0f / 1080, 0.7f, 10}},
        {"bottom-left corner", {2 - 2.8125f, -2, 0}, {0, 0, 10}, {0, 0, 10}},
        {"top-right corner, nearer", {2 + 2.8125f, 8, -5}, {1080, 1920, 5}, {1, 1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world);
        ExpectNear(cam->WorldToViewportPoint(c.world), c.viewport);
        ExpectNear(cam->ViewportToWorldPoint(c.viewport), c.world);
        ExpectNear(cam->ScreenToViewportPoint(c.screen), c.viewport);
        ExpectNear(cam->ViewportToScreenPoint(c.viewport), c.screen);
    }
    const Ray ray = cam->ScreenPointToRay({732, 1344, 0});
    // The ray starts on the near plane whatever depth was passed in, and runs straight ahead
    // because an orthographic view has no vanishing point.
    ExpectNear(ray.origin, {3, 5, -10 + cam->nearClipPlane()});
    ExpectNear(ray.direction, {0, 0, 1});
    EXPECT_FLOAT_EQ(cam->aspect(), 1080.0f / 1920.0f);
}

TEST_F(CameraTest, FollowsTheScreenSizeAndItsOwnSize) {
    Camera* cam = Make();
    Screen::SetResolution(540, 960);
    // 960 px over 10 units is 96 px each; doubling the size below halves that to 48.
    ExpectNear(cam->WorldToScreenPoint({3, 5, 0}), {270 + 96, 480 + 192, 10});
    cam->SetOrthographicSize(10.0f);
    ExpectNear(cam->WorldToScreenPoint({3, 5, 0}), {270 + 48, 480 + 96, 10});
    const Rect view = cam->ViewRect();
    EXPECT_NEAR(view.height, 20.0f, 1e-4f);
    // 20 units of height times 540 / 960.
    EXPECT_NEAR(view.width, 11.25f, 1e-4f);
}

TEST_F(CameraTest, TheMainCameraIsTheFirstEnabledOneTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = Make("Untagged");
    // An enabled camera with another tag is not taken as a substitute.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = Make();
    Camera* second = Make();
    EXPECT_EQ(Camera::main(), first);
    // Disabling the component and deactivating its object, as done below, both rule a camera out.
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // The list leaves out disabled and inactive cameras too, but does not look at the tag.
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{other});
}

}  // namespace
