/*
 * Exercises AES-128-CBC with PKCS#7 padding against a known vector, for round trips of varied
 * lengths and for rejection of bad input. It also checks zero-padding of text keys, SHA-256
 * digests, hex decoding, and the PasswordHash stored text, which has four $-separated fields:
 * algorithm, iteration count, then two more.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Aes128Cbc.h"
#include "platform/foundation/Hex.h"
#include "platform/foundation/PasswordHash.h"
#include "platform/foundation/Sha256.h"

namespace lx {
namespace {

// block_from_text pads or cuts the text to 16 bytes.
const std::string key = Aes128Cbc::block_from_text("SLhzqNj");
const std::string iv = "vBg0zJjifk2cY7jR";

TEST(Aes128Cbc, MatchesTheStandardVector) {
    // NIST SP 800-38A F.2.1, first block; PKCS#7 adds one block of padding after it.
    auto k = Hex::decode("2b7e151628aed2a6abf7158809cf4f3c").value();
    auto v = Hex::decode("000102030405060708090a0b0c0d0e0f").value();
    auto plain = Hex::decode("6bc1bee22e409f96e93d7e117393172a").value();
    auto cipher = Aes128Cbc::encrypt(plain, k, v);
    ASSERT_TRUE(cipher);
    // 16 bytes of input plus a full padding block give 32.
    ASSERT_EQ(cipher->size(), 32u);
    EXPECT_EQ(Hex::encode(cipher->substr(0, 16)), "7649abac8119b246cee98e9b12e9197d");
}

TEST(Aes128Cbc, RoundTripsAnyLength) {
    // Size is length/16+1 blocks: 0 and 15 give 16, 16 and 17 give 32, 1000 gives 1008, because
    // padding always adds at least one byte.
    for (size_t length : {0, 1, 15, 16, 17, 1000}) {
        std::string plain(length, '\0');
        for (size_t i = 0; i < length; ++i)
            plain[i] = static_cast<char>(i * 7);
        auto cipher = Aes128Cbc::encrypt(plain, key, iv);
        ASSERT_TRUE(cipher);
        EXPECT_EQ(cipher->size(), (length / 16 + 1) * 16);
        EXPECT_EQ(Aes128Cbc::decrypt(*cipher, key, iv), plain);
    }
}

TEST(Aes128Cbc, RefusesBadInput) {
    auto cipher = Aes128Cbc::encrypt("[{\"key\":\"libai\"}]", key, iv).value();
    // Dropping one byte leaves a length that is not a multiple of 16.
    EXPECT_FALSE(Aes128Cbc::decrypt(cipher.substr(0, cipher.size() - 1), key, iv));
    EXPECT_FALSE(Aes128Cbc::decrypt("", key, iv));
    // The key is not 16 bytes, and the IV on the next line is 17, so encrypt returns nothing.
    EXPECT_FALSE(Aes128Cbc::encrypt("x", "short", iv));
    EXPECT_FALSE(Aes128Cbc::encrypt("x", key, std::string(17, 'i')));

    std::string tampered = cipher;
    tampered.back() ^= 0x01;  // breaks the padding of the last block
    EXPECT_FALSE(Aes128Cbc::decrypt(tampered, key, iv));

    // A wrong key fails the padding check nearly always; when it happens to pass, the text is
    // garbage. Either way the plain text does not come back.
    auto wrong = Aes128Cbc::decrypt(cipher, Aes128Cbc::block_from_text("other"), iv);
    EXPECT_NE(wrong, std::optional<std::string>("[{\"key\":\"libai\"}]"));
}

TEST(Aes128Cbc, KeysFromTextArePaddedWithZeros) {
    // The explicit length of 16 keeps the embedded zero bytes in the expected string.
    EXPECT_EQ(Aes128Cbc::block_from_text("abc"), std::string("abc\0\0\0\0\0\0\0\0\0\0\0\0\0", 16));
    // Text longer than 16 bytes keeps only its first 16.
    EXPECT_EQ(Aes128Cbc::block_from_text("0123456789abcdefXYZ"), "0123456789abcdef");
}

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(Sha256::hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256::hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // digest returns the raw 32 bytes, while hex gives 64 characters.
    EXPECT_EQ(Sha256::digest("abc").size(), 32u);
}

TEST(Hex, DecodesBothCasesAndRejectsJunk) {
    EXPECT_EQ(Hex::decode("00ffAB"), std::string("\x00\xff\xab", 3));
    // An odd number of digits and non-hex characters are both refused.
    EXPECT_FALSE(Hex::decode("abc"));
    EXPECT_FALSE(Hex::decode("zz"));
}

TEST(PasswordHash, VerifiesOnlyTheRightPassword) {
    auto stored = PasswordHash::hash("s3cret!", 1000);
    ASSERT_TRUE(stored.starts_with("pbkdf2-sha256$1000$"));
    // The password never appears in the stored text.
    EXPECT_EQ(stored.find("s3cret"), std::string::npos);
    EXPECT_TRUE(PasswordHash::verify("s3cret!", stored));
    EXPECT_FALSE(PasswordHash::verify("s3cret", stored));
    EXPECT_FALSE(PasswordHash::verify("", stored));
    // Each call draws a fresh salt, so two hashes of the same password differ.
    EXPECT_NE(PasswordHash::hash("s3cret!", 1000), stored) << "a fresh salt each time";
}

TEST(PasswordHash, RejectsMalformedStoredTexts) {
    auto stored = PasswordHash::hash("pw", 1000);
    // Rebuilds the stored text with field number skip (0 to 3) left out.
    auto parts_of = [&](int skip) {
        std::string out;
        size_t start = 0;
        for (int i = 0; i < 4; ++i) {
            size_t end = stored.find('$', start);
            // When no $ is found, end is npos and substr takes the rest of the text.
            std::string part = stored.substr(start, end == std::string::npos ? end : end - start);
            if (i != skip)
                out += (out.empty() ? "" : "$") + part;
            start = end + 1;
        }
        return out;
    };
    // The malformed cases are empty text, a bare word, a missing last or first field, an unknown
    // algorithm, 0 iterations, a count beyond int, and a cut-short last field. "pbkdf2-sha256$" is
    // 14 characters, so find('$', 14) skips the iteration count.
    for (const std::string& bad :
         {std::string(), std::string("pw"), parts_of(3), parts_of(0),
          "md5$1000$00$" + stored.substr(stored.rfind('$') + 1),
          "pbkdf2-sha256$0$" + stored.substr(stored.find('$', 14) + 1),
          "pbkdf2-sha256$99999999999$" + stored.substr(stored.find('$', 14) + 1),
          stored.substr(0, stored.size() - 2)})
        EXPECT_FALSE(PasswordHash::verify("pw", bad)) << bad;
}

}  // namespace
}  // namespace lx
