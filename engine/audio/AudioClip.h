#pragma once
// A sound: a WAV or OGG Vorbis file under assets/ ("audio/click" -> assets/audio/click.wav or
// .ogg), or samples made in code. Clips are shared and read-only; the backend decodes a clip
// the first time it plays. Length and format come from the file's headers, so they are known
// without a sound device.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // The clip at a resource path, loaded once per world; nullptr (with a warning naming the
    // path) when there is no readable WAV or OGG file.
    static std::shared_ptr<AudioClip> Load(const std::string& resourcePath);
    // Reads a file directly; nullptr with `error` set when it is not a WAV or OGG Vorbis file.
    static std::shared_ptr<AudioClip> FromFile(const std::string& name, const std::string& filePath, std::string& error);
    // Interleaved 16-bit samples; nullptr for channels outside 1..2 or a non-positive frequency.
    static std::shared_ptr<AudioClip> FromSamples(const std::string& name, const std::vector<std::int16_t>& samples,
                                                  int channels, int frequency);

    const std::string& name() const { return name_; }
    float length() const { return length_; }           // seconds
    int frequency() const { return frequency_; }       // samples per second
    int channels() const { return channels_; }
    std::int64_t samples() const { return frames_; }   // sample frames per channel
    std::uint64_t id() const { return id_; }           // unique within the process

    // Where the backend reads the sound: a file, or WAV bytes in memory (clips made in code).
    const std::string& filePath() const { return filePath_; }
    const std::vector<std::uint8_t>& wavBytes() const { return wavBytes_; }

private:
    AudioClip();

    std::string name_;
    std::string filePath_;
    std::vector<std::uint8_t> wavBytes_;
    float length_ = 0.0f;
    int frequency_ = 0;
    int channels_ = 0;
    std::int64_t frames_ = 0;
    std::uint64_t id_ = 0;
};

// Writes interleaved 16-bit samples as a PCM WAV file image.
std::vector<std::uint8_t> EncodeWav16(const std::vector<std::int16_t>& samples, int channels, int frequency);

}  // namespace engine
