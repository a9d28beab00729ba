/*
 * Builds a simulated data memory from a seed: a settings area followed by a log of records.
 * GenerateDataMemory plans sessions that fill about 70 to 82 percent of the record area, gives
 * them sorted start times, and writes each session's records through RecordWriter. Unless
 * config.withDleEtx is set, RecordWriter rebuilds a record with nudged values while it would form
 * a 10 03 pair. The settings area is written last because its counters depend on what was written.
 * One Rng drives every draw, so for a given seed the output depends on the exact order and number
 * of draws.
 */
#include "sim/DataMemoryGenerator.h"

#include <algorithm>
#include <array>
#include <functional>
#include <random>

#include "platform/DateTime.h"

namespace tw::sim {

// Every type not listed here, minute data and unknown types included, counts as 4 bytes.
size_t RecordLength(uint8_t type) {
    switch (type) {
        case kRecNameTag:
            return 20;
        case kRecPositionTag:
        case kRecCalibration:
            return 8;
        default:
            return 4;
    }
}

// The walk starts after the settings area and steps record by record. end moves only past records
// of a known type, so unknown records (zero-filled memory, for one) count only when a known record
// follows them.
size_t FindRecordEnd(const Bytes& image) {
    size_t end = kSettingsAreaSize;
    size_t p = kSettingsAreaSize;
    // A tail shorter than 4 bytes, or a record that would run past the memory, ends the walk.
    while (p + 4 <= image.size()) {
        const uint8_t type = image[p];
        const size_t len = RecordLength(type);
        if (p + len > image.size()) break;
        const bool known = type == kRecSessionStart || type == kRecBaseLogon ||
                           type == kRecNameTag || type == kRecPositionTag || type == kRecError ||
                           type == kRecCalibration || type >= kRecMinuteData;
        p += len;
        if (known) end = p;
    }
    return end;
}

// Counts whole days from the start of 2000 and adds the time of day: day 1 at 01:30 gives 1440 +
// 90 = 1530.
uint32_t MinutesSince2000(int year, int month, int day, int hour, int minute) {
    const int64_t days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
        DaysFromCivil(2000, 1, 1);
    return static_cast<uint32_t>(days * 1440 + hour * 60 + minute);
}

namespace {

// Draws from std::mt19937, whose sequence the language fixes; ranges are made by modulo so the
// result does not depend on the standard library's distributions.
class Rng {
  public:
    explicit Rng(uint32_t seed) : gen_(seed) {}
    uint32_t Next() { return static_cast<uint32_t>(gen_()); }
    // Uniform-enough integer in [lo, hi].
    int Range(int lo, int hi) {
        if (hi <= lo) return lo;
        // When hi <= lo, the early return above draws no number, so Range(0, 0) leaves the
        // sequence where it is. Modulo leaves a slight bias, which the simulation accepts.
        return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1));
    }
    // Range(0, 99) gives 0 to 99, so Chance(10) is true for 10 of the 100 values.
    bool Chance(int percent) { return Range(0, 99) < percent; }
    template <typename T, size_t N>
    const T& Pick(const std::array<T, N>& items) {
        return items[Next() % N];
    }

  private:
    std::mt19937 gen_;
};

const std::array<const char*, 16> kNames = {"ANDERSON M", "BAKER T",   "CARTER L",   "DIAZ R",
                                            "EVANS K",    "FISCHER J", "GARCIA P",   "HUGHES S",
                                            "IBSEN O",    "JENSEN A",  "KOWALSKI B", "LAMBERT C",
                                            "MORENO D",   "NOVAK E",   "OKAFOR F",   "PETERSEN G"};

const std::array<const char*, 7> kPositions = {"ENGINE1", "LADDER3", "RESCUE2", "TRUCK 4",
                                               "SQUAD 9", "HAZMAT1", "TANKER5"};

const std::array<uint8_t, 6> kErrorCodes = {0x01, 0x02, 0x04, 0x07, 0x21, 0x42};

