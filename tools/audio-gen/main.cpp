// Writes the game's placeholder sounds (short effects and two looping tunes) as 16-bit mono
// WAV files. Everything is synthesised from a fixed seed, so a rerun gives the same files.
//
//     audio-gen [output folder]      (default: the source tree's assets/audio)

#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Every maker builds its samples for one of these two rates, and the clip table in main must name
// the same one, or the file plays at the wrong speed and pitch.
constexpr int EFFECT_RATE = 22050;
// The tunes have nothing above a few kHz, so a lower rate keeps them small.
constexpr int MUSIC_RATE = 16000;
constexpr double PI = 3.14159265358979323846;
// Because Write scales every clip to this peak, the gains inside a maker only set the balance
// between its layers, not how loud the clip ends up.
constexpr float PEAK = 0.8f;   // normalised peak, a little below full scale

using Buffer = std::vector<float>;

// A small deterministic noise source (the tool must give the same files on every run).
class Noise {
public:
    // Each maker that needs noise seeds its own source, so adding or reordering clips leaves the
    // others unchanged. Within a maker the draws are shared, so there the order of calls does
    // matter.
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    float Next() {
        // Unsigned arithmetic wraps at 32 bits, which is well defined and gives the same sequence
        // on every platform.
        state_ = state_ * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly. Dividing by 2^24 gives 0 up to but not including 1,
        // and the rest stretches that to -1 up to 1: a state of 0x80000000 yields 0.
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

// Note 69 is 440 Hz and 12 steps double the frequency, so 81 gives 880 and 57 gives 220.
double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// The sample count is cut down to a whole number: 0.07 s at 22050 is 1543.5, so 1543 samples.
Buffer Silence(double seconds, int rate) { return Buffer(static_cast<size_t>(seconds * rate), 0.0f); }

// Adds `voice(t)` for `seconds` at `start`; with `wrap`, what runs past the end continues at
// the beginning (seamless loops).
void Add(Buffer& out, int rate, double start, double seconds, const std::function<float(double)>& voice,
         bool wrap = false) {
    // The voice gets time counted from its own start, not from the start of the buffer. Samples
    // are added to what is there, so layers mix, and the sum may pass 1 because Normalise scales
    // it later.
    const long first = static_cast<long>(start * rate);
    const long count = static_cast<long>(seconds * rate);
    const long size = static_cast<long>(out.size());
    for (long i = 0; i < count; ++i) {
        long index = first + i;
        // Folds the tail onto the beginning. In BattleTune a pluck at 7.5 s starts at sample
        // 120000 of 128000 and lasts about 19200, so its last 11200 or so land at the start. The
        // buffer must not be empty here, as the remainder by zero is undefined.
        if (wrap) index %= size;
        // Without wrap, a voice that outlasts the buffer is simply cut off.
        if (index < 0 || index >= size) continue;
        out[static_cast<size_t>(index)] += voice(static_cast<double>(i) / rate);
    }
}

// Here seconds is the time to fall to about 37%, not the length of the sound. After three times
// that, about 5% is left.
float Decay(double t, double seconds) { return static_cast<float>(std::exp(-t / seconds)); }

// A straight ramp from 0, so a voice does not start with a jump. A length of 0 returns 1 at once
// and never reaches the division.
float Attack(double t, double seconds) { return t >= seconds ? 1.0f : static_cast<float>(t / seconds); }

// A bell-like tone: a sine with a quieter octave and fifth above, dying away.
std::function<float(double)> Bell(double hz, double decaySeconds, float gain) {
    // Captures by value because the returned function outlives this call's parameters; references
    // would dangle.
    return [=](double t) {
        // The partials at two and three times the pitch fade faster than the base tone, so the
        // note starts bright and turns mellow.
        const double s = std::sin(2 * PI * hz * t) + 0.35 * std::sin(4 * PI * hz * t) * std::exp(-t * 6) +
                         0.15 * std::sin(6 * PI * hz * t) * std::exp(-t * 10);
        return gain * Attack(t, 0.004) * Decay(t, decaySeconds) * static_cast<float>(s);
    };
}

// A square softened to its first odd harmonics.
double SoftSquare(double phase) {
    // Stopping at the seventh harmonic keeps the tone below half the sample rate, where higher
    // parts would fold back as false pitches. The highest coin note, about 1319 Hz, reaches only
    // about 9230 Hz, under the limit of 11025.
    return std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5 + std::sin(7 * phase) / 7;
}

// A plucked string (Karplus-Strong), the sound of the zither lines in the tunes.
Buffer Pluck(double hz, double seconds, int rate, float brightness, Noise& noise) {
    // The loop length sets the pitch and must be a whole number of samples, so the pitch is only
    // close: 440 Hz at 16000 asks for 36.36 and gets 36. The minimum of 2 ensures that the next
    // sample is a different one.
    const size_t period = std::max<size_t>(2, static_cast<size_t>(rate / hz));
    Buffer line(period);
    // The string starts as one period of noise. This takes period values from the shared source,
    // so each pluck also shifts the noise that later sounds get.
    for (float& v : line) v = noise.Next();
    Buffer out(static_cast<size_t>(seconds * rate));
    size_t pos = 0;
    float previous = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float current = line[pos];
        const float next = line[(pos + 1) % period];
        // Each trip round the loop loses 0.4% and blends neighbouring samples, which dulls the
        // high tones first. A brightness of 1 skips the blending and 0 applies it fully. At 440 Hz
        // the loss alone leaves about 17% after a second.
        line[pos] = 0.996f * (brightness * current + (1.0f - brightness) * 0.5f * (current + next));
        // This averaging softens only the output; it is not fed back into the string.
        out[i] = 0.5f * (current + previous);
        previous = current;
        pos = (pos + 1) % period;
    }
    return out;
}

void AddBuffer(Buffer& out, int rate, double start, const Buffer& sound, float gain, bool wrap = false) {
    // Capturing by reference is fine here because Add finishes calling the voice before it
    // returns. The min keeps a rounded time from reading past the last sample, and an empty sound
    // gives a count of 0, so size() - 1 is never evaluated for it.
    Add(out, rate, start, static_cast<double>(sound.size()) / rate,
        [&](double t) { return gain * sound[std::min(sound.size() - 1, static_cast<size_t>(t * rate))]; }, wrap);
}

// Filtered noise with an envelope: whooshes, hits, steps.
Buffer NoiseBurst(double seconds, int rate, double lowpassHz, double decaySeconds, Noise& noise) {
    Buffer out(static_cast<size_t>(seconds * rate));
    // The coefficient of a one-pole low-pass filter. At 22050, 4000 Hz gives about 0.68 and 900 Hz
    // about 0.23; the smaller it is, the slower the state follows the noise and the duller the
    // sound.
    const float a = static_cast<float>(1.0 - std::exp(-2 * PI * lowpassHz / rate));
    float state = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        state += a * (noise.Next() - state);
        // The decay is applied to the output only, so the filter state keeps running at full
        // level.
        out[i] = state * Decay(static_cast<double>(i) / rate, decaySeconds);
    }
    return out;
}

