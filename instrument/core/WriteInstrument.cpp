#include "instrument/core/WriteInstrument.h"

#include <cstdio>
#include <memory>

#include "instrument/core/SettingsCheck.h"
#include "platform/DateFormat.h"

namespace tw::instrument {
namespace {

void SetClockFields(InstrumentFields& f, const LocalDateTime& t) {
    f.iDate = FormatDateTime(GlobalFormatSettings().shortDateFormat, t);
    f.iTime = FormatDateTime("hh:nn", t);
}

// The instrument clock rounded to the nearest whole minute: the instrument takes hours and
// minutes only, and rounding (rather than cutting the seconds off) keeps what it is set to within
// half a minute of the estimate either way.
LocalDateTime NearestMinute(const LocalDateTime& t) {
    LocalDateTime whole = AddMilliseconds(t, 30 * 1000);
    whole.second = 0;
    whole.millisecond = 0;
    return whole;
}

// While the date and time fields show what the last read found, the instrument's clock has run
// on since: the fields get the estimate of that clock now, to the nearest minute. The read is
// moved forward with them (keeping the estimate's seconds), so preparing twice gives the same
// clock.
void AdvanceUntouchedClock(InstrumentState& state, int64_t steadyNowMs) {
    if (!state.clockRead) return;
    ClockRead& read = *state.clockRead;
    InstrumentFields& f = state.fields;
    if (f.iDate != read.iDate || f.iTime != read.iTime) return;
    const LocalDateTime now = AddMilliseconds(read.instrumentClock, steadyNowMs - read.steadyMs);
    SetClockFields(f, NearestMinute(now));
    read = ClockRead{now, steadyNowMs, f.iDate, f.iTime};
}

}  // namespace

PreparedWrite PrepareWrite(InstrumentState& state, bool usePcDate, Clock& clock) {
    PreparedWrite result;
    InstrumentFields& f = state.fields;
    if (f.iDate.empty() || usePcDate) {
        SetClockFields(f, clock.LocalNow());
    } else {
        AdvanceUntouchedClock(state, clock.NowMs());
    }
    state.controls.trackPosition = TempLChanged(state.controls.tempL);

    LocalDateTime date;
    int hour = 0;
    int minute = 0;
    const SettingsCheck fields = CheckClockFields(f.iDate, f.iTime, date, hour, minute);
    if (!fields.outcome.ok) {
        result.outcome = fields.outcome;
        return result;
    }

    const SettingsControls& c = state.controls;
    result.commands = {
        {Cmd::SetDate, ToBcd(date.day), ToBcd(date.month), ToBcd(date.year - 2000)},
        {Cmd::SetTime, ToBcd(hour), ToBcd(minute), 0},
        {Cmd::SetCylinderType, CylinderArg(c.cylinder), 0, 0},
        {Cmd::SetRegulatorLocation, RegulatorArg(c.regulator), 0, 0},
        {Cmd::SetTemperatureAlarm, TemperatureArg(c.temperatureAlarm, c.tempL), 0, 0},
        {Cmd::SetTimeRemainingBasis, TimeRemainingArg(c.timeRemaining), 0, 0},
        {Cmd::SetTagMemoryDuration, TagMemoryArg(c.tagMemory), 0, 0},
    };
    return result;
}

int WriteRequestsExpected(const InstrumentState& state) {
    return 7 + ReadRequestsExpected(state, /*withSettingsPage=*/true);
}

InstrumentSettings SettingsOfCommands(const std::vector<WriteCommand>& commands) {
    InstrumentSettings s;
    for (const WriteCommand& c : commands) {
        switch (c.command) {
            case Cmd::SetTemperatureAlarm: s.temperatureRaw = c.arg1; break;
            case Cmd::SetCylinderType: s.cylinder = c.arg1; break;
            case Cmd::SetRegulatorLocation: s.regulator = c.arg1; break;
            case Cmd::SetTimeRemainingBasis: s.timeRemaining = c.arg1; break;
            case Cmd::SetTagMemoryDuration: s.tagMemory = c.arg1; break;
            default: break;
        }
    }
    return s;
}

std::string ClockOfCommands(const std::vector<WriteCommand>& commands) {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0;
    for (const WriteCommand& c : commands) {
        if (c.command == Cmd::SetDate) {
            day = FromBcd(c.arg1).value_or(0);
            month = FromBcd(c.arg2).value_or(0);
            year = 2000 + FromBcd(c.arg3).value_or(0);
        } else if (c.command == Cmd::SetTime) {
            hour = FromBcd(c.arg1).value_or(0);
            minute = FromBcd(c.arg2).value_or(0);
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", year, month, day, hour, minute);
    return text;
}

WriteOutcome WriteInstrument(const InstrumentContext& ctx, InstrumentState& state, bool usePcDate) {
    WriteOutcome result;
    if (!state.settingsRead) {
        result.outcome = Outcome::Failure(MessageKind::Information, kNoSettingsReadText);
        return result;
    }
    state.fields.iID = "0";
    const SettingsCheck check = CheckSettingsValues(state, usePcDate);
    if (!check.outcome.ok) {
        result.outcome = check.outcome;
        return result;
    }

    const PreparedWrite prepared = PrepareWrite(state, usePcDate, ctx.link.clock());
    if (!prepared.outcome.ok) {
        result.outcome = prepared.outcome;
        return result;
    }
    result.settingsBefore = state.settingsRead;
    result.settingsSent = SettingsOfCommands(prepared.commands);
    result.clockSent = ClockOfCommands(prepared.commands);
    result.clockSentShown = state.fields.iDate + " " + state.fields.iTime;
    ctx.link.PumpEvents();

    auto record = std::make_unique<TCQelMsgRecord>();
    for (const WriteCommand& cmd : prepared.commands) {
        *record = TCQelMsgRecord{};
        ++result.commandsSent;
        // Every write command goes to address 0, whatever address the last read showed.
        if (!SendCommand(ctx.link, *record, 0, cmd.command, cmd.arg1, cmd.arg2, cmd.arg3)) {
            result.outcome = CommunicationFailure();
            return result;
        }
    }

    result.read = ReadInstrument(ctx, state, /*withSettingsPage=*/true);
    result.readBack = true;
    result.outcome = result.read.outcome;
    ctx.link.PumpEvents();
    return result;
}

}  // namespace tw::instrument
