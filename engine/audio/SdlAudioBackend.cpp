#include "engine/audio/SdlAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <set>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

constexpr int FIRST_CHANNELS = 16;
// Enough for every effect of a busy frame; a request beyond it is dropped with a warning.
constexpr int MAX_CHANNELS = 256;
constexpr int MIX_FREQUENCY = 44100;
constexpr int MIX_CHUNK_BYTES = 1024;

// Set by SDL_mixer's audio thread when a channel falls silent, read by the main thread. The
// callback takes no user data, so these live at file scope; one backend exists at a time.
std::array<std::atomic<bool>, MAX_CHANNELS> g_channelDone{};
std::atomic<bool> g_backendOpen{false};

void OnChannelFinished(int channel) {
    if (channel >= 0 && channel < MAX_CHANNELS) g_channelDone[static_cast<size_t>(channel)].store(true);
}

int MixVolume(float volume) {
    return std::clamp(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

}  // namespace

struct SdlAudioBackend::Impl {
    std::string driver;
    int channels = 0;
    // A playing voice. SDL_mixer fixes a chunk's loop count when it starts, so a loop switched
    // on later restarts the chunk when it ends, and one switched off expires the channel at the
    // end of the current round (measured in real frame time, as the mixer plays it).
    struct Voice {
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
        float length = 0.0f;      // seconds of the clip
        bool loop = false;        // what the source wants now
        bool playsLooped = false; // what the chunk was started with
        bool paused = false;
        double elapsed = 0.0;     // seconds played since the chunk started
    };

    std::vector<int> freeChannels;
    std::unordered_map<VoiceId, Voice> voices;
    std::unordered_map<std::uint64_t, Mix_Chunk*> chunks;   // by clip id
    std::set<std::uint64_t> reportedClips;                   // clips whose failure was logged
    VoiceId nextId = 1;

    bool Grow() {
        if (channels >= MAX_CHANNELS) return false;
        const int target = std::min(MAX_CHANNELS, channels == 0 ? FIRST_CHANNELS : channels * 2);
        const int got = Mix_AllocateChannels(target);
        for (int ch = channels; ch < got; ++ch) freeChannels.push_back(ch);
        // Hand out low channels first.
        std::sort(freeChannels.begin(), freeChannels.end(), std::greater<int>());
        const bool grew = got > channels;
        channels = std::max(channels, got);
        return grew;
    }

    Mix_Chunk* ChunkFor(const AudioClip& clip) {
        auto it = chunks.find(clip.id());
        if (it != chunks.end()) return it->second;
        Mix_Chunk* chunk = nullptr;
        if (!clip.filePath().empty()) {
            chunk = Mix_LoadWAV(clip.filePath().c_str());
        } else if (!clip.wavBytes().empty()) {
            SDL_RWops* rw = SDL_RWFromConstMem(clip.wavBytes().data(), static_cast<int>(clip.wavBytes().size()));
            chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        }
        if (!chunk) {
            if (reportedClips.insert(clip.id()).second) {
                Log::Warning("Audio clip \"" + clip.name() + "\" could not be decoded: " + Mix_GetError());
            }
            return nullptr;
        }
        chunks.emplace(clip.id(), chunk);
        return chunk;
    }

    void Release(VoiceId voice) {
        auto it = voices.find(voice);
        if (it == voices.end()) return;
        freeChannels.push_back(it->second.channel);
        voices.erase(it);
    }
};

SdlAudioBackend::SdlAudioBackend() : impl_(std::make_unique<Impl>()) {}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(const std::string& driver, std::string& error) {
    if (g_backendOpen.exchange(true)) {
        error = "the audio device is already open";
        return nullptr;
    }
    if (!driver.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        g_backendOpen = false;
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_FREQUENCY, MIX_DEFAULT_FORMAT, 2, MIX_CHUNK_BYTES) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        g_backendOpen = false;
        return nullptr;
    }
    for (auto& flag : g_channelDone) flag.store(false);
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    const char* current = SDL_GetCurrentAudioDriver();
    backend->impl_->driver = current ? current : "";
    Mix_ChannelFinished(&OnChannelFinished);
    backend->impl_->Grow();
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    for (auto& [id, chunk] : impl_->chunks) Mix_FreeChunk(chunk);
    impl_->chunks.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    g_backendOpen = false;
}

