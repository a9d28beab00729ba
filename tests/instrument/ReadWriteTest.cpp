// Reading and writing the settings against the simulated instrument.
#include <gtest/gtest.h>

#include <cstdlib>

#include "SimFixture.h"
#include "instrument/core/ReadInstrument.h"
#include "instrument/core/Service.h"
#include "instrument/core/WriteInstrument.h"
#include "platform/DateFormat.h"

namespace tw::instrument::test {
namespace {

using sim::FaultTarget;
using sim::SimFault;

constexpr uint8_t kIdentity = 1, kPages = 2, kTemp = 4, kCyl = 5, kReg = 6, kDate = 8, kTime = 9,
                  kRemaining = 13, kTagMem = 14, kRadio = 15;

using ReadTest = SimFixture;

TEST_F(ReadTest, ReadSettingsFillsFieldsControlsAndDump) {
    box_->Instrument().SetSettingByte(4, 94);     // 104 °F
    box_->Instrument().SetSettingByte(5, 0xBB);   // 3000 PSI
    box_->Instrument().SetSettingByte(12, 0xAA);  // keep tag
    box_->Instrument().SetSettingByte(13, 0xAA);  // BMR
    box_->Instrument().SetSettingByte(15, 0xAA);  // low alarm

    const ReadOutcome r = ReadInstrument(*ctx_, state_, true);
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message;
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.clipboardText, "00100000");

    EXPECT_EQ(Frames(), (std::vector<std::string>{
                            "$10$02$03$06$00$01$00$00$00$04$00$00$10$03",
                            "$10$02$03$06$01$0F$00$00$00$11$00$00$10$03",
                            "$10$02$03$06$01$02$00$00$00$04$00$00$10$03",
                        }));
    const InstrumentFields& f = state_.fields;
    EXPECT_EQ(f.iID, "01");
    EXPECT_EQ(f.d[1], "14");
    EXPECT_EQ(f.d[2], "07");
    EXPECT_EQ(f.d[3], "05");
    EXPECT_EQ(f.d[4], "03");
    EXPECT_EQ(f.d[5], "24");
    EXPECT_EQ(f.d[6] + f.d[7] + f.d[8], "0186A0");
    EXPECT_EQ(f.serialId, "100000");
    EXPECT_EQ(f.d[9], "03");
    EXPECT_EQ(f.d[10], "10");
    EXPECT_TRUE(f.radioModuleVisible);
    EXPECT_EQ(f.rm1, "200123");
    EXPECT_EQ(f.rm2, "02.07");
    EXPECT_EQ(f.rm3, "05");
    EXPECT_EQ(f.iDate, "2024-03-05");
    EXPECT_EQ(f.iTime, "14:07");

    SettingsControls expected;
    expected.temperatureAlarm = true;
    expected.tempL = "120";
    expected.trackPosition = 0;
    expected.cylinder = Cylinder::Psi3000;
    expected.tagMemory = TagMemory::KeepUntilNextRead;
    expected.regulator = Regulator::Bmr;
    expected.timeRemaining = TimeRemaining::LowAlarmSetPoint;
    EXPECT_EQ(state_.controls, expected);
    ASSERT_TRUE(state_.settingsRead);

