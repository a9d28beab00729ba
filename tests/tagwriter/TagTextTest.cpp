// Tag text rules: building the bytes to write, reading kind and text from the 30 bytes of a tag,
// the base-station encoding and the refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tagwriter/core/TagCharset.h"
#include "tagwriter/core/TagText.h"

namespace tw::tagwriter {
namespace {

// Builds a byte string from integer values, casting each to char. Values 0x00 and 0x80 to 0xFF can
// then be written as plain numbers; a literal holding \x00 that passes through a const char* would
// end at that byte.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// Uses std::string::resize, so a shorter text is filled with `fill` up to kTagLength and a longer
// one is cut to it. Tests pass '\0' as the fill where the reply or tag is zero-filled rather than
// space-filled.
std::string PadTo30(std::string s, char fill = ' ') {
    s.resize(kTagLength, fill);
    return s;
}

// ---------------------------------------------------------------------------------------------
// Writing: the text typed for a kind becomes these bytes.

struct EncodeCase {
    const char* label;
    TagKind kind;
    std::string field;  // UTF-8, as typed
    // The expected bytes include the kind's two-character prefix and are compared in full,
    // including any padding.
    std::string bytes;  // what goes to the tag
};
// GoogleTest prints a parameter through PrintTo, so a failure names the case by its label rather
// than dumping the bytes.
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.label; }

class BuildTagTextTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(BuildTagTextTest, BuildsTheBytesOfTheTag) {
    const EncodeCase& c = GetParam();
    const TagWriteText text = BuildTagText(c.kind, c.field);
    // ASSERT stops the case on a refusal, so refused text is never compared as bytes, and the
    // refusal's own message is printed.
    ASSERT_TRUE(text.ok()) << text.error;
    EXPECT_EQ(text.bytes, c.bytes);
}

// The name generator uses each label as the test name, so labels must be unique and contain only
// letters, digits and underscores. The base-station cases trace the id through its three bytes:
// 12345 is 0x003039, giving high 0x00, middle 0x30 and low 0x39, with the low byte also in front
// of the space. Only base-station text is padded to the full 30 bytes here; name and team bytes
// end after the text.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BuildTagTextTest,
    ::testing::Values(
        EncodeCase{"NameAsIs", TagKind::Name, "JOHN", "N:JOHN"},
        EncodeCase{"NameAtLimit", TagKind::Name, "ABCDEFGHIJKLMNOPQR", "N:ABCDEFGHIJKLMNOPQR"},
        EncodeCase{"NameKeepsItsSpaces", TagKind::Name, " JO HN ", "N: JO HN "},
        EncodeCase{"NameInWindows1252", TagKind::Name, "J\u00fcrgen Wei\u00df",
                   "N:J\xFCrgen Wei\xDF"},
        // Eighteen characters of two UTF-8 bytes each are still eighteen characters.
        EncodeCase{"LimitCountsCharacters", TagKind::Name,
                   "\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc"
                   "\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc",
                   "N:" + std::string(18, '\xFC')},
        EncodeCase{"TeamWithEuroSign", TagKind::Team, "\u20ac 5", "P:\x80 5"},
        EncodeCase{"TeamAtLimit", TagKind::Team, "ENGINE 7 A", "P:ENGINE 7 A"},
        EncodeCase{"Base12345", TagKind::BaseStation, "00012345",
                   PadTo30(Bytes({'B', ':', 0x39, ' ', 0x00, 0x30, 0x39}))},
        EncodeCase{"BaseHighest", TagKind::BaseStation, "16777215",
                   PadTo30(Bytes({'B', ':', 0xFF, ' ', 0xFF, 0xFF, 0xFF}))},
        EncodeCase{"BaseZero", TagKind::BaseStation, "00000000",
                   PadTo30(Bytes({'B', ':', 0x00, ' ', 0x00, 0x00, 0x00}))},
        EncodeCase{"BaseWithFrameBytes", TagKind::BaseStation, "00004099",
                   PadTo30(Bytes({'B', ':', 0x03, ' ', 0x00, 0x10, 0x03}))}),
    [](const auto& info) { return info.param.label; });

TEST(BaseStationEncoding, Example12345HasTwentyThreeTrailingSpaces) {
    // The base-station bytes are seven significant bytes followed by padding: 7 + 23 = 30.
    const std::string tag = BuildTagText(TagKind::BaseStation, "00012345").bytes;
    ASSERT_EQ(tag.size(), 30u);
    EXPECT_EQ(tag.substr(7), std::string(23, ' '));
}