// Minute data status bits (byte 2).
constexpr uint8_t kNoRadioLink = 0x80;
constexpr uint8_t kEvacuationConfirmed = 0x40;
constexpr uint8_t kEvacuation = 0x20;
constexpr uint8_t kLowBattery = 0x10;
constexpr uint8_t kTemperatureAlarm = 0x08;
constexpr uint8_t kManualAlarm = 0x04;
constexpr uint8_t kMotionAlarm = 0x02;

// Start is in minutes since 2000, as MinutesSince2000 gives it.
struct SessionPlan {
    int minutes = 0;
    bool named = false;
    bool positioned = false;
    bool radio = true;
    bool errorBefore = false;
    bool calibrationBefore = false;
    uint32_t start = 0;
};

// Appends records to the record area and keeps the default image free of 10 03 pairs.
class RecordWriter {
  public:
    // Writing begins right after the settings area.
    RecordWriter(Bytes& image, bool allowDleEtx)
        : image_(image), allowDleEtx_(allowDleEtx), pos_(kSettingsAreaSize) {}

    size_t Position() const { return pos_; }
    bool Fits(size_t length) const { return pos_ + length <= image_.size(); }

    // `build` makes the record for an attempt number; later attempts nudge its free values.
    // Returns false when the record does not fit the memory.
    bool Append(const std::function<Bytes(int)>& build) {
        // Only the size of the first attempt is checked against the memory; later attempts are
        // taken to keep the same length.
        Bytes rec = build(0);
        if (!Fits(rec.size())) return false;
        // Up to 63 rebuilds are tried. If none is acceptable, the last attempt is written anyway,
        // so a builder that ignores the attempt number writes its first record unchanged.
        for (int attempt = 1; !Acceptable(rec) && attempt < 64; ++attempt) rec = build(attempt);
        std::copy(rec.begin(), rec.end(), image_.begin() + static_cast<long>(pos_));
        pos_ += rec.size();
        return true;
    }

  private:
    bool Acceptable(const Bytes& rec) const {
        if (allowDleEtx_) return true;
        if (rec.back() == kDle) return false;  // a following name tag would form 10 03
        // A record that starts with ETX right after a record that ends with DLE would form the
        // pair across the boundary.
        if (pos_ > 0 && image_[pos_ - 1] == kDle && rec.front() == kEtx) return false;
        return !ContainsDleEtx(rec);
    }

    Bytes& image_;
    bool allowDleEtx_;
    size_t pos_;
};

// Packs the type byte and the low 24 bits of value, high byte first: 0x012345 gives type, 01, 23,
// 45. Higher bits are lost.
Bytes With24(uint8_t type, uint32_t value) {
    return {type, static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value)};
}

// Writes a settings value and, where the default image must stay free of 10 03 pairs, raises
// it until the area has none.
void PutNumber(Bytes& area, size_t offset, int width, uint32_t value, bool allowDleEtx) {
    // Writes the value high byte first and then checks the whole area, so a pair formed with a
    // neighbouring byte also counts. Example: width 2 and value 0x1003 give bytes 10 03, so the
    // value is raised to 0x1004.
    for (;;) {
        for (int i = 0; i < width; ++i) {
            area[offset + static_cast<size_t>(i)] =
                static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
        }
        if (allowDleEtx || !ContainsDleEtx(area)) return;
        ++value;
    }
}