    EXPECT_EQ(ReadFile(dir_ / "Work" / "eeprom.dump"), MemoryPages(0, 1));
    EXPECT_EQ(LinesStartingWith("StartPage:"),
              std::vector<std::string>{"StartPage:0  Pagecount:0  AnzRead:"});
    EXPECT_EQ(LinesStartingWith("OUT ").front(),
              "OUT TRUE : $10$02$03$06$00$01$00$00$00$04$00$00$10$03");
}

TEST_F(ReadTest, LogLinesOfOneRequest) {
    ASSERT_TRUE(ReadInstrument(*ctx_, state_, false).completed);
    // USB IN, then OUT, IN, PL and the empty line.
    ASSERT_GE(log_.size(), 5u);
    EXPECT_EQ(log_[0].rfind("USB IN --> $10$02", 0), 0u) << log_[0];
    EXPECT_EQ(log_[1], "OUT TRUE : $10$02$03$06$00$01$00$00$00$04$00$00$10$03");
    EXPECT_EQ(log_[2].rfind("IN  TRUE : $10$02$03", 0), 0u) << log_[2];
    EXPECT_EQ(log_[3].rfind("PL  TRUE : $01$00$14$07$05$03$24$01$86$A0$03$10", 0), 0u) << log_[3];
    EXPECT_EQ(log_[4], "");
}

// The radio module is asked only for FF 1 = 0x03 and FF 2 >= 0x10.
TEST_F(ReadTest, RadioModuleRule) {
    struct Case {
        uint8_t ff1, ff2;
        bool asked;
    };
    const Case cases[] = {{0x03, 0x0F, false}, {0x03, 0x10, true},  {0x03, 0xFF, true},
                          {0x02, 0x10, false}, {0x04, 0x20, false}, {0x13, 0x10, false}};
    for (const Case& c : cases) {
        sim::SimConfig cfg;
        cfg.instrument.ff1 = c.ff1;
        cfg.instrument.ff2 = c.ff2;
        Start(cfg);
        state_.fields.radioModuleVisible = true;  // left from an earlier instrument
        ASSERT_TRUE(ReadInstrument(*ctx_, state_, true).completed);
        const auto req = Requests();
        ASSERT_EQ(req.size(), c.asked ? 3u : 2u) << int(c.ff1) << " " << int(c.ff2);
        EXPECT_EQ(req[1].command, c.asked ? kRadio : kPages);
        EXPECT_EQ(state_.fields.radioModuleVisible, c.asked);
    }
}

// The requests the progress expects of a read: the radio module counted before any read, then as
// the last read found it; equal to what the read then sends, with and without a radio module.
TEST_F(ReadTest, ExpectedRequestsMatchWhatTheReadSends) {
    for (const bool radio : {true, false}) {
        SCOPED_TRACE(radio ? "with a radio module" : "without");
        sim::SimConfig cfg;
        cfg.instrument.ff2 = radio ? 0x10 : 0x0F;
        Start(cfg);
        EXPECT_EQ(ReadRequestsExpected(state_, true), 3);
        EXPECT_EQ(ReadRequestsExpected(state_, false), 2);
        ASSERT_TRUE(ReadInstrument(*ctx_, state_, true).completed);
        EXPECT_LE(Requests().size(), 3u);
        for (const bool page : {true, false}) {
            const size_t mark = Requests().size();
            const int expected = ReadRequestsExpected(state_, page);
            ASSERT_TRUE(ReadInstrument(*ctx_, state_, page).completed);
            EXPECT_EQ(Requests().size() - mark, static_cast<size_t>(expected)) << page;
        }
        const size_t mark = Requests().size();
        const int expected = WriteRequestsExpected(state_);
        ASSERT_TRUE(WriteInstrument(*ctx_, state_, false).outcome.ok);
        EXPECT_EQ(Requests().size() - mark, static_cast<size_t>(expected));
    }
}

TEST_F(ReadTest, FailuresStopTheReadAndKeepFormerFields) {
    struct Case {
        const char* what;
        SimFault fault;
        bool identityRead;
        std::vector<uint8_t> commands;
    };
    const Case cases[] = {
        {"identity",
         SimFault::Silence().For(FaultTarget::Instrument(kIdentity)),
         false,
         {kIdentity}},
        {"radio module",
         SimFault::NoData().For(FaultTarget::Instrument(kRadio)),
         true,
         {kIdentity, kRadio}},
    };
    for (const Case& c : cases) {
        Start({});
        state_.fields.iDate = "former date";
        state_.fields.iID = "7E";
        box_->AddFault(c.fault);
        const ReadOutcome r = ReadInstrument(*ctx_, state_, true);
        EXPECT_FALSE(r.outcome.ok) << c.what;
        EXPECT_EQ(r.outcome.kind, MessageKind::Error);
        EXPECT_EQ(r.outcome.message, "Communication Error.");
        EXPECT_EQ(r.identityRead, c.identityRead) << c.what;
        EXPECT_FALSE(r.completed);
        EXPECT_EQ(state_.fields.iDate, "former date") << c.what;
        EXPECT_EQ(state_.fields.iID, c.identityRead ? "01" : "7E") << c.what;
        std::vector<uint8_t> sent;
        for (const auto& q : Requests()) sent.push_back(q.command);
        EXPECT_EQ(sent, c.commands) << c.what;
        EXPECT_FALSE(state_.settingsRead);
        EXPECT_FALSE(WriteSettingsEnabledAfterRead(0, true, r));
        EXPECT_TRUE(WriteSettingsEnabledAfterRead(1, true, r));
    }
}

TEST_F(ReadTest, InvalidInstrumentDateLeavesTheDateField) {
    box_->Instrument().SetClock({2024, 2, 29, 10, 30, 0, 0});
    state_.fields.iDate = "kept";
    ASSERT_TRUE(ReadInstrument(*ctx_, state_, false).completed);
    EXPECT_EQ(state_.fields.iDate, "2024-02-29");  // 2024 is a leap year: valid

    // A clock byte that is no date (day 0x30 in February) keeps the former text.
    sim::SimConfig cfg;
    Start(cfg);
    state_.fields.iDate = "kept";
    box_->Instrument().SetClock({2023, 3, 30, 11, 30, 0, 0});
    box_->AddFault(SimFault::CorruptByte(9, 0x01).For(FaultTarget::Instrument(kIdentity)));
    // Reply byte 9 is the month: 0x03 xor 0x01 -> 0x02, so the clock reads 30 February.
    const ReadOutcome r = ReadInstrument(*ctx_, state_, false);
    ASSERT_TRUE(r.completed);
    EXPECT_EQ(state_.fields.d[3], "30");
    EXPECT_EQ(state_.fields.d[4], "02");
    EXPECT_EQ(state_.fields.iDate, "kept");
}

// Five attempts for the settings page: the fifth failure gives up.
TEST_F(ReadTest, SettingsPageRetriesUpToFiveTimes) {
    struct Case {
        int failures;
        bool read;
    };
    const Case cases[] = {{0, true}, {1, true}, {4, true}, {5, false}, {9, false}};
    for (const Case& c : cases) {
        Start({});
        if (c.failures > 0) {
            box_->AddFault(
                SimFault::BadCrc().For(FaultTarget::Instrument(kPages)).Times(c.failures));
        }
        const ReadOutcome r = ReadInstrument(*ctx_, state_, true);
        int pageRequests = 0;
        for (const auto& q : Requests()) pageRequests += q.command == kPages;
        EXPECT_EQ(pageRequests, std::min(c.failures + 1, 5)) << c.failures;
        EXPECT_EQ(r.settingsPageRead, c.read) << c.failures;
        EXPECT_EQ(r.outcome.ok, c.read) << c.failures;
        EXPECT_EQ(state_.settingsRead.has_value(), c.read);
        EXPECT_EQ(fs::exists(dir_ / "Work" / "eeprom.dump"), c.read) << c.failures;
        EXPECT_EQ(WriteSettingsEnabledAfterRead(0, true, r), c.read);
        if (!c.read) {
            EXPECT_EQ(r.outcome.message, "Communication Error.");
        }
    }
}

TEST_F(ReadTest, DumpThatCannotBeSavedIsReportedButTheSettingsCount) {
    ctx_->workFolder = (dir_ / "no such folder").string();
    const ReadOutcome r = ReadInstrument(*ctx_, state_, true);
    EXPECT_TRUE(r.settingsPageRead);
    EXPECT_TRUE(r.completed);
    EXPECT_TRUE(state_.settingsRead);
    EXPECT_FALSE(r.outcome.ok);
    EXPECT_EQ(r.outcome.kind, MessageKind::Error);
    EXPECT_NE(r.outcome.message.find("eeprom.dump"), std::string::npos) << r.outcome.message;
    EXPECT_NE(r.outcome.message.find(std::generic_category().message(ENOENT)), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "no such folder"));
}