TEST(BaseStationEncoding, EveryIdRoundTrips) {
    // Each id is checked four ways: the length, the byte layout, bytes back to the id through
    // BaseStationId, and both directions through the eight-digit text that FormatBaseId gives.
    for (uint32_t id : {0u, 1u, 0x10u, 0xFFu, 0x100u, 0x1003u, 0xFFFFu, 0x10000u, 12345u, 0xABCDEFu,
                        kBaseIdMax}) {
        SCOPED_TRACE(id);
        const std::string tag = EncodeBaseStation(id);
        ASSERT_EQ(tag.size(), kTagLength);
        // Indices 2 and 6 are the third and seventh bytes; the message counts from 1.
        EXPECT_EQ(tag[2], tag[6]) << "the low byte stands at positions 3 and 7";
        EXPECT_EQ(tag[3], ' ');
        EXPECT_EQ(BaseStationId(tag), id);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(DecodeTag(tag), (TagContent{TagKind::BaseStation, FormatBaseId(id)}));
        EXPECT_EQ(BuildTagText(TagKind::BaseStation, FormatBaseId(id)).bytes, tag);
    }
}

// ---------------------------------------------------------------------------------------------
// Refusals: nothing is written, and the message says why.

struct RefusalCase {
    const char* label;
    TagKind kind;
    std::string field;
    // Matched with find, so only this part of the message has to appear, anywhere in the error.
    std::string message;  // a part of the message
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.label; }

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, RefusesWithAClearMessage) {
    const RefusalCase& c = GetParam();
    const TagWriteText text = BuildTagText(c.kind, c.field);
    EXPECT_FALSE(text.ok());
    // A refusal must leave no bytes at all, not only an error, so a caller cannot write a partial
    // tag.
    EXPECT_TRUE(text.bytes.empty());
    EXPECT_NE(text.error.find(c.message), std::string::npos) << text.error;
}

// Seven or nine characters give the eight-numbers message. Eight characters that are not all ASCII
// digits, or whose value is above 16777215, give the range message instead. "1234567é" is nine
// UTF-8 bytes, and eight full-width digits are twenty-four bytes, yet both count as eight
// characters and reach the range check. For code-page refusals the message quotes the offending
// character itself.
INSTANTIATE_TEST_SUITE_P(
    Texts, RefusalTest,
    ::testing::Values(
        RefusalCase{"EmptyName", TagKind::Name, "", "No data to write."},
        RefusalCase{"EmptyTeam", TagKind::Team, "", "No data to write."},
        RefusalCase{"EmptyBase", TagKind::BaseStation, "", "No data to write."},
        RefusalCase{"BaseSevenDigits", TagKind::BaseStation, "1234567",
                    "6791: The Base-ID must consist of eight numbers."},
        RefusalCase{"BaseNineDigits", TagKind::BaseStation, "123456789",
                    "6791: The Base-ID must consist of eight numbers."},
        RefusalCase{"BaseNegative", TagKind::BaseStation, "-1234567", "from 00000000 to 16777215"},
        RefusalCase{"BaseAboveThreeBytes", TagKind::BaseStation, "16777216",
                    "from 00000000 to 16777215"},
        RefusalCase{"BaseAllNines", TagKind::BaseStation, "99999999", "from 00000000 to 16777215"},
        RefusalCase{"BaseWithSpace", TagKind::BaseStation, "1234 678", "from 00000000 to 16777215"},
        RefusalCase{"BaseEightCharsNotAscii", TagKind::BaseStation, "1234567\u00e9",
                    "from 00000000 to 16777215"},
        RefusalCase{"BaseFullWidthDigits", TagKind::BaseStation,
                    "\uff11\uff12\uff13\uff14\uff15\uff16\uff17\uff18",
                    "from 00000000 to 16777215"},
        RefusalCase{"NameOverLimit", TagKind::Name, "ABCDEFGHIJKLMNOPQRS",
                    "A name can have at most 18 characters; this one has 19."},
        RefusalCase{"TeamOverLimit", TagKind::Team, "ENGINE 7 AB",
                    "A team or truck text can have at most 10 characters; this one has 11."},
        RefusalCase{"NotInCodePage", TagKind::Name, "\u03a9mega", "\"\u03a9\""},
        RefusalCase{"OutsideBmp", TagKind::Team, "\U0001F692", "Windows-1252"},
        RefusalCase{"ControlCharacter", TagKind::Name, "A\tB", "control characters (U+0009)"},
        RefusalCase{"C1ControlCharacter", TagKind::Name, "A\u0081B", "control characters (U+0081)"},
        RefusalCase{"InvalidUtf8", TagKind::Name, "J\xC3", "not valid UTF-8"},
        RefusalCase{"Surrogate", TagKind::Name, "\xED\xA0\x80", "not valid UTF-8"},
        RefusalCase{"NoKind", TagKind::Unknown, "JOHN", "Choose the kind"}),
    [](const auto& info) { return info.param.label; });

// ---------------------------------------------------------------------------------------------
// Reading: the 30 bytes of a tag give the kind and the field's text.

struct DecodeCase {
    const char* label;
    std::string tag;
    TagKind kind;
    std::string text;
};
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.label; }

class DecodeTagTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTagTest, ShowsKindAndText) {
    const DecodeCase& c = GetParam();
    // TagContent is compared whole: kind and text must both match.
    EXPECT_EQ(DecodeTag(c.tag), (TagContent{c.kind, c.text}));
}

