/*
 * Supplies the fixed login secrets and a service configuration built on them, so payloads encoded
 * here with TestSecrets match what the configured service expects.
 */
#include "tests/support/service/ServiceTestSupport.h"

#include "tools/game-service/Certificates.h"

#include "engine/crypto/Crypto.h"


namespace servicetest {

namespace crypto = engine::crypto;

gameservice::LoginSecrets TestSecrets() {
    gameservice::LoginSecrets s;
    s.passphrase = "TestPassPhrase0123456789abcdefAB";
    s.encLabel = "encT";
    s.macLabel = "macTs";
    s.markerStart = "<<openid>>";
    s.markerEnd = "<</oid>>";
    return s;
}

std::string EncodePayload(const std::string& openId, const gameservice::LoginSecrets& secrets) {
    // One passphrase yields two separate keys, because a different label is put in front of it
    // before hashing.
    const crypto::Bytes encKey = crypto::Sha256(secrets.encLabel + secrets.passphrase);
    const crypto::Bytes macKey = crypto::Sha256(secrets.macLabel + secrets.passphrase);
    // A fresh IV each time makes two payloads for the same openId differ, so tests cannot compare
    // the encoded text.
    const crypto::Bytes iv = crypto::RandomBytes(crypto::AES_BLOCK_SIZE).value();
    const crypto::Bytes cipher =
        crypto::AesCbcEncrypt(encKey, iv, crypto::ToBytes(secrets.markerStart + openId + secrets.markerEnd)).value();
    crypto::Bytes signedPart = iv;
    signedPart.insert(signedPart.end(), cipher.begin(), cipher.end());
    // The code covers the IV as well as the cipher text, so a change to either one invalidates it.
    const crypto::Bytes mac = crypto::HmacSha256(macKey, signedPart);
    crypto::Bytes all = signedPart;
    all.insert(all.end(), mac.begin(), mac.end());
    return crypto::Base64Encode(all);
}

gameservice::ServiceConfig TestConfig(const std::string& folder, const TestClock& clock) {
    gameservice::ServiceConfig c = TestConfig(folder);
    // The reader shares the clock's counter, so Advance still takes effect after the configuration
    // has been copied, and the reader may outlive the TestClock.
    c.clock = clock.Reader();
    return c;
}

gameservice::ServiceConfig TestConfig(const std::string& folder) {
    gameservice::ServiceConfig c;
    // Port 0 lets the system choose a free port, so tests running side by side do not collide.
    c.port = 0;
    c.databasePath = folder + "/accounts.db";
    const gameservice::CertificateFiles files = gameservice::CertificateFilesIn(folder);
    c.certFile = files.certFile;
    c.keyFile = files.keyFile;
    c.login = TestSecrets();
    c.loginKeySecret = "test-login-key-secret";
    c.rules.dayOffsetMinutes = 0;
    c.keepAliveSeconds = 1;
    return c;
}

}  // namespace servicetest
