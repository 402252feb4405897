/*
 * Drives small skeleton figures through whole frames and checks what comes out: track times,
 * poses, bounds, events and routine wake-ups. StepFrames moves the engine's clock, the component
 * passes the time to its animation state, and the entries running there supply the motions that
 * show up in CurrentPose. Expected numbers are worked out from the durations and amounts in the
 * figure's JSON and the length of a frame, so a change to either means reworking the assertions.
 */
#include "engine/anim/SkeletonComponent.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

#include "tests/support/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Steps of a tenth of a second land on handy points of the clips: five frames cover atk, two cover
// hit, and one is a quarter of die. Sums of 0.1f are not exact, which is why times are compared
// with a tolerance.
constexpr float FRAME = 0.1f;

// A body and a blade; idle bobs, atk lunges, hit flashes red, die fades out.
const char* FIGURE = R"({
  "parts": [
    { "name": "body", "shape": "rect", "size": [1.0, 2.0], "offset": [0, 1], "color": "#808080" },
    { "name": "blade", "shape": "rect", "size": [0.2, 1.0], "offset": [1, 1], "order": 1 }
  ],
  "animations": [
    { "name": "idle", "duration": 1.0, "motions": [ { "kind": "bob", "amount": 0.2 } ] },
    { "name": "atk", "duration": 0.5, "motions": [ { "kind": "lunge", "amount": 0.4 } ] },
    { "name": "hit", "duration": 0.2, "motions": [ { "kind": "flash", "color": "#FF0000" } ] },
    { "name": "die", "duration": 0.4, "motions": [ { "kind": "fade", "from": 1, "to": 0 } ] },
    { "name": "spin", "duration": 1.0, "motions": [ { "kind": "spin", "part": "blade", "amount": 360 } ] }
  ]
})";

// Parses the text afresh on each call, so two calls give separate data objects with parts and
// clips of their own. The test that poses a second figure with the first one's clips depends on
// that.
std::shared_ptr<SkeletonData> Figure() {
    auto data = std::make_shared<SkeletonData>();
    data->Read(nlohmann::json::parse(FIGURE));
    return data;
}

// Notes the frame in which each awaited entry let its routine go on, so a test can tell when the
// wait ended as well as that it ended.
class Waiter : public Component {
public:
    std::vector<std::string> trace;
    // The entry is taken by value, so the coroutine keeps its own copy of the pointer while
    // suspended instead of a reference to the caller's argument.
    Routine AwaitEntry(TrackEntryPtr entry) {
        co_await WaitForTrackEntry(entry);
        trace.push_back("entry done at " + std::to_string(Time::frameCount()));
    }
};

class SkeletonComponentTest : public testsupport::EngineTest {
protected:
    // Without a name, track 0 starts empty and the figure stands in its setup pose. A name starts
    // playing at once, so a test may read GetCurrent(0) before any frame has been stepped.
    SkeletonAnimation* Make(const std::string& startWith = "") {
        auto* anim = SkeletonAnimation::NewSkeletonAnimationGameObject(Figure());
        if (!startWith.empty()) anim->SetAnimationName(startWith);
        return anim;
    }
    // Searches by name because the pose is in draw order. The reference points into the
    // component's current pose, so use it before the next step or change of the figure. A name
    // that is not found gives a shared default pose, never a reference to a dead local.
    static const SkeletonPartPose& Part(const SkeletonComponent* c, const std::string& name) {
        for (const SkeletonPartPose& p : c->CurrentPose()) {
            if (p.part->name == name) return p;
        }
        static const SkeletonPartPose none;
        return none;
    }
};

}  // namespace