class WriteTest : public SimFixture {
  protected:
    void ReadFirst() {
        ASSERT_TRUE(ReadInstrument(*ctx_, state_, true).completed);
        mark_ = Mark();
    }
    size_t mark_ = 0;
};

// What the window's controls hold -> the seven commands on the wire, all to address 0.
TEST_F(WriteTest, OrderAddressesAndArguments) {
    struct Case {
        const char* name;
        std::string date, time;
        SettingsControls controls;
        std::vector<SentRequest> expected;
    };
    SettingsControls a;
    a.cylinder = Cylinder::Psi3000;
    a.regulator = Regulator::Mmr;
    a.temperatureAlarm = true;
    a.tempL = "150";
    a.timeRemaining = TimeRemaining::LowAlarmSetPoint;
    a.tagMemory = TagMemory::KeepUntilNextRead;
    SettingsControls b;  // nothing checked, threshold above the table
    b.cylinder = Cylinder::None;
    b.regulator = Regulator::None;
    b.tempL = "175";
    b.timeRemaining = TimeRemaining::None;
    b.tagMemory = TagMemory::None;
    SettingsControls c;  // alarm off: threshold ignored
    c.temperatureAlarm = false;
    c.tempL = "130";
    c.cylinder = Cylinder::Psi4500;
    c.regulator = Regulator::Bmr;
    SettingsControls d;  // the lowest threshold; out of range: BadValuesSendNothing
    d.tempL = "120";
    d.cylinder = Cylinder::Psi2216;

    const Case cases[] = {
        {"a",
         "2024-12-25",
         "09:05",
         a,
         {{0, kDate, 0x25, 0x12, 0x24},
          {0, kTime, 0x09, 0x05, 0},
          {0, kCyl, 0xBB, 0, 0},
          {0, kReg, 0x55, 0, 0},
          {0, kTemp, 197, 0, 0},
          {0, kRemaining, 0xAA, 0, 0},
          {0, kTagMem, 0xAA, 0, 0}}},
        {"b",
         "2000-01-01",
         "23:59",
         b,
         {{0, kDate, 0x01, 0x01, 0x00},
          {0, kTime, 0x23, 0x59, 0},
          {0, kCyl, 0x00, 0, 0},
          {0, kReg, 0xAA, 0, 0},
          {0, kTemp, 255, 0, 0},
          {0, kRemaining, 0xAA, 0, 0},
          {0, kTagMem, 0xAA, 0, 0}}},
        {"c",
         "2099-07-31",
         "00:00",
         c,
         {{0, kDate, 0x31, 0x07, 0x99},
          {0, kTime, 0x00, 0x00, 0},
          {0, kCyl, 0xAA, 0, 0},
          {0, kReg, 0xAA, 0, 0},
          {0, kTemp, 0x00, 0, 0},
          {0, kRemaining, 0x00, 0, 0},
          {0, kTagMem, 0x00, 0, 0}}},
        {"d",
         "2024-02-29",
         "12:34",
         d,
         {{0, kDate, 0x29, 0x02, 0x24},
          {0, kTime, 0x12, 0x34, 0},
          {0, kCyl, 0x00, 0, 0},
          {0, kReg, 0x55, 0, 0},
          {0, kTemp, 127, 0, 0},
          {0, kRemaining, 0x00, 0, 0},
          {0, kTagMem, 0x00, 0, 0}}},
    };
    for (const Case& cs : cases) {
        sim::SimConfig cfg;
        cfg.instrument.address = 0x22;  // the read shows 22; the write still goes to 0
        Start(cfg);
        ReadFirst();
        state_.fields.iDate = cs.date;
        state_.fields.iTime = cs.time;
        state_.controls = cs.controls;
        const std::optional<InstrumentSettings> before = state_.settingsRead;
        const WriteOutcome w = WriteInstrument(*ctx_, state_, false);
        ASSERT_TRUE(w.outcome.ok) << cs.name << ": " << w.outcome.message;
        // The audit trail's values: before as read, after as the commands set them, which the
        // instrument's own settings page then shows.
        EXPECT_EQ(w.settingsBefore, before) << cs.name;
        EXPECT_EQ(w.settingsSent, state_.settingsRead) << cs.name;
        EXPECT_EQ(w.clockSent, cs.date + " " + cs.time) << cs.name;
        const auto sent = Requests(mark_);
        ASSERT_GE(sent.size(), 7u);
        EXPECT_EQ(std::vector<SentRequest>(sent.begin(), sent.begin() + 7), cs.expected) << cs.name;
        // Then everything is read back, from the address the instrument reports.
        ASSERT_EQ(sent.size(), 10u) << cs.name;
        EXPECT_EQ(sent[7], (SentRequest{0, kIdentity, 0, 0, 0}));
        EXPECT_EQ(sent[8].address, 0x22);
        EXPECT_EQ(sent[9], (SentRequest{0x22, kPages, 0, 0, 0}));
        EXPECT_TRUE(w.readBack);
        EXPECT_EQ(state_.fields.iDate, cs.date) << "the fields show the instrument's clock";
    }
}