std::function<float(double)> Thump(double startHz, double endHz, double decaySeconds, float gain) {
    return [=](double t) {
        // The phase is the integral of a pitch that glides from startHz to endHz, since
        // multiplying a changing pitch by t would bend it wrongly. For 140 to 55 Hz the pitch is
        // already near 59 after 0.1 s.
        const double phase = 2 * PI * (endHz * t + (startHz - endHz) * (1 - std::exp(-t * 30)) / 30);
        return gain * Attack(t, 0.002) * Decay(t, decaySeconds) * static_cast<float>(std::sin(phase));
    };
}

void Normalise(Buffer& b) {
    float peak = 0.0f;
    for (const float v : b) peak = std::max(peak, std::fabs(v));
    // A silent buffer is left as it is, since scaling it would divide by zero.
    if (peak <= 0.0f) return;
    for (float& v : b) v *= PEAK / peak;
}

// Short fades so one-shots start and end without a click.
void Fade(Buffer& b, int rate) {
    // About 88 samples at the effect rate. Capping at half the length keeps the two ramps from
    // overlapping in a very short clip, and with n at 0 the loop never divides.
    const size_t n = std::min(b.size() / 2, static_cast<size_t>(rate * 0.004));
    for (size_t i = 0; i < n; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(n);
        b[i] *= k;
        b[b.size() - 1 - i] *= k;
    }
}