// With config.sessions > 0, exactly that many sessions are planned. Otherwise sessions are added
// until the estimate reaches the target; the estimate is 4 bytes of start record, 20 for a name, 8
// for a position, a fixed 8, 4 per minute, and 4 or 8 for an error or calibration record.
std::vector<SessionPlan> PlanSessions(const DataMemoryConfig& config, Rng& rng,
                                      size_t recordBytes) {
    std::vector<SessionPlan> plans;
    // Example: a 4096-byte record area and a draw of 75 give a target of 3072 bytes.
    const size_t target = recordBytes * static_cast<size_t>(rng.Range(70, 82)) / 100;
    size_t estimate = 0;
    for (int i = 0;; ++i) {
        if (config.sessions > 0 && i >= config.sessions) break;
        SessionPlan s;
        // Every fourth session (the second one first) runs past the counter wrap at 127.
        const bool longSession = i % 4 == 1;
        if (longSession) {
            s.minutes = rng.Range(130, 260);
        } else if (i > 2 && rng.Chance(8)) {
            s.minutes = 0;  // switched on and off again without a minute of operation
        } else {
            s.minutes = rng.Range(6, 45);
        }
        s.named = rng.Chance(85);
        // With withDleEtx, the first session always gets the position tag that carries the DLE ETX
        // pair.
        s.positioned = rng.Chance(40) || (config.withDleEtx && i == 0);
        s.radio = rng.Chance(75);
        s.errorBefore = i > 0 && rng.Chance(10);
        s.calibrationBefore = i > 0 && rng.Chance(8);
        const size_t bytes = 4 + (s.named ? 20 : 0) + (s.positioned ? 8 : 0) + 8 +
                             static_cast<size_t>(s.minutes) * 4 + (s.errorBefore ? 4 : 0) +
                             (s.calibrationBefore ? 8 : 0);
        // The first plan is always kept, even when it exceeds the target. A plan that would
        // overshoot has already taken its draws when it is dropped.
        if (config.sessions <= 0 && estimate + bytes > target && !plans.empty()) break;
        estimate += bytes;
        plans.push_back(s);
        if (config.sessions <= 0 && estimate >= target) break;
    }
    return plans;
}

void AssignStartTimes(std::vector<SessionPlan>& plans, const DataMemoryConfig& config, Rng& rng) {
    const uint32_t first = MinutesSince2000(2019, 1, 1, 0, 0);
    const uint32_t last = MinutesSince2000(2026, 6, 30, 0, 0);
    std::vector<uint32_t> starts;
    for (size_t i = 0; i < plans.size(); ++i) {
        // Each start lies between the two fixed bounds, the last one excluded, before sorting.
        starts.push_back(first + rng.Next() % (last - first));
    }
    std::sort(starts.begin(), starts.end());
    // Sessions never overlap, with room to swap two neighbours below.
    constexpr uint32_t kMinGap = 400;
    for (size_t i = 1; i < starts.size(); ++i) {
        // Example: sorted starts 1000, 1200 and 5000 become 1000, 1400 and 5000. The longest
        // session is 260 minutes, so even after a swap neighbours cannot overlap.
        starts[i] = std::max(starts[i], starts[i - 1] + kMinGap);
    }
    for (size_t i = 0; i < plans.size(); ++i) plans[i].start = starts[i];
    if (config.outOfOrderSession && plans.size() >= 3) {
        // The instrument clock was set back once: a session later in memory starts earlier.
        // Both sessions get minute data, and they lie in the first half, so that neither is
        // dropped by the decoder or cut off by a full memory.
        std::vector<size_t> candidates;
        // Only the first half of the plans is searched, for a neighbouring pair where both
        // sessions have minutes.
        for (size_t k = 1; k <= plans.size() / 2; ++k) {
            if (plans[k - 1].minutes > 0 && plans[k].minutes > 0) candidates.push_back(k);
        }
        if (!candidates.empty()) {
            const size_t k = candidates[rng.Next() % candidates.size()];
            std::swap(plans[k - 1].start, plans[k].start);
        }
    }
}

// The name goes into bytes 1 to 18, and a shorter name keeps the spaces the record was filled
// with; byte 19 is NUL. GenerateDataMemory reads these 18 bytes back as the session name.
Bytes NameRecord(const std::string& name) {
    Bytes rec(20, ' ');
    rec[0] = kRecNameTag;
    for (size_t i = 0; i < name.size() && i < 18; ++i) rec[1 + i] = static_cast<uint8_t>(name[i]);
    rec[19] = 0x00;
    return rec;
}

