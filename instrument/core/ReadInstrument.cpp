#include "instrument/core/ReadInstrument.h"

#include <cstdio>
#include <memory>

#include "instrument/core/AtomicFile.h"
#include "instrument/core/Commands.h"
#include "instrument/core/Replies.h"
#include "platform/DateFormat.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"

namespace tw::instrument {
namespace {

// The instrument's seconds are unknown when its clock is read: taken as the middle of the minute.
constexpr int64_t kUnknownSecondsMs = 30 * 1000;

std::string ZeroPadded(uint32_t value, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*u", width, value);
    return buf;
}

void FillIdentityFields(const IdentityReply& id, InstrumentFields& f) {
    f.iID = Hex2(id.address);
    const uint8_t bytes[11] = {id.hour,      id.minute,    id.day, id.month, id.year, id.serial[0],
                               id.serial[1], id.serial[2], id.ff1, id.ff2,   id.type};
    for (int i = 0; i < 11; ++i) f.d[i + 1] = Hex2(bytes[i]);
    // The serial number is the hex number the three SID fields spell.
    const auto serial = HexToInt(f.d[6] + f.d[7] + f.d[8]);
    f.serialId = std::to_string(serial.value_or(0));
}

void FillRadioModuleFields(const RadioModuleReply& rm, InstrumentFields& f) {
    f.rm1 = std::to_string(rm.serialNumber);
    f.rm2 = Hex2(rm.firmwareHigh) + "." + Hex2(rm.firmwareLow);
    f.rm3 = Hex2(rm.preferredBaseId);
    f.radioModuleVisible = true;
}

// The clock fields as a date in the short date format; the date field keeps its text when the
// instrument's clock is no valid date. The time joins hour and minute with the time separator,
// the one the time field types and the PC clock is shown with. Returns the clock when date and
// time are valid.
std::optional<LocalDateTime> FillDateAndTime(InstrumentFields& f) {
    const int year = 2000 + StrToIntDef(f.d[5], 0);
    const int month = StrToIntDef(f.d[4], 0);
    const int day = StrToIntDef(f.d[3], 0);
    f.iTime = f.d[1] + GlobalFormatSettings().timeSeparator + f.d[2];
    if (!IsValidDate(year, month, day)) return std::nullopt;
    LocalDateTime clock;
    clock.year = year;
    clock.month = month;
    clock.day = day;
    f.iDate = FormatDateTime(GlobalFormatSettings().shortDateFormat, clock);
    // The clock bytes are BCD: their hex digits are the decimal value.
    const auto isDecimal = [](const std::string& t) {
        return t.size() == 2 && t[0] >= '0' && t[0] <= '9' && t[1] >= '0' && t[1] <= '9';
    };
    if (!isDecimal(f.d[1]) || !isDecimal(f.d[2])) return std::nullopt;
    clock.hour = StrToIntDef(f.d[1], 0);
    clock.minute = StrToIntDef(f.d[2], 0);
    if (clock.hour > 23 || clock.minute > 59) return std::nullopt;
    return clock;
}

}  // namespace

int ReadRequestsExpected(const InstrumentState& state, bool withSettingsPage) {
    // Before the first identity read nobody knows: count the radio module, so that the bar
    // rather ends early than waits at its end.
    const bool radioModule = !state.serialNumber || state.fields.radioModuleVisible;
    return 1 + (radioModule ? 1 : 0) + (withSettingsPage ? 1 : 0);
}

Outcome ReadSettingsPage(const InstrumentContext& ctx, InstrumentState& state, bool& pageRead) {
    pageRead = false;
    state.dataStream.clear();
    const auto address = HexToInt(state.fields.iID);
    if (!address) return CommunicationFailure();

    auto record = std::make_unique<TCQelMsgRecord>();
    int failures = 0;
    for (;;) {
        *record = TCQelMsgRecord{};
        const bool valid = SendCommand(ctx.link, *record, static_cast<uint8_t>(*address),
                                       Cmd::ReadPages, 0, 0, 0, /*showError=*/false);
        // A page too short to hold the settings is as useless as no page: read it again.
        if (valid && record->DataLen >= static_cast<int32_t>(kSettingsPageMinLength)) break;
        if (++failures >= kMaxPageReadFailures) {
            ctx.link.PumpEvents();
            return CommunicationFailure();
        }
    }

    state.dataStream.assign(record->DataBuf.begin(), record->DataBuf.begin() + record->DataLen);
    state.pageSize = static_cast<size_t>(record->DataLen);
    ctx.link.Log(PageLogLine(0, 0, 0, 0));
    pageRead = true;
    const std::string dumpPath = JoinPath(ctx.workFolder, kSettingsDumpName);
    if (auto error = WriteFileAtomically(dumpPath, state.dataStream)) {
        return Outcome::Failure(MessageKind::Error, *error);
    }
    return Outcome::Success();
}

ReadOutcome ReadInstrument(const InstrumentContext& ctx, InstrumentState& state,
                           bool withSettingsPage) {
    ReadOutcome result;
    BoxLink& link = ctx.link;
    // Settings shown from an earlier read only stay writable while every read confirms them.
    if (withSettingsPage) state.settingsRead.reset();
    link.PumpEvents();

    auto record = std::make_unique<TCQelMsgRecord>();
    if (!SendCommand(link, *record, 0, Cmd::ReadIdentity)) {
        result.outcome = CommunicationFailure();
        return result;
    }
    // The instrument told its clock as it answered: the moment the reply came is the moment of
    // that clock, not the end of the whole read (the radio module may be asked after it).
    const int64_t identityMs = link.clock().NowMs();
    const IdentityReply identity = DecodeIdentity(record->DataBuf.data());
    FillIdentityFields(identity, state.fields);
    result.identityRead = true;
    result.clipboardText = ZeroPadded(identity.SerialNumber(), 8);
    // Another instrument behind the box: what was read from the last one must not be written.
    if (state.serialNumber && *state.serialNumber != identity.SerialNumber()) {
        state.settingsRead.reset();
    }
    state.serialNumber = identity.SerialNumber();

    const auto ff1 = HexToInt(state.fields.d[9]).value_or(0);
    const auto ff2 = HexToInt(state.fields.d[10]).value_or(0);
    if (ff1 == 0x03 && ff2 >= 0x10) {
        *record = TCQelMsgRecord{};
        const auto address = static_cast<uint8_t>(HexToInt(state.fields.iID).value_or(0));
        if (!SendCommand(link, *record, address, Cmd::ReadRadioModule)) {
            result.outcome = CommunicationFailure();
            return result;
        }
        FillRadioModuleFields(DecodeRadioModule(record->DataBuf.data()), state.fields);
    } else {
        state.fields.radioModuleVisible = false;
    }

    if (const auto clock = FillDateAndTime(state.fields)) {
        state.clockRead = ClockRead{AddMilliseconds(*clock, kUnknownSecondsMs), identityMs,
                                    state.fields.iDate, state.fields.iTime};
    } else {
        state.clockRead.reset();
    }

    if (withSettingsPage) {
        bool pageRead = false;
        result.outcome = ReadSettingsPage(ctx, state, pageRead);
        if (pageRead) {
            const auto settings = DecodeSettingsPage(state.dataStream);
            state.settingsRead = settings;
            state.controls = ShowSettingsPage(*settings);
            result.settingsPageRead = true;
            result.completed = true;
        }
    } else {
        result.completed = true;
    }
    link.PumpEvents();
    return result;
}

bool WriteSettingsEnabledAfterRead(int accessLevel, bool boxReady, const ReadOutcome& read) {
    if (accessLevel == 0) return boxReady && read.completed;
    return boxReady;
}

}  // namespace tw::instrument
