// The four service functions: self-test, start of a pressure calibration, reset and clearing the
// log memory. Each is one command to the address of the last identity read.
#pragma once

#include "instrument/core/Commands.h"
#include "instrument/core/InstrumentState.h"
#include "instrument/core/Outcome.h"

namespace tw::instrument {

enum class ServiceFunction { SelfTest, StartCalibration, Reset, ClearLog };

struct ServiceCommand {
    Cmd command;
    uint8_t arg1;
    bool showsError;  // the window shows "Communication Error." on failure
};
ServiceCommand ServiceCommandFor(ServiceFunction function);

struct ServiceOutcome {
    Outcome outcome;
    bool sent = false;  // false when no instrument was read yet (the window then does nothing)
};

// Sends the function's command to the address in the Instr. ID field. Without an address nothing
// is sent. A failure of self-test, calibration or reset carries no message (the debug log shows
// it); a failed clear log carries "Communication Error.".
ServiceOutcome RunServiceFunction(const InstrumentContext& ctx, const InstrumentState& state,
                                  ServiceFunction function);

}  // namespace tw::instrument
