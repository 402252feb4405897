#pragma once
// The frame clock. Scaled time stops at time scale 0; unscaled time always runs. Values come
// from the current World (all zero without one).

#include "engine/core/World.h"

namespace engine {

class Time {
public:
    static float deltaTime();            // scaled; the fixed step inside FixedUpdate
    static float unscaledDeltaTime();
    static float time();                 // scaled clock, seconds since the world began
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float realtimeSinceStartup() { return unscaledTime(); }
    static float timeScale();
    static void SetTimeScale(float scale);   // negative values become 0
    static int frameCount();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float maximumDeltaTime();     // a slower frame counts as this long in scaled time
    static bool inFixedTimeStep();
};

// The world's clock state; Time reads it.
class TimeState : public WorldService {
public:
    void BeginFrame(float unscaledDelta);

    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    float timeScale = 1.0f;
    int frameCount = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    double fixedAccumulator = 0.0;
    bool inFixedStep = false;
};

}  // namespace engine
