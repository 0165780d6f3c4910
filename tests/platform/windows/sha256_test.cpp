/*
 * Checks compute_sha256_hex against fixed hex digests for messages of 0, 3, 56 and a million
 * bytes, so padding that fits in one block, padding that spills into a second block and long
 * multi-block input are all exercised; a failed Result prints its error text next to the case's
 * reason. A second test feeds the same bytes as a vector and as a string and expects equal
 * digests.
 */
#include "platform/windows/sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::win {
namespace {

TEST(Sha256, KnownDigests) {
    struct Case {
        std::string input;
        const char* digest;
        const char* why;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", "the empty message"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", "one block"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1", "padding spills into a second block"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0",
         "a million bytes"},
    };
    for (const Case& c : cases) {
        const auto digest = compute_sha256_hex(c.input);
        ASSERT_TRUE(digest) << c.why << ": " << to_text(digest.error());
        EXPECT_EQ(*digest, c.digest) << c.why;
    }
}

TEST(Sha256, BytesAndTextOfTheSameContentAgree) {
    const std::vector<std::uint8_t> bytes{0x00, 0xFF, 0x80, 0x7F};
    // Built from the vector's range, so the leading 0x00 stays part of the text and bytes above
    // 0x7F survive in char form.
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(compute_sha256_hex(bytes).value(), compute_sha256_hex(text).value());
}

}  // namespace
}  // namespace velmora::win
