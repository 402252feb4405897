/*
 * Checks how sound clips are made from WAV files, Ogg files and raw samples, and that the sounds
 * in the source tree load. The fixture points the asset root at a temporary folder; the tests
 * write bytes there, from the engine's own encoder or put together by hand, and load them by a
 * path without extension. Length, channels and rate are then compared with the numbers that went
 * in.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Settings.h"
#include "tests/support/EngineFixture.h"

#include <cmath>
#include <filesystem>
#include <fstream>

using engine::AudioClip;

namespace {

class AudioClipTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The base fixture is set up before its temporary folder and the settings are used.
        EngineTest::SetUp();
        root_ = tempDir() + "/assets";
        std::filesystem::create_directories(root_ + "/audio");
        engine::Settings::Set("assets.root", root_);
    }
    void Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
        // Binary mode keeps bytes that look like line ends unchanged on every platform. The stream
        // closes on return, so a test can load the file straight away.
        std::ofstream out(root_ + "/" + relative, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string root_;
};

// A frame has one sample for each channel, so the result holds frames * channels values. Zero
// frames give an empty vector, which the "empty" row uses.
std::vector<std::int16_t> Tone(int frames, int channels) {
    std::vector<std::int16_t> out(static_cast<size_t>(frames * channels));
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::int16_t>(3000.0 * std::sin(0.05 * i));
    return out;
}

// Writes the lowest byte first: 48000 is 0xBB80, so four bytes come out as 80 BB 00 00.
void PutLe(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    // Bytes past the eighth are zero: shifting a 64-bit value by 64 or more is undefined.
    for (int i = 0; i < bytes; ++i) out.push_back(i < 8 ? static_cast<std::uint8_t>(v >> (8 * i)) : 0);
}

// An Ogg page with one packet; enough of the format for the length to be read.
std::vector<std::uint8_t> OggPage(std::uint64_t granule, const std::vector<std::uint8_t>& packet) {
    std::vector<std::uint8_t> page = {'O', 'g', 'g', 'S', 0, 0};
    PutLe(page, granule, 8);
    PutLe(page, 1, 4);   // stream serial
    PutLe(page, 0, 4);   // page number
    PutLe(page, 0, 4);   // checksum (not checked)
    // One segment, with its size in the single byte that follows. The packet must stay under 255
    // bytes, because in Ogg a segment size of 255 says that the packet goes on.
    page.push_back(1);
    page.push_back(static_cast<std::uint8_t>(packet.size()));
    page.insert(page.end(), packet.begin(), packet.end());
    return page;
}

}  // namespace

TEST_F(AudioClipTest, ReadsLengthAndFormatOfWavFiles) {
    struct Row {
        const char* name;
        int frames;
        int channels;
        int frequency;
    };
    const Row rows[] = {{"mono", 22050, 1, 22050}, {"stereo", 11025, 2, 44100}, {"empty", 0, 1, 8000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Write(std::string("audio/") + row.name + ".wav", engine::EncodeWav16(Tone(row.frames, row.channels), row.channels, row.frequency));
        auto clip = AudioClip::Load(std::string("audio/") + row.name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), row.name);
        EXPECT_EQ(clip->channels(), row.channels);
        EXPECT_EQ(clip->frequency(), row.frequency);
        // Samples are counted per channel: the stereo row has 11025 of them at 44100 a second, a
        // quarter of a second, although twice as many values were encoded.
        EXPECT_EQ(clip->samples(), row.frames);
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(row.frames) / row.frequency);
    }
}

TEST_F(AudioClipTest, TruncatedWavKeepsWhatItHolds) {
    auto bytes = engine::EncodeWav16(Tone(1000, 1), 1, 10000);
    bytes.resize(bytes.size() - 1000);   // the data chunk claims 2000 bytes, 1000 remain
    Write("audio/cut.wav", bytes);
    auto clip = AudioClip::Load("audio/cut");
    ASSERT_TRUE(clip);
    // A mono sample takes two bytes, so the 1000 bytes left make 500 samples whatever the header
    // claims.
    EXPECT_EQ(clip->samples(), 500);
}

TEST_F(AudioClipTest, ReadsOggVorbisLengthFromTheLastPage) {
    std::vector<std::uint8_t> ident = {0x01, 'v', 'o', 'r', 'b', 'i', 's'};
    PutLe(ident, 0, 4);        // version
    ident.push_back(2);        // channels
    PutLe(ident, 48000, 4);    // rate
    PutLe(ident, 0, 12);       // bitrates
    ident.push_back(0xB8);
    ident.push_back(1);
    auto file = OggPage(0, ident);
    // The position in the last page counts samples per channel from the start: 72000 / 48000 gives
    // 1.5 s. Its three bytes are no real audio, so the length has to come from the page itself.
    const auto last = OggPage(72000, {1, 2, 3});
    file.insert(file.end(), last.begin(), last.end());
    Write("audio/tune.ogg", file);
    auto clip = AudioClip::Load("audio/tune");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 48000);
    EXPECT_FLOAT_EQ(clip->length(), 1.5f);
}

TEST_F(AudioClipTest, BadOrMissingFilesComeBackEmptyWithAWarning) {
    Write("audio/junk.wav", {'n', 'o', 'p', 'e'});
    // A file with the wrong contents, a name with no file behind it and a path that climbs out of
    // the asset root.
    const char* const rows[] = {"audio/junk", "audio/absent", "../outside"};
    for (const char* path : rows) {
        SCOPED_TRACE(path);
        // Emptied for each row, so a warning from an earlier one cannot satisfy the check.
        logs().Clear();
        EXPECT_FALSE(AudioClip::Load(path));
        EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, path)) << logs().Dump();
    }
}

TEST_F(AudioClipTest, LoadIsCachedPerWorld) {
    Write("audio/a.wav", engine::EncodeWav16(Tone(100, 1), 1, 8000));
    auto first = AudioClip::Load("audio/a");
    EXPECT_EQ(AudioClip::Load("audio/a"), first);
    RestartWorld();
    // The restart loses the setting along with the cache, so the root must be set again before the
    // same file can be found.
    engine::Settings::Set("assets.root", root_);
    EXPECT_NE(AudioClip::Load("audio/a"), first);
}

TEST_F(AudioClipTest, ClipsFromSamplesRejectBadFormats) {
    EXPECT_FALSE(AudioClip::FromSamples("x", Tone(10, 1), 0, 8000));
    EXPECT_FALSE(AudioClip::FromSamples("x", Tone(10, 1), 3, 8000));
    EXPECT_FALSE(AudioClip::FromSamples("x", Tone(10, 1), 1, 0));
    // The 8000 values are 4000 frames of two channels, so at 8000 frames a second the clip lasts
    // half a second.
    auto clip = AudioClip::FromSamples("x", Tone(4000, 2), 2, 8000);
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    // A 44-byte WAV header is followed by 4000 frames of two 2-byte samples, 16044 bytes in all.
    EXPECT_EQ(clip->wavBytes().size(), 44u + 4000u * 2u * 2u);
}

TEST(AudioClipShipped, EveryShippedClipLoads) {
    const std::filesystem::path folder = std::filesystem::path(KORM_SOURCE_DIR) / "assets" / "audio";
    if (!std::filesystem::exists(folder)) GTEST_SKIP() << "no shipped clips";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto ext = entry.path().extension();
        if (ext != ".wav" && ext != ".ogg") continue;
        SCOPED_TRACE(entry.path().string());
        std::string error;
        // FromFile takes a complete path and gives its reason in `error`, so this test needs
        // neither the fixture nor an asset root.
        auto clip = AudioClip::FromFile(entry.path().stem().string(), entry.path().string(), error);
        ASSERT_TRUE(clip) << error;
        EXPECT_GT(clip->length(), 0.0f);
        EXPECT_LT(clip->length(), 30.0f);
        ++count;
    }
    // A folder that exists but holds no sounds fails here, where the loop alone would pass without
    // checking anything.
    EXPECT_GT(count, 0);
}
