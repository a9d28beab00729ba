// Writing the instrument's clock and settings: seven commands to address 0 in a fixed order, then
// a read-back so that the fields show what the instrument now holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "instrument/core/Commands.h"
#include "instrument/core/InstrumentState.h"
#include "instrument/core/Outcome.h"
#include "instrument/core/ReadInstrument.h"

namespace tw::instrument {

struct WriteCommand {
    Cmd command;
    uint8_t arg1 = 0;
    uint8_t arg2 = 0;
    uint8_t arg3 = 0;
    friend bool operator==(const WriteCommand&, const WriteCommand&) = default;
};

struct PreparedWrite {
    Outcome outcome;                     // a conversion error of the date or time text
    std::vector<WriteCommand> commands;  // the seven commands, in sending order
};

// Brings the fields into the state they are written from and converts them into the seven
// commands. The clock: the PC's when the date field is empty or `usePcDate` is set; the
// instrument's own clock advanced by the time passed since it was read while the date and time
// fields still hold what that read showed; otherwise the fields as typed. The temperature field
// is kept in range. Nothing is sent; a date or time that does not convert gives the conversion
// error text and no commands.
PreparedWrite PrepareWrite(InstrumentState& state, bool usePcDate, Clock& clock);

struct WriteOutcome {
    Outcome outcome;
    int commandsSent = 0;   // commands that were sent (the failing one included)
    bool readBack = false;  // the read after the seventh command ran
    ReadOutcome read;       // its outcome
    // For the audit trail, once the commands were prepared: the settings as read before the
    // write, and what the commands set (the clock as "yyyy-mm-dd hh:mm").
    std::optional<InstrumentSettings> settingsBefore;
    std::optional<InstrumentSettings> settingsSent;
    std::string clockSent;
    // The same clock as the date and time fields show it (the program's date format).
    std::string clockSentShown;
};

// The values the seven commands of a write set.
InstrumentSettings SettingsOfCommands(const std::vector<WriteCommand>& commands);
std::string ClockOfCommands(const std::vector<WriteCommand>& commands);

// The requests a write is expected to send: its seven commands and the read after them.
int WriteRequestsExpected(const InstrumentState& state);

// The whole write. Refused with the "No settings read." text when no settings page was read,
// and with the field's message when CheckSettingsValues refuses a value (nothing is sent). Stops at
// the first failing command with "Communication Error.".
WriteOutcome WriteInstrument(const InstrumentContext& ctx, InstrumentState& state, bool usePcDate);

}  // namespace tw::instrument
