// Reading and writing tags through the link against the simulated box on a fake clock: round
// trips of every kind, what the box received, the log lines, and box failures followed by the
// read-back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/Link.h"
#include "sim/SimBox.h"
#include "tagwriter/core/TagOperations.h"

namespace tw::tagwriter {
namespace {

// The 30 bytes the simulated box's tag holds.
std::string TagOf(sim::SimBox& box) {
    // All 30 bytes, including the box's padding and any NUL bytes, so it can be compared with a
    // read's tagText.
    const auto& tag = box.Protocol().Tag();
    return std::string(tag.begin(), tag.end());
}

// Fixture with a fresh simulated box behind a real BoxLink for each test, restartable with another
// box configuration.
class TagBoxTest : public ::testing::Test {
  protected:
    void SetUp() override { Start({}); }

    // The old link is dropped first: it owns the old box, so the old box goes before `box_` points
    // at the new one. `clock_` survives restarts, so time keeps counting up. The log is cleared
    // after opening, so a test sees only the lines of its own requests.
    void Start(const sim::SimConfig& config) {
        link_.reset();
        auto box = std::make_unique<sim::SimBox>(clock_, config);
        box_ = box.get();
        std::vector<std::unique_ptr<BoxDriver>> drivers;
        drivers.push_back(std::move(box));
        link_ = std::make_unique<BoxLink>(std::move(drivers), clock_, EventPump{},
                                          [this](const std::string& l) { log_.push_back(l); });
        ASSERT_TRUE(link_->LoadBoxDriver());
        ASSERT_TRUE(link_->OpenInterfaceBox(2048, 2048, 9600, kBoxDescription));
        log_.clear();
    }
    void StartWithTag(const std::string& tag) {
        sim::SimConfig config;
        config.box.tag = tag;
        Start(config);
    }

    // The box requests received, as frames.
    std::vector<std::string> Frames() const {
        std::vector<std::string> r;
        // Each frame as hex text, one "$XX" per byte, in the order the box received them.
        for (const auto& f : box_->Requests()) r.push_back(BytesToHex(f.data(), f.size()));
        return r;
    }
    // Log lines whose start is exactly `prefix`. The "IN  " prefixes carry two spaces.
    std::vector<std::string> LinesStartingWith(const std::string& prefix) const {
        std::vector<std::string> r;
        for (const auto& l : log_) {
            if (l.rfind(prefix, 0) == 0) r.push_back(l);
        }
        return r;
    }

    FakeClock clock_;
    sim::SimBox* box_ = nullptr;
    std::unique_ptr<BoxLink> link_;
    std::vector<std::string> log_;
};

// ---------------------------------------------------------------------------------------------
// Round trips

struct RoundTrip {
    const char* label;
    TagKind kind;
    std::string field;    // typed, UTF-8
    std::string payload;  // the WriteTag payload as hex text
    std::string shown;    // the text read back, UTF-8
};
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.label; }

class TagRoundTripTest : public TagBoxTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(TagRoundTripTest, WritesThenReadsBackWhatWasWritten) {
    const RoundTrip& c = GetParam();
    const TagWriteResult r = WriteTagAndReadBack(*link_, c.kind, c.field);
    ASSERT_TRUE(r.refusal.empty()) << r.refusal;
    EXPECT_TRUE(r.write.ok);
    EXPECT_TRUE(r.write.message.empty());

    // The write request carries the tag text as its payload, then the tag is read.
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 2u);
    // Each payload byte is written as three characters "$XX". Name has 18 characters, so n = 6.
    // The length byte counts the command byte as well, giving $07, which matches the read frame's
    // $01 for a command with no payload.
    const size_t n = c.payload.size() / 3;
    char header[32];
    std::snprintf(header, sizeof header, "$10$02$01$%02X$57", static_cast<unsigned>(n + 1));
    EXPECT_EQ(frames[0], header + c.payload + "$00$00$10$03");
    // The read request, which carries no payload.
    EXPECT_EQ(frames[1], "$10$02$01$01$52$00$00$10$03");

