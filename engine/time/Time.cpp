/*
 * Keeps a scaled and an unscaled clock per world and answers time queries from the current World's
 * TimeState. Each BeginFrame call counts as one frame and moves both clocks on; the Time getters
 * only read the result. Without a world the setters do nothing and the getters return fixed
 * defaults.
 */
#include "engine/time/Time.h"

#include <algorithm>

namespace engine {

namespace {
TimeState* State() {
    World* w = World::Current();
    return w ? &w->Service<TimeState>() : nullptr;
}
}  // namespace

void TimeState::BeginFrame(float unscaledDelta) {
    unscaledDelta = std::max(0.0f, unscaledDelta);
    ++frameCount;
    unscaledDeltaTime = unscaledDelta;
    unscaledTime += unscaledDelta;
    // The cap comes before the scale and touches scaled time only: a 0.5 s frame at scale 2 adds
    // 0.5 to unscaledTime but 1/3 * 2, about 0.667, to time.
    deltaTime = std::min(unscaledDelta, maximumDeltaTime) * timeScale;
    time += deltaTime;
    fixedAccumulator += deltaTime;
}

float Time::deltaTime() {
    const TimeState* s = State();
    if (!s) return 0.0f;
    return s->inFixedStep ? s->fixedDeltaTime : s->deltaTime;
}
float Time::unscaledDeltaTime() { const TimeState* s = State(); return s ? s->unscaledDeltaTime : 0.0f; }
float Time::time() { const TimeState* s = State(); return s ? static_cast<float>(s->time) : 0.0f; }
double Time::timeAsDouble() { const TimeState* s = State(); return s ? s->time : 0.0; }
float Time::unscaledTime() { const TimeState* s = State(); return s ? static_cast<float>(s->unscaledTime) : 0.0f; }
double Time::unscaledTimeAsDouble() { const TimeState* s = State(); return s ? s->unscaledTime : 0.0; }
float Time::timeScale() { const TimeState* s = State(); return s ? s->timeScale : 1.0f; }
void Time::SetTimeScale(float scale) {
    if (TimeState* s = State()) s->timeScale = std::max(0.0f, scale);
}
int Time::frameCount() { const TimeState* s = State(); return s ? s->frameCount : 0; }
float Time::fixedDeltaTime() { const TimeState* s = State(); return s ? s->fixedDeltaTime : 0.02f; }
void Time::SetFixedDeltaTime(float seconds) {
    // The floor keeps the fixed step above zero, whatever is passed in.
    if (TimeState* s = State()) s->fixedDeltaTime = std::max(0.0001f, seconds);
}
float Time::maximumDeltaTime() { const TimeState* s = State(); return s ? s->maximumDeltaTime : 1.0f / 3.0f; }
bool Time::inFixedTimeStep() { const TimeState* s = State(); return s && s->inFixedStep; }

}  // namespace engine