// The minute records of one session.
class MinuteWriter {
  public:
    MinuteWriter(Rng& rng, const SessionPlan& plan) : rng_(rng), plan_(plan) {
        pressure_ = rng_.Range(4000, 4500);
        breathing_ = rng_.Range(55, 120);
        temperature_ = rng_.Range(55, 80);
        // The Range draws happen only when Chance succeeds, so these draws change the count of
        // numbers taken.
        lowBatteryFrom_ = rng_.Chance(10) ? rng_.Range(0, plan.minutes) : -1;
        evacuationAt_ = rng_.Chance(15) ? rng_.Range(0, plan.minutes) : -1;
    }

    // Advances the simulated minute and builds its record.
    std::function<Bytes(int)> Next(int minute) {
        Step(minute);
        // Minute 0 gets counter 0, then the counter runs 1 to 127 and starts again at 1: minute
        // 127 gives 127 and minute 128 gives 1.
        const uint8_t counter = minute == 0 ? 0 : static_cast<uint8_t>(((minute - 1) % 127) + 1);
        const uint8_t status = status_;
        const int temp = temperature_;
        // Rounds the pressure to 10 psi units: 4237 gives 424. The result is kept in 9 bits, with
        // bit 8 in the status byte's bit 0 and the low 8 bits in byte 3.
        const int value = (pressure_ + 5) / 10;
        return [counter, status, temp, value](int attempt) {
            // Nudge the pressure by 10 psi steps, down first, when the bytes must change.
            int v = value - (attempt + 1) / 2 * ((attempt % 2) ? 1 : -1);
            v = std::clamp(v, 0, 511);
            return Bytes{static_cast<uint8_t>(kRecMinuteData | counter), static_cast<uint8_t>(temp),
                         static_cast<uint8_t>(status | ((v >> 8) & 1)),
                         static_cast<uint8_t>(v & 0xFF)};
        };
    }

  private:
    void Step(int minute) {
        if (minute > 0) {
            // From the second minute on, the pressure falls by the breathing rate ±30, held to 40
            // to 150. Below 600 it is refilled.
            const int drop = std::clamp(breathing_ + rng_.Range(-30, 30), 40, 150);
            pressure_ -= drop;
            if (pressure_ < 600) pressure_ = rng_.Range(4000, 4500);  // cylinder changed
        }
        // Temperature: a slow walk, now and then heat from a fire.
        if (heat_ > 0) {
            temperature_ += rng_.Range(2, 8);
            --heat_;
        } else if (rng_.Chance(4)) {
            // The minute a heat spell begins leaves the temperature unchanged; each of the next
            // heat_ minutes adds 2 to 8.
            heat_ = rng_.Range(2, 5);
        } else {
            temperature_ += rng_.Range(-3, 3) - (temperature_ > 85 ? 3 : 0);
        }
        temperature_ = std::clamp(temperature_, 40, 120);

        uint8_t s = 0;
        // Without radio, every minute has the bit set. Otherwise an outage that starts sets the
        // bit for that minute and for 1 to 4 more.
        if (!plan_.radio) {
            s |= kNoRadioLink;
        } else if (radioOut_ > 0) {
            s |= kNoRadioLink;
            --radioOut_;
        } else if (rng_.Chance(3)) {
            radioOut_ = rng_.Range(1, 4);
            s |= kNoRadioLink;
        }
        if (motion_ > 0) {
            s |= kMotionAlarm;
            --motion_;
        } else if (rng_.Chance(2)) {
            // A motion alarm covers the minute it starts in plus 0 to 2 more.
            motion_ = rng_.Range(0, 2);
            s |= kMotionAlarm;
        }
        if (rng_.Chance(1)) s |= kManualAlarm;
        if (temperature_ > 110) s |= kTemperatureAlarm;
        if (lowBatteryFrom_ >= 0 && minute >= lowBatteryFrom_) s |= kLowBattery;
        // The evacuation bit is set for two minutes from evacuationAt_, and the confirmed bit for
        // the two minutes after that. An evacuationAt_ equal to the session length is never
        // reached.
        if (evacuationAt_ >= 0 && minute >= evacuationAt_ && minute < evacuationAt_ + 2) {
            s |= kEvacuation;
        }
        if (evacuationAt_ >= 0 && minute >= evacuationAt_ + 2 && minute < evacuationAt_ + 4) {
            s |= kEvacuationConfirmed;
        }
        status_ = s;
    }

