/*
 * Picks the configured faults that apply to one request. A fault counts a request only when both
 * its target (scope and optional command) and its kind accept it, and only counted requests
 * advance its pass and apply counters.
 */
#include "sim/SimFaults.h"

namespace tw::sim {

bool FaultFits(FaultKind kind, const RequestIdentity& r) {
    const bool instrument = r.kind == RequestKind::Instrument;
    switch (kind) {
        case FaultKind::BadCrc:
            return instrument && r.command == kReadPages;
        case FaultKind::MissingAck:
            return instrument && r.command >= 3 && r.command <= 14;
        case FaultKind::NoData:
        case FaultKind::ErrorReply:
            return instrument;
        case FaultKind::BoxStatus:
            return r.kind == RequestKind::Box;
        default:
            return r.kind != RequestKind::None;
    }
}

namespace {

bool Targets(const FaultTarget& t, const RequestIdentity& r) {
    switch (t.scope) {
        case FaultTarget::Scope::Any:
            return true;
        case FaultTarget::Scope::Instrument:
            return r.kind == RequestKind::Instrument && (t.command < 0 || t.command == r.command);
        case FaultTarget::Scope::Box:
            return r.kind == RequestKind::Box && (t.command < 0 || t.command == r.command);
    }
    return false;
}

}  // namespace

// Example: passFirst 2 with times 1 lets matching requests 1 and 2 through, applies to the 3rd and
// to none after it; kAlways never runs out.
std::vector<SimFault> FaultSet::Select(const RequestIdentity& request) {
    std::vector<SimFault> active;
    for (Entry& e : faults_) {
        if (!Targets(e.fault.target, request) || !FaultFits(e.fault.kind, request)) continue;
        ++e.seen;
        if (e.seen <= e.fault.passFirst) continue;
        if (e.fault.times != kAlways && e.applied >= e.fault.times) continue;
        ++e.applied;
        active.push_back(e.fault);
    }
    return active;
}

}  // namespace tw::sim