TEST_F(WriteTest, FramesOfTheWriteCommands) {
    ReadFirst();
    state_.fields.iDate = "2024-12-25";
    state_.fields.iTime = "09:05";
    state_.controls.cylinder = Cylinder::Psi3000;
    state_.controls.regulator = Regulator::Mmr;
    state_.controls.tempL = "150";
    state_.controls.temperatureAlarm = true;
    state_.controls.timeRemaining = TimeRemaining::LowAlarmSetPoint;
    state_.controls.tagMemory = TagMemory::KeepUntilNextRead;
    ASSERT_TRUE(WriteInstrument(*ctx_, state_, false).outcome.ok);
    const auto frames = Frames(mark_);
    ASSERT_GE(frames.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(frames.begin(), frames.begin() + 7),
              (std::vector<std::string>{
                  "$10$02$03$06$00$08$25$12$24$08$00$00$10$03",
                  "$10$02$03$06$00$09$09$05$00$06$00$00$10$03",
                  "$10$02$03$06$00$05$BB$00$00$C1$00$00$10$03",
                  "$10$02$03$06$00$06$55$00$00$60$00$00$10$03",
                  "$10$02$03$06$00$04$C5$00$00$C6$00$00$10$03",
                  "$10$02$03$06$00$0D$AA$00$00$AA$00$00$10$03",
                  "$10$02$03$06$00$0E$AA$00$00$BD$00$00$10$03",
              }));
}