// Takes the buffer by value, so scaling and fading work on this function's own copy.
bool Write(const std::filesystem::path& folder, const std::string& name, Buffer b, int rate, bool loop) {
    Normalise(b);
    // A loop must keep its ends: fading them would make a dip at each repeat.
    if (!loop) Fade(b, rate);
    std::vector<std::int16_t> samples(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        // The clamp keeps the product within 16 bits before the cast. The normal peak of 0.8
        // becomes 26214.
        samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(b[i], -1.0f, 1.0f) * 32767.0f));
    }
    const auto bytes = engine::EncodeWav16(samples, 1, rate);
    const auto path = folder / (name + ".wav");
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state in which write does nothing, so this one
    // test also covers a folder that could not be created.
    if (!out) {
        std::fprintf(stderr, "audio-gen: cannot write %s\n", path.string().c_str());
        return false;
    }
    std::printf("%-22s %5.2f s %7zu bytes\n", name.c_str(), static_cast<double>(b.size()) / rate, bytes.size());
    return true;
}

// --- effects -------------------------------------------------------------------------------

Buffer UiClick1() {
    Buffer b = Silence(0.07, EFFECT_RATE);
    Add(b, EFFECT_RATE, 0, 0.07, Bell(1760, 0.015, 1.0f));
    Noise n(11);
    // A very short burst of noise under the bell gives the click its hard edge.
    AddBuffer(b, EFFECT_RATE, 0, NoiseBurst(0.02, EFFECT_RATE, 4000, 0.004, n), 0.3f);
    return b;
}

Buffer UiClick2() {
    Buffer b = Silence(0.12, EFFECT_RATE);
    Add(b, EFFECT_RATE, 0, 0.06, Bell(1175, 0.02, 1.0f));
    // Starts 15 ms before the first tone ends, so the two run into each other, and stops exactly
    // at the buffer's end.
    Add(b, EFFECT_RATE, 0.045, 0.075, Bell(1568, 0.025, 0.9f));
    return b;
}

Buffer MatchSuccess() {
    Buffer b = Silence(1.1, EFFECT_RATE);
    const int notes[] = {72, 76, 79, 84};
    // Each note enters 0.09 s after the last and is shortened by the same amount, so all of them
    // ring until the end at 1.1 s.
    for (int i = 0; i < 4; ++i) Add(b, EFFECT_RATE, i * 0.09, 1.1 - i * 0.09, Bell(NoteHz(notes[i]), 0.35, 0.7f));
    return b;
}

Buffer EquipmentPopup() {
    Buffer b = Silence(0.25, EFFECT_RATE);
    Add(b, EFFECT_RATE, 0, 0.16, [](double t) {
        // The pitch is the slope of this phase, 400 + 3600t, so it climbs from 400 Hz to 976 Hz
        // over 0.16 s.
        const double phase = 2 * PI * (400 * t + 1800 * t * t);
        return Attack(t, 0.005) * Decay(t, 0.06) * static_cast<float>(std::sin(phase));
    });
    Add(b, EFFECT_RATE, 0.08, 0.17, Bell(NoteHz(91), 0.05, 0.35f));
    return b;
}

