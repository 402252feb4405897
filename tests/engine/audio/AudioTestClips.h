#pragma once
// Clips made in code for the audio tests: a tone of a given length.

#include "engine/audio/AudioClip.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace audiotest {

inline std::shared_ptr<engine::AudioClip> Tone(const std::string& name, float seconds, int frequency = 8000) {
    const int frames = static_cast<int>(seconds * frequency);
    std::vector<std::int16_t> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) samples[static_cast<size_t>(i)] = static_cast<std::int16_t>(8000.0 * std::sin(i * 0.3));
    return engine::AudioClip::FromSamples(name, samples, 1, frequency);
}

}  // namespace audiotest