// A failing command stops the sequence there; nothing after it is sent, nothing is read back.
TEST_F(WriteTest, StopsAtTheFirstFailure) {
    const uint8_t order[] = {kDate, kTime, kCyl, kReg, kTemp, kRemaining, kTagMem};
    for (int k = 0; k < 7; ++k) {
        Start({});
        ReadFirst();
        box_->AddFault(SimFault::MissingAck().For(FaultTarget::Instrument(order[k])));
        const WriteOutcome w = WriteInstrument(*ctx_, state_, false);
        EXPECT_FALSE(w.outcome.ok);
        EXPECT_EQ(w.outcome.message, "Communication Error.");
        EXPECT_FALSE(w.readBack);
        const auto sent = Requests(mark_);
        ASSERT_EQ(sent.size(), static_cast<size_t>(k + 1)) << "failing command " << k;
        EXPECT_EQ(sent.back().command, order[k]);
        EXPECT_EQ(state_.fields.iID, "0");
    }
}

TEST_F(WriteTest, RefusedWhenNoSettingsWereRead) {
    // Never read.
    WriteOutcome w = WriteInstrument(*ctx_, state_, false);
    EXPECT_FALSE(w.outcome.ok);
    EXPECT_EQ(w.outcome.kind, MessageKind::Information);
    EXPECT_EQ(w.outcome.message, "No settings read.\rPlease execute \"Read Settings\"");
    EXPECT_TRUE(Requests().empty());

    // Read once, then a read whose settings page fails: the old values are not written.
    ReadFirst();
    box_->AddFault(SimFault::BadCrc().For(FaultTarget::Instrument(kPages)).Times(5));
    EXPECT_FALSE(ReadInstrument(*ctx_, state_, true).settingsPageRead);
    const size_t before = Mark();
    w = WriteInstrument(*ctx_, state_, false);
    EXPECT_EQ(w.outcome.message, "No settings read.\rPlease execute \"Read Settings\"");
    EXPECT_EQ(Mark(), before);
}