Buffer ItemPopup() {
    Buffer b = Silence(0.14, EFFECT_RATE);
    Add(b, EFFECT_RATE, 0, 0.14, [](double t) {
        // Same method with a gentler slope: 600 Hz rises to 936 Hz by the end.
        const double phase = 2 * PI * (600 * t + 1200 * t * t);
        return Attack(t, 0.003) * Decay(t, 0.035) * static_cast<float>(std::sin(phase));
    });
    return b;
}

Buffer CoinGain() {
    Buffer b = Silence(0.4, EFFECT_RATE);
    auto coin = [](double hz, float gain) {
        // No attack ramp is needed, as the wave itself starts from 0 at t = 0.
        return [=](double t) { return gain * Decay(t, 0.12) * static_cast<float>(SoftSquare(2 * PI * hz * t)) * 0.6f; };
    };
    Add(b, EFFECT_RATE, 0, 0.08, coin(NoteHz(83), 0.8f));
    Add(b, EFFECT_RATE, 0.07, 0.33, coin(NoteHz(88), 0.9f));
    return b;
}

Buffer CurrencyFull() {
    Buffer b = Silence(0.36, EFFECT_RATE);
    for (int i = 0; i < 2; ++i) {
        // Each buzz lasts 0.14 s and they start 0.17 s apart, which leaves 30 ms of silence
        // between them.
        Add(b, EFFECT_RATE, i * 0.17, 0.14, [](double t) {
            return Attack(t, 0.005) * Decay(t, 0.09) * static_cast<float>(SoftSquare(2 * PI * 196 * t)) * 0.6f;
        });
    }
    return b;
}

Buffer BossEntrance() {
    Buffer b = Silence(1.8, EFFECT_RATE);
    Noise n(23);
    // The thumps last 0.6 s but start every 0.22 s, so they overlap. All three draw from the same
    // noise source, so no two strokes have the same burst.
    for (int i = 0; i < 3; ++i) {
        Add(b, EFFECT_RATE, i * 0.22, 0.6, Thump(140, 55, 0.25, 1.0f));
        AddBuffer(b, EFFECT_RATE, i * 0.22, NoiseBurst(0.2, EFFECT_RATE, 900, 0.05, n), 0.4f);
    }
    // A low horn swelling in over the drums.
    Add(b, EFFECT_RATE, 0.55, 1.25, [](double t) {
        const double hz = NoteHz(38) * (1 + 0.006 * std::sin(2 * PI * 5 * t));
        double s = 0;
        for (int k = 1; k <= 6; ++k) s += std::sin(2 * PI * hz * k * t) / k * std::exp(-0.15 * k);
        // The horn swells for 0.35 s, holds until 0.9 s, then drops quickly; by its end at 1.25 s
        // about 5% is left, so the cut at the buffer's end is hardly heard.
        const float env = Attack(t, 0.35) * static_cast<float>(t > 0.9 ? std::exp(-(t - 0.9) / 0.12) : 1.0);
        return 0.45f * env * static_cast<float>(s);
    });
    return b;
}

// Marching steps, two to the second, looping without a seam.
Buffer MarchLoop() {
    Buffer b = Silence(1.0, EFFECT_RATE);
    Noise n(31);
    // The steps fall at 0 and 0.5 s and the second has ended by 0.7 s, so the 1 s loop restarts
    // out of silence on the beat.
    for (int i = 0; i < 2; ++i) {
        Add(b, EFFECT_RATE, i * 0.5, 0.2, Thump(110, 70, 0.05, 0.9f), true);
        AddBuffer(b, EFFECT_RATE, i * 0.5, NoiseBurst(0.08, EFFECT_RATE, 1800, 0.02, n), 0.35f, true);
    }
    return b;
}

Buffer CharacterPlacement() {
    Buffer b = Silence(0.3, EFFECT_RATE);
    Add(b, EFFECT_RATE, 0, 0.3, Thump(180, 80, 0.07, 1.0f));
    // The bell comes in 30 ms after the thump, so the impact is heard first.
    Add(b, EFFECT_RATE, 0.03, 0.27, Bell(NoteHz(84), 0.08, 0.25f));
    return b;
}

