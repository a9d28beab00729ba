#include "viewer/core/RecordDecoder.h"

#include <algorithm>

namespace tw::viewer {

namespace {

constexpr uint8_t kMinuteCounterMax = 127;
constexpr uint8_t kFirstMinuteType = 0x80;

// Decoder state for one walk over the record area. `Sink` receives the events and, when it
// keeps sessions, the sessions and their minutes.
template <typename Sink>
class Walker {
  public:
    explicit Walker(Sink& sink) : sink_(sink) {}

    void SessionStart(uint64_t offset, const uint8_t* rec) {
        minuteBase_ = 0;
        lastCounter_ = 0;
        inSession_ = true;
        firstMinutePending_ = true;
        sessionNamed_ = false;
        startMinutes_ = uint32_t{rec[1]} << 16 | uint32_t{rec[2]} << 8 | rec[3];
        sink_.Event({offset, startMinutes_, RecordKind::SessionStart});
        sink_.NewSession(offset, startMinutes_);
    }

    void NameTag(uint64_t offset, const uint8_t* rec) {
        sink_.Event({offset, 0, RecordKind::NameTag});
        // Only the first name tag of an open session names it.
        if (!inSession_ || sessionNamed_) return;
        sessionNamed_ = true;
        sink_.Name(rec + 1);
    }

    void Closing(uint64_t offset, RecordKind kind) {
        sink_.Event({offset, 0, kind});
        inSession_ = false;
    }

    void Plain(uint64_t offset, RecordKind kind) { sink_.Event({offset, 0, kind}); }

    void Minute(uint64_t offset, const uint8_t* rec) {
        if (!inSession_) return;
        // A session's first minute is the one with counter 0; anything before it is noise.
        if (firstMinutePending_ && rec[0] != kFirstMinuteType) return;
        firstMinutePending_ = false;
        const uint8_t c = rec[0] & 0x7F;
        // The counter may stay or step by one; after 127 it wraps to any value.
        const bool accepted =
            lastCounter_ == kMinuteCounterMax || (c >= lastCounter_ && c <= lastCounter_ + 1);
        if (!accepted) {
            inSession_ = false;
            return;
        }
        uint32_t index;
        if (c == kMinuteCounterMax) {
            // Reaching 127 completes a counter cycle. A repeated 127 is the same minute written
            // again, like any other repeated counter, so it must not add a second cycle.
            if (lastCounter_ != kMinuteCounterMax) minuteBase_ += kMinuteCounterMax;
            index = minuteBase_;
        } else {
            index = minuteBase_ + c;
        }
        lastCounter_ = c;
        sink_.Minute(index, rec);
        sink_.Event({offset, startMinutes_ + index, RecordKind::MinuteData});
    }

  private:
    Sink& sink_;
    bool inSession_ = false;
    bool firstMinutePending_ = false;
    bool sessionNamed_ = false;
    uint32_t startMinutes_ = 0;
    uint32_t minuteBase_ = 0;
    uint8_t lastCounter_ = 0;
};

// Keeps everything: the events and the sessions with their minutes.
struct CollectingSink {
    DecodedMemory& out;

    void Event(const DecodedEvent& e) { out.events.push_back(e); }
    void NewSession(uint64_t offset, uint32_t startMinutes) {
        Session s;
        s.startOffset = offset;
        s.startMinutes = startMinutes;
        out.sessions.push_back(std::move(s));
    }
    void Name(const uint8_t* name) {
        Session& s = out.sessions.back();
        s.hasName = true;
        s.name.assign(reinterpret_cast<const char*>(name), kNameLength);
    }
    void Minute(uint32_t index, const uint8_t* rec) {
        Session& s = out.sessions.back();
        s.duration = index + 1;
        s.minutes.push_back({index, {rec[0], rec[1], rec[2], rec[3]}});
    }
};

// Hands the events on and keeps nothing.
struct ForwardingSink {
    const std::function<void(const DecodedEvent&)>& onEvent;