TEST_F(WriteTest, ForgetsTheSettingsWhenAnotherInstrumentAnswers) {
    ReadFirst();
    ASSERT_TRUE(state_.settingsRead);
    sim::SimConfig other;
    other.instrument.serialNumber = 4242;
    InstrumentState kept = state_;
    Start(other);
    state_ = kept;
    ASSERT_TRUE(ReadInstrument(*ctx_, state_, false).completed);
    EXPECT_EQ(state_.fields.serialId, "4242");
    EXPECT_FALSE(state_.settingsRead);
    EXPECT_EQ(WriteInstrument(*ctx_, state_, false).outcome.kind, MessageKind::Information);
}

TEST_F(WriteTest, PcClockWhenAskedOrWhenTheDateFieldIsEmpty) {
    struct Case {
        std::string date;
        bool usePc;
    };
    const Case cases[] = {{"", false}, {"2030-01-01", true}};
    for (const Case& c : cases) {
        Start({});
        clock_.SetWallStart({2025, 11, 30, 22, 48, 0, 0});
        ReadFirst();
        state_.fields.iDate = c.date;
        state_.fields.iTime = "01:02";
        ASSERT_TRUE(WriteInstrument(*ctx_, state_, c.usePc).outcome.ok);
        const auto sent = Requests(mark_);
        EXPECT_EQ(sent[0], (SentRequest{0, kDate, 0x30, 0x11, 0x25}));
        EXPECT_EQ(sent[1], (SentRequest{0, kTime, 0x22, 0x48, 0}));
    }
}