    ASSERT_TRUE(r.readBack.has_value());
    EXPECT_TRUE(r.readBack->ok);
    EXPECT_EQ(r.readBack->kind, c.kind);
    EXPECT_EQ(r.readBack->SelectedKind(), c.kind);
    EXPECT_EQ(r.readBack->text, c.shown);
    // The read-back's raw text must equal the bytes now held by the box.
    EXPECT_EQ(r.readBack->tagText, TagOf(*box_));
    EXPECT_TRUE(r.TagHoldsWritten());
}

// Base stations are written as "B:", the low byte, a space, then the three bytes high to low,
// padded with 23 spaces to 30 bytes. Example: 12345 = 0x003039 gives $39 $20 $00$30$39. Names and
// teams are sent without padding. "ü" becomes the single Windows-1252 byte $FC.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TagRoundTripTest,
    ::testing::Values(
        RoundTrip{"Name", TagKind::Name, "JOHN", "$4E$3A$4A$4F$48$4E", "JOHN"},
        RoundTrip{"NameWithUmlaut", TagKind::Name, "J\u00fcrgen", "$4E$3A$4A$FC$72$67$65$6E",
                  "J\u00fcrgen"},
        RoundTrip{"Team", TagKind::Team, "ENGINE 7", "$50$3A$45$4E$47$49$4E$45$20$37", "ENGINE 7"},
        RoundTrip{"Base12345", TagKind::BaseStation, "00012345",
                  "$42$3A$39$20$00$30$39" +
                      [] {
                          // 23 spaces: 2 + 5 + 23 = 30 bytes, the full tag.
                          std::string s;
                          for (int i = 0; i < 23; ++i) s += "$20";
                          return s;
                      }(),
                  "00012345"},
        RoundTrip{"BaseHighest", TagKind::BaseStation, "16777215",
                  "$42$3A$FF$20$FF$FF$FF" +
                      [] {
                          std::string s;
                          for (int i = 0; i < 23; ++i) s += "$20";
                          return s;
                      }(),
                  "16777215"},
        // DLE and ETX bytes inside the tag: sent as they are, doubled by the box in its reply.
        RoundTrip{"BaseWithFrameBytes", TagKind::BaseStation, "00004099",
                  "$42$3A$03$20$00$10$03" +
                      [] {
                          std::string s;
                          for (int i = 0; i < 23; ++i) s += "$20";
                          return s;
                      }(),
                  "00004099"},
        RoundTrip{"BaseLowByteDle", TagKind::BaseStation, "00000016",
                  "$42$3A$10$20$00$00$10" +
                      [] {
                          std::string s;
                          for (int i = 0; i < 23; ++i) s += "$20";
                          return s;
                      }(),
                  "00000016"}),
    [](const auto& info) { return info.param.label; });

// One write and one read give one OUT, IN and PL line each. OUT lines hold the frame sent, as in
// Frames(). The second PL line begins with the written text followed by the box's space padding.
TEST_F(TagBoxTest, EachRequestIsLogged) {
    WriteTagAndReadBack(*link_, TagKind::Name, "JOHN");
    EXPECT_EQ(LinesStartingWith("OUT "),
              (std::vector<std::string>{"OUT TRUE : $10$02$01$07$57$4E$3A$4A$4F$48$4E$00$00$10$03",
                                        "OUT TRUE : $10$02$01$01$52$00$00$10$03"}));
    EXPECT_EQ(LinesStartingWith("IN  ").size(), 2u);
    const auto payload = LinesStartingWith("PL  ");
    ASSERT_EQ(payload.size(), 2u);
    // The read's reply data: the 30 bytes of the tag.
    EXPECT_EQ(payload[1].rfind("PL  TRUE : $4E$3A$4A$4F$48$4E$20", 0), 0u) << payload[1];
}