TEST_F(SkeletonComponentTest, AwakeInitialisesAndStartsTheDefaultAnimation) {
    // The template only fills in the settings. Nothing below calls Initialize on the instance, so
    // an idle entry on track 0 shows that waking up built the state and started it, with the loop
    // flag taken over.
    Templates::Register("Test/Soldier", [](GameObject& root) {
        auto* anim = root.AddComponent<SkeletonAnimation>();
        anim->SetSkeletonDataAsset(Figure());
        anim->SetAnimationName("idle");
        anim->SetLoop(true);
        anim->SetSortingOrder(20);
    });
    GameObject* go = Templates::Instantiate("Test/Soldier");
    auto* anim = go->GetComponent<SkeletonAnimation>();
    ASSERT_TRUE(anim->valid());
    ASSERT_TRUE(anim->animationState()->GetCurrent(0));
    EXPECT_EQ(anim->animationState()->GetCurrent(0)->animationName(), "idle");
    EXPECT_TRUE(anim->animationState()->GetCurrent(0)->loop());
    EXPECT_EQ(anim->sortingOrder(), 20);
    EXPECT_TRUE(anim->HasAnimation("atk"));
    EXPECT_FALSE(anim->HasAnimation("jump"));
    EXPECT_EQ(anim->FirstAnimation()->name, "idle");

    // A component without data still has to answer questions: the state is null, the pose is
    // empty, and even a forced Initialize leaves it that way.
    auto* bare = GameObject::Create("bare")->AddComponent<SkeletonAnimation>();
    EXPECT_FALSE(bare->valid());   // no data: nothing to play, nothing to draw
    EXPECT_EQ(bare->animationState(), nullptr);
    EXPECT_TRUE(bare->CurrentPose().empty());
    bare->Initialize(true);
    EXPECT_FALSE(bare->valid());
}

TEST_F(SkeletonComponentTest, AnimationAdvancesInScaledTimeAndFreezesAtTimeScaleZero) {
    SkeletonAnimation* anim = Make();
    TrackEntryPtr atk = anim->animationState()->SetAnimation(0, "atk", false);
    StepFrames(3, FRAME);
    EXPECT_NEAR(atk->trackTime(), 0.3f, 1e-5f);
    // With the global scale at zero a frame is worth no scaled time, so ten more frames neither
    // move the entry nor complete it.
    SetTimeScale(0.0f);
    StepFrames(10, FRAME);
    EXPECT_NEAR(atk->trackTime(), 0.3f, 1e-5f);
    EXPECT_FALSE(atk->IsComplete());
    SetTimeScale(1.0f);
    // The component's speed multiplies the frame: 0.1 s at speed 2 adds 0.2 s, taking the entry
    // from 0.3 to 0.5, the full length of atk, so it completes in that very step.
    anim->SetTimeScale(2.0f);   // the component's own speed
    StepFrames(1, FRAME);
    EXPECT_NEAR(atk->trackTime(), 0.5f, 1e-5f);
    EXPECT_TRUE(atk->IsComplete());

    SkeletonAnimation* menu = Make();
    // A figure on unscaled time is not held by the global scale: two frames still add 0.2 s while
    // everything scaled stands still.
    menu->SetUnscaledTime(true);
    TrackEntryPtr idle = menu->animationState()->SetAnimation(0, "idle", true);
    SetTimeScale(0.0f);
    StepFrames(2, FRAME);
    EXPECT_NEAR(idle->trackTime(), 0.2f, 1e-5f);
}

TEST_F(SkeletonComponentTest, InactiveOrDisabledSkeletonsDoNotAdvance) {
    SkeletonAnimation* anim = Make("idle");
    TrackEntryPtr idle = anim->animationState()->GetCurrent(0);
    // Both ways of switching off are tried in turn, two frames each. The lost time is not made up
    // later: the one active frame at the end gives 0.1 s, where catching up would give 0.5.
    anim->SetEnabled(false);
    StepFrames(2, FRAME);
    anim->SetEnabled(true);
    anim->gameObject()->SetActive(false);
    StepFrames(2, FRAME);
    EXPECT_FLOAT_EQ(idle->trackTime(), 0.0f);
    anim->gameObject()->SetActive(true);
    StepFrames(1, FRAME);
    EXPECT_NEAR(idle->trackTime(), 0.1f, 1e-5f);
}

TEST_F(SkeletonComponentTest, DestroyingTheObjectEndsItsEntries) {
    SkeletonAnimation* anim = Make("idle");
    std::vector<std::string> ended;
    // The handler copies the name while the event is running, so the list does not depend on the
    // entry pointer it was handed.
    anim->animationState()->GetCurrent(0)->End.Add([&](TrackEntry* e) { ended.push_back(e->animationName()); });
    TrackEntryPtr kept = anim->animationState()->GetCurrent(0);
    Object::Destroy(anim->gameObject());
    // The check comes one frame after Destroy, so End has to have fired by then, and exactly once,
    // since the list must hold a single name.
    StepFrames(1, FRAME);
    EXPECT_EQ(ended, (std::vector<std::string>{"idle"}));
    EXPECT_TRUE(kept->hasEnded());   // a kept entry outlives its skeleton safely
    EXPECT_EQ(kept->animationName(), "idle");
}

