/*
 * Checks the SHA-256 code against known digests in two ways. Sha256Hex hashes a whole buffer at
 * once. A Sha256 object is fed pieces through Update and closed by Finish. The piecewise results,
 * turned into text by the local Hex helper, must equal the one-shot digest of the same bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/core/Sha256.h"

namespace tw::archive {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::string Hex(const std::array<uint8_t, 32>& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    // Each byte becomes two lowercase digits, high nibble first, so 0x3A gives "3a". It must be
    // lowercase to match the expected literals.
    for (uint8_t b : digest) hex += {kDigits[b >> 4], kDigits[b & 15]};
    return hex;
}

// The test vectors of FIPS 180-4 (NIST's examples), with the padding edges: 55 bytes fit one
// block with the length, 56 and 64 need a second.
TEST(Sha256, StandardVectors) {
    struct Case {
        std::string message;
        const char* digest;
    };
    // The 55/56/64 lengths sit on the padding edges: 55 bytes plus the 0x80 marker and 8 length
    // bytes make exactly 64, while 56 leaves no room and spills into a second block.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
         "lmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sha256Hex(Bytes(c.message)), c.digest) << c.message.size() << " bytes";
    }
}

TEST(Sha256, MillionTimesAInPiecesOfEverySize) {
    const std::vector<uint8_t> a(1000000, 'a');
    EXPECT_EQ(Sha256Hex(a), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // The same digest whatever the pieces: across block edges and within a block.
    for (std::size_t piece : {1, 3, 63, 64, 65, 1000}) {
        Sha256 sha;
        for (std::size_t at = 0; at < a.size(); at += piece) {
            // The last piece is clipped to what remains. With pieces of 63, 15873 pieces cover
            // 999999 bytes and the last is 1 byte; with 65 it is 40 bytes; with 64 the million
            // divides evenly.
            sha.Update({a.data() + at, std::min(piece, a.size() - at)});
        }
        EXPECT_EQ(Hex(sha.Finish()),
                  "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0")
            << "pieces of " << piece;
    }
}

}  // namespace
}  // namespace tw::archive
