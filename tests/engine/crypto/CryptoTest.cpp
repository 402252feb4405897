/*
 * Checks the hashing, MAC, cipher, comparison, random, Base64 and hex functions, against published
 * vectors where these exist and by round trips or refused input elsewhere. Long expected values
 * are kept as hex text: Hex turns them into bytes on the way in and ToHex turns results back, so a
 * failed comparison prints readable text. Functions that can fail return an optional, which a test
 * looks at before it uses the bytes. The tests share constants and no changing state, so they can
 * run in any order.
 */
#include "engine/crypto/Crypto.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine::crypto;

namespace {

// A malformed constant is reported with its text and becomes an empty value, so the test goes on
// and fails where it is used. EXPECT is needed here because the ASSERT macros work only in
// functions that return void.
Bytes Hex(std::string_view hex) {
    auto bytes = FromHex(hex);
    EXPECT_TRUE(bytes.has_value()) << hex;
    return bytes.value_or(Bytes{});
}

// The parentheses select the count-and-value constructor; braces would read the two arguments as a
// list of elements.
Bytes Repeat(std::uint8_t value, std::size_t count) { return Bytes(count, value); }

// SP 800-38A F.2.5 (CBC-AES256).
const char* const SP800_KEY = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
// 16 bytes, one AES block, which is the IV size CBC needs.
const char* const SP800_IV = "000102030405060708090a0b0c0d0e0f";
// Four blocks of 16 bytes, one on each line.
const char* const SP800_PLAIN =
    "6bc1bee22e409f96e93d7e117393172a"
    "ae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52ef"
    "f69f2445df4f9b17ad2b417be66c3710";
// Covers just the four plain blocks, with no padding block after them.
const char* const SP800_CIPHER =
    "f58c4c04d6e5f1ba779eabfb5f7bfbd6"
    "9cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461"
    "b2eb05e2c39be9fcda6c19078c6a9d1b";

}  // namespace

TEST(Crypto, Sha256MatchesFips180Examples) {
    struct Row {
        const char* name;
        std::string input;
        const char* digest;
    };
    // The lengths exercise the hash's own padding. 56 bytes plus the marker byte and the 8-byte
    // length make 65, one too many for a 64-byte block, so a second block is needed. A million
    // bytes is exactly 15625 blocks, which leaves the padding a block to itself.
    const Row rows[] = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"million a", std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToHex(Sha256(row.input)), row.digest);
        // The text and byte overloads must agree on the same input.
        EXPECT_EQ(ToHex(Sha256(ToBytes(row.input))), row.digest);
    }
}