TEST_F(SkeletonComponentTest, InitializeWithOverwriteRebuildsAndSettingTheNamePlaysIt) {
    SkeletonAnimation* anim = Make("idle");
    TrackEntryPtr first = anim->animationState()->GetCurrent(0);
    anim->Initialize(false);   // already built: nothing changes
    EXPECT_EQ(anim->animationState()->GetCurrent(0), first);
    // Overwriting ends the old entry and starts the configured animation again in a new one.
    // Keeping `first` holds the old entry, so its ended flag can still be read and the two can be
    // told apart.
    anim->Initialize(true);
    EXPECT_TRUE(first->hasEnded());
    ASSERT_TRUE(anim->animationState()->GetCurrent(0));
    EXPECT_NE(anim->animationState()->GetCurrent(0), first);

    // The loop flag is set before the name, so that the entry started by SetAnimationName takes it
    // up.
    anim->SetLoop(false);
    anim->SetAnimationName("atk");
    EXPECT_EQ(anim->animationState()->GetCurrent(0)->animationName(), "atk");
    EXPECT_FALSE(anim->animationState()->GetCurrent(0)->loop());
    // An empty name is a way to stop: it leaves track 0 without an entry instead of looking for a
    // clip with no name.
    anim->SetAnimationName("");
    EXPECT_EQ(anim->animationState()->GetCurrent(0), nullptr);
    anim->SetAnimationName("nope");   // missing: nothing plays, nothing breaks
    EXPECT_EQ(anim->animationState()->GetCurrent(0), nullptr);
}

TEST_F(SkeletonComponentTest, RestartPutsTheFigureWhereARebuildWouldOnItsOwnSkeletonAndState) {
    SkeletonAnimation* anim = Make("idle");
    SkeletonAnimation* rebuilt = Make("idle");
    // Each pass steps both figures, so `anim` has played six frames when `rebuilt` has played only
    // three: one has faded out fully, the other by three quarters. The difference must not matter,
    // because both ways of starting over have to throw all of it away.
    for (SkeletonAnimation* figure : {anim, rebuilt}) {
        figure->animationState()->SetAnimation(1, "hit", false);   // a second track and a tint
        figure->animationState()->SetAnimation(0, "die", false);
        StepFrames(3, FRAME);
    }
    Skeleton* skeleton = anim->skeleton();
    AnimationState* state = anim->animationState();
    TrackEntryPtr dying = state->GetCurrent(0);

    // Restart works in place while Initialize(true) builds anew. The pointers taken above show
    // that a caller holding the skeleton or the state can go on using them after Restart.
    anim->Restart();
    rebuilt->Initialize(true);
    EXPECT_EQ(anim->skeleton(), skeleton);   // nothing rebuilt
    EXPECT_EQ(anim->animationState(), state);
    EXPECT_TRUE(dying->hasEnded());
    EXPECT_EQ(state->GetCurrent(1), nullptr);
    ASSERT_TRUE(state->GetCurrent(0));
    EXPECT_EQ(state->GetCurrent(0)->animationName(), "idle");
    // The first comparison comes before any step and three more follow, so a leftover time offset,
    // second track or tint would show even if the opening pose agreed. Values are compared
    // exactly, as both figures should do the same arithmetic from the same start.
    for (int frame = 0; frame < 4; ++frame) {
        ASSERT_EQ(anim->CurrentPose().size(), rebuilt->CurrentPose().size());
        for (size_t i = 0; i < anim->CurrentPose().size(); ++i) {
            const SkeletonPartPose& a = anim->CurrentPose()[i];
            const SkeletonPartPose& b = rebuilt->CurrentPose()[i];
            EXPECT_EQ(a.part->name, b.part->name);
            EXPECT_EQ(a.position, b.position) << a.part->name << " frame " << frame;
            EXPECT_EQ(a.rotation, b.rotation) << a.part->name << " frame " << frame;
            EXPECT_EQ(a.color, b.color) << a.part->name << " frame " << frame;
        }
        StepFrames(1, FRAME);
    }

    SkeletonAnimation* bare = Make();   // no starting animation: the setup pose, nothing playing
    bare->animationState()->SetAnimation(0, "atk", false);
    StepFrames(2, FRAME);
    // Two frames of atk have pushed the body sideways. Clearing the track would leave it there,
    // since the last pose stays when tracks are cleared, so Restart also has to put the setup pose
    // back.
    bare->Restart();
    EXPECT_EQ(bare->animationState()->GetCurrent(0), nullptr);
    EXPECT_EQ(Part(bare, "body").position, Vector2(0, 1));
}