Buffer BossSkillCast() {
    Buffer b = Silence(0.9, EFFECT_RATE);
    Noise n(41);
    Buffer whoosh(static_cast<size_t>(0.7 * EFFECT_RATE));
    float state = 0.0f;
    for (size_t i = 0; i < whoosh.size(); ++i) {
        const double t = static_cast<double>(i) / EFFECT_RATE;
        // NoiseBurst has a fixed cutoff, so the filter is run here by hand: the cutoff goes from
        // 300 Hz up to 2800 Hz at 0.35 s and back. The volume follows the same arch and is 0 at
        // both ends.
        const double cutoff = 300 + 2500 * std::sin(PI * t / 0.7);
        const float a = static_cast<float>(1.0 - std::exp(-2 * PI * cutoff / EFFECT_RATE));
        state += a * (n.Next() - state);
        whoosh[i] = state * static_cast<float>(std::sin(PI * t / 0.7));
    }
    AddBuffer(b, EFFECT_RATE, 0, whoosh, 0.8f);
    // The boom starts while the whoosh is still fading, so the two join without a pause.
    Add(b, EFFECT_RATE, 0.45, 0.45, Thump(90, 40, 0.15, 1.0f));
    return b;
}

Buffer Victory() {
    Buffer b = Silence(2.0, EFFECT_RATE);
    auto brass = [](double hz, double seconds, float gain) {
        return [=](double t) {
            double s = 0;
            for (int k = 1; k <= 5; ++k) s += std::sin(2 * PI * hz * k * t) / (k * k);
            // The release covers the last 0.15 s of the note, so the seconds given here must match
            // the length passed to Add, or the note is cut short or misses its release.
            const float tail = static_cast<float>(t > seconds - 0.15 ? std::exp(-(t - (seconds - 0.15)) / 0.06) : 1.0);
            return gain * Attack(t, 0.02) * tail * static_cast<float>(s);
        };
    };
    Add(b, EFFECT_RATE, 0.00, 0.16, brass(NoteHz(72), 0.16, 0.6f));
    Add(b, EFFECT_RATE, 0.16, 0.16, brass(NoteHz(76), 0.16, 0.6f));
    Add(b, EFFECT_RATE, 0.32, 0.16, brass(NoteHz(79), 0.16, 0.6f));
    // The closing chord stacks four voices, so each gets a lower gain than the single notes before
    // it.
    for (int note : {72, 76, 79, 84}) Add(b, EFFECT_RATE, 0.5, 1.5, brass(NoteHz(note), 1.5, 0.35f));
    Add(b, EFFECT_RATE, 0.5, 1.4, Bell(NoteHz(96), 0.4, 0.25f));
    return b;
}

Buffer Defeat() {
    Buffer b = Silence(2.0, EFFECT_RATE);
    const int notes[] = {67, 65, 63, 60};
    for (int i = 0; i < 4; ++i) {
        // The first three notes run 0.05 s into the next one. The last starts at 0.9 s and lasts
        // 1.1 s, which fills the buffer exactly.
        const double length = i == 3 ? 1.1 : 0.35;
        Add(b, EFFECT_RATE, i * 0.3, length, [=](double t) {
            const double hz = NoteHz(notes[i]) * (1 + 0.004 * std::sin(2 * PI * 4.5 * t));
            const double s = std::sin(2 * PI * hz * t) + 0.3 * std::sin(4 * PI * hz * t);
            return 0.6f * Attack(t, 0.03) * Decay(t, i == 3 ? 0.5 : 0.25) * static_cast<float>(s);
        });
    }
    return b;
}