// ---------------------------------------------------------------------------------------------
// Reading what lies on the box

struct ReadCase {
    const char* label;
    std::string tag;  // on the box, padded with spaces by the box
    TagKind kind;
    TagKind selected;
    std::string shown;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

class TagReadTest : public TagBoxTest, public ::testing::WithParamInterface<ReadCase> {};

// Whatever the tag holds, tagText keeps the full kTagLength bytes, and `selected` is the kind the
// read-back settles on when `kind` is Unknown.
TEST_P(TagReadTest, ShowsKindAndText) {
    const ReadCase& c = GetParam();
    StartWithTag(c.tag);
    const TagReadOutcome r = ReadTag(*link_);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.message.empty());
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.SelectedKind(), c.selected);
    EXPECT_EQ(r.text, c.shown);
    EXPECT_EQ(r.tagText.size(), kTagLength);
}

// The Base tag is built with an explicit length of 7 because it contains a NUL byte. A tag with no
// known prefix, or an empty one, reads as Unknown but is shown as a Name. Windows-1252 bytes 0x80
// and 0xFC become € and ü in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Tags, TagReadTest,
    ::testing::Values(ReadCase{"Name", "N:JANE DOE", TagKind::Name, TagKind::Name, "JANE DOE"},
                      ReadCase{"Team", "P:ENGINE 7", TagKind::Team, TagKind::Team, "ENGINE 7"},
                      ReadCase{"Base", std::string("B:\x39 \x00\x30\x39", 7), TagKind::BaseStation,
                               TagKind::BaseStation, "00012345"},
                      ReadCase{"UnknownShownWholeAsName", "LADDER 12", TagKind::Unknown,
                               TagKind::Name, "LADDER 12"},
                      ReadCase{"Blank", "", TagKind::Unknown, TagKind::Name, ""},
                      ReadCase{"Windows1252ToUtf8", "N:\x80 M\xFCller", TagKind::Name,
                               TagKind::Name, "\u20ac M\u00fcller"}),
    [](const auto& info) { return info.param.label; });

// ---------------------------------------------------------------------------------------------
// Box failures: the message, and the tag writer goes on as after a success.

TEST_F(TagBoxTest, FailedWriteIsFollowedByTheReadBack) {
    // The fault applies only to requests with command 'W', so the following read gets a normal
    // reply.
    box_->AddFault(sim::SimFault::BoxStatus(0x05).For(sim::FaultTarget::Box('W')));
    const TagWriteResult r = WriteTagAndReadBack(*link_, TagKind::Team, "LADDER 1");
    EXPECT_FALSE(r.write.ok);
    EXPECT_EQ(r.write.message, "Error writing TAG.");
    ASSERT_TRUE(r.readBack.has_value());
    EXPECT_TRUE(r.readBack->ok);
    // The box did not take the text: the read-back shows the tag as it was.
    EXPECT_EQ(r.readBack->kind, TagKind::Name);
    EXPECT_EQ(r.readBack->text, "JANE DOE");
    EXPECT_FALSE(r.TagHoldsWritten());
    // The read-back is sent even though the write failed.
    EXPECT_EQ(LinesStartingWith("OUT ").size(), 2u);
}

TEST_F(TagBoxTest, FailedReadBackAfterAGoodWrite) {
    // Only the 'R' request fails, so the write reaches the tag.
    box_->AddFault(sim::SimFault::BoxStatus(0x07).For(sim::FaultTarget::Box('R')));
    const TagWriteResult r = WriteTagAndReadBack(*link_, TagKind::Name, "JOHN");
    EXPECT_TRUE(r.write.ok);
    ASSERT_TRUE(r.readBack.has_value());
    EXPECT_FALSE(r.readBack->ok);
    EXPECT_EQ(r.readBack->message, "Error reading TAG.");
    // A write counts as done only when its read-back succeeds and matches.
    EXPECT_FALSE(r.TagHoldsWritten()) << "an unconfirmed write is no success";
    // The tag itself was written.
    EXPECT_EQ(TagOf(*box_).substr(0, 6), "N:JOHN");
}