TEST_F(SkeletonComponentTest, PoseFollowsTheMotionsOfTheRunningAnimations) {
    SkeletonAnimation* anim = Make();
    AnimationState* state = anim->animationState();
    EXPECT_EQ(Part(anim, "body").position, Vector2(0, 1));   // the setup pose
    EXPECT_EQ(anim->CurrentPose().front().part->name, "body");   // draw order

    state->SetAnimation(0, "idle", true);
    StepFrames(5, FRAME);   // half the bob: at its top
    EXPECT_NEAR(Part(anim, "body").position.y, 1.2f, 1e-4f);
    // The bob names no part, so it lifts the whole figure: the blade, also at height 1, rises by
    // the same 0.2.
    EXPECT_NEAR(Part(anim, "blade").position.y, 1.2f, 1e-4f);

    state->SetAnimation(0, "atk", false);
    StepFrames(2, FRAME);   // 0.2 s of 0.5: the lunge is out by sin(0.4π) of its reach
    EXPECT_NEAR(Part(anim, "body").position.x, 0.4f * std::sin(0.4f * Mathf::PI), 1e-4f);

    state->SetAnimation(1, "hit", false);   // a second track adds its motion
    StepFrames(1, FRAME);   // the flash peaks half way
    EXPECT_EQ(Part(anim, "body").color, Color(1, 0, 0, 1));
    // The second frame brings hit to its full 0.2 s, where the flash has died away and the body
    // shows its own grey again.
    StepFrames(1, FRAME);
    EXPECT_EQ(Part(anim, "body").color, Color::FromBytes(0x80, 0x80, 0x80));

    state->SetAnimation(0, "die", false);
    // One frame is a quarter of die's 0.4 s, and alpha runs from 1 to 0, so 0.75 is left.
    StepFrames(1, FRAME);
    EXPECT_NEAR(Part(anim, "blade").color.a, 0.75f, 1e-4f);

    state->ClearTracks();   // a cleared track keeps the last pose...
    StepFrames(1, FRAME);
    EXPECT_NEAR(Part(anim, "blade").color.a, 0.75f, 1e-4f);
    anim->skeleton()->SetToSetupPose();   // ...until the setup pose is put back
    EXPECT_FLOAT_EQ(Part(anim, "blade").color.a, 1.0f);

    state->SetAnimation(0, "spin", true);
    // Spin makes 360 degrees in one second, so 0.2 s gives 72. It names the blade as its part, and
    // the body must stay unturned.
    StepFrames(2, FRAME);
    EXPECT_NEAR(Part(anim, "blade").rotation, 72.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Part(anim, "body").rotation, 0.0f);
}