// The clock fields as the read left them stand for the instrument's running clock: a write
// minutes later sends that clock moved on by the time passed (across midnight and the year), to
// the nearest minute, so the instrument is not set back. The instrument read at 23:58:30 is taken
// as 23:58:30 and three minutes and a second and a half later is 00:01:31.5, sent as 00:02. A
// clock the user edited goes out as typed.
TEST_F(WriteTest, AnUntouchedClockKeepsRunning) {
    struct Case {
        const char* name;
        const char* date;  // "" keeps what the read showed
        const char* time;
        SentRequest sentDate, sentTime;
    };
    const Case cases[] = {
        {"untouched", "", "", {0, kDate, 0x01, 0x01, 0x25}, {0, kTime, 0x00, 0x02, 0}},
        {"time edited", "", "10:15", {0, kDate, 0x31, 0x12, 0x24}, {0, kTime, 0x10, 0x15, 0}},
        {"date edited", "2025-02-03", "", {0, kDate, 0x03, 0x02, 0x25}, {0, kTime, 0x23, 0x58, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({});
        box_->Instrument().SetClock({2024, 12, 31, 23, 58, 30, 0});
        ReadFirst();
        ASSERT_EQ(state_.fields.iTime, "23:58");
        if (*c.date != 0) state_.fields.iDate = c.date;
        if (*c.time != 0) state_.fields.iTime = c.time;
        clock_.Advance(3 * 60 * 1000);
        ASSERT_TRUE(WriteInstrument(*ctx_, state_, false).outcome.ok);
        const auto sent = Requests(mark_);
        EXPECT_EQ(sent[0], c.sentDate);
        EXPECT_EQ(sent[1], c.sentTime);
    }
    // Preparing twice (the command line prints what it is about to send) gives the same clock.
    Start({});
    box_->Instrument().SetClock({2024, 12, 31, 23, 58, 30, 0});
    ReadFirst();
    clock_.Advance(3 * 60 * 1000);
    const PreparedWrite first = PrepareWrite(state_, false, clock_);
    clock_.Advance(500);
    EXPECT_EQ(PrepareWrite(state_, false, clock_).commands, first.commands);
    // And the instrument, read again after the write, is on time.
    ASSERT_TRUE(WriteInstrument(*ctx_, state_, false).outcome.ok);
    EXPECT_EQ(state_.fields.iTime, "00:02");
}

// The instrument tells its clock to the minute and takes a minute to be set: the seconds it had
// at the read are unknown and the minute written is whole. Over reads at every phase of the
// instrument's minute and writes after short and long waits, the clock an untouched write sets is
// as often fast as slow (mean within 5 s) and never off by a whole minute; cutting the unknown
// seconds and the written minute, as a plain reading of the fields does, set it up to two minutes
// slow.
TEST_F(WriteTest, AnUntouchedClockLandsCentredOnTheTruth) {
    // Phases and waits spread evenly over the minute (the waits from seconds to an hour), so the
    // mean is that of reads and writes at any moment.
    const int64_t phasesMs[] = {0, 7500, 15000, 22500, 30000, 37500, 45000, 52500};
    const int64_t waitsMs[] = {3000, 13000, 143000, 33000, 3643000, 53000};
    int64_t sumMs = 0;
    int count = 0;
    for (const int64_t phase : phasesMs) {
        for (const int64_t wait : waitsMs) {
            SCOPED_TRACE(testing::Message() << "phase " << phase << " ms, wait " << wait << " ms");
            Start({});
            box_->Instrument().SetClock(
                {2024, 12, 31, 23, 57, static_cast<int>(phase / 1000),
                 static_cast<int>(phase % 1000)});
            const int64_t offsetBefore = box_->Instrument().Config().clockOffsetMs;
            ReadFirst();
            clock_.Advance(wait);
            ASSERT_TRUE(WriteInstrument(*ctx_, state_, false).outcome.ok);
            // The instrument now runs this far from where its own clock would have been.
            const int64_t errorMs = box_->Instrument().Config().clockOffsetMs - offsetBefore;
            EXPECT_LT(std::abs(errorMs), 60000) << "error " << errorMs << " ms";
            sumMs += errorMs;
            ++count;
        }
    }
    EXPECT_LE(std::abs(sumMs / count), 5000) << "mean error " << sumMs / count << " ms";
}

// Values the instrument would not take: the field's message, and nothing at all is sent. A
// temperature that is no number is refused, not written as 120.
TEST_F(WriteTest, BadValuesSendNothing) {
    struct Case {
        const char* date;
        const char* time;
        const char* tempL;
        const char* message;
    };
    const Case cases[] = {
        {"2024-02-30", "10:00", "160", "'2024-02-30' is not a valid date"},
        {"yesterday", "10:00", "160", "'yesterday' is not a valid date"},
        {"2024-05-01", "1x:00", "160", "'1x:00' is not a valid time"},
        {"2024-05-01", "24:00", "160", "'24:00' is not a valid time"},
        {"2024-05-01", "10:60", "160", "'10:60' is not a valid time"},
        {"2024-05-01", "9:05", "160", "'9:05' is not a valid time"},
        {"2024-05-01", "10:05abc", "160", "'10:05abc' is not a valid time"},
        {"2024-05-01", "10-05", "160", "'10-05' is not a valid time"},
        {"1999-12-31", "10:00", "160", "The instrument clock holds the years 2000 to 2099 only."},
        // nullptr: the temperature's message, which names the text.
        {"2024-05-01", "10:00", "12345xyz", nullptr},
        {"2024-05-01", "10:00", "", nullptr},
        {"2024-05-01", "10:00", "100", nullptr},
        {"2024-05-01", "10:00", "181", nullptr},
        {"2024-05-01", "10:00", "-5", nullptr},
        {"2024-05-01", "10:00", "1601", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time + " " + c.tempL);
        Start({});
        ReadFirst();
        state_.fields.iDate = c.date;
        state_.fields.iTime = c.time;
        state_.controls.tempL = c.tempL;
        const WriteOutcome w = WriteInstrument(*ctx_, state_, false);
        EXPECT_FALSE(w.outcome.ok);
        EXPECT_EQ(w.outcome.kind, MessageKind::Error);
        const std::string temperatureMessage =
            "'" + std::string(c.tempL) +
            "' is not a valid temperature: the alarm threshold is a whole number from 120 to 180 "
            "\xC2\xB0"
            "F.";
        EXPECT_EQ(w.outcome.message, c.message ? c.message : temperatureMessage);
        EXPECT_EQ(w.commandsSent, 0);
        EXPECT_EQ(Mark(), mark_);
        EXPECT_EQ(state_.controls.tempL, c.tempL) << "the field keeps what it holds";
    }
}

// The clock is shown and written with the time separator of the program's formats ("." in
// fi_FI): the read shows "14.07", and that text, untouched or typed, is written.
TEST_F(WriteTest, TimeSeparatorOfTheFormats) {
    const FormatSettings saved = GlobalFormatSettings();
    GlobalFormatSettings().timeSeparator = '.';
    ReadFirst();
    EXPECT_EQ(state_.fields.iTime, "14.07");
    state_.fields.iTime = "21.42";
    const WriteOutcome w = WriteInstrument(*ctx_, state_, false);
    GlobalFormatSettings() = saved;
    ASSERT_TRUE(w.outcome.ok) << w.outcome.message;
    EXPECT_EQ(Requests(mark_)[1], (SentRequest{0, kTime, 0x21, 0x42, 0}));
}

// Values the user did not touch go out as the controls show them: a cylinder byte that names no
// choice as 0x00, a threshold below the bar's range as 120 °F.
TEST_F(WriteTest, UntouchedValuesGoOutAsShown) {
    box_->Instrument().SetSettingByte(4, 94);     // 104 °F
    box_->Instrument().SetSettingByte(5, 0x12);   // no cylinder type
    box_->Instrument().SetSettingByte(13, 0x33);  // no regulator location
    ReadFirst();
    ASSERT_TRUE(WriteInstrument(*ctx_, state_, false).outcome.ok);
    const auto sent = Requests(mark_);
    EXPECT_EQ(sent[2], (SentRequest{0, kCyl, 0x00, 0, 0}));
    EXPECT_EQ(sent[3], (SentRequest{0, kReg, 0xAA, 0, 0}));
    EXPECT_EQ(sent[4], (SentRequest{0, kTemp, 127, 0, 0}));
}

// A threshold written at the top of the bar reads back as 180 and survives the next write.
TEST_F(WriteTest, HighThresholdSurvivesWriteAndRead) {
    ReadFirst();
    state_.controls.tempL = "175";
    ASSERT_TRUE(WriteInstrument(*ctx_, state_, false).outcome.ok);
    EXPECT_EQ(box_->Instrument().SettingByte(4), 255);
    EXPECT_EQ(state_.controls.tempL, "180");
    mark_ = Mark();
    ASSERT_TRUE(WriteInstrument(*ctx_, state_, false).outcome.ok);
    EXPECT_EQ(Requests(mark_)[4], (SentRequest{0, kTemp, 255, 0, 0}));
}

// Service functions: the address of the last read, and which failures carry a message.
TEST_F(ReadTest, ServiceFunctions) {
    struct Case {
        ServiceFunction function;
        const char* frame;
        const char* failureMessage;
    };
    const Case cases[] = {
        {ServiceFunction::SelfTest, "$10$02$03$06$01$07$00$00$00$09$00$00$10$03", ""},
        {ServiceFunction::StartCalibration, "$10$02$03$06$01$0C$00$00$00$12$00$00$10$03", ""},
        {ServiceFunction::Reset, "$10$02$03$06$01$0A$01$00$00$0B$00$00$10$03", ""},
        {ServiceFunction::ClearLog, "$10$02$03$06$01$0B$00$00$00$0D$00$00$10$03",
         "Communication Error."},
    };
    for (const Case& c : cases) {
        Start({});
        // Before any read: nothing is sent.
        ServiceOutcome s = RunServiceFunction(*ctx_, state_, c.function);
        EXPECT_FALSE(s.sent);
        EXPECT_FALSE(s.outcome.HasMessage());
        EXPECT_TRUE(Requests().empty());

        ASSERT_TRUE(ReadInstrument(*ctx_, state_, false).completed);
        size_t mark = Mark();
        s = RunServiceFunction(*ctx_, state_, c.function);
        EXPECT_TRUE(s.sent);
        EXPECT_TRUE(s.outcome.ok);
        EXPECT_EQ(Frames(mark), std::vector<std::string>{c.frame});

        box_->AddFault(SimFault::MissingAck());
        mark = Mark();
        s = RunServiceFunction(*ctx_, state_, c.function);
        EXPECT_FALSE(s.outcome.ok);
        EXPECT_EQ(s.outcome.message, c.failureMessage);
        EXPECT_EQ(Frames(mark).size(), 1u);
    }
}

}  // namespace
}  // namespace tw::instrument::test