TEST_F(TagBoxTest, SilentBoxGivesBothMessagesAndAnEmptyNameField) {
    // Every box request goes unanswered, for as long as the test runs.
    box_->AddFault(sim::SimFault::Silence().For(sim::FaultTarget::Box()).Times(sim::kAlways));
    const int64_t before = clock_.NowMs();
    const TagWriteResult r = WriteTagAndReadBack(*link_, TagKind::Name, "JOHN");
    EXPECT_EQ(r.write.message, "Error writing TAG.");
    ASSERT_TRUE(r.readBack.has_value());
    EXPECT_EQ(r.readBack->message, "Error reading TAG.");
    EXPECT_EQ(r.readBack->kind, TagKind::Unknown);
    EXPECT_EQ(r.readBack->SelectedKind(), TagKind::Name);
    EXPECT_EQ(r.readBack->text, "");
    // With no reply, tagText is 30 NUL bytes, and the kind and text derived from it are Unknown
    // and empty.
    EXPECT_EQ(r.readBack->tagText, std::string(30, '\0'));
    // Each request waited for the read time-out.
    EXPECT_GE(clock_.NowMs() - before, 2 * link_->ReadTimeoutMs);
    const auto in = LinesStartingWith("IN  ");
    // A failed read logs FALSE with nothing after the colon.
    EXPECT_EQ(in, (std::vector<std::string>{"IN  FALSE : ", "IN  FALSE : "}));
}

TEST_F(TagBoxTest, FailedReadStillShowsWhatTheReplyCarried) {
    // A bad status still comes with data bytes from this box: they are shown as read.
    StartWithTag("P:ENGINE 7");
    // Byte 5 of the reply to 'R' is changed. The read is then reported as failed, yet its kind and
    // text are still decoded from the data that came back.
    box_->AddFault(sim::SimFault::CorruptByte(5, 0x01).For(sim::FaultTarget::Box('R')));
    const TagReadOutcome r = ReadTag(*link_);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Error reading TAG.");
    EXPECT_EQ(r.kind, TagKind::Team);
    EXPECT_EQ(r.text, "ENGINE 7");
}

TEST_F(TagBoxTest, RefusedTextSendsNothing) {
    // The cases cover an empty name, a seven-digit base, a negative base, a 19-character name, and
    // a team character with no Windows-1252 byte.
    for (const auto& [kind, text] :
         std::vector<std::pair<TagKind, std::string>>{{TagKind::Name, ""},
                                                      {TagKind::BaseStation, "1234567"},
                                                      {TagKind::BaseStation, "-1234567"},
                                                      {TagKind::Name, "ABCDEFGHIJKLMNOPQRS"},
                                                      {TagKind::Team, "\u03a9"}}) {
        SCOPED_TRACE(text);
        const TagWriteResult r = WriteTagAndReadBack(*link_, kind, text);
        EXPECT_FALSE(r.refusal.empty());
        EXPECT_FALSE(r.readBack.has_value());
    }
    // Checked after the loop, so they cover all five refusals together: no frame sent, no log
    // line, tag unchanged.
    EXPECT_TRUE(box_->Requests().empty());
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(TagOf(*box_).substr(0, 10), "N:JANE DOE");
}

TEST_F(TagBoxTest, OverlongBytesAreNotSentCut) {
    // "N:" plus 29 letters is 31 bytes, one more than the tag holds. It is refused whole rather
    // than cut to fit, while 30 bytes are accepted.
    const TagWriteOutcome r = WriteTagBytes(*link_, "N:" + std::string(29, 'A'));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.empty());
    EXPECT_TRUE(box_->Requests().empty());
    EXPECT_TRUE(WriteTagBytes(*link_, "N:" + std::string(28, 'A')).ok);
}

}  // namespace
}  // namespace tw::tagwriter