TEST_F(SkeletonComponentTest, ScaleXMirrorsTheFigureAndBoundsFollowTheTransform) {
    SkeletonAnimation* anim = Make();
    // Body 1 x 2 around (0, 1), blade 0.2 x 1 around (1, 1): x from -0.5 to 1.1, y from 0 to 2.
    const Rect local = anim->LocalBounds();
    EXPECT_NEAR(local.xMin(), -0.5f, 1e-5f);
    EXPECT_NEAR(local.xMax(), 1.1f, 1e-5f);
    EXPECT_NEAR(local.yMax(), 2.0f, 1e-5f);

    // Mirroring moves the blade from x 1 to -1 and sets flipX, while the part's scale stays
    // positive. Code that draws a part has to take the mirroring from the flag and not expect a
    // negative scale.
    anim->skeleton()->SetScaleX(-1.0f);   // face left
    EXPECT_EQ(Part(anim, "blade").position, Vector2(-1, 1));
    EXPECT_TRUE(Part(anim, "blade").flipX);
    EXPECT_EQ(Part(anim, "blade").scale, Vector2(1, 1));

    anim->transform()->SetPosition({10, 5, 0});
    anim->transform()->SetLocalScale({2, 2, 1});
    // The world rectangle starts from the mirrored figure, x from -1.1 to 0.5 and y from 0 to 2.
    // Scaling by 2 gives -2.2 to 1 and 0 to 4, and adding the position (10, 5) gives 7.8 to 11 and
    // 5 to 9.
    const Rect world = anim->WorldBounds();
    EXPECT_NEAR(world.xMin(), 10.0f - 2.2f, 1e-4f);
    EXPECT_NEAR(world.xMax(), 11.0f, 1e-4f);
    EXPECT_NEAR(world.yMin(), 5.0f, 1e-4f);
    EXPECT_NEAR(world.yMax(), 9.0f, 1e-4f);
}

TEST_F(SkeletonComponentTest, ARoutineAwaitsAnEntry) {
    SkeletonAnimation* anim = Make();
    auto* waiter = GameObject::Create("w")->AddComponent<Waiter>();
    TrackEntryPtr hit = anim->animationState()->SetAnimation(0, "hit", false);
    waiter->StartRoutine(waiter->AwaitEntry(hit));
    TrackEntryPtr looping = anim->animationState()->SetAnimation(1, "idle", true);
    waiter->StartRoutine(waiter->AwaitEntry(looping));
    // A null entry leaves nothing to wait for, so this routine runs through to its trace line
    // inside StartRoutine, still in frame 0. The other two stay suspended.
    waiter->StartRoutine(waiter->AwaitEntry(nullptr));
    EXPECT_EQ(waiter->trace, (std::vector<std::string>{"entry done at 0"}));
    StepFrames(2, FRAME);   // hit completes in the animation stage of frame 2
    // The entry is already complete here, but its routine has not been resumed yet. It goes on in
    // the following frame, hence the 3 below.
    EXPECT_EQ(waiter->trace.size(), 1u);
    StepFrames(1, FRAME);
    EXPECT_EQ(waiter->trace.back(), "entry done at 3");
    // Idle has reached only 0.3 s of its 1.0 s by now, so it is the clearing, not the end of a
    // round, that releases this routine.
    anim->animationState()->ClearTrack(1);   // an ended entry counts as done too
    StepFrames(1, FRAME);
    EXPECT_EQ(waiter->trace.back(), "entry done at 4");
}

TEST_F(SkeletonComponentTest, GraphicIsTheSameSkeletonForTheUi) {
    GameObject* go = GameObject::Create("portrait");
    SkeletonGraphic* graphic = SkeletonGraphic::AddToGameObject(go, Figure());
    ASSERT_NE(graphic, nullptr);
    EXPECT_TRUE(graphic->valid());
    EXPECT_FLOAT_EQ(graphic->canvasUnitsPerUnit(), 100.0f);
    graphic->animationState()->SetAnimation(0, "atk", false);
    // Queued behind atk without extra delay. Atk is over after five frames, so in the sixth idle
    // has become the current entry.
    graphic->animationState()->AddAnimation(0, "idle", true, 0.0f);
    StepFrames(6, FRAME);
    EXPECT_EQ(graphic->animationState()->GetCurrent(0)->animationName(), "idle");
    // The lookup goes through the base type, so code written for skeleton components in general
    // finds a graphic as well.
    EXPECT_EQ(go->GetComponent<SkeletonComponent>(), graphic);
    // A missing object or missing data gives null back, so callers of both factories have to check
    // the result.
    EXPECT_EQ(SkeletonGraphic::AddToGameObject(nullptr, Figure()), nullptr);
    EXPECT_EQ(SkeletonAnimation::NewSkeletonAnimationGameObject(nullptr), nullptr);
}

