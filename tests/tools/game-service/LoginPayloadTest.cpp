/*
 * Checks that a login payload gives back its open id when made with the same secrets, and is
 * refused when any tested part of it is wrong. A payload is Base64 over a 16-byte IV, the AES-CBC
 * cipher text and a 32-byte MAC, and the open id sits between two markers in the plain text. The
 * helpers either join loose parts, so that one can be damaged, or sign arbitrary plain text
 * correctly, so that the checks behind the MAC are reached.
 */
#include "tools/game-service/LoginPayload.h"

#include "tests/support/service/ServiceTestSupport.h"

#include "engine/crypto/Crypto.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace gameservice;
namespace crypto = engine::crypto;

namespace {

// Builds a payload from parts so single pieces can be broken.
std::string Assemble(const crypto::Bytes& iv, const crypto::Bytes& cipher, const crypto::Bytes& mac) {
    // The parts are joined as IV, cipher text, MAC, the same order in which the refusal test cuts
    // a good payload apart.
    crypto::Bytes all = iv;
    all.insert(all.end(), cipher.begin(), cipher.end());
    all.insert(all.end(), mac.begin(), mac.end());
    return crypto::Base64Encode(all);
}

// A correctly signed payload of any plain text.
std::string SignedPayload(const std::string& plain, const LoginSecrets& s) {
    // A fixed IV gives the same payload on every run.
    const crypto::Bytes iv(16, 0x42);
    const crypto::Bytes cipher =
        crypto::AesCbcEncrypt(crypto::Sha256(s.encLabel + s.passphrase), iv, crypto::ToBytes(plain)).value();
    // The MAC covers the IV as well as the cipher text, and its key comes from a different label
    // than the cipher key.
    crypto::Bytes signedPart = iv;
    signedPart.insert(signedPart.end(), cipher.begin(), cipher.end());
    return Assemble(iv, cipher, crypto::HmacSha256(crypto::Sha256(s.macLabel + s.passphrase), signedPart));
}

TEST(LoginPayload, DecodesTheOpenIdOfAPayloadMadeWithTheSameSecrets) {
    const LoginSecrets secrets = servicetest::TestSecrets();
    // One byte, a usual length, 200 bytes, and text with multi-byte characters.
    const std::vector<std::string> openIds = {"a", "open-id-0123456789", std::string(200, 'x'), "玩家的id"};
    for (const std::string& openId : openIds) {
        const std::string payload = servicetest::EncodePayload(openId, secrets);
        // A refusal shows up as `<refused>` in the failure message, and an empty optional is not
        // read.
        EXPECT_EQ(openId, DecodeLoginPayload(payload, secrets).value_or("<refused>"));
    }
}

// Cuts a valid payload into its parts and rebuilds it with one fault per row. The rows that break
// bytes or secrets leave the MAC wrong or the layout impossible. The rows made by SignedPayload
// carry a correct MAC, so there it is the markers or the open id that must cause the refusal.
TEST(LoginPayload, RefusesEveryBrokenOrForeignPayload) {
    const LoginSecrets secrets = servicetest::TestSecrets();
    const std::string good = servicetest::EncodePayload("player-1", secrets);
    const crypto::Bytes raw = crypto::Base64Decode(good).value();
    const crypto::Bytes iv(raw.begin(), raw.begin() + 16);
    // The cipher text is what remains between the first 16 and the last 32 bytes.
    const crypto::Bytes cipher(raw.begin() + 16, raw.end() - 32);
    const crypto::Bytes mac(raw.end() - 32, raw.end());

    // Takes the bytes by value, so the good parts stay intact for the other rows.
    auto flipped = [](crypto::Bytes b, size_t at) {
        b[at] ^= 0x01;
        return b;
    };
    // Encodes a well-formed payload with one secret changed, as a client from another installation
    // would send.
    auto withSecrets = [&](std::function<void(LoginSecrets&)> change) {
        LoginSecrets other = secrets;
        change(other);
        return servicetest::EncodePayload("player-1", other);
    };

    struct Row {
        const char* name;
        std::string payload;
    };
    const Row rows[] = {
        {"empty", ""},
        {"not Base64", "not base64 at all!"},
        {"a bad MAC", Assemble(iv, cipher, flipped(mac, 31))},
        {"a changed cipher text", Assemble(iv, flipped(cipher, 0), mac)},
        {"a changed IV", Assemble(flipped(iv, 3), cipher, mac)},
        {"too short: IV and MAC only", Assemble(iv, {}, mac)},
        {"too short: a truncated MAC", Assemble(iv, cipher, crypto::Bytes(mac.begin(), mac.begin() + 31))},
        {"cipher text not whole blocks", Assemble(iv, crypto::Bytes(cipher.begin(), cipher.end() - 1), mac)},
        {"a wrong pass phrase", withSecrets([](LoginSecrets& s) { s.passphrase[0] ^= 1; })},
        {"a wrong cipher-key label", withSecrets([](LoginSecrets& s) { s.encLabel = "encX"; })},
        {"a wrong MAC-key label", withSecrets([](LoginSecrets& s) { s.macLabel = "macXX"; })},
        {"other markers", withSecrets([](LoginSecrets& s) { s.markerStart = "[[openid]]"; })},
        {"an empty open id", SignedPayload(secrets.markerStart + secrets.markerEnd, secrets)},
        {"no end marker", SignedPayload(secrets.markerStart + "player-1", secrets)},
        {"no start marker", SignedPayload("player-1" + secrets.markerEnd, secrets)},
        {"a control character in the open id",
         SignedPayload(secrets.markerStart + "a\nb" + secrets.markerEnd, secrets)},
        {"an overlong open id",
         SignedPayload(secrets.markerStart + std::string(300, 'x') + secrets.markerEnd, secrets)},
        {"far too long", std::string(8192, 'A')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(DecodeLoginPayload(row.payload, secrets).has_value());
    }
}

TEST(LoginPayload, RefusesEverythingWhileTheSecretsAreNotSet) {
    const LoginSecrets secrets = servicetest::TestSecrets();
    const std::string payload = servicetest::EncodePayload("player-1", secrets);
    LoginSecrets missing = secrets;
    // One empty secret is enough to make the set incomplete, and then even a payload that was made
    // with the full set is refused.
    missing.markerEnd.clear();
    EXPECT_FALSE(missing.Complete());
    EXPECT_FALSE(DecodeLoginPayload(payload, missing).has_value());
}

}  // namespace