TEST(Crypto, HmacSha256MatchesRfc4231) {
    struct Row {
        const char* name;
        Bytes key;
        Bytes data;
        const char* mac;
    };
    // Keys of 4 and 20 bytes are shorter than the 64-byte block of SHA-256 and are filled up with
    // zeros; the 131-byte key is longer and has to be hashed to 32 bytes first.
    const Row rows[] = {
        {"case 1", Repeat(0x0b, 20), ToBytes("Hi There"),
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"case 2", ToBytes("Jefe"), ToBytes("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"case 3", Repeat(0xaa, 20), Repeat(0xdd, 50),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {"case 6 long key", Repeat(0xaa, 131), ToBytes("Test Using Larger Than Block-Size Key - Hash Key First"),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"case 7 long key and data", Repeat(0xaa, 131),
         ToBytes("This is a test using a larger than block-size key and a larger than block-size data. The key "
                 "needs to be hashed before being used by the HMAC algorithm."),
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToHex(HmacSha256(row.key, row.data)), row.mac);
    }
}

TEST(Crypto, HmacChangesWhenKeyOrDataIsTampered) {
    const Bytes key = ToBytes("key");
    const Bytes data = ToBytes("payload");
    const Bytes mac = HmacSha256(key, data);
    // Checked first, since an empty or cut MAC would make the inequalities below pass for the
    // wrong reason.
    ASSERT_EQ(mac.size(), SHA256_SIZE);
    Bytes otherData = data;
    // A single bit is enough: 'p' (0x70) becomes 'q' (0x71).
    otherData[0] ^= 0x01;
    EXPECT_NE(HmacSha256(key, otherData), mac);
    EXPECT_NE(HmacSha256(ToBytes("kez"), data), mac);
    EXPECT_EQ(HmacSha256(Bytes{}, data).size(), SHA256_SIZE);   // an empty key is allowed
}

TEST(Crypto, AesCbcEncryptsSp800Vector) {
    const auto cipher = AesCbcEncrypt(Hex(SP800_KEY), Hex(SP800_IV), Hex(SP800_PLAIN));
    ASSERT_TRUE(cipher.has_value());
    // 64 bytes of plain text get a whole block of PKCS7 padding.
    ASSERT_EQ(cipher->size(), 80u);
    // CBC chains forwards, so the padding block at the end cannot change the 64 bytes before it
    // and these can be compared with the vector.
    EXPECT_EQ(ToHex(Bytes(cipher->begin(), cipher->begin() + 64)), SP800_CIPHER);

    const auto plain = AesCbcDecrypt(Hex(SP800_KEY), Hex(SP800_IV), *cipher);
    ASSERT_TRUE(plain.has_value());
    // Decryption strips the padding again: 80 bytes in, 64 out.
    EXPECT_EQ(ToHex(*plain), SP800_PLAIN);
}

TEST(Crypto, AesCbcPadsEveryLengthToWholeBlocksAndRoundTrips) {
    // The digest is a handy way to get the 32 bytes an AES-256 key needs.
    const Bytes key = Sha256("cipher key");
    const Bytes iv = Hex(SP800_IV);
    // Empty input, both sides of the one-block and two-block edges, and a longer text.
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u}) {
        SCOPED_TRACE(length);
        Bytes plain(length);
        // The factor 7 is odd, so no value repeats within 256 bytes, and lost or swapped bytes
        // show up in the comparison.
        for (std::size_t i = 0; i < length; ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 3);
        const auto cipher = AesCbcEncrypt(key, iv, plain);
        ASSERT_TRUE(cipher.has_value());
        // Padding is added even to whole blocks: 15 bytes give 16, but 16 bytes give 32, and an
        // empty text gives 16.
        EXPECT_EQ(cipher->size(), (length / 16 + 1) * 16);
        const auto back = AesCbcDecrypt(key, iv, *cipher);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, plain);
    }
}

TEST(Crypto, AesCbcRejectsBadSizesAndBadPadding) {
    const Bytes key = Sha256("cipher key");
    const Bytes iv = Repeat(0x01, 16);
    const Bytes block = Repeat(0x55, 16);
    // Key and IV sizes are missed by a single byte, so a check for "long enough" alone would not
    // pass all three of these lines.
    EXPECT_FALSE(AesCbcEncrypt(Repeat(1, 31), iv, block).has_value());
    EXPECT_FALSE(AesCbcEncrypt(key, Repeat(1, 15), block).has_value());
    EXPECT_FALSE(AesCbcDecrypt(Repeat(1, 33), iv, block).has_value());
    // Padding makes the shortest cipher text one block, so an empty one cannot be genuine.
    EXPECT_FALSE(AesCbcDecrypt(key, iv, Bytes{}).has_value());
    EXPECT_FALSE(AesCbcDecrypt(key, iv, Repeat(0x55, 17)).has_value());

    // A cipher text whose last block decrypts to a non-PKCS7 tail: build one by encrypting
    // 16 bytes that end in 0x00 with padding off, i.e. take a valid two-block cipher text and
    // drop the padding block.
    const Bytes plain = Repeat(0x00, 16);
    const auto twoBlocks = AesCbcEncrypt(key, iv, plain);
    ASSERT_TRUE(twoBlocks.has_value());
    const Bytes firstBlock(twoBlocks->begin(), twoBlocks->begin() + 16);
    // The block left over decrypts to sixteen zeros, and 0 is no PKCS7 length; those run from 1 to
    // 16.
    EXPECT_FALSE(AesCbcDecrypt(key, iv, firstBlock).has_value());
}

TEST(Crypto, TamperedLastBlockFailsPaddingCheck) {
    // Flipping the low bit of the previous block's last byte flips the padding byte 0x10 to
    // 0x11, which cannot be valid in a 16-byte block.
    const Bytes key = Sha256("k");
    const Bytes iv = Repeat(0x02, 16);
    // 16 plain bytes give two blocks, the second holding nothing but sixteen padding bytes of
    // 0x10.
    const auto cipher = AesCbcEncrypt(key, iv, Repeat(0x41, 16));
    ASSERT_TRUE(cipher.has_value());
    Bytes tampered = *cipher;
    // Index 15 is the last byte of the first cipher block, which CBC XORs into the last byte of
    // the second plain block.
    tampered[15] ^= 0x01;
    EXPECT_FALSE(AesCbcDecrypt(key, iv, tampered).has_value());
    // The same flip in the IV damages only the first block, so it decrypts to wrong bytes;
    // this is why the MAC is checked first.
    Bytes badIv = iv;
    // The first plain byte turns from 0x41 to 0x40 while the padding block stays whole, so
    // decryption reports success.
    badIv[0] ^= 0x01;
    const auto wrong = AesCbcDecrypt(key, badIv, *cipher);
    ASSERT_TRUE(wrong.has_value());
    EXPECT_NE(*wrong, Repeat(0x41, 16));
}

