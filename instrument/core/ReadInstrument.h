// Reading the instrument: identity and clock, the radio module where there is one, and the
// settings page (saved as the settings dump and decoded into the setting controls).
#pragma once

#include <string>

#include "instrument/core/InstrumentState.h"
#include "instrument/core/Outcome.h"

namespace tw::instrument {

inline constexpr int kMaxPageReadFailures = 5;
inline constexpr const char* kSettingsDumpName = "eeprom.dump";

struct ReadOutcome {
    Outcome outcome;
    // The identity was read (the fields were refreshed).
    bool identityRead = false;
    // The settings page was read and decoded into the controls (only with the settings page).
    bool settingsPageRead = false;
    // The read reached its end (identity, radio module where present, settings page when asked
    // for): at access level 0 this is what enables "Write Settings" again.
    bool completed = false;
    // The serial number, zero-padded to 8 digits, for the clipboard; empty when not read.
    std::string clipboardText;
};

// Runs the whole read. `withSettingsPage` for Read Settings and the end of a write; without it
// before a download. Fields keep their former contents up to the step that failed.
ReadOutcome ReadInstrument(const InstrumentContext& ctx, InstrumentState& state,
                           bool withSettingsPage);

// The requests a read is expected to send: the identity, the radio module when the last read
// found one (or before any read), and the settings page when asked for (progress; repeated page
// reads come on top).
int ReadRequestsExpected(const InstrumentState& state, bool withSettingsPage);

// Reads page 0 (five attempts), keeps it in the state's stream and saves it as the settings dump.
// The outcome fails with "Communication Error." after five failures; a dump that cannot be saved
// is reported with the file system's text while the page still counts as read (`pageRead`).
Outcome ReadSettingsPage(const InstrumentContext& ctx, InstrumentState& state, bool& pageRead);

// Whether "Write Settings" is enabled after a read: at level 0 only when the read completed
// (with its settings page, when asked for); at other levels it follows the box alone.
bool WriteSettingsEnabledAfterRead(int accessLevel, bool boxReady, const ReadOutcome& read);

}  // namespace tw::instrument