TEST_F(SkeletonComponentTest, ManualUpdateAdvancesAndPosesAtOnce) {
    SkeletonAnimation* anim = Make();
    anim->animationState()->SetAnimation(0, "idle", true);
    // No frame is stepped here. The call alone takes idle to 0.5 s, the top of its bob, and a pose
    // read straight afterwards must already show 1 + 0.2.
    anim->Update(0.5f);
    EXPECT_NEAR(Part(anim, "body").position.y, 1.2f, 1e-4f);
}

TEST_F(SkeletonComponentTest, AFigureItsOwnHandlerDestroysOrEmptiesStopsThereAndTheOthersStepOn) {
    // The order of creation matters. The two figures that drop out during the step come before
    // `untouched`, so a step that lost its place among the figures would show in the last one.
    SkeletonAnimation* destroyed = Make();
    SkeletonAnimation* emptied = Make();
    SkeletonAnimation* untouched = Make();
    std::vector<std::string> trace;
    destroyed->animationState()->SetAnimation(0, "atk", false)->Complete.Add([&](TrackEntry*) {
        trace.push_back("destroyed");
        // The object goes at once, while its own state is still raising Complete, so nothing may
        // touch this figure after the handler returns. The test does not use the pointer again
        // either.
        Object::DestroyImmediate(destroyed->gameObject());
    });
    emptied->animationState()->SetAnimation(0, "atk", false)->Complete.Add([&](TrackEntry*) {
        trace.push_back("emptied");
        // Taking the data away and forcing Initialize leaves the component alive but with no
        // skeleton to play, in the middle of its own step.
        emptied->SetSkeletonDataAsset(nullptr);
        emptied->Initialize(true);
    });
    untouched->animationState()->SetAnimation(0, "atk", false);
    untouched->animationState()->AddAnimation(0, "spin", true, 0.0f);
    StepFrames(7, FRAME);   // the one-shots end in frame 5
    EXPECT_EQ(trace, (std::vector<std::string>{"destroyed", "emptied"}));
    EXPECT_FALSE(emptied->valid());
    EXPECT_TRUE(emptied->CurrentPose().empty());
    // Atk uses five of the seven frames and spin gets the other two, so 0.2 s of a full turn per
    // second makes 72 degrees.
    EXPECT_NEAR(Part(untouched, "blade").rotation, 72.0f, 1e-3f);
}

TEST_F(SkeletonComponentTest, APoseReadAfterFramesNobodyDrewEqualsOneReadEveryFrame) {
    SkeletonAnimation* watched = Make();
    SkeletonAnimation* unwatched = Make();
    // Makes the same changes to both figures in the same frames, so how often the pose is read is
    // the only difference between them.
    const auto script = [](SkeletonAnimation* a, int frame) {
        AnimationState* s = a->animationState();
        if (frame == 0) {
            s->SetAnimation(0, "idle", true);
            // At this speed a step is worth 1.3/30 s, so entry times do not fall neatly on the
            // ends of the clips.
            a->SetTimeScale(1.3f);
        } else if (frame == 4) {
            s->SetAnimation(1, "hit", false);
        } else if (frame == 6) {
            s->SetAnimation(0, "atk", false);
            s->AddAnimation(0, "spin", true, 0.0f);
        } else if (frame == 17) {
            // Atk is still current here: eleven steps of 1.3/30 s make about 0.477 s of its 0.5.
            // The jump takes it far past its end while spin is still queued behind it.
            s->GetCurrent(0)->SetTrackTime(2.35f);
        } else if (frame == 21) {
            a->skeleton()->SetScaleX(-1.0f);
        }
    };
    for (int frame = 0; frame < 30; ++frame) {
        script(watched, frame);
        script(unwatched, frame);
        StepFrames(1, 1.0f / 30.0f);
        const SkeletonPose& eager = watched->CurrentPose();
        ASSERT_FALSE(eager.empty());
        // The reads fall in frames 8, 17 and 26. The hit begun in frame 4 has run five steps,
        // about 0.217 s, by the first of them, so its whole 0.2 s passed without the second figure
        // being read.
        if (frame % 9 != 8) continue;   // the other is read only now and then
        const SkeletonPose& lazy = unwatched->CurrentPose();
        ASSERT_EQ(lazy.size(), eager.size());
        for (size_t i = 0; i < eager.size(); ++i) {
            EXPECT_EQ(lazy[i].part->name, eager[i].part->name);
            // The numbers must be identical and not just near: skipping reads may save work but
            // may not change the result.
            EXPECT_EQ(lazy[i].position, eager[i].position) << "frame " << frame;
            EXPECT_EQ(lazy[i].rotation, eager[i].rotation) << "frame " << frame;
            EXPECT_EQ(lazy[i].scale, eager[i].scale) << "frame " << frame;
            EXPECT_EQ(lazy[i].color, eager[i].color) << "frame " << frame;
            EXPECT_EQ(lazy[i].flipX, eager[i].flipX) << "frame " << frame;
        }
        EXPECT_EQ(unwatched->LocalBounds(), watched->LocalBounds());
    }
}

