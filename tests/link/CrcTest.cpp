/*
 * Checks CalcCrc16 on an inclusive byte range, and the shared TCRC table that it stands against,
 * including how table entries are stored and how the table size follows the byte width.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "link/Crc.h"

namespace tw {
namespace {

struct CrcCase {
    std::vector<uint8_t> bytes;
    uint16_t crc;
};

TEST(CalcCrc16, KnownValues) {
    const std::string check = "123456789";
    const CrcCase cases[] = {
        {std::vector<uint8_t>(check.begin(), check.end()), 0x4B37},
        {{0x00}, 0x40BF},
        {{0x01, 0x02}, 0xE181},
    };
    for (const auto& c : cases) {
        // The last index passed is the index of the last byte, since the range is inclusive.
        EXPECT_EQ(CalcCrc16(c.bytes.data(), 0, static_cast<int32_t>(c.bytes.size()) - 1), c.crc);
    }
}

TEST(CalcCrc16, EmptyRangeGivesInitialValue) {
    const uint8_t data[] = {1, 2, 3};
    // With first above last no byte is taken, and the initial value 0xFFFF comes back as it is.
    EXPECT_EQ(CalcCrc16(data, 2, 1), 0xFFFF);
}

TEST(CalcCrc16, CoversOnlyTheGivenRange) {
    const uint8_t data[] = {0xAA, 0x01, 0x02, 0xBB};
    // Only indices 1 and 2 are hashed, so the result equals the CRC of {0x01, 0x02} in
    // KnownValues.
    EXPECT_EQ(CalcCrc16(data, 1, 2), 0xE181);
}

TEST(TCRC, SharedInstanceHasTheModbusTable) {
    const TCRC& crc = SharedCrc16();
    EXPECT_EQ(crc.ByteCount(), 2);
    EXPECT_EQ(crc.Option(), 1);
    // The table has 256 entries of ByteCount bytes each, so 256 × 2 = 512 bytes.
    ASSERT_EQ(crc.Table().size(), 512u);
    const uint16_t first[] = {0x0000, 0xC0C1, 0xC181, 0x0140, 0xC301, 0x03C0, 0x0280, 0xC241};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(crc.Entry(i), first[i]) << i;
    EXPECT_EQ(crc.Entry(128), 0xA001u);
    EXPECT_EQ(crc.Entry(255), 0x4040u);
    // Least significant byte first.
    EXPECT_EQ(crc.Table()[2], 0xC1);
    EXPECT_EQ(crc.Table()[3], 0xC0);
    EXPECT_EQ(crc.Table()[510], 0x40);
    EXPECT_EQ(crc.Table()[511], 0x40);
}

TEST(TCRC, TableDrivenComputationMatchesBitwise) {
    const TCRC& crc = SharedCrc16();
    std::mt19937 rng(7);
    std::vector<uint8_t> data(300);
    for (auto& b : data) b = static_cast<uint8_t>(rng());
    uint16_t v = 0xFFFF;
    // One table step per byte: shift the CRC right by 8, then XOR in the entry picked by its low
    // byte XOR the data byte.
    for (uint8_t b : data) v = static_cast<uint16_t>((v >> 8) ^ crc.Entry((v ^ b) & 0xFF));
    EXPECT_EQ(v, CalcCrc16(data.data(), 0, static_cast<int32_t>(data.size()) - 1));
}

TEST(TCRC, RejectsWidthsOutsideOneToThirtyTwoBytes) {
    TCRC::Polynomial poly;
    poly.set(0);
    for (int width : {0, 33, -1}) {
        try {
            TCRC crc(poly, width);
            ADD_FAILURE() << "width " << width << " accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid ByteCount");
        }
    }
}

TEST(TCRC, ThreeByteWidthBuildsA768ByteTable) {
    TCRC::Polynomial poly;
    poly.set(0);
    poly.set(1);
    poly.set(23);
    TCRC crc(poly, 3);
    // 256 entries × 3 bytes = 768.
    EXPECT_EQ(crc.Table().size(), 768u);
    // Entry 128 is the reversed polynomial: bit 0 -> 23, bit 1 -> 22, bit 23 -> 0.
    EXPECT_EQ(crc.Entry(128), (1u << 23) | (1u << 22) | 1u);
}

}  // namespace
}  // namespace tw
