// The simulated box's protocol engine: request bytes in, reply bytes for the wire out. It checks
// the request frame, hands instrument requests to the instrument and answers box requests (tag,
// firmware version) itself, applies the fault knobs and doubles DLE bytes. No I/O, no timing.
#pragma once

#include <array>
#include <cstdint>

#include "link/Clock.h"
#include "sim/SimConfig.h"

namespace tw::sim {

// What the box sends for one request.
struct WireReply {
    Bytes bytes;             // the reply as sent on the line (garbage before it included)
    Bytes stale;             // sent a while after the reply
    int gapMs = 0;           // extra pause between consecutive bytes
    int unplugAfter = -1;    // bytes of `bytes` sent before the box goes away; -1: stays
    bool pulledOut = false;  // the box goes as a pulled-out one: reads fail at once
};

class SimProtocol {
  public:
    SimProtocol(Clock& clock, const SimConfig& config);

    // One request as written in one call.
    WireReply Respond(const uint8_t* request, size_t count);

    SimInstrument& Instrument() { return instrument_; }
    const SimInstrument& Instrument() const { return instrument_; }
    FaultSet& Faults() { return faults_; }

    const std::array<uint8_t, kTagSize>& Tag() const { return tag_; }
    // Stores a tag text, padded with spaces to 30 bytes; false (and nothing stored) when it is
    // longer than a tag holds.
    bool SetTag(const Bytes& text);
    const std::array<uint8_t, 3>& FirmwareVersion() const { return version_; }

    // The last request as parsed, and its reply frame before faults on the wire and DLE doubling
    // (empty when the box stayed silent).
    const ParsedRequest& LastRequest() const { return lastRequest_; }
    const Bytes& LastReplyFrame() const { return lastFrame_; }

  private:
    Bytes AnswerInstrument(const ParsedRequest& request);
    Bytes AnswerBox(const ParsedRequest& request);

    SimInstrument instrument_;
    FaultSet faults_;
    std::array<uint8_t, kTagSize> tag_{};
    std::array<uint8_t, 3> version_{};
    ParsedRequest lastRequest_;
    Bytes lastFrame_;
};

}  // namespace tw::sim