TEST(Crypto, ConstantTimeEqualsComparesLengthAndContent) {
    struct Row {
        const char* name;
        std::string a;
        std::string b;
        bool equal;
    };
    // Differences at either end catch a loop that starts late or stops early; the prefix row
    // catches one that compares just the shorter length.
    const Row rows[] = {
        {"both empty", "", "", true},
        {"same", "abcdef", "abcdef", true},
        {"first byte", "xbcdef", "abcdef", false},
        {"last byte", "abcdeX", "abcdef", false},
        {"prefix", "abc", "abcdef", false},
        {"empty vs one", "", "a", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ConstantTimeEquals(row.a, row.b), row.equal);
        EXPECT_EQ(ConstantTimeEquals(ToBytes(row.a), ToBytes(row.b)), row.equal);
    }
}

TEST(Crypto, RandomBytesHaveRequestedLengthAndDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 8; ++i) {
        const auto bytes = RandomBytes(16);
        ASSERT_TRUE(bytes.has_value());
        ASSERT_EQ(bytes->size(), 16u);
        // The set drops duplicates, so a repeated value leaves fewer than 8 entries. Two equal
        // 128-bit random values are too unlikely to matter.
        seen.insert(ToHex(*bytes));
    }
    EXPECT_EQ(seen.size(), 8u);
    // The one-byte fallback makes a failed call show size 1 instead of passing for an empty
    // result.
    EXPECT_EQ(RandomBytes(0).value_or(Bytes{1}).size(), 0u);
}

TEST(Crypto, Base64MatchesRfc4648) {
    // Lengths 0 to 6 cover each remainder by 3: one byte left over ends in "==", two in "=".
    const std::pair<const char*, const char*> rows[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : rows) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(Base64Encode(std::string_view(plain)), encoded);
        const auto decoded = Base64Decode(encoded);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(ToString(*decoded), plain);
    }
}

TEST(Crypto, Base64RoundTripsEveryByteValue) {
    Bytes all(256);
    for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    // 256, 255 and 254 leave 1, 0 and 2 bytes over when divided by 3, so each form of ending is
    // met.
    for (std::size_t cut : {256u, 255u, 254u}) {
        const Bytes data(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(cut));
        const std::string text = Base64Encode(data);
        // 256 bytes become 344 characters, long enough for an encoder that wraps lines to have
        // done so.
        EXPECT_EQ(text.find('\n'), std::string::npos);
        EXPECT_EQ(Base64Decode(text).value_or(Bytes{}), data);
    }
}

TEST(Crypto, Base64DecodeRejectsMalformedText) {
    // The rows with non-zero spare bits keep one text per value: 'g' is 100000 and 'h' is 100001,
    // and the last four bits are dropped, so "Zh==" would otherwise decode to "f" just like
    // "Zg==".
    const char* const rows[] = {
        "Zg",        // missing padding
        "Zg=",       // not whole quads
        "Zm9v\n",    // whitespace
        "Zm 9v",     // whitespace inside
        "Zm9-",      // URL-safe alphabet
        "Zm9_",
        "Z===",      // too much padding
        "====",
        "Zg==Zg==",  // padding in the middle
        "Zm=v",      // padding then data
        "Zh==",      // non-zero bits under the padding
        "Zm9=",
    };
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(Base64Decode(row).has_value());
    }
    // The explicit length keeps the zero bytes in the view; without it the text would end at
    // "Zm9v", which is valid.
    EXPECT_FALSE(Base64Decode(std::string_view("Zm9v\0\0\0\0", 8)).has_value());
}

TEST(Crypto, HexRoundTripsAndRejectsBadDigits) {
    // Digits of either case are read, but lower case is written.
    EXPECT_EQ(ToHex(Hex("00ff10Ab")), "00ff10ab");
    // An odd number of digits leaves half a byte.
    EXPECT_FALSE(FromHex("abc").has_value());
    EXPECT_FALSE(FromHex("zz").has_value());
}