Buffer Whoosh(double seconds, double centreHz, std::uint32_t seed) {
    Noise n(seed);
    Buffer b(static_cast<size_t>(seconds * EFFECT_RATE));
    float low = 0.0f;
    float band = 0.0f;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / EFFECT_RATE;
        // The centre sweeps upwards from half to one and a half times centreHz: 2500 gives 1250 to
        // 3750 Hz.
        const double cutoff = centreHz * (0.5 + t / seconds);
        const float a = static_cast<float>(1.0 - std::exp(-2 * PI * cutoff / EFFECT_RATE));
        low += a * (n.Next() - low);
        band += a * (low - band);
        // Taking a twice-filtered signal from a once-filtered one removes the low rumble and
        // leaves a band of noise. The sine arch brings it in and out from silence.
        b[i] = (low - band) * static_cast<float>(std::sin(PI * t / seconds));
    }
    return b;
}

Buffer AttackSpear() {
    Buffer b = Whoosh(0.2, 2500, 51);
    // A short thud over the last 0.08 s of the whoosh marks the end of the thrust.
    Add(b, EFFECT_RATE, 0.12, 0.08, Thump(300, 150, 0.02, 0.4f));
    return b;
}

Buffer AttackThrow() {
    Buffer b = Whoosh(0.3, 1500, 53);
    Add(b, EFFECT_RATE, 0, 0.3, [](double t) {
        // The slope is 2200 - 3000t, so the whistle falls from 2200 Hz to 1300 Hz.
        const double phase = 2 * PI * (2200 * t - 1500 * t * t);
        return 0.25f * static_cast<float>(std::sin(PI * t / 0.3) * std::sin(phase));
    });
    return b;
}

Buffer AttackSword() {
    Buffer b = Whoosh(0.22, 3500, 57);
    // Three bells struck together give the metallic ring. They start at 0.08 s and end with the
    // whoosh at 0.22 s.
    for (double hz : {1976.0, 2637.0, 3136.0}) Add(b, EFFECT_RATE, 0.08, 0.14, Bell(hz, 0.04, 0.15f));
    return b;
}

Buffer AttackWhip() {
    Buffer b = Whoosh(0.16, 1200, 59);
    Noise n(61);
    AddBuffer(b, EFFECT_RATE, 0.14, NoiseBurst(0.06, EFFECT_RATE, 7000, 0.008, n), 1.6f);
    b.resize(static_cast<size_t>(0.2 * EFFECT_RATE), 0.0f);
    return b;
}

Buffer Hit() {
    Buffer b = Silence(0.14, EFFECT_RATE);
    Noise n(67);
    Add(b, EFFECT_RATE, 0, 0.14, Thump(220, 90, 0.035, 1.0f));
    // The noise dies about three times as fast as the thump, so the hit opens with a snap and
    // leaves a dull body.
    AddBuffer(b, EFFECT_RATE, 0, NoiseBurst(0.05, EFFECT_RATE, 2500, 0.012, n), 0.5f);
    return b;
}

Buffer SkillCast() {
    Buffer b = Silence(0.7, EFFECT_RATE);
    const int notes[] = {84, 88, 91, 96, 100};
    // Like MatchSuccess, later notes are shortened so that all five end together, here at 0.7 s.
    for (int i = 0; i < 5; ++i) Add(b, EFFECT_RATE, i * 0.06, 0.7 - i * 0.06, Bell(NoteHz(notes[i]), 0.12, 0.35f));
    AddBuffer(b, EFFECT_RATE, 0, Whoosh(0.5, 3000, 71), 0.5f);
    return b;
}

Buffer EnemyDeath() {
    Buffer b = Silence(0.25, EFFECT_RATE);
    Add(b, EFFECT_RATE, 0, 0.25, [](double t) {
        // The pitch falls from 500 Hz to 150 Hz over the clip.
        const double phase = 2 * PI * (500 * t - 700 * t * t);
        return Attack(t, 0.003) * Decay(t, 0.07) * static_cast<float>(std::sin(phase));
    });
    return b;
}

