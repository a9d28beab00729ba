// Every instrument code and box letter through the real link to the simulated box and back.
#include <gtest/gtest.h>

#include <functional>

#include "SimFixture.h"

namespace tw::sim::test {
namespace {

// One instrument request: the code, up to three argument bytes and the address byte. It also holds
// the expected Valid and DataLen, and an optional check that runs on the link after the exchange.
struct CommandCase {
    const char* name;
    uint8_t code;
    uint8_t arg1;
    uint8_t arg2;
    uint8_t arg3;
    uint8_t address;
    bool valid;
    int dataLen;
    std::function<void(SimLink&)> check;
};

// Lets gtest print the case name in failure output instead of the raw bytes of the struct.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class InstrumentCommands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(InstrumentCommands, RoundTrip) {
    const CommandCase& c = GetParam();
    SimLink s;
    ASSERT_TRUE(s.opened);
    const TCQelMsgRecord& r = s.Instrument(c.code, c.arg1, c.arg2, c.arg3, c.address);
    EXPECT_TRUE(r.WriteOk);
    EXPECT_TRUE(r.FrameOk);
    EXPECT_EQ(r.Valid, c.valid);
    EXPECT_EQ(r.DataLen, c.dataLen);
    // Only a three-byte reply is the acknowledged group. Longer replies, such as the 13 identity
    // bytes, are checked by the case's own check.
    if (c.dataLen == 3) {
        // Acknowledged group: instrument address, code, ACK or NAK.
        EXPECT_EQ(r.DataBuf[0], 0x01);
        EXPECT_EQ(r.DataBuf[1], c.code);
        EXPECT_EQ(r.DataBuf[2], c.valid ? 0x06 : 0x15);
    }
    // An empty std::function means the case has nothing beyond Valid and DataLen to check.
    if (c.check) c.check(s);
}

// Builds a check that reads one byte of the simulated instrument's settings after the request. For
// an accepted set it is the new value. For a refused one it is the default left in place, such as
// 0xAA at offset 5 or 0x55 at offset 13.
std::function<void(SimLink&)> SettingIs(size_t offset, uint8_t value) {
    return
        [offset, value](SimLink& s) { EXPECT_EQ(s.sim->Instrument().SettingByte(offset), value); };
}

// The last lambda names each instance after its case, for example
// Codes/InstrumentCommands.RoundTrip/SetDate, so a single case can be filtered.
INSTANTIATE_TEST_SUITE_P(
    Codes, InstrumentCommands,
    ::testing::Values(
        CommandCase{"ReadIdentity", 1, 0, 0, 0, 0x00, true, 13,
                    [](SimLink& s) {
                        // Address, unused, 14:07 on 05.03.(20)24 in BCD, serial 100000, FF 1,
                        // FF 2, type.
                        EXPECT_EQ(s.Data(), (Bytes{0x01, 0x00, 0x14, 0x07, 0x05, 0x03, 0x24, 0x01,
                                                   0x86, 0xA0, 0x03, 0x10, 0x01}));
                    }},
        CommandCase{"ReadPages", 2, 0, 0, 0, 0x01, true, 32,
                    [](SimLink& s) {
                        // With zero arguments the page reply is exactly the first 32 bytes of the
                        // instrument's memory image.
                        EXPECT_EQ(s.Data(), Slice(s.sim->Instrument().Memory(), 0, 32));
                    }},
        CommandCase{"UnknownCode3", 3, 0, 0, 0, 0x01, false, 0,
                    [](SimLink& s) { EXPECT_TRUE(s.Logged("NO DATA End Process Msg: ")); }},
        CommandCase{"SetTemperatureAlarm", 4, 197, 0, 0, 0x00, true, 3, SettingIs(4, 197)},
        CommandCase{"SetTemperatureAlarmOff", 4, 0x00, 0, 0, 0x00, true, 3, SettingIs(4, 0)},
        CommandCase{"SetCylinderType", 5, 0xBB, 0, 0, 0x00, true, 3, SettingIs(5, 0xBB)},
        CommandCase{"SetCylinderTypeBadCode", 5, 0x12, 0, 0, 0x00, false, 3, SettingIs(5, 0xAA)},
        CommandCase{"SetRegulatorLocation", 6, 0xAA, 0, 0, 0x00, true, 3, SettingIs(13, 0xAA)},
        CommandCase{"SetRegulatorLocationBad", 6, 0x00, 0, 0, 0x00, false, 3,
                    SettingIs(13, 0x55)},
        CommandCase{"SelfTest", 7, 0, 0, 0, 0x01, true, 3,
                    [](SimLink& s) { EXPECT_EQ(s.sim->Instrument().SelfTests(), 1); }},
        CommandCase{"SetDate", 8, 0x25, 0x12, 0x24, 0x00, true, 3,
                    [](SimLink& s) {
                        // The BCD arguments 0x25 0x12 0x24 set 25.12.2024. The hour stays 14 from
                        // the simulated clock's starting time, because only the date is replaced.
                        const LocalDateTime t = s.sim->Instrument().ClockNow();
                        EXPECT_EQ(t.year, 2024);
                        EXPECT_EQ(t.month, 12);
                        EXPECT_EQ(t.day, 25);
                        // In the next case, 0x30 0x02 asks for 30 February, so it is refused and
                        // the month stays at the starting 3. In the case after it, 0x1A holds a
                        // non-decimal digit and is refused as well.
                        EXPECT_EQ(t.hour, 14);
                    }},
        CommandCase{"SetDateInvalid", 8, 0x30, 0x02, 0x24, 0x00, false, 3,
                    [](SimLink& s) { EXPECT_EQ(s.sim->Instrument().ClockNow().month, 3); }},
        CommandCase{"SetDateNotBcd", 8, 0x1A, 0x01, 0x24, 0x00, false, 3, {}},
        CommandCase{"SetTime", 9, 0x23, 0x59, 0, 0x00, true, 3,
                    [](SimLink& s) {
                        // 0x23 0x59 sets 23:59 while the day stays 5. In the next case, hour 0x24
                        // is out of range and refused. Reset then needs the argument 0x01, and
                        // without it the reset counter stays 0.
                        const LocalDateTime t = s.sim->Instrument().ClockNow();
                        EXPECT_EQ(t.hour, 23);
                        EXPECT_EQ(t.minute, 59);
                        EXPECT_EQ(t.day, 5);
                    }},
        CommandCase{"SetTimeInvalid", 9, 0x24, 0x00, 0, 0x00, false, 3, {}},
        CommandCase{"ResetInstrument", 10, 0x01, 0, 0, 0x01, true, 3,
                    [](SimLink& s) { EXPECT_EQ(s.sim->Instrument().Resets(), 1); }},
        CommandCase{"ResetInstrumentWithoutArg", 10, 0x00, 0, 0, 0x01, false, 3,
                    [](SimLink& s) { EXPECT_EQ(s.sim->Instrument().Resets(), 0); }},
        CommandCase{"ClearLogMemory", 11, 0, 0, 0, 0x01, true, 3,
                    [](SimLink& s) {
                        // Clearing zeroes everything from byte 64 on, keeps the first 64 bytes,
                        // which hold settings such as the 0xAA at byte 5, and moves the record end
                        // back to 64.
                        const Bytes& m = s.sim->Instrument().Memory();
                        EXPECT_TRUE(std::all_of(m.begin() + 64, m.end(),
                                                [](uint8_t b) { return b == 0; }));
                        EXPECT_EQ(m[5], 0xAA);  // settings survive
                        EXPECT_EQ(s.sim->Instrument().RecordEnd(), 64u);
                    }},
        CommandCase{"StartCalibration", 12, 0, 0, 0, 0x01, true, 3,
                    [](SimLink& s) {
                        const size_t end = s.sim->Instrument().RecordEnd();
                        const Bytes& m = s.sim->Instrument().Memory();
                        // The record end must sit past the 64-byte start of the record area, so a
                        // record is present and end - 8 cannot underflow before it is indexed.
                        ASSERT_GE(end, 72u);
                        // A calibration record is 8 bytes ending at the record end. It holds the
                        // marker 0x12, then the minute count since 2000 for the clock's 14:07 on
                        // 05.03.2024, stored high byte first.
                        EXPECT_EQ(m[end - 8], 0x12);
                        const uint32_t minute = MinutesSince2000(2024, 3, 5, 14, 7);
                        EXPECT_EQ(Slice(m, end - 7, 3),
                                  (Bytes{static_cast<uint8_t>(minute >> 16),
                                         static_cast<uint8_t>(minute >> 8),
                                         static_cast<uint8_t>(minute)}));
                    }},
        CommandCase{"SetTimeRemainingBasis", 13, 0xAA, 0, 0, 0x00, true, 3, SettingIs(15, 0xAA)},
        CommandCase{"SetTagMemoryDuration", 14, 0xAA, 0, 0, 0x00, true, 3, SettingIs(12, 0xAA)},
        CommandCase{"ReadRadioModule", 15, 0, 0, 0, 0x01, true, 8,
                    [](SimLink& s) {
                        // 200123 = 0x030DBB, firmware 02.07, preferred base 05.
                        EXPECT_EQ(s.Data(),
                                  (Bytes{0x01, 0x0F, 0x03, 0x0D, 0xBB, 0x02, 0x07, 0x05}));
                    }}),
    [](const ::testing::TestParamInfo<CommandCase>& i) { return std::string(i.param.name); });

TEST(InstrumentCommands, NoRadioModuleAnswersNoData) {
    SimConfig config;
    config.instrument.hasRadioModule = false;
    SimLink s(config);
    const TCQelMsgRecord& r = s.Instrument(15);
    EXPECT_FALSE(r.Valid);
    EXPECT_EQ(r.ReplyHex, "$10$02$13$00$10$03");
    // 600 ms of draining, then the reply within the first 200 ms read window.
    EXPECT_TRUE(s.Logged("NO DATA End Process Msg: 14:07:00:800"));
}

// The instrument clock keeps running from the value it was set to. The fake clock is advanced 3
// minutes past 23:58 on New Year's Eve, so hour, minute, day, month and year, bytes 2 to 6 of the
// identity, must roll over to the next year.
TEST(InstrumentCommands, ClockKeepsRunningAfterItWasSet) {
    SimLink s;
    ASSERT_TRUE(s.Instrument(8, 0x31, 0x12, 0x25, 0x00).Valid);  // 31.12.2025
    ASSERT_TRUE(s.Instrument(9, 0x23, 0x58, 0x00, 0x00).Valid);  // 23:58
    s.clock.Advance(3 * 60 * 1000);
    // The identity data are copied into d inside an immediately invoked lambda, so d holds this
    // exchange's bytes as a const value.
    const Bytes d = [&] {
        s.Instrument(1, 0, 0, 0, 0x00);
        return s.Data();
    }();
    // 23:58 + 3 min (+ the exchange time) = 00:01 on 01.01.2026.
    EXPECT_EQ(Slice(d, 2, 5), (Bytes{0x00, 0x01, 0x01, 0x01, 0x26}));
}

// After a clear, the record end is 64 and each calibration appends 8 bytes. The two records go to
// 64 and 72, and the next slot at 80 stays zero.
TEST(InstrumentCommands, CalibrationAfterClearingStartsTheRecordArea) {
    SimLink s;
    ASSERT_TRUE(s.Instrument(11).Valid);
    ASSERT_TRUE(s.Instrument(12).Valid);
    ASSERT_TRUE(s.Instrument(12).Valid);
    const Bytes& m = s.sim->Instrument().Memory();
    EXPECT_EQ(m[64], 0x12);
    EXPECT_EQ(m[72], 0x12);
    EXPECT_EQ(m[80], 0x00);
}

// With no free byte left for a record, the calibration is refused and the memory image is left
// byte for byte as it was.
TEST(InstrumentCommands, CalibrationIsRefusedWhenTheLogIsFull) {
    SimConfig config;
    config.instrument.image = Bytes(8192, 0x80);  // minute data up to the last byte
    SimLink s(config);
    EXPECT_FALSE(s.Instrument(12).Valid);
    EXPECT_EQ(s.sim->Instrument().Memory(), Bytes(8192, 0x80));
}

// A request addressed to the interface box itself, by a command letter with an optional string
// payload, rather than to an instrument.
struct BoxCase {
    const char* name;
    uint8_t letter;
    std::string payload;
    bool valid;
    int dataLen;
    std::function<void(SimLink&)> check;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class BoxCommands : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxCommands, RoundTrip) {
    const BoxCase& c = GetParam();
    SimLink s;
    const TCQelMsgRecord& r = s.Box(c.letter, c.payload);
    EXPECT_TRUE(r.WriteOk);
    EXPECT_TRUE(r.FrameOk);
    EXPECT_EQ(r.Valid, c.valid);
    EXPECT_EQ(r.DataLen, c.dataLen);
    if (c.check) c.check(s);
}

// The tag is a 30-byte field padded with spaces, as the 30-byte ReadTag reply shows. Longer text
// would be cut to 30 bytes here.
std::string Padded(std::string text) {
    text.resize(30, ' ');
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Letters, BoxCommands,
    ::testing::Values(BoxCase{"ReadVersion", 'V', "", true, 2,
                              [](SimLink& s) {
                                  // The version is read from the raw framed reply at bytes 6 to 8,
                                  // not from DataBuf, whose length for V is 2.
                                  EXPECT_EQ(Slice(Bytes(s.record->ReplyBuf.begin(),
                                                        s.record->ReplyBuf.end()),
                                                  6, 3),
                                            (Bytes{1, 0, 5}));
                              }},
                      BoxCase{"ReadTag", 'R', "", true, 30,
                              [](SimLink& s) {
                                  const Bytes d = s.Data();
                                  // The default tag in the simulated box is N:JANE DOE, padded to
                                  // the full field.
                                  EXPECT_EQ(std::string(d.begin(), d.end()), Padded("N:JANE DOE"));
                              }},
                      BoxCase{"WriteTag", 'W', "N:JOHN", true, 0,
                              [](SimLink& s) {
                                  // A write returns no data, so it is read back with R and must
                                  // show the new text padded to 30 bytes.
                                  ASSERT_TRUE(s.Box('R').Valid);
                                  const Bytes d = s.Data();
                                  EXPECT_EQ(std::string(d.begin(), d.end()), Padded("N:JOHN"));
                              }},
                      BoxCase{"WriteBaseStationTag", 'W',
                              std::string("B:\x10 \x00\x30\x10", 7) + std::string(23, ' '), true, 0,
                              [](SimLink& s) {
                                  ASSERT_TRUE(s.Box('R').Valid);
                                  const auto& tag = s.sim->Protocol().Tag();
                                  EXPECT_EQ(tag[2], 0x10);
                                  EXPECT_EQ(tag[6], 0x10);
                                  EXPECT_EQ(s.Data(), Bytes(tag.begin(), tag.end()));
                              }},
                      BoxCase{"WriteTooLongTag", 'W', std::string(31, 'X'), false, 0,
                              [](SimLink& s) {
                                  const auto& tag = s.sim->Protocol().Tag();
                                  EXPECT_EQ(std::string(tag.begin(), tag.end()),
                                            Padded("N:JANE DOE"));
                              }},
                      BoxCase{"UnknownLetter", 'X', "", false, 0, {}}),
    [](const ::testing::TestParamInfo<BoxCase>& i) { return std::string(i.param.name); });

// The version bytes in the V reply come from SimConfig, not from fixed values in the simulated
// box.
TEST(BoxCommands, FirmwareVersionComesFromTheConfiguration) {
    SimConfig config;
    config.box.firmwareVersion = {2, 1, 0};
    SimLink s(config);
    ASSERT_TRUE(s.Box('V').Valid);
    EXPECT_EQ(s.record->ReplyBuf[6], 2);
    EXPECT_EQ(s.record->ReplyBuf[7], 1);
    EXPECT_EQ(s.record->ReplyBuf[8], 0);
}

}  // namespace
}  // namespace tw::sim::test