    Rng& rng_;
    // plan_ is a reference, so the plan must outlive the writer.
    const SessionPlan& plan_;
    int pressure_ = 0;
    int breathing_ = 0;
    int temperature_ = 0;
    int heat_ = 0;
    int radioOut_ = 0;
    int motion_ = 0;
    int lowBatteryFrom_ = -1;
    int evacuationAt_ = -1;
    uint8_t status_ = 0;
};

// Bytes 1..3 of a session start or logon record, nudged minute by minute when needed.
std::function<Bytes(int)> TimeRecord(uint8_t type, uint32_t minute) {
    // Each attempt moves the time one minute later.
    return [type, minute](int attempt) {
        return With24(type, minute + static_cast<uint32_t>(attempt));
    };
}

void WriteSettingsArea(Bytes& image, const DataMemoryConfig& config, const GeneratedMemory& memory,
                       Rng& rng) {
    // The whole area is built in its own buffer, so PutNumber's check for pairs sees only settings
    // bytes. The fixed bytes are set before the counters so that the check takes them into
    // account.
    Bytes area(kSettingsAreaSize, 0x00);
    area[0] = 'Q';
    area[1] = 'E';
    area[2] = 'L';
    area[3] = 0x01;  // layout version
    area[kOffsetTemperatureAlarm] = 222;
    area[kOffsetCylinderType] = 0xAA;
    area[kOffsetTagMemoryDuration] = 0x00;
    area[kOffsetRegulatorLocation] = 0x55;
    area[kOffsetTimeRemainingBasis] = 0x00;
    uint32_t minutes = 0;
    // session.minutes counts only the minute records actually written, not the planned ones.
    for (const GeneratedSession& s : memory.sessions) minutes += static_cast<uint32_t>(s.minutes);
    // The log holds only the latest sessions; the counters cover the instrument's whole life.
    const uint32_t lifetime = minutes + static_cast<uint32_t>(rng.Range(2000, 40000));
    const uint32_t pressurizations =
        static_cast<uint32_t>(memory.sessions.size()) + static_cast<uint32_t>(rng.Range(40, 900));
    PutNumber(area, kOffsetCumulativeTime, 3, lifetime, config.withDleEtx);
    PutNumber(area, kOffsetPressurizations, 2, pressurizations, config.withDleEtx);
    // The copy is limited to the image size, so a memory smaller than the settings area gets only
    // the start of it.
    std::copy(area.begin(), area.begin() + static_cast<long>(std::min(area.size(), image.size())),
              image.begin());
}

}  // namespace

