/*
 * Checks the hex dump of a file's image. Each case builds bytes, parses them with ParseDataLog and
 * compares HexDumpLineCount, every HexDumpLine and the whole WriteHexDump output against the
 * expected lines. The cases show that only whole 16-byte lines are dumped, the offset column is
 * decimal, bytes print as Windows-1252 characters, and a DataLog header is skipped. Two more tests
 * drive PutHexDumpLine with a nine-digit offset, and push a dump of 40000 lines through the
 * writer's buffer.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/viewer/Fixtures.h"
#include "viewer/core/HexDump.h"

namespace tw::viewer {
namespace {

using test::Bytes;
using test::FileBuilder;

// Gives count bytes: first, first + 1, and so on. Sequence(0x40, 48) gives 0x40 to 0x6F, which is
// three full lines.
Bytes Sequence(int first, int count) {
    Bytes b;
    for (int i = 0; i < count; ++i) b.push_back(static_cast<uint8_t>(first + i));
    return b;
}

// a is taken by value, so the caller's bytes stay as they were and the appended copy is returned.
Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct HexCase {
    const char* what;
    Bytes file;
    std::vector<std::string> lines;
};

std::vector<HexCase> Cases() {
    const Bytes digits = {'0', '1', '2', '3', '4', '5', '6', '7',
                          '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    return {
        {"an image of 20 bytes gives one line; the last 4 bytes are not shown",
         Concat(digits, {0xAA, 0xBB, 0xCC, 0xDD}),
         {"00000000: 30 31 32 33 34 35 36 37 | 38 39 41 42 43 44 45 46 | 0123456789ABCDEF"}},
        {"an image of 15 bytes gives no line", Sequence(0x30, 15), {}},
        {"the offset column is decimal",
         Sequence(0x40, 48),
         {"00000000: 40 41 42 43 44 45 46 47 | 48 49 4A 4B 4C 4D 4E 4F | @ABCDEFGHIJKLMNO",
          "00000016: 50 51 52 53 54 55 56 57 | 58 59 5A 5B 5C 5D 5E 5F | PQRSTUVWXYZ[\\]^_",
          "00000032: 60 61 62 63 64 65 66 67 | 68 69 6A 6B 6C 6D 6E 6F | `abcdefghijklmno"}},
        {"bytes below 0x20 show as '.', 0x20 as a blank",
         Sequence(0x10, 16),
         {"00000000: 10 11 12 13 14 15 16 17 | 18 19 1A 1B 1C 1D 1E 1F | ................"}},
        {"bytes 0x7F to 0xFF are characters of Windows-1252",
         Bytes{0x7F, 0x80, 0x81, 0x8D, 0x8F, 0x90, 0x9D, 0x99, 0x9F, 0xA0, 0xA9, 0xC4, 0xDF, 0xE9,
               0xFF, 0x20},
         {"00000000: 7F 80 81 8D 8F 90 9D 99 | 9F A0 A9 C4 DF E9 FF 20 | "
          "\x7F\u20AC\u0081\u008D\u008F\u0090\u009D\u2122\u0178\u00A0\u00A9\u00C4\u00DF"
          "\u00E9\u00FF "}},
        {"a DataLog file's dump starts at the first byte after the header",
         Concat(FileBuilder::WithHeader().Truncate(84), Sequence(0x41, 16)),
         {"00000000: 41 42 43 44 45 46 47 48 | 49 4A 4B 4C 4D 4E 4F 50 | ABCDEFGHIJKLMNOP"}},
        {"a DataLog file without image bytes gives no line",
         FileBuilder::WithHeader().Truncate(84),
         {}},
    };
}

TEST(HexDump, Lines) {
    for (const HexCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        const DataLog log = ParseDataLog(c.file);
        // An ASSERT ends the test on a wrong count, so the loop below never asks HexDumpLine for a
        // line past the end of the image.
        ASSERT_EQ(HexDumpLineCount(log.ImageSize()), c.lines.size());
        std::string joined;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(HexDumpLine(log, i), c.lines[i]);
            joined += c.lines[i] + "\n";
        }
        std::ostringstream out;
        WriteHexDump(out, log);
        EXPECT_EQ(out.str(), joined);
    }
}

TEST(HexDump, OffsetsBeyondEightDigitsKeepAllDigits) {
    const Bytes zeros(16, 0);
    char buf[kMaxHexDumpLineLength];
    // PutHexDumpLine returns how many characters it wrote into buf, and that count becomes the
    // length of line. 123456784 has nine digits and must not be cut to eight.
    const std::string line(buf, PutHexDumpLine(buf, zeros.data(), 123456784));
    EXPECT_EQ(line.substr(0, 11), "123456784: ");
}

TEST(HexDump, LargeDumpCrossesTheWriterBuffer) {
    // Enough lines to need several flushes of the output buffer; every line must arrive whole.
    Bytes image(16 * 40000);
    // Multiplying by 7 and keeping the low 8 bits makes neighbouring lines differ.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7);
    const DataLog log = ParseDataLog(image);
    std::ostringstream out;
    WriteHexDump(out, log);
    std::istringstream in(out.str());
    std::string line;
    std::size_t n = 0;
    while (std::getline(in, line)) {
        // Only every 997th line (0, 997, 1994, ...) is compared, but every line is counted.
        if (n % 997 == 0) {
            ASSERT_EQ(line, HexDumpLine(log, n)) << "line " << n;
        }
        ++n;
    }
    EXPECT_EQ(n, 40000u);
}

}  // namespace
}  // namespace tw::viewer
