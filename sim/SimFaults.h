// Fault knobs of the simulated box: each fault targets instrument codes, box letters or every
// request, lets a number of matching requests pass first, and then applies a number of times
// (or always).
#pragma once

#include <cstdint>
#include <vector>

#include "sim/SimFraming.h"

namespace tw::sim {

enum class FaultKind {
    Silence,        // no reply at all; the request never reached the instrument
    DropByte,       // byte k of the reply on the wire is lost
    CorruptByte,    // byte k of the reply on the wire is XORed with `value` (0xFF when 0)
    BadCrc,         // Read Pages reply with a wrong CRC
    MissingAck,     // codes 3..14: reply[6] is NAK (0x15) instead of ACK; not executed
    NoData,         // the no-data reply; not executed
    ErrorReply,     // the error reply with code `value` (0xF0, 0xF1, 0xF2); not executed
    BoxStatus,      // box reply with status `value` (non-zero); not executed
    Unplug,         // the box is gone after k bytes of the reply: reads and writes return 0
    SlowTrickle,    // `gapMs` between the reply's bytes
    GarbageBefore,  // `bytes` on the wire before the reply's DLE STX
    TrailingStale,  // `bytes` arrive a while after the reply, before the next request
    PullOut,        // like Unplug, but as the vendor library reports a pulled-out box: once it
                    // is gone, reads fail at once (ReadStatus::DeviceGone) and writes fail
};

inline constexpr int kAlways = -1;

struct FaultTarget {
    enum class Scope { Any, Instrument, Box };
    Scope scope = Scope::Any;
    int command = -1;  // -1: every command of the scope

    static FaultTarget AnyRequest() { return {}; }
    static FaultTarget Instrument(int code = -1) { return {Scope::Instrument, code}; }
    static FaultTarget Box(int letter = -1) { return {Scope::Box, letter}; }
};

struct SimFault {
    FaultKind kind = FaultKind::Silence;
    FaultTarget target;
    int passFirst = 0;  // matching requests answered normally before the fault applies
    int times = 1;      // how many matching requests it applies to, or kAlways
    int byteIndex = 0;  // DropByte/CorruptByte: index into the reply frame on the wire (from
                        // its DLE STX; negative counts from the end, -1 = last byte).
                        // Unplug, PullOut: reply bytes sent before the box goes.
    uint8_t value = 0;  // CorruptByte mask, ErrorReply code, BoxStatus status
    int gapMs = 0;      // SlowTrickle
    Bytes bytes;        // GarbageBefore, TrailingStale

    SimFault& For(FaultTarget t) {
        target = t;
        return *this;
    }
    SimFault& PassFirst(int n) {
        passFirst = n;
        return *this;
    }
    SimFault& Times(int n) {
        times = n;
        return *this;
    }

    static SimFault Silence() { return Make(FaultKind::Silence); }
    static SimFault DropByte(int index) { return Make(FaultKind::DropByte, index); }
    static SimFault CorruptByte(int index, uint8_t mask = 0xFF) {
        return Make(FaultKind::CorruptByte, index, mask);
    }
    static SimFault BadCrc() { return Make(FaultKind::BadCrc); }
    static SimFault MissingAck() { return Make(FaultKind::MissingAck); }
    static SimFault NoData() { return Make(FaultKind::NoData); }
    static SimFault Error(uint8_t code) { return Make(FaultKind::ErrorReply, 0, code); }
    static SimFault BoxStatus(uint8_t status) { return Make(FaultKind::BoxStatus, 0, status); }
    static SimFault Unplug(int afterBytes) { return Make(FaultKind::Unplug, afterBytes); }
    static SimFault PullOut(int afterBytes) { return Make(FaultKind::PullOut, afterBytes); }
    static SimFault SlowTrickle(int gapMs) {
        SimFault f = Make(FaultKind::SlowTrickle);
        f.gapMs = gapMs;
        return f;
    }
    static SimFault GarbageBefore(Bytes garbage = {0xAA, 0x55}) {
        SimFault f = Make(FaultKind::GarbageBefore);
        f.bytes = std::move(garbage);
        return f;
    }
    static SimFault TrailingStale(Bytes stale = {0x55, 0xAA, 0x00}) {
        SimFault f = Make(FaultKind::TrailingStale);
        f.bytes = std::move(stale);
        return f;
    }

  private:
    static SimFault Make(FaultKind kind, int index = 0, uint8_t value = 0) {
        SimFault f;
        f.kind = kind;
        f.byteIndex = index;
        f.value = value;
        return f;
    }
};

// Who a request was for, as far as faults care.
struct RequestIdentity {
    RequestKind kind = RequestKind::None;
    uint8_t command = 0;
};

// The faults in force and their counters.
class FaultSet {
  public:
    void Add(const SimFault& fault) { faults_.push_back({fault, 0, 0}); }
    void Clear() { faults_.clear(); }
    // The faults that apply to this request; counts it against every fault it matches.
    std::vector<SimFault> Select(const RequestIdentity& request);
    // How often fault number i (in the order added) has applied.
    int Applied(size_t i) const { return faults_.at(i).applied; }
    size_t Size() const { return faults_.size(); }

  private:
    struct Entry {
        SimFault fault;
        int seen = 0;
        int applied = 0;
    };
    std::vector<Entry> faults_;
};

// Whether a fault of this kind can act on a reply to this request (a CRC fault on a page
// reply, a missing ACK on an acknowledged command, ...). Faults only count requests they can
// act on.
bool FaultFits(FaultKind kind, const RequestIdentity& request);

}  // namespace tw::sim