TEST_F(SkeletonComponentTest, BoundsReadWithoutDrawingFollowEveryChangeOfThePose) {
    SkeletonAnimation* drawn = Make();
    SkeletonAnimation* measured = Make();
    struct Change {
        const char* name;
        std::function<void(SkeletonAnimation*)> apply;
    };
    // The changes pile up, each one meeting the figure as the rows before it left it. The hit, for
    // example, lasts 0.2 s and is still running when spin starts four frames, or 0.133 s, later.
    const Change changes[] = {
        {"idle plays", [](SkeletonAnimation* a) { a->animationState()->SetAnimation(0, "idle", true); }},
        {"a hit joins", [](SkeletonAnimation* a) { a->animationState()->SetAnimation(1, "hit", false); }},
        {"a spin replaces it", [](SkeletonAnimation* a) { a->animationState()->SetAnimation(0, "spin", true); }},
        {"mirrored", [](SkeletonAnimation* a) { a->skeleton()->SetScaleX(-1.0f); }},
        {"stretched", [](SkeletonAnimation* a) { a->skeleton()->SetScaleY(1.5f); }},
        {"setup pose", [](SkeletonAnimation* a) { a->skeleton()->SetToSetupPose(); }},
    };
    (void)measured->CurrentPose();   // posed once, then only measured
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply(drawn);
        change.apply(measured);
        // Only `drawn` has its pose read in this loop. The bounds of `measured` have to notice
        // each step and each change by themselves, without a pose read to bring them up to date.
        for (int frame = 0; frame < 4; ++frame) {
            StepFrames(1, 1.0f / 30.0f);
            (void)drawn->CurrentPose();
            EXPECT_EQ(measured->LocalBounds(), drawn->LocalBounds()) << "frame " << frame;
            EXPECT_EQ(measured->WorldBounds(), drawn->WorldBounds()) << "frame " << frame;
        }
    }
}

TEST_F(SkeletonComponentTest, AHandlerThatRebuildsItsFigureMidStepLeavesItPlayingTheNewState) {
    SkeletonAnimation* anim = Make();
    // This name is what a rebuild starts from. Atk is then put on the track directly, which leaves
    // the name alone, so the rebuild comes back to idle and not to atk.
    anim->SetAnimationName("idle");
    AnimationState* first = anim->animationState();
    TrackEntryPtr atk = first->SetAnimation(0, "atk", false);
    // The rebuild puts a new state in place of the one that is raising this event, so the test
    // goes on through animationState() and no longer uses `first`.
    atk->Complete.Add([&](TrackEntry*) { anim->Initialize(true); });   // from inside the state's own step
    StepFrames(6, FRAME);
    ASSERT_TRUE(anim->valid());
    EXPECT_TRUE(atk->hasEnded());
    const TrackEntryPtr now = anim->animationState()->GetCurrent(0);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->animationName(), "idle");
    // Atk ends in frame 5 and the rebuild happens there. Only frame 6 moves the new entry, so it
    // stands at 0.1 s.
    EXPECT_NEAR(now->trackTime(), 0.1f, 1e-5f);   // it stepped on in the frame after the rebuild
}

