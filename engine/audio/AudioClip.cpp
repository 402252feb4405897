/*
 * Builds clips from sound files or from samples made in code, reading headers for layout and
 * length without decoding the audio. Load goes through the world's cache, picks a file and hands
 * it to FromFile, which reads the bytes and runs ParseWav or ParseOgg to fill a Format.
 * FromSamples skips the parsers and keeps an encoded WAV image in memory instead of a file path.
 * Failures travel up as an error text, and Load logs it.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioAssets.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine {

namespace {

// Atomic, so clips made on different threads still get different ids. Counting from 1 leaves 0,
// the field's default, unused.
std::atomic<std::uint64_t> g_nextClipId{1};   // clip identities for the backends' caches

// The most a clip file may be: the game's sounds are small, and a broken file must not make us
// read gigabytes.
constexpr std::uintmax_t MAX_CLIP_FILE_BYTES = 64u * 1024u * 1024u;

// Assembling single bytes works for unaligned positions and either host byte order. Each byte is
// widened before its shift, as shifting a promoted int by 24 could reach the sign bit. The bytes
// 44 AC 00 00 give 68 + 172 * 256 = 44100. The caller must ensure that four bytes are there.
std::uint32_t ReadLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t ReadLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint64_t ReadLe64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(ReadLe32(p)) | static_cast<std::uint64_t>(ReadLe32(p + 4)) << 32;
}
void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}
void PutLe16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// What both parsers deliver. A frame is one sample for each channel, so frames / frequency is the
// length in seconds.
struct Format {
    int channels = 0;
    int frequency = 0;
    std::int64_t frames = 0;
};

// RIFF/WAVE: the fmt chunk gives the layout, data (or fact, for compressed data) the length.
bool ParseWav(const std::vector<std::uint8_t>& b, Format& f, std::string& error) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    std::uint16_t formatTag = 0;
    std::uint16_t blockAlign = 0;
    // -1 means the chunk was not seen, which keeps a missing data chunk apart from an empty one of
    // 0 bytes.
    std::int64_t dataBytes = -1;
    std::int64_t factFrames = -1;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const std::uint32_t size = ReadLe32(b.data() + pos + 4);
        const std::uint8_t* body = b.data() + pos + 8;
        const size_t available = b.size() - pos - 8;
        // The declared size may exceed what the file holds, so the bytes really left are checked
        // before the body is read. A fmt chunk that is too short is skipped and its fields stay 0,
        // which the check after the loop rejects.
        if (std::memcmp(b.data() + pos, "fmt ", 4) == 0 && size >= 16 && available >= 16) {
            formatTag = ReadLe16(body);
            f.channels = ReadLe16(body + 2);
            f.frequency = static_cast<int>(ReadLe32(body + 4));
            blockAlign = ReadLe16(body + 12);
        } else if (std::memcmp(b.data() + pos, "fact", 4) == 0 && size >= 4 && available >= 4) {
            factFrames = ReadLe32(body);
        } else if (std::memcmp(b.data() + pos, "data", 4) == 0) {
            // A truncated file still plays what it holds.
            dataBytes = static_cast<std::int64_t>(std::min<size_t>(size, available));
        }
        // Chunks start at even offsets: a body of 5 bytes is followed by one pad byte, so the step
        // is 8 + 5 + 1 = 14.
        pos += 8 + static_cast<size_t>(size) + (size & 1u);
    }
    if (f.channels <= 0 || f.frequency <= 0 || blockAlign == 0 || dataBytes < 0) {
        error = "missing or broken fmt/data chunk";
        return false;
    }
    const bool pcm = formatTag == 1 || formatTag == 3 || formatTag == 0xFFFE;
    if (pcm) {
        // blockAlign is the size of one frame, so 176400 bytes at 4 bytes a frame are 44100
        // frames. A partial frame at the end is dropped.
        f.frames = dataBytes / blockAlign;
    } else if (factFrames >= 0) {
        f.frames = factFrames;
    } else {
        error = "compressed WAV without a sample count";
        return false;
    }
    return true;
}

// Ogg Vorbis: the identification header gives channels and rate, the granule position of the
// last page the length in samples.
bool ParseOgg(const std::vector<std::uint8_t>& b, Format& f, std::string& error) {
    constexpr size_t PAGE_HEADER = 27;
    if (b.size() < PAGE_HEADER || std::memcmp(b.data(), "OggS", 4) != 0) {
        error = "not an Ogg file";
        return false;
    }
    const size_t segments = b[26];
    // Byte 26 counts the entries of the segment table, one byte each, and the first packet begins
    // right behind that table.
    const size_t packet = PAGE_HEADER + segments;
    // The 16 bytes cover everything read from the packet: type, "vorbis", version, channels at
    // offset 11 and the rate at 12 to 15.
    if (b.size() < packet + 16 || b[packet] != 0x01 || std::memcmp(b.data() + packet + 1, "vorbis", 6) != 0) {
        error = "not an Ogg Vorbis file";
        return false;
    }
    f.channels = b[packet + 11];
    f.frequency = static_cast<int>(ReadLe32(b.data() + packet + 12));
    // Searches backwards, so the first hit is the last page. The start is the last offset where a
    // whole page header fits: with 100 bytes the first one tried is 73. The size check above keeps
    // the subtraction from wrapping.
    for (size_t pos = b.size() - PAGE_HEADER + 1; pos-- > 0;) {
        if (std::memcmp(b.data() + pos, "OggS", 4) == 0) {
            const std::uint64_t granule = ReadLe64(b.data() + pos + 6);
            // All bits set means that no packet ends on this page, so the length is unknown; the
            // clip still loads, with 0 frames.
            f.frames = granule == ~0ull ? 0 : static_cast<std::int64_t>(granule);
            break;
        }
    }
    if (f.channels <= 0 || f.frequency <= 0) {
        error = "broken Vorbis header";
        return false;
    }
    return true;
}

bool ReadFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot read the file";
        return false;
    }
    // Checked before the resize below, so an oversized file costs no memory.
    if (size > MAX_CLIP_FILE_BYTES) {
        error = "file too large";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out.resize(static_cast<size_t>(size));
    // Also fails when the file could not be opened or has become shorter since its size was taken.
    if (!in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size))) {
        error = "cannot read the file";
        return false;
    }
    return true;
}

}  // namespace

AudioClip::AudioClip() : id_(g_nextClipId++) {}

// Prefers .wav over .ogg. Failures are not cached, so the next call for that path tries the disk
// and warns again. Without a world the clip still loads, but nothing shares it.
std::shared_ptr<AudioClip> AudioClip::Load(const std::string& resourcePath) {
    AudioAssets* assets = AudioAssets::Current();
    if (assets) {
        if (auto cached = assets->FindClip(resourcePath)) return cached;
    }
    std::string lastError = "no .wav or .ogg file";
    for (const char* extension : {".wav", ".ogg"}) {
        const std::string file = Assets::FileFor(resourcePath, extension);
        if (file.empty()) {
            lastError = "not a plain resource path";
            break;
        }
        if (!std::filesystem::exists(file)) continue;
        const std::string name = std::filesystem::path(resourcePath).filename().string();
        auto clip = FromFile(name, file, lastError);
        // The first file that exists decides: a broken .wav is reported and a .ogg beside it is
        // not tried.
        if (!clip) break;
        if (assets) assets->PutClip(resourcePath, clip);
        return clip;
    }
    Log::Warning("Audio clip \"" + resourcePath + "\" could not be loaded: " + lastError + ".");
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& name, const std::string& filePath, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(filePath, bytes, error)) return nullptr;
    Format format;
    // The content picks the parser, not the extension, so an Ogg file named .wav still loads.
    const bool isOgg = bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
    if (!(isOgg ? ParseOgg(bytes, format, error) : ParseWav(bytes, format, error))) return nullptr;
    // The constructor is private, so std::make_shared cannot be used here.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = name;
    clip->filePath_ = filePath;
    clip->channels_ = format.channels;
    clip->frequency_ = format.frequency;
    clip->frames_ = format.frames;
    // Divided as double to keep precision for long clips; the parsers have already refused a
    // frequency of 0. 66150 frames at 44100 give 1.5 seconds.
    clip->length_ = static_cast<float>(static_cast<double>(format.frames) / format.frequency);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(const std::string& name, const std::vector<std::int16_t>& samples,
                                                  int channels, int frequency) {
    if (channels < 1 || channels > 2 || frequency <= 0) return nullptr;
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = name;
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    // Counts whole frames: 5 samples in stereo make 2.
    clip->frames_ = static_cast<std::int64_t>(samples.size()) / channels;
    clip->length_ = static_cast<float>(static_cast<double>(clip->frames_) / frequency);
    clip->wavBytes_ = EncodeWav16(samples, channels, frequency);
    return clip;
}

std::vector<std::uint8_t> EncodeWav16(const std::vector<std::int16_t>& samples, int channels, int frequency) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8 leading bytes: 4 for "WAVE", 24 for the fmt chunk and 8
    // for the data header make 36, plus the samples.
    PutLe32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe32(out, 16);
    PutLe16(out, 1);   // PCM
    PutLe16(out, static_cast<std::uint16_t>(channels));
    PutLe32(out, static_cast<std::uint32_t>(frequency));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    PutLe32(out, static_cast<std::uint32_t>(frequency * channels * 2));
    PutLe16(out, static_cast<std::uint16_t>(channels * 2));
    PutLe16(out, 16);
    PutTag(out, "data");
    PutLe32(out, dataBytes);
    for (const std::int16_t s : samples) PutLe16(out, static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace engine
