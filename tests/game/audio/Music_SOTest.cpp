/*
 * Checks the music catalogue, which turns lists of music and grouped effect entries into two
 * dictionaries looked up by name. The entries come from three sources: the shipped asset,
 * catalogues put together in memory, and JSON files written below a temporary asset root.
 * Instance() loads the asset, works on an initialised copy of it and gives null when loading
 * fails. The source therefore has to be in place before a test first calls Instance().
 */
#include "game/audio/Music_SO.h"

#include "tests/game/audio/AudioTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Settings.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

using audiotest::Clip;
using audiotest::Entry;
using engine::LogLevel;
using game::Music_SO;

namespace {

class Music_SOTest : public testsupport::EngineTest {
protected:
    // Writes a file under a fresh asset root and points the game at it.
    void WriteAsset(const std::string& resourcePath, const std::string& text) {
        // Asking for the root here also redirects the asset setting, so writing a file is enough
        // to make the game read from the temporary folder.
        const std::filesystem::path file = std::filesystem::path(AssetRoot()) / resourcePath;
        std::filesystem::create_directories(file.parent_path());
        // The unnamed stream closes at the end of the statement, so the text is on disk before a
        // test loads it.
        std::ofstream(file) << text;
    }
    const std::string& AssetRoot() {
        // Created on the first call only. A test that never asks for the root, like the one on the
        // shipped catalogue, keeps the normal asset folder.
        if (root_.empty()) {
            root_ = tempDir() + "/assets";
            std::filesystem::create_directories(root_);
            engine::Settings::Set("assets.root", root_);
        }
        return root_;
    }

private:
    std::string root_;
};

TEST_F(Music_SOTest, TheShippedCatalogueNamesEveryEntryAfterItsClip) {
    const Music_SO* catalogue = Music_SO::Instance();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
    EXPECT_EQ(logs().Count(LogLevel::Warning), 0) << logs().Dump();
    // These sizes and the group names below are tied to the shipped data, so adding or removing an
    // entry there means changing them here.
    EXPECT_EQ(catalogue->bgmDic().size(), 2u);
    EXPECT_EQ(catalogue->efmDic().size(), 21u);
    const std::set<std::string> groups{"界面", "局内", "英雄", "首领", "结算"};
    for (const auto& group : catalogue->efmMusicMessages) EXPECT_TRUE(groups.count(group.typeName)) << group.typeName;
    // Both dictionaries map a name to the same entry type, so one loop over pointers checks them
    // without copying either.
    for (const auto* dictionary : {&catalogue->bgmDic(), &catalogue->efmDic()}) {
        for (const auto& [name, entry] : *dictionary) {
            SCOPED_TRACE(name);
            // Fatal, because the next line reads the clip's name.
            ASSERT_NE(entry.audioClip, nullptr);
            EXPECT_EQ(entry.audioClip->name(), name);
            EXPECT_FLOAT_EQ(entry.volume, 1.0f);
            EXPECT_EQ(entry.Mixer, nullptr);
        }
    }
    EXPECT_NE(catalogue->GetAudioBGMMassage("bgm_battle"), nullptr);
    EXPECT_NE(catalogue->GetAudioEFMMassage("boss_skill_cast"), nullptr);
}

TEST_F(Music_SOTest, InstanceWorksOnOneCopyAndLeavesTheAssetAsItWas) {
    audiotest::PutCatalogue({Entry("tune", Clip("tune"))}, {});
    Music_SO* catalogue = Music_SO::Instance();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_TRUE(catalogue->isInit());
    EXPECT_EQ(Music_SO::Instance(), catalogue);
    // Loading the asset directly shows the original beside the copy: it is another object, it is
    // not initialised, and its dictionary is still empty because filling takes place on the copy.
    const auto asset = engine::Assets::Load<Music_SO>(Music_SO::ResourcePath);
    EXPECT_NE(asset.get(), catalogue);
    EXPECT_FALSE(asset->isInit());
    EXPECT_TRUE(asset->bgmDic().empty());
}

TEST_F(Music_SOTest, ARepeatedMusicNameIsReportedOnceAndTheFirstEntryKeepsIt) {
    const auto first = Clip("first");
    audiotest::PutCatalogue({Entry("battle", first), Entry("battle", Clip("second")), Entry("lobby", Clip("lobby"))},
                            {});
    const Music_SO* catalogue = Music_SO::Instance();
    ASSERT_NE(catalogue, nullptr);
    // Three entries, one of them a repeat, give exactly one error. The first holder of the name
    // keeps it, and the loop goes on to the entry after the repeat.
    EXPECT_EQ(logs().Count(LogLevel::Error), 1);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "背景音乐字典添加失败，名字重复：battle"));
    EXPECT_EQ(catalogue->GetAudioBGMMassage("battle")->audioClip, first);
    EXPECT_NE(catalogue->GetAudioBGMMassage("lobby"), nullptr) << "entries after the repeat still register";
}