TEST_F(SkeletonComponentTest, FiguresPlayingOneClipOutOfStepEachTakeTheirOwnPointOfIt) {
    auto data = Figure();
    auto other = Figure();   // another copy of the figure, playing the first one's clips
    const SkeletonClip& atk = *data->FindAnimation("atk");     // lunge 0.4 over 0.5 s
    const SkeletonClip& spin = *data->FindAnimation("spin");   // the blade turns once a second
    SkeletonClip stronger;                                     // a copy of atk made after its poses, then changed
    const Color red(1, 0, 0, 1);
    // Each row gives a clip, a time in it and where that puts the body and the blade. Neighbouring
    // rows repeat a clip and time but change the data, tint or scale, so a pose wrongly carried
    // over from one figure to another would show up as another row's numbers.
    const struct {
        const char* name;
        const SkeletonClip* clip;
        float time;
        float bodyX;
        float bladeRotation;
        float scaleX = 1.0f;
        Color color = Color::white();
        bool ofOther = false;
    } rows[] = {
        {"lunge a fifth in", &atk, 0.1f, 0.4f * std::sin(0.2f * Mathf::PI), 0.0f},
        {"lunge half way", &atk, 0.25f, 0.4f, 0.0f},
        {"lunge half way, another figure", &atk, 0.25f, 0.4f, 0.0f, 1.0f, Color::white(), true},
        {"lunge half way again", &atk, 0.25f, 0.4f, 0.0f},
        {"lunge half way, tinted", &atk, 0.25f, 0.4f, 0.0f, 1.0f, red},
        {"lunge half way once more", &atk, 0.25f, 0.4f, 0.0f},
        {"lunge half way, mirrored", &atk, 0.25f, -0.4f, 0.0f, -1.0f},
        {"lunge half way, mirrored at twice the size", &atk, 0.25f, -0.8f, 0.0f, -2.0f},
        {"lunge a fifth in, mirrored", &atk, 0.1f, -0.4f * std::sin(0.2f * Mathf::PI), 0.0f, -1.0f},
        {"lunge a fifth in, facing right again", &atk, 0.1f, 0.4f * std::sin(0.2f * Mathf::PI), 0.0f},
        {"lunge a fifth in, mirrored once more", &atk, 0.1f, -0.4f * std::sin(0.2f * Mathf::PI), 0.0f, -1.0f},
        {"a quarter turn", &spin, 0.25f, 0.0f, 90.0f},
        {"half a turn", &spin, 0.5f, 0.0f, 180.0f},
        {"the changed copy half way", &stronger, 0.25f, 0.8f, 0.0f},
    };
    std::vector<Skeleton> figures;
    // Room for all rows is taken at once, so no figure is moved to new storage while the later
    // ones are added.
    figures.reserve(std::size(rows));
    for (const auto& row : rows) {
        // The copy is made only when its row comes up, after atk itself has been posed many times.
        // It keeps the name and duration and differs only in its amount, so a result remembered
        // for atk would give 0.4 here where 0.8 is expected.
        if (row.clip == &stronger) {
            stronger = atk;
            stronger.motions.front().amount = 0.8f;
        }
        figures.emplace_back(row.ofOther ? other : data);
        figures.back().SetScaleX(row.scaleX);
        figures.back().SetColor(row.color);
        figures.back().ClearMotionSources();
        figures.back().AddMotionSource(*row.clip, row.time, nullptr);
        // The result is not looked at yet. This pass has each figure pose once, so that the checks
        // below run after all the others have had their turn.
        figures.back().pose();
    }
    // Posed again after all the others (a colour change asks for it), each keeps its own point.
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        figures[i].SetColor(rows[i].color);
        const SkeletonPose& pose = figures[i].pose();
        ASSERT_EQ(pose.size(), 2u);
        EXPECT_EQ(pose[0].part, &(rows[i].ofOther ? other : data)->parts()[0]);   // its own data's parts
        // The lunge reaches 0.4 * sin(π * t / 0.5): about 0.235 at 0.1 s and the full 0.4 at 0.25
        // s. The figure's x scale multiplies that, so -2 gives -0.8.
        EXPECT_NEAR(pose[0].position.x, rows[i].bodyX, 1e-4f);
        EXPECT_NEAR(pose[1].rotation, rows[i].bladeRotation, 1e-3f);
        // The figure's tint multiplies the part's own colour: red over the grey body keeps 0x80 in
        // the red channel and takes green and blue to zero.
        EXPECT_EQ(pose[0].color, Color::FromBytes(0x80, 0x80, 0x80) * rows[i].color);
    }
}