const std::string& SdlAudioBackend::driver() const { return impl_->driver; }

VoiceId SdlAudioBackend::Play(const VoiceStart& start) {
    if (!start.clip) return 0;
    Mix_Chunk* chunk = impl_->ChunkFor(*start.clip);
    if (!chunk) return 0;
    if (impl_->freeChannels.empty() && !impl_->Grow()) {
        Log::Warning("Audio: all " + std::to_string(MAX_CHANNELS) + " channels are busy; \"" + start.clip->name() +
                     "\" was not played.");
        return 0;
    }
    const int channel = impl_->freeChannels.back();
    impl_->freeChannels.pop_back();
    g_channelDone[static_cast<size_t>(channel)].store(false);
    Mix_Volume(channel, MixVolume(start.volume));
    if (Mix_PlayChannel(channel, chunk, start.loop ? -1 : 0) < 0) {
        impl_->freeChannels.push_back(channel);
        Log::Warning("Audio clip \"" + start.clip->name() + "\" could not be played: " + Mix_GetError());
        return 0;
    }
    const VoiceId id = impl_->nextId++;
    Impl::Voice& voice = impl_->voices[id];
    voice.channel = channel;
    voice.chunk = chunk;
    voice.length = start.clip->length();
    voice.loop = voice.playsLooped = start.loop;
    return id;
}

void SdlAudioBackend::Stop(VoiceId voice) {
    auto it = impl_->voices.find(voice);
    if (it == impl_->voices.end()) return;
    const int channel = it->second.channel;
    Mix_HaltChannel(channel);
    // Halting runs the finished callback at once; the channel is ours again.
    g_channelDone[static_cast<size_t>(channel)].store(false);
    impl_->Release(voice);
}

void SdlAudioBackend::SetVolume(VoiceId voice, float volume) {
    auto it = impl_->voices.find(voice);
    if (it != impl_->voices.end()) Mix_Volume(it->second.channel, MixVolume(volume));
}

void SdlAudioBackend::SetPaused(VoiceId voice, bool paused) {
    auto it = impl_->voices.find(voice);
    if (it == impl_->voices.end()) return;
    it->second.paused = paused;
    if (paused) {
        Mix_Pause(it->second.channel);
    } else {
        Mix_Resume(it->second.channel);
    }
}

void SdlAudioBackend::SetLoop(VoiceId id, bool loop) {
    auto it = impl_->voices.find(id);
    if (it == impl_->voices.end() || it->second.loop == loop) return;
    Impl::Voice& voice = it->second;
    voice.loop = loop;
    if (!voice.playsLooped) return;   // Update restarts it at its end when it should loop
    if (loop) {
        Mix_ExpireChannel(voice.channel, -1);
        return;
    }
    double left = voice.length;
    if (voice.length > 0.0f) left = voice.length - std::fmod(voice.elapsed, static_cast<double>(voice.length));
    Mix_ExpireChannel(voice.channel, std::max(1, static_cast<int>(std::lround(left * 1000.0))));
}

void SdlAudioBackend::SetPitch(VoiceId, float) {}

void SdlAudioBackend::Update(float unscaledDeltaSeconds, std::vector<VoiceId>& ended) {
    for (auto it = impl_->voices.begin(); it != impl_->voices.end();) {
        Impl::Voice& voice = it->second;
        if (!voice.paused) voice.elapsed += unscaledDeltaSeconds;
        if (!g_channelDone[static_cast<size_t>(voice.channel)].exchange(false)) {
            ++it;
            continue;
        }
        if (voice.loop && Mix_PlayChannel(voice.channel, voice.chunk, -1) >= 0) {
            voice.playsLooped = true;
            voice.elapsed = 0.0;
            ++it;
            continue;
        }
        ended.push_back(it->first);
        impl_->freeChannels.push_back(voice.channel);
        it = impl_->voices.erase(it);
    }
}

}  // namespace engine
