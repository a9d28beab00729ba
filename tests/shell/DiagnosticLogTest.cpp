/*
 * Tests the parts of the diagnostic log. BoundLogLine cuts a line to a byte limit and ends it with
 * a marker giving the full length. LogRing keeps the newest lines up to its capacity, stamping and
 * bounding each and counting those it dropped. LogStamp and DiagnosticLogFileName format a time
 * given as year, month, day, hour, minute, second and millisecond, and DiagnosticLogText lays out
 * a whole report.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/core/DiagnosticLog.h"

namespace tw::shell {
namespace {

TEST(BoundLogLine, KeepsShortLinesAndCutsLongOnesWithAMarker) {
    struct Case {
        const char* name;
        std::string line;
        std::size_t maxBytes;
        std::string expected;
    };
    // For a 44-byte line the marker takes 27 of the 40 bytes, leaving 13; in the first two-byte
    // case byte 13 is the first half of the character, so only 12 x remain, while in the second
    // the 13 x fit exactly. Longer counts leave less: 100000 needs a 31-byte marker, leaving 9.
    const std::string marker44 = " [... cut, 44 bytes in all]";  // 27 bytes
    const Case cases[] = {
        {"empty", "", 40, ""},
        {"shorter than the limit", "USB IN --> $10$03", 40, "USB IN --> $10$03"},
        {"exactly the limit", std::string(40, 'a'), 40, std::string(40, 'a')},
        {"one byte over", std::string(41, 'a'), 40,
         std::string(13, 'a') + " [... cut, 41 bytes in all]"},
        {"much longer", std::string(100000, 'b'), 40,
         std::string(9, 'b') + " [... cut, 100000 bytes in all]"},
        // "é" is two bytes; the cut falls between them, so the character goes entirely.
        {"cut inside a character", std::string(12, 'x') + "\xC3\xA9" + std::string(30, 'y'), 40,
         std::string(12, 'x') + marker44},
        {"cut before a character", std::string(13, 'x') + "\xC3\xA9" + std::string(29, 'y'), 40,
         std::string(13, 'x') + marker44},
        {"limit below the marker", std::string(50, 'c'), 10, " [... cut,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bounded = BoundLogLine(c.line, c.maxBytes);
        EXPECT_EQ(bounded, c.expected);
        // No result exceeds the limit, so a limit of 10 keeps only the marker's first 10 bytes.
        EXPECT_LE(bounded.size(), c.maxBytes);
    }
}

// Expected lines as Add writes them with the stamp "t": the stamp, two spaces, then the text.
std::vector<std::string> Numbered(int from, int to) {
    std::vector<std::string> lines;
    for (int i = from; i <= to; ++i) lines.push_back("t  line " + std::to_string(i));
    return lines;
}

TEST(LogRing, KeepsTheLastLinesInOrder) {
    struct Case {
        std::size_t capacity;
        int added;
        std::vector<std::string> expected;
        std::size_t dropped;
    };
    const Case cases[] = {
        {3, 0, {}, 0},
        {3, 1, Numbered(1, 1), 0},
        {3, 3, Numbered(1, 3), 0},
        {3, 4, Numbered(2, 4), 1},
        {3, 7, Numbered(5, 7), 4},
        {3, 9, Numbered(7, 9), 6},  // the ring went round exactly three times
        {1, 5, Numbered(5, 5), 4},
        {0, 2, {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.capacity) + " lines, " + std::to_string(c.added) + " added");
        LogRing ring(c.capacity, 100);
        for (int i = 1; i <= c.added; ++i) ring.Add("t", "line " + std::to_string(i));
        EXPECT_EQ(ring.Lines(), c.expected);
        EXPECT_EQ(ring.Size(), c.expected.size());
        EXPECT_EQ(ring.Dropped(), c.dropped);
    }
}

// The 40-byte bound applies to the text before the stamp goes in front: 11 z plus the 29-byte
// marker for 5000 make 40, so the stamped line is 54 bytes.
TEST(LogRing, BoundsEachLineAndStampsIt) {
    LogRing ring(2, 40);
    ring.Add("12:00:01.002", std::string(5000, 'z'));
    ring.Add("12:00:01.003", "short");
    const std::vector<std::string> expected = {
        "12:00:01.002  " + std::string(11, 'z') + " [... cut, 5000 bytes in all]",
        "12:00:01.003  short"};
    EXPECT_EQ(ring.Lines(), expected);
}

// Hours, minutes and seconds take two digits and milliseconds three, so 42 ms reads .042; the date
// is not shown.
TEST(LogStamp, HoursToMillisecondsWhateverTheUserFormat) {
    EXPECT_EQ(LogStamp({2026, 3, 14, 9, 5, 7, 42}), "09:05:07.042");
    EXPECT_EQ(LogStamp({2026, 12, 31, 23, 59, 59, 999}), "23:59:59.999");
}

// Milliseconds are dropped, not rounded: 999 ms still leaves the seconds at 07.
TEST(DiagnosticLogFileName, DateAndTimeInTheName) {
    EXPECT_EQ(DiagnosticLogFileName({2026, 3, 4, 9, 5, 7, 999}),
              "tarnwick-diagnostic-20260304-090507.txt");
    EXPECT_EQ(DiagnosticLogFileName({2031, 12, 31, 23, 59, 0, 0}),
              "tarnwick-diagnostic-20311231-235900.txt");
}

DiagnosticReport SampleReport() {
    DiagnosticReport r;
    r.programName = "Tarnwick Interface";
    r.programVersion = "1.2.0.17";
    r.now = {2026, 3, 14, 9, 26, 53, 0};
    r.operatingSystem = "Debian GNU/Linux 12 (bookworm)";
    r.boxState = "Interface box: kernel serial /dev/ttyUSB0";
    r.boxDescription = "QEL(R) Tx Reader / ID Tag Writer";
    r.settings.debug = false;
    r.settings.version = 3;
    r.settings.readTimeoutMs = 4000;
    r.settings.readPageCount = 7;
    r.settingsPath = "/home/tech/.config/tarnwick/tarnwick.ini";
    r.logLines = {"09:26:50.001  USB IN --> $10$03", "09:26:50.210  Time out"};
    return r;
}

// The whole text is compared: the 4000 ms timeout is written in seconds, Debug false as off, empty
// hashes as not configured, and the line count comes before the kept lines.
TEST(DiagnosticLogText, ReportsProgramBoxSettingsAndTheKeptLines) {
    const std::string text = DiagnosticLogText(SampleReport());
    EXPECT_EQ(text,
              "Tarnwick Interface diagnostic log\n"
              "Program: Tarnwick Interface 1.2.0.17\n"
              "Written: 2026-03-14 09:26:53\n"
              "Operating system: Debian GNU/Linux 12 (bookworm)\n"
              "Box state: Interface box: kernel serial /dev/ttyUSB0\n"
              "Box description: QEL(R) Tx Reader / ID Tag Writer\n"
              "\n"
              "Settings file: /home/tech/.config/tarnwick/tarnwick.ini\n"
              "[Settings]\n"
              "Debug: off\n"
              "Version: 3\n"
              "ReadTimeout: 4 s\n"
              "ReadPageCount: 7\n"
              "[Access]\n"
              "PasswordLevel1: not configured\n"
              "PasswordLevel2: not configured\n"
              "\n"
              "Log: 2 lines\n"
              "09:26:50.001  USB IN --> $10$03\n"
              "09:26:50.210  Time out\n");
}

// The count of earlier lines appears only when it is not zero.
TEST(DiagnosticLogText, SaysHowManyEarlierLinesWereNotKept) {
    DiagnosticReport r = SampleReport();
    r.droppedLines = 1234;
    EXPECT_NE(DiagnosticLogText(r).find("Log: 2 lines (1234 earlier lines were not kept)\n"),
              std::string::npos);
    r.logLines.clear();
    r.droppedLines = 0;
    EXPECT_NE(DiagnosticLogText(r).find("Log: 0 lines\n"), std::string::npos);
}

}  // namespace
}  // namespace tw::shell