// The cases show what reading trims and keeps. Leading and trailing spaces, control characters and
// zero fill are dropped, and inner spaces stay. The prefix must match exactly, uppercase included,
// or the whole 30 bytes come back as Unknown text with the prefix kept. Bytes above 0x7F stay raw
// in the text. The base case with 0x01 0x02 0x03 reads as 0x010203 = 66051, shown as "00066051".
INSTANTIATE_TEST_SUITE_P(
    Tags, DecodeTagTest,
    ::testing::Values(
        DecodeCase{"Name", PadTo30("N:JOHN"), TagKind::Name, "JOHN"},
        DecodeCase{"TeamWithTrailingSpaces", PadTo30("P:ENGINE 7"), TagKind::Team, "ENGINE 7"},
        DecodeCase{"InnerSpacesKept", PadTo30("N:  JO  HN  "), TagKind::Name, "JO  HN"},
        DecodeCase{"Base12345", PadTo30(Bytes({'B', ':', 0x39, ' ', 0x00, 0x30, 0x39})),
                   TagKind::BaseStation, "00012345"},
        // Only characters 5 to 7 count; the copy of the low byte at 3 is not read.
        DecodeCase{"BaseReadsCharactersFiveToSeven",
                   PadTo30(Bytes({'B', ':', 0x00, 'x', 0x01, 0x02, 0x03})), TagKind::BaseStation,
                   "00066051"},
        DecodeCase{"BaseOfZeroBytes", PadTo30("B:", '\0'), TagKind::BaseStation, "00000000"},
        DecodeCase{"UnknownPrefixShownWhole", PadTo30("X:SOMETHING"), TagKind::Unknown,
                   "X:SOMETHING"},
        DecodeCase{"PrefixIsCaseSensitive", PadTo30("n:john"), TagKind::Unknown, "n:john"},
        DecodeCase{"UnknownOfFullLength", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", TagKind::Unknown,
                   "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"},
        DecodeCase{"NothingCameBack", std::string(30, '\0'), TagKind::Unknown, ""},
        DecodeCase{"ControlCharactersTrimmed", PadTo30("N:\t\x01 JOHN \r\n", '\0'), TagKind::Name,
                   "JOHN"},
        DecodeCase{"HighBytesKept", PadTo30("N:J\xFCRGEN"), TagKind::Name, "J\xFCRGEN"}),
    [](const auto& info) { return info.param.label; });

TEST(TagTextFromReply, TakesThirtyBytesAndFillsWithZeros) {
    // The reply is 36 bytes long, six more than a tag, so the last case shows that bytes past the
    // thirtieth are dropped.
    const std::string reply = "N:JOHN" + std::string(30, '#');
    const auto* data = reinterpret_cast<const uint8_t*>(reply.data());
    struct Case {
        int32_t count;
        std::string expected;
    };
    // A count of zero or below yields 30 zero bytes. 6 yields "N:JOHN" plus 24 zeros, 29 yields 29
    // reply bytes and one zero, and 36 keeps only the first 30.
    for (const Case& c : {Case{0, std::string(30, '\0')}, Case{-1, std::string(30, '\0')},
                          Case{6, PadTo30("N:JOHN", '\0')},
                          Case{29, PadTo30("N:JOHN" + std::string(23, '#'), '\0')},
                          Case{36, "N:JOHN" + std::string(24, '#')}}) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(TagTextFromReply(data, c.count), c.expected);
    }
    // A short reply reads like the tag it came from.
    EXPECT_EQ(DecodeTag(TagTextFromReply(data, 6)), (TagContent{TagKind::Name, "JOHN"}));
}

TEST(TagKindText, NamesTheRadioButtons) {
    // These strings are also the radio buttons' captions that the window tests look for.
    EXPECT_STREQ(TagKindText(TagKind::Name), "Name");
    EXPECT_STREQ(TagKindText(TagKind::Team), "Team / Truck");
    EXPECT_STREQ(TagKindText(TagKind::BaseStation), "Base station");
    EXPECT_STREQ(TagKindText(TagKind::Unknown), "Unknown");
}

TEST(TagCharset, EveryByteRoundTripsThroughUtf8) {
    // Starts at 0x20, so the C0 controls below it are never tried.
    for (int b = 0x20; b < 0x100; ++b) {
        if (b == 0x7F || (b >= 0x80 && b < 0xA0 &&
                          (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D))) {
            continue;  // control characters: shown when read, refused when written
        }
        SCOPED_TRACE(b);
        const std::string byte(1, static_cast<char>(b));
        // Each byte goes to UTF-8 and back; the status must be Ok and the single byte must return
        // unchanged.
        const Cp1252Encoding back = Utf8ToTagBytes(TagBytesToUtf8(byte));
        ASSERT_EQ(back.status, Cp1252Encoding::Status::Ok);
        EXPECT_EQ(back.bytes, byte);
    }
}

}  // namespace
}  // namespace tw::tagwriter
