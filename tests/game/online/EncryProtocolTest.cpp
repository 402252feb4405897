/*
 * Checks the encrypted login payload from both ends: the client class builds it from an account
 * name and five secrets held in the settings, and the service's own decoder must read the same
 * name back. The fixture stores a full set of test secrets before each test and keeps a copy for
 * the decoder, so both sides agree. Further tests cover blank accounts, malformed secrets and the
 * two byte helpers.
 */
#include "game/online/EncryProtocol.h"

#include "tests/support/EngineFixture.h"
#include "tests/support/service/ServiceTestSupport.h"
#include "tools/game-service/LoginPayload.h"

#include "engine/core/Settings.h"
#include "engine/crypto/Crypto.h"

using game::EncryProtocol;

namespace {

class EncryProtocolTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ApplySecrets();
    }
    // Writes all five settings afresh, so a test that spoiled or removed one can call it again to
    // return to a valid set.
    void ApplySecrets() {
        secrets = servicetest::TestSecrets();
        engine::Settings::Set(EncryProtocol::PrefixSetting, secrets.markerStart);
        engine::Settings::Set(EncryProtocol::SuffixSetting, secrets.markerEnd);
        engine::Settings::Set(EncryProtocol::KeySeedSetting, secrets.passphrase);
        engine::Settings::Set(EncryProtocol::CipherLabelSetting, secrets.encLabel);
        engine::Settings::Set(EncryProtocol::MacLabelSetting, secrets.macLabel);
    }
    gameservice::LoginSecrets secrets;
    std::string error;
};

TEST_F(EncryProtocolTest, PayloadIsIvWholeBlocksAndMacAndTheServiceDecodesIt) {
    struct Row {
        const char* openId;
        size_t blocks;   // the markers take 18 bytes, PKCS7 always pads
    };
    // Lengths count UTF-8 bytes. Thirteen bytes plus 18 for the markers make 31, which one padding
    // byte fills to two blocks; fourteen make exactly 32, so PKCS7 adds a whole third block. The
    // Chinese name is also thirteen bytes: four characters of three bytes and a hyphen.
    const Row rows[] = {{"a", 2}, {"0123456789abc", 2}, {"0123456789abcd", 3}, {"玩家-账号", 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.openId);
        const auto payload = EncryProtocol::EncryptAccount(row.openId, error);
        ASSERT_TRUE(payload) << error;
        const auto raw = engine::crypto::Base64Decode(*payload);
        ASSERT_TRUE(raw);
        // The IV takes 16 bytes and the MAC 32, so a payload of two blocks is 80 bytes long.
        EXPECT_EQ(raw->size(), 16 + 16 * row.blocks + 32);
        EXPECT_EQ(gameservice::DecodeLoginPayload(*payload, secrets), std::optional<std::string>(row.openId));
    }
}

TEST_F(EncryProtocolTest, TwoPayloadsOfOneAccountDiffer) {
    const auto first = EncryProtocol::EncryptAccount("same-open-id", error);
    const auto second = EncryProtocol::EncryptAccount("same-open-id", error);
    ASSERT_TRUE(first && second);
    // Equal accounts must not be recognisable by equal payloads, yet the second one still decodes
    // to the same name.
    EXPECT_NE(*first, *second);
    EXPECT_EQ(gameservice::DecodeLoginPayload(*second, secrets), std::optional<std::string>("same-open-id"));
}

TEST_F(EncryProtocolTest, ABlankAccountIsRefused) {
    for (const char* account : {"", "   ", "\t\n"}) {
        EXPECT_FALSE(EncryProtocol::EncryptAccount(account, error));
        EXPECT_NE(error.find("账号不能为空"), std::string::npos);
    }
}

TEST_F(EncryProtocolTest, ABadSecretNamesTheSettingAndNeverItsValue) {
    struct Row {
        const char* setting;
        std::string value;   // empty: removed
    };
    // Each row breaks one rule: a prefix or suffix of the wrong length, a passphrase of 31
    // characters, a label with a non-ASCII letter, and a label that is absent.
    const Row rows[] = {{EncryProtocol::PrefixSetting, "short"},
                        {EncryProtocol::SuffixSetting, "TOO-LONG-SUFFIX"},
                        {EncryProtocol::KeySeedSetting, "PassPhraseWithOneCharTooFew0123"},
                        {EncryProtocol::CipherLabelSetting, "enc\xC3\xA9"},
                        {EncryProtocol::MacLabelSetting, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.setting);
        // Restores the secret spoiled by the row before, so the error can only come from this
        // row's setting.
        ApplySecrets();
        if (row.value.empty()) {
            engine::Settings::Remove(row.setting);
        } else {
            engine::Settings::Set(row.setting, row.value);
        }
        EXPECT_FALSE(EncryProtocol::EncryptAccount("open-id", error));
        EXPECT_NE(error.find(row.setting), std::string::npos) << error;
        // Searching for an empty string always succeeds at position 0, so the leak check makes
        // sense only for rows with a value.
        if (!row.value.empty()) {
            EXPECT_EQ(error.find(row.value), std::string::npos) << error;
        }
    }
}

TEST_F(EncryProtocolTest, CombineAndDigest) {
    EXPECT_EQ(EncryProtocol::Combine({1, 2}, {3}), (EncryProtocol::Bytes{1, 2, 3}));
    // The expected digest is the well-known SHA-256 test vector for "abc".
    EXPECT_EQ(engine::crypto::ToHex(EncryProtocol::ComputeSha256(engine::crypto::ToBytes("abc"))),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
