#pragma once
// The one source of chance. Seeded from the setting "random.seed" (or the clock); tests script
// the next results with Script().

#include "engine/core/World.h"

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace engine {

class Random {
public:
    // Uniform in [min, max], both ends possible.
    static float Range(float min, float max);
    // Uniform in [min, max): the maximum is never returned; min when max <= min.
    static int Range(int min, int max);
    // Uniform in [0, 1], both ends possible.
    static float value();
    static void InitState(uint32_t seed);

    // The next calls return these values as they are (an int range truncates), in order, before
    // the generator is used again.
    static void Script(const std::vector<double>& values);
    static size_t ScriptedLeft();
};

class RandomState : public WorldService {
public:
    RandomState();
    std::mt19937 engine;
    std::deque<double> scripted;
};

}  // namespace engine