TEST_F(Music_SOTest, EffectNamesAreOneSpaceAcrossGroupsAndEmptyNamesAreSkippedSilently) {
    const auto hit = Clip("hit");
    // Two kinds of entry are left out here: those with an empty name, without a message, and the
    // second "hit", with an error although it sits in another group. Of the four effect entries,
    // "hit" and "cast" remain.
    audiotest::PutCatalogue({Entry("", Clip("nameless"))},
                            {{"局内", {Entry("hit", hit), Entry("", Clip("blank"))}},
                             {"英雄", {Entry("hit", Clip("other hit")), Entry("cast", Clip("cast"))}}});
    const Music_SO* catalogue = Music_SO::Instance();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(logs().Count(LogLevel::Error), 1) << logs().Dump();
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "音效字典添加失败，名字重复：hit"));
    EXPECT_EQ(catalogue->GetAudioEFMMassage("hit")->audioClip, hit);
    EXPECT_NE(catalogue->GetAudioEFMMassage("cast"), nullptr);
    EXPECT_TRUE(catalogue->bgmDic().empty());
    EXPECT_EQ(catalogue->efmDic().size(), 2u);
}

TEST_F(Music_SOTest, AnUnknownNameIsAnErrorNamingIt) {
    audiotest::PutCatalogue({Entry("battle", Clip("battle"))}, {{"界面", {Entry("click", Clip("click"))}}});
    const Music_SO* catalogue = Music_SO::Instance();
    ASSERT_NE(catalogue, nullptr);
    // Music and effects have separate name spaces: each name exists in the other dictionary, yet
    // the lookup returns null and logs the name asked for.
    EXPECT_EQ(catalogue->GetAudioBGMMassage("click"), nullptr) << "effects are not music";
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "获取背景-背景值错click"));
    EXPECT_EQ(catalogue->GetAudioEFMMassage("battle"), nullptr);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "获取音效-背景值错battle"));
}

TEST_F(Music_SOTest, WithoutTheAssetThereIsNoCatalogueAndTheLoaderSaysSoOnce) {
    // Called for its side effect: the game now looks in an empty folder, where no catalogue can be
    // found.
    AssetRoot();
    EXPECT_EQ(Music_SO::Instance(), nullptr);
    // The second request fails again but must not add a second message, which the count below
    // confirms.
    EXPECT_EQ(Music_SO::Instance(), nullptr);
    EXPECT_EQ(logs().CountContaining("MusicSO"), 1) << logs().Dump();
}

TEST_F(Music_SOTest, AnEntryReadsItsClipVolumeAndMixerGroupFromTheFile) {
    // The mixer has no group called Voices, which the second music entry asks for below.
    WriteAsset("Audio/Mixer.json", R"({"groups": [{"name": "Master"}, {"name": "Music"}]})");
    // The three music entries differ on purpose: one with all fields set but a clip that does not
    // exist, one with an unknown mixer group, and one without a name.
    WriteAsset("MusicSO.json", R"({
        "bgMusicMessages": [
            {"name": "battle", "audioClip": "audio/none", "volume": 0.5, "Mixer": {"mixer": "Audio/Mixer", "group": "Music"}},
            {"name": "lost", "Mixer": {"mixer": "Audio/Mixer", "group": "Voices"}},
            {"audioClip": "audio/none"}
        ],
        "efmMusicMessages": [{"typeName": "界面", "message": [{"name": "click"}]}]
    })");
    const Music_SO* catalogue = Music_SO::Instance();
    ASSERT_NE(catalogue, nullptr) << logs().Dump();
    const Music_SO::MusicMessage* battle = catalogue->GetAudioBGMMassage("battle");
    ASSERT_NE(battle, nullptr);
    EXPECT_FLOAT_EQ(battle->volume, 0.5f);
    ASSERT_NE(battle->Mixer, nullptr);
    EXPECT_EQ(battle->Mixer->name(), "Music");
    // A clip that cannot be found costs the entry its clip and nothing else: the volume and mixer
    // group read from the same entry are kept.
    EXPECT_EQ(battle->audioClip, nullptr);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "audio/none")) << "a missing clip is named";
    // An unknown group leaves the mixer null and logs the group's name; the entry itself is still
    // registered.
    EXPECT_EQ(catalogue->GetAudioBGMMassage("lost")->Mixer, nullptr);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "Voices"));
    EXPECT_NE(catalogue->GetAudioBGMMassage("请重命名"), nullptr) << "an entry without a name keeps the default";
    EXPECT_NE(catalogue->GetAudioEFMMassage("click"), nullptr);
}

TEST_F(Music_SOTest, AMalformedFileLeavesNoCatalogue) {
    // The name is a number where text is expected. Such an error rejects the whole catalogue
    // instead of skipping the entry, unlike the unknown clip and group above.
    WriteAsset("MusicSO.json", R"({"bgMusicMessages": [{"name": 3}]})");
    EXPECT_EQ(Music_SO::Instance(), nullptr);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "MusicSO"));
}

}  // namespace
