/*
 * Maps each service function to its command, first argument and error policy, then sends that
 * command once to the address parsed from the Instr. ID field; the outcome tells whether a request
 * went out and what to show.
 */
#include "instrument/core/Service.h"

#include <memory>

namespace tw::instrument {

ServiceCommand ServiceCommandFor(ServiceFunction function) {
    switch (function) {
        case ServiceFunction::SelfTest:
            return {Cmd::SelfTest, 0x00, false};
        case ServiceFunction::StartCalibration:
            return {Cmd::StartCalibration, 0x00, false};
        case ServiceFunction::Reset:
            return {Cmd::ResetInstrument, 0x01, false};
        case ServiceFunction::ClearLog:
            return {Cmd::ClearLogMemory, 0x00, true};
    }
    // Reached only for a value outside the four enum cases, which falls back to the self-test
    // command.
    return {Cmd::SelfTest, 0x00, false};
}

ServiceOutcome RunServiceFunction(const InstrumentContext& ctx, const InstrumentState& state,
                                  ServiceFunction function) {
    ServiceOutcome result;
    const auto address = HexToInt(state.fields.iID);
    if (!address) {
        result.outcome = Outcome::SilentFailure();
        return result;
    }
    const ServiceCommand cmd = ServiceCommandFor(function);
    auto record = std::make_unique<TCQelMsgRecord>();
    // Set before sending: sent means a request went out, even when it then failed.
    result.sent = true;
    if (!SendCommand(ctx.link, *record, static_cast<uint8_t>(*address), cmd.command, cmd.arg1, 0, 0,
                     cmd.showsError)) {
        result.outcome = cmd.showsError ? CommunicationFailure() : Outcome::SilentFailure();
    }
    return result;
}

}  // namespace tw::instrument
