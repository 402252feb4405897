/*
 * Draws numbers from one generator kept as a service of the current world, with a queue of
 * scripted values ahead of it. Each draw finds the state, takes the front scripted value if there
 * is one, and otherwise asks the generator. Without a world, a range gives its minimum and value()
 * gives 0.
 */
#include "engine/core/Random.h"

#include "engine/core/Settings.h"

#include <chrono>

namespace engine {

namespace {
RandomState* State() {
    World* w = World::Current();
    return w ? &w->Service<RandomState>() : nullptr;
}

bool TakeScripted(RandomState& s, double& out) {
    if (s.scripted.empty()) return false;
    out = s.scripted.front();
    s.scripted.pop_front();
    return true;
}

// [0, 1] with both ends reachable.
float UnitInclusive(RandomState& s) {
    // Divided as doubles, so the generator's largest output gives exactly 1 and its smallest gives
    // 0.
    return static_cast<float>(static_cast<double>(s.engine()) / static_cast<double>(std::mt19937::max()));
}
}  // namespace

RandomState::RandomState() {
    const int seed = Settings::GetInt("random.seed", 0);
    if (seed != 0) {
        engine.seed(static_cast<uint32_t>(seed));
    } else {
        engine.seed(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    }
}

float Random::Range(float min, float max) {
    RandomState* s = State();
    if (!s) return min;
    double v;
    if (TakeScripted(*s, v)) return static_cast<float>(v);
    return min + (max - min) * UnitInclusive(*s);
}

int Random::Range(int min, int max) {
    RandomState* s = State();
    if (!s) return min;
    double v;
    if (TakeScripted(*s, v)) return static_cast<int>(v);
    // Checked after the script, so an empty range still uses up a scripted value, and that value
    // is not clamped: 7.9 scripted for Range(0, 3) returns 7.
    if (max <= min) return min;
    // The distribution includes both ends, hence max - 1: Range(0, 3) draws 0, 1 or 2.
    std::uniform_int_distribution<int> dist(min, max - 1);
    return dist(s->engine);
}

float Random::value() {
    RandomState* s = State();
    if (!s) return 0.0f;
    double v;
    if (TakeScripted(*s, v)) return static_cast<float>(v);
    return UnitInclusive(*s);
}

void Random::InitState(uint32_t seed) {
    if (RandomState* s = State()) s->engine.seed(seed);
}

void Random::Script(const std::vector<double>& values) {
    if (RandomState* s = State()) s->scripted.insert(s->scripted.end(), values.begin(), values.end());
}

size_t Random::ScriptedLeft() {
    RandomState* s = State();
    return s ? s->scripted.size() : 0;
}

}  // namespace engine
