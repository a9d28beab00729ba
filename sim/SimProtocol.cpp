/*
 * Plays the interface box. Respond parses one written request, asks the fault set which faults
 * apply, takes the reply frame from a replacing fault or from the box or instrument, then doubles
 * DLE and applies the wire faults, giving the bytes and timing the link reads. The parsed request
 * and the reply frame are kept in lastRequest_ and lastFrame_.
 */
#include "sim/SimProtocol.h"

#include <algorithm>

namespace tw::sim {

SimProtocol::SimProtocol(Clock& clock, const SimConfig& config)
    : instrument_(clock, config.instrument), version_(config.box.firmwareVersion) {
    for (const SimFault& f : config.faults) faults_.Add(f);
    Bytes text(config.box.tag.begin(), config.box.tag.end());
    // The configured tag is cut to 30 bytes first so SetTag cannot refuse it.
    text.resize(std::min(text.size(), kTagSize));
    SetTag(text);
}

bool SimProtocol::SetTag(const Bytes& text) {
    if (text.size() > kTagSize) return false;
    // Resetting to spaces first means a shorter tag does not keep the old tag's tail.
    tag_.fill(' ');
    std::copy(text.begin(), text.end(), tag_.begin());
    return true;
}

namespace {

size_t ResolveIndex(int index, size_t size) {
    // Example: -1 on a 20-byte reply gives 19; an index before the start wraps to a huge value
    // that the callers' size checks reject.
    if (index < 0) return static_cast<size_t>(static_cast<int64_t>(size) + index);
    return static_cast<size_t>(index);
}

}  // namespace

WireReply SimProtocol::Respond(const uint8_t* request, size_t count) {
    WireReply wire;
    lastRequest_ = ParseRequest(request, count);
    lastFrame_.clear();
    const ParsedRequest& r = lastRequest_;
    // Such a request gets no reply and advances no fault counters.
    if (r.kind == RequestKind::None) return wire;  // nothing the box understands

    const std::vector<SimFault> active = faults_.Select({r.kind, r.command});
    auto has = [&](FaultKind k) {
        return std::any_of(active.begin(), active.end(),
                           [k](const SimFault& f) { return f.kind == k; });
    };
    auto first = [&](FaultKind k) {
        return *std::find_if(active.begin(), active.end(),
                             [k](const SimFault& f) { return f.kind == k; });
    };

    // Silence, no-data, error, NAK and bad-status faults stand for a request the instrument or
    // box did not take: it is not executed. The other faults hit the reply on its way.
    if (has(FaultKind::Silence)) return wire;
    Bytes frame;
    // At most one replacing reply is built, in this priority: no-data, error, NAK, bad box status.
    if (has(FaultKind::NoData)) {
        frame = MakeNoDataReply();
    } else if (has(FaultKind::ErrorReply)) {
        frame = MakeErrorReply(first(FaultKind::ErrorReply).value);
    } else if (has(FaultKind::MissingAck)) {
        frame = MakeAckReply(instrument_.Address(), r.command, kNak);
    } else if (has(FaultKind::BoxStatus)) {
        frame = MakeBoxReply(r.command, first(FaultKind::BoxStatus).value, 0x00, {});
    } else {
        frame = r.kind == RequestKind::Instrument ? AnswerInstrument(r) : AnswerBox(r);
    }
    // A frame ends CRC-high, CRC-low, 00 00 10 03, so size - 5 is the low CRC byte; the kind check
    // leaves error and no-data replies alone.
    if (has(FaultKind::BadCrc) && frame.size() >= 12 && frame[2] == kKindInstrumentReply) {
        frame[frame.size() - 5] ^= 0x5A;  // low CRC byte
    }
    lastFrame_ = frame;

    Bytes bytes = StuffFrame(frame);
    // Byte faults index the doubled reply from its DLE STX: corruption first, then drops, each
    // drop resolving against the already shortened bytes; garbage is prepended only afterwards, so
    // it never shifts these indices.
    for (const SimFault& f : active) {
        if (f.kind == FaultKind::CorruptByte) {
            const size_t i = ResolveIndex(f.byteIndex, bytes.size());
            if (i < bytes.size()) bytes[i] ^= f.value != 0 ? f.value : 0xFF;
        }
    }
    for (const SimFault& f : active) {
        if (f.kind == FaultKind::DropByte) {
            const size_t i = ResolveIndex(f.byteIndex, bytes.size());
            if (i < bytes.size()) bytes.erase(bytes.begin() + static_cast<long>(i));
        }
    }
    for (const SimFault& f : active) {
        switch (f.kind) {
            case FaultKind::GarbageBefore:
                bytes.insert(bytes.begin(), f.bytes.begin(), f.bytes.end());
                break;
            case FaultKind::TrailingStale:
                wire.stale.insert(wire.stale.end(), f.bytes.begin(), f.bytes.end());
                break;
            case FaultKind::SlowTrickle:
                wire.gapMs = std::max(wire.gapMs, f.gapMs);
                break;
            case FaultKind::Unplug:
                // Unplug and PullOut share unplugAfter, so the later one in the list wins;
                // pulledOut stays set once any PullOut applies.
                wire.unplugAfter = std::max(0, f.byteIndex);
                break;
            case FaultKind::PullOut:
                wire.unplugAfter = std::max(0, f.byteIndex);
                wire.pulledOut = true;
                break;
            default:
                break;
        }
    }
    wire.bytes = std::move(bytes);
    return wire;
}

Bytes SimProtocol::AnswerInstrument(const ParsedRequest& r) {
    switch (r.problem) {
        case RequestProblem::Length:
            return MakeErrorReply(kErrorLength);
        case RequestProblem::Checksum:
            return MakeErrorReply(kErrorChecksum);
        case RequestProblem::None:
            break;
    }
    // Length, checksum and address are checked in that order, each answered by its own error reply
    // without executing.
    if (!instrument_.Answers(r.address)) return MakeErrorReply(kErrorAddress);
    return instrument_.Execute(r);
}

Bytes SimProtocol::AnswerBox(const ParsedRequest& r) {
    if (r.problem != RequestProblem::None) return MakeBoxReply(r.command, kBoxBadFrame, 0, {});
    switch (r.command) {
        case kBoxReadTag:
            return MakeBoxReply(r.command, kBoxOk, 0x00, Bytes(tag_.begin(), tag_.end()));
        case kBoxWriteTag:
            // A payload over 30 bytes gets kBoxTagTooLong and leaves the tag unchanged.
            return MakeBoxReply(r.command, SetTag(r.payload) ? kBoxOk : kBoxTagTooLong, 0x00, {});
        case kBoxReadVersion:
            return MakeBoxReply(r.command, kBoxOk, version_[0], {version_[1], version_[2]});
        default:
            return MakeBoxReply(r.command, kBoxUnknownCommand, 0x00, {});
    }
}

}  // namespace tw::sim