GeneratedMemory GenerateDataMemory(const DataMemoryConfig& config) {
    GeneratedMemory memory;
    // The image is pages × pageSize bytes, held to 1 to 256 pages of 1 to 4096 bytes.
    const int pages = std::clamp(config.pages, 1, 256);
    const int pageSize = std::clamp(config.pageSize, 1, 4096);
    memory.image.assign(static_cast<size_t>(pages) * static_cast<size_t>(pageSize), 0x00);
    // recordEnd starts at the end of the settings area, or at the image end when the image is
    // smaller, so a memory without room for records reports none.
    memory.recordEnd = std::min(kSettingsAreaSize, memory.image.size());
    Rng rng(config.seed);
    const bool allow = config.withDleEtx;

    if (memory.image.size() > kSettingsAreaSize) {
        std::vector<SessionPlan> plans =
            PlanSessions(config, rng, memory.image.size() - kSettingsAreaSize);
        AssignStartTimes(plans, config, rng);
        RecordWriter out(memory.image, allow);
        bool full = false;
        for (size_t i = 0; i < plans.size() && !full; ++i) {
            const SessionPlan& plan = plans[i];
            if (plan.errorBefore) {
                const uint8_t code = rng.Pick(kErrorCodes);
                const uint8_t count = static_cast<uint8_t>(rng.Range(1, 9));
                full = !out.Append([code, count](int attempt) {
                    // The count byte takes the nudge.
                    return Bytes{kRecError, code, 0x00, static_cast<uint8_t>(count + attempt)};
                });
            }
            if (plan.calibrationBefore && !full) {
                // The calibration is dated 60 to 300 minutes before the session start, and its
                // span is what gets nudged.
                const uint32_t when = plan.start - static_cast<uint32_t>(rng.Range(60, 300));
                const int zero = rng.Range(0x0020, 0x0060);
                const int span = rng.Range(0x0F00, 0x1200);
                full = !out.Append([when, zero, span](int attempt) {
                    Bytes rec = With24(kRecCalibration, when);
                    const int s = span + attempt;
                    rec.insert(rec.end(),
                               {static_cast<uint8_t>(zero >> 8), static_cast<uint8_t>(zero),
                                static_cast<uint8_t>(s >> 8), static_cast<uint8_t>(s)});
                    return rec;
                });
            }
            // A session needs at least its 4-byte start record; otherwise generation stops.
            if (full || !out.Fits(4)) break;
            GeneratedSession session;
            session.offset = out.Position();
            // Append's result can be ignored because Fits(4) was checked just above. The start
            // minute is read back from the image because a nudge may have moved it.
            out.Append(TimeRecord(kRecSessionStart, plan.start));
            session.startMinute = (static_cast<uint32_t>(memory.image[session.offset + 1]) << 16) |
                                  (static_cast<uint32_t>(memory.image[session.offset + 2]) << 8) |
                                  memory.image[session.offset + 3];
            // Chance is drawn only for radio sessions, so sessions without radio take one draw
            // fewer.
            if (plan.radio && rng.Chance(70)) {
                out.Append(TimeRecord(kRecBaseLogon, plan.start + 1));
            }
            if (plan.named) {
                const std::string name = rng.Pick(kNames);
                // The name is captured by reference; this is sound because Append calls the
                // builder before it returns. Position() - 19 is byte 1 of the 20-byte record just
                // written.
                if (out.Append([&name](int) { return NameRecord(name); })) {
                    session.name.assign(
                        reinterpret_cast<const char*>(memory.image.data() + out.Position() - 19),
                        18);
                }
            }
            if (plan.positioned) {
                std::string text = rng.Pick(kPositions);
                // Every position text has 7 characters, so the record has the 8 bytes RecordLength
                // gives the position tag.
                out.Append([&](int) {
                    Bytes rec{kRecPositionTag};
                    rec.insert(rec.end(), text.begin(), text.end());
                    if (allow && i == 0) {
                        rec[3] = kDle;  // a pair that keeps a page reply open until time-out
                        rec[4] = kEtx;
                    }
                    return rec;
                });
            }
            MinuteWriter minutes(rng, plan);
            for (int m = 0; m < plan.minutes; ++m) {
                // A minute record that no longer fits marks the memory full, and the session keeps
                // the minutes already written.
                if (!out.Append(minutes.Next(m))) {
                    full = true;
                    break;
                }
                ++session.minutes;
                if (plan.radio && m > 0 && rng.Chance(2)) {
                    // If this logon does not fit it is left out, and the next minute record will
                    // most likely not fit either.
                    out.Append(TimeRecord(kRecBaseLogon, plan.start + static_cast<uint32_t>(m)));
                }
            }
            // A session cut short by a full memory is still reported, with its shorter minute
            // count.
            memory.sessions.push_back(session);
        }
        memory.recordEnd = out.Position();
    }
    // The settings area comes last so that its counters include the minutes written; it also takes
    // the last draws from rng.
    WriteSettingsArea(memory.image, config, memory, rng);
    return memory;
}

}  // namespace tw::sim