Buffer Explosion() {
    Buffer b = Silence(0.8, EFFECT_RATE);
    Noise n(73);
    Add(b, EFFECT_RATE, 0, 0.8, Thump(120, 35, 0.2, 1.0f));
    // Its low cutoff and longer decay let the noise rumble on alongside the thump instead of
    // snapping.
    AddBuffer(b, EFFECT_RATE, 0, NoiseBurst(0.8, EFFECT_RATE, 1200, 0.16, n), 0.9f);
    return b;
}

// --- tunes ---------------------------------------------------------------------------------

// The battle tune: 16 beats at 120 per minute on a pentatonic scale, plucked lead over a bass
// and drums, looping without a seam.
Buffer BattleTune() {
    constexpr double BEAT = 0.5;
    constexpr int BEATS = 16;
    Buffer b = Silence(BEAT * BEATS, MUSIC_RATE);
    Noise n(101);
    // Lead: (beat, midi note, length in beats).
    struct Note {
        // Counted in beats from the start of the tune, so 2.5 is 1.25 s. It has to stay below
        // BEATS.
        double beat;
        int midi;
    };
    const Note lead[] = {{0, 69}, {0.5, 72}, {1, 74}, {2, 76}, {2.5, 74}, {3, 72}, {3.5, 69},
                         {4, 67}, {4.5, 69}, {5, 72}, {6, 74}, {7, 72},
                         {8, 69}, {8.5, 72}, {9, 74}, {10, 79}, {10.5, 76}, {11, 74}, {11.5, 72},
                         {12, 74}, {12.5, 72}, {13, 69}, {14, 67}, {14.5, 69}, {15, 69}};
    for (const Note& note : lead) {
        // Every pluck rings for 1.2 s whatever the gap to the next, so notes overlap and the last
        // ones wrap into the opening. The noise source is shared with the other plucks and the
        // drums, so changing the notes also alters the later noise.
        AddBuffer(b, MUSIC_RATE, note.beat * BEAT, Pluck(NoteHz(note.midi), 1.2, MUSIC_RATE, 0.35f, n), 0.55f, true);
    }
    const int bass[] = {45, 45, 43, 43, 41, 41, 43, 45};
    // Eight bass notes of two beats each cover all 16 beats; a change to BEATS needs a matching
    // change here.
    for (int bar = 0; bar < 8; ++bar) {
        const double hz = NoteHz(bass[bar]);
        Add(b, MUSIC_RATE, bar * 2 * BEAT, 2 * BEAT, [=](double t) {
            // The arcsine of a sine is a triangle wave between -PI/2 and PI/2, scaled here to -1
            // to 1.
            const double tri = 2 / PI * std::asin(std::sin(2 * PI * hz * t));
            return 0.35f * Attack(t, 0.01) * Decay(t, 0.6) * static_cast<float>(tri);
        }, true);
    }
    for (int beat = 0; beat < BEATS; ++beat) {
        // Even beats are struck harder than odd ones. The noise tick on the next line falls
        // halfway to the following beat.
        Add(b, MUSIC_RATE, beat * BEAT, 0.3, Thump(120, 50, 0.09, beat % 2 == 0 ? 0.7f : 0.45f), true);
        AddBuffer(b, MUSIC_RATE, beat * BEAT + BEAT / 2, NoiseBurst(0.05, MUSIC_RATE, 5000, 0.012, n), 0.12f, true);
    }
    return b;
}