    void Event(const DecodedEvent& e) { onEvent(e); }
    void NewSession(uint64_t, uint32_t) {}
    void Name(const uint8_t*) {}
    void Minute(uint32_t, const uint8_t*) {}
};

// Kind of a record by its type byte; false for type bytes of no record kind.
bool KindOf(uint8_t type, RecordKind& kind) {
    if (type & 0x80) {
        kind = RecordKind::MinuteData;
        return true;
    }
    switch (type) {
        case 0x01:
            kind = RecordKind::SessionStart;
            return true;
        case 0x02:
            kind = RecordKind::BaseStationTime;
            return true;
        case 0x03:
            kind = RecordKind::NameTag;
            return true;
        case 0x04:
            kind = RecordKind::PositionTag;
            return true;
        case 0x11:
            kind = RecordKind::Error;
            return true;
        case 0x12:
            kind = RecordKind::Calibration;
            return true;
        default:
            return false;
    }
}

}  // namespace

std::size_t RecordLength(RecordKind kind) {
    switch (kind) {
        case RecordKind::NameTag:
            return 20;
        case RecordKind::PositionTag:
        case RecordKind::Calibration:
            return 8;
        default:
            return 4;
    }
}

namespace {

// Walks the record area in 4-byte units; the first unit of a record gives its kind and length.
// Returns the file offset where the walk stopped: the end of the file, or the start of a unit or
// record that the end of the file cuts short.
template <typename Sink>
std::size_t Walk(const DataLog& log, Sink& sink) {
    const uint8_t* data = log.bytes.data();
    const std::size_t size = log.bytes.size();
    Walker<Sink> walker(sink);
    std::size_t p = log.RecordAreaStart();
    while (p < size && size - p >= 4) {
        const uint8_t* rec = data + p;
        RecordKind kind;
        if (!KindOf(rec[0], kind)) {
            p += 4;
            continue;
        }
        const std::size_t length = RecordLength(kind);
        if (size - p < length) break;  // cut off by the end of the file: not decoded
        switch (kind) {
            case RecordKind::SessionStart:
                walker.SessionStart(p, rec);
                break;
            case RecordKind::NameTag:
                walker.NameTag(p, rec);
                break;
            case RecordKind::Error:
            case RecordKind::Calibration:
                walker.Closing(p, kind);
                break;
            case RecordKind::MinuteData:
                walker.Minute(p, rec);
                break;
            default:
                walker.Plain(p, kind);
                break;
        }
        p += length;
    }
    return p;
}

}  // namespace

DecodedMemory DecodeDataMemory(const DataLog& log) {
    DecodedMemory out;
    // At most one event per 4-byte unit; reserving that avoids regrowing a large vector.
    if (log.RecordAreaStart() < log.bytes.size()) {
        out.events.reserve((log.bytes.size() - log.RecordAreaStart()) / 4);
    }
    CollectingSink sink{out};
    Walk(log, sink);

    auto& sessions = out.sessions;
    sessions.erase(std::remove_if(sessions.begin(), sessions.end(),
                                  [](const Session& s) { return s.minutes.empty(); }),
                   sessions.end());
    // The start minute count orders exactly like the "yyyymmddhhmm" text of the start.
    std::stable_sort(sessions.begin(), sessions.end(), [](const Session& a, const Session& b) {
        return a.startMinutes < b.startMinutes;
    });
    return out;
}

void ForEachEvent(const DataLog& log, const std::function<void(const DecodedEvent&)>& onEvent) {
    ForwardingSink sink{onEvent};
    Walk(log, sink);
}

RecordAreaEnd ScanRecordArea(const DataLog& log) {
    // Notes only whether the walk decoded anything; the walker decides that as it decodes.
    struct FlagSink {
        bool any = false;
        void Event(const DecodedEvent&) { any = true; }
        void NewSession(uint64_t, uint32_t) {}
        void Name(const uint8_t*) {}
        void Minute(uint32_t, const uint8_t*) {}
    } sink;
    RecordAreaEnd end;
    const std::size_t stop = Walk(log, sink);
    end.anyRecord = sink.any;
    RecordKind kind;
    if (stop < log.bytes.size() && KindOf(log.bytes[stop], kind)) {
        end.cutOff = CutOffRecord{stop, kind, RecordLength(kind), log.bytes.size() - stop};
    }
    return end;
}

std::string FindFirstNameTag(const DataLog& log) {
    const std::size_t size = log.bytes.size();
    for (std::size_t p = log.RecordAreaStart(); p < size && size - p >= 4; p += 4) {
        if (log.bytes[p] != 0x03) continue;
        if (size - p < RecordLength(RecordKind::NameTag)) return {};
        return std::string(reinterpret_cast<const char*>(log.bytes.data() + p + 1), kNameLength);
    }
    return {};
}

}  // namespace tw::viewer