// The lobby tune: calmer, 12 beats at 90 per minute, arpeggios over a soft pad.
Buffer LobbyTune() {
    constexpr double BEAT = 60.0 / 90.0;
    constexpr int BEATS = 12;
    Buffer b = Silence(BEAT * BEATS, MUSIC_RATE);
    Noise n(103);
    const int chords[3][4] = {{57, 60, 64, 69}, {55, 59, 62, 67}, {53, 57, 60, 65}};
    for (int bar = 0; bar < 3; ++bar) {
        for (int step = 0; step < 8; ++step) {
            // Four chord notes going up, then the same four an octave higher: the first bar plays
            // 57, 60, 64, 69, 69, 72, 76, 81.
            const int midi = chords[bar][step % 4] + (step >= 4 ? 12 : 0);
            AddBuffer(b, MUSIC_RATE, (bar * 4 + step * 0.5) * BEAT, Pluck(NoteHz(midi), 1.5, MUSIC_RATE, 0.25f, n),
                      0.35f, true);
        }
        for (int k = 0; k < 3; ++k) {
            // The pad takes the lowest three notes of the chord, an octave down, leaving the range
            // above to the arpeggio.
            const double hz = NoteHz(chords[bar][k] - 12);
            Add(b, MUSIC_RATE, bar * 4 * BEAT, 4 * BEAT + 0.3, [=](double t) {
                // The pad outlasts its bar by 0.3 s, fading in over 0.4 s and out over the last
                // 0.5 s, so neighbouring chords blend. The last bar's tail wraps under the first
                // one, which hides the loop point.
                const double env = std::min(1.0, t / 0.4) * std::min(1.0, std::max(0.0, (4 * BEAT + 0.3 - t) / 0.5));
                return 0.12f * static_cast<float>(env * std::sin(2 * PI * hz * t));
            }, true);
        }
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(KORM_SOURCE_DIR) / "assets" / "audio";
    std::error_code ec;
    // With an error code this call does not throw. The code is not read here, since a missing
    // folder shows up as a failed Write for each clip.
    std::filesystem::create_directories(folder, ec);
    struct Clip {
        const char* name;
        Buffer (*make)();
        int rate;
        // Tells Write to leave the ends unfaded. The maker itself must build a buffer that joins
        // up, with wrap for whatever runs past its end.
        bool loop;
    };
    const Clip clips[] = {
        {"ui_click_1", UiClick1, EFFECT_RATE, false},
        {"ui_click_2", UiClick2, EFFECT_RATE, false},
        {"match_success", MatchSuccess, EFFECT_RATE, false},
        {"equipment_popup", EquipmentPopup, EFFECT_RATE, false},
        {"item_popup", ItemPopup, EFFECT_RATE, false},
        {"coin_gain", CoinGain, EFFECT_RATE, false},
        {"currency_full", CurrencyFull, EFFECT_RATE, false},
        {"boss_entrance", BossEntrance, EFFECT_RATE, false},
        {"march_loop", MarchLoop, EFFECT_RATE, true},
        {"character_placement", CharacterPlacement, EFFECT_RATE, false},
        {"boss_skill_cast", BossSkillCast, EFFECT_RATE, false},
        {"victory", Victory, EFFECT_RATE, false},
        {"defeat", Defeat, EFFECT_RATE, false},
        {"attack_spear", AttackSpear, EFFECT_RATE, false},
        {"attack_throw", AttackThrow, EFFECT_RATE, false},
        {"attack_sword", AttackSword, EFFECT_RATE, false},
        {"attack_whip", AttackWhip, EFFECT_RATE, false},
        {"hit", Hit, EFFECT_RATE, false},
        {"skill_cast", SkillCast, EFFECT_RATE, false},
        {"enemy_death", EnemyDeath, EFFECT_RATE, false},
        {"explosion", Explosion, EFFECT_RATE, false},
        {"bgm_battle", BattleTune, MUSIC_RATE, true},
        {"bgm_lobby", LobbyTune, MUSIC_RATE, true},
    };
    bool ok = true;
    // Write stands before ok so that it runs for every clip even after one has failed; with the
    // operands swapped, the first failure would skip the rest. One failure is enough to make the
    // exit status 1.
    for (const Clip& clip : clips) ok = Write(folder, clip.name, clip.make(), clip.rate, clip.loop) && ok;
    return ok ? 0 : 1;
}
