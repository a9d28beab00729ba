/*
 * Builds one zero-filled data memory image per apparatus for a simulated incident and fills it
 * from a single seeded generator. GenerateIncident plans each apparatus' sessions as Entry values:
 * a training days earlier, the incident session, and for some crews a second one. WriteSession
 * turns each Entry into a session start, a name tag, minute records and a closing logon through an
 * ImageWriter that starts behind the settings area. PutSettings fills the settings area last, once
 * the minutes used are known. All instruments share one Rng, so the order of draws fixes every
 * value, and adding or moving a draw changes everything that follows.
 */
#include "sim/IncidentGenerator.h"

#include <algorithm>
#include <array>
#include <random>

namespace tw::sim {

namespace {

// Name tags by instrument index; its size is also the upper bound on the instrument count.
const std::array<const char*, 12> kCrew = {
    "ALVES R",  "BRENNAN K", "CHOWDHURY S", "DUARTE M", "EKSTROM L", "FARRELL P",
    "GUNNAR T", "HALLORAN J", "IWATA N",    "JOVANOVIC D", "KEANE B", "LINDQVIST E"};

// Status bits of a minute record's flag byte. The radio link bit is set while the link is up.
constexpr uint8_t kRadioLinkUp = 0x80;
constexpr uint8_t kEvacuationConfirmed = 0x40;
constexpr uint8_t kEvacuation = 0x20;
constexpr uint8_t kLowBattery = 0x10;
constexpr uint8_t kTemperatureAlarm = 0x08;
constexpr uint8_t kManualAlarm = 0x04;
// Bit 0 is not one of the status bits because WriteSession stores the ninth bit of the pressure
// value there.
constexpr uint8_t kMotionAlarm = 0x02;

constexpr uint8_t kAlarmTemperature = 110;  // raw temperature above which its alarm is on

class Rng {
  public:
    explicit Rng(uint32_t seed) : gen_(seed) {}
    // Returns a value in [lo, hi], both ends included, taken from the remainder of one draw; hi
    // must not be below lo. Range(60, 75) takes the draw modulo 16 and adds 60.
    int Range(int lo, int hi) {
        return lo + static_cast<int>(static_cast<uint32_t>(gen_()) %
                                     static_cast<uint32_t>(hi - lo + 1));
    }

  private:
    std::mt19937 gen_;
};

// One session to write: when it starts by the true clock, how long it runs, and which alarm it
// raises at which of its minutes.
struct Entry {
    uint32_t trueStart = 0;
    int minutes = 0;
    int pressureStartPsi = 4400;
    int breathingPsi = 90;  // the drop per minute on average
    uint8_t alarm = 0;      // one of the alarm bits, or 0
    // Minutes of the session, counted from 0, during which alarm is set: alarmFrom is included,
    // alarmTo is not.
    int alarmFrom = 0, alarmTo = 0;
    // Makes the temperature climb from two minutes before alarmFrom up to alarmTo, so the
    // temperature alarm comes from the reading itself rather than from alarm.
    bool temperatureRise = false;
    // Same half-open range as the alarm; the -1 defaults make it empty, so the link stays up.
    int radioLostFrom = -1, radioLostTo = -1;  // minutes without the radio link
};

class ImageWriter {
  public:
    // Writing starts behind the settings area, which PutSettings fills on its own.
    explicit ImageWriter(Bytes& image) : image_(image), pos_(kSettingsAreaSize) {}
    void Put(std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) {
            // Bytes past the end of the image are dropped and the position stops there, so a small
            // image cuts the last sessions short instead of overflowing.
            if (pos_ < image_.size()) image_[pos_++] = b;
        }
    }
    size_t Position() const { return pos_; }

  private:
    Bytes& image_;
    size_t pos_;
};

void PutSettings(Bytes& image, uint32_t lifetimeMinutes, uint32_t pressurizations) {
    // Offsets 6 to 8 take the lifetime minutes as 24 bits, high byte first, and offsets 19 and 20
    // take the 16-bit pressurization count, matching kOffsetCumulativeTime and
    // kOffsetPressurizations; higher bits of either value are cut off.
    const std::array<uint8_t, 20> head = {'Q',  'E',  'L',  0x01, 222,  0xAA,
                                          static_cast<uint8_t>(lifetimeMinutes >> 16),
                                          static_cast<uint8_t>(lifetimeMinutes >> 8),
                                          static_cast<uint8_t>(lifetimeMinutes),
                                          0,    0,    0,    0x00, 0x55, 0,    0x00,
                                          0,    0,    0,
                                          static_cast<uint8_t>(pressurizations >> 8)};
    // Only the first 21 bytes are written; the rest of the settings area keeps the zeros of the
    // fresh image.
    std::copy(head.begin(), head.end(), image.begin());
    image[20] = static_cast<uint8_t>(pressurizations);
}

GeneratedSession WriteSession(ImageWriter& w, Rng& rng, const Entry& e, int32_t clockOff,
                              const std::string& name, uint32_t evacuationMinute) {
    GeneratedSession g;
    g.offset = w.Position();
    // The stored start is by the apparatus' own clock; a negative offset is added in 64 bits and
    // wrapped back to 32.
    g.startMinute = static_cast<uint32_t>(static_cast<int64_t>(e.trueStart) + clockOff);
    g.minutes = e.minutes;
    w.Put({kRecSessionStart, static_cast<uint8_t>(g.startMinute >> 16),
           static_cast<uint8_t>(g.startMinute >> 8), static_cast<uint8_t>(g.startMinute)});
    // The name is padded with spaces or cut to 18 bytes, so the name tag record is always 20
    // bytes: the type, 18 name bytes and a 0x00.
    std::string stored = name;
    stored.resize(18, ' ');
    g.name = stored;
    w.Put({kRecNameTag});
    for (char c : stored) w.Put({static_cast<uint8_t>(c)});
    w.Put({0x00});

    int pressure = e.pressureStartPsi;
    int temperature = rng.Range(60, 75);
    for (int m = 0; m < e.minutes; ++m) {
        // From the second minute on, the pressure falls by the average drop plus or minus 25, each
        // drop kept within 30..180, and it never goes below 300.
        if (m > 0) pressure -= std::clamp(e.breathingPsi + rng.Range(-25, 25), 30, 180);
        pressure = std::max(pressure, 300);
        // Example with alarmFrom 9 and alarmTo 12: minutes 7 to 11 each add 12, so a start of
        // about 70 reaches the 125 cap and passes kAlarmTemperature.
        if (e.temperatureRise && m >= e.alarmFrom - 2 && m < e.alarmTo) {
            temperature = std::min(temperature + 12, 125);
        } else {
            // Otherwise a random walk of up to 2 either way, pulled down 6 a minute while above
            // 90, so a hot session cools back down.
            temperature = std::clamp(temperature + rng.Range(-2, 2) - (temperature > 90 ? 6 : 0),
                                     50, 125);
        }
        uint8_t status = (m >= e.radioLostFrom && m < e.radioLostTo) ? 0 : kRadioLinkUp;
        if (m >= e.alarmFrom && m < e.alarmTo) status |= e.alarm;
        if (temperature > kAlarmTemperature) status |= kTemperatureAlarm;
        // The evacuation flags use the true clock, so every apparatus shows them at the same
        // moment whatever its clock offset: two minutes of kEvacuation from evacuationMinute, then
        // two of kEvacuationConfirmed.
        const int64_t now = int64_t{e.trueStart} + m;
        if (now >= evacuationMinute && now < int64_t{evacuationMinute} + 2) status |= kEvacuation;
        if (now >= int64_t{evacuationMinute} + 2 && now < int64_t{evacuationMinute} + 4) {
            status |= kEvacuationConfirmed;
        }
        // Pressure in tens of psi, rounded, as 9 bits: 4400 psi gives 440 (0x1B8), so bit 0 of the
        // status byte gets 1 and the last byte gets 0xB8.
        const int value = std::clamp((pressure + 5) / 10, 0, 511);
        // Minute counter for the low 7 bits of the type byte: 0 for the first record, then 1..127
        // repeating, so m 127 gives 127 and m 128 gives 1 again.
        const uint8_t counter = m == 0 ? 0 : static_cast<uint8_t>(((m - 1) % 127) + 1);
        w.Put({static_cast<uint8_t>(kRecMinuteData | counter), static_cast<uint8_t>(temperature),
               static_cast<uint8_t>(status | ((value >> 8) & 1)), static_cast<uint8_t>(value)});
    }
    // Every session ends with the same base logon record.
    w.Put({kRecBaseLogon, 0x01, 0x02, 0x03});
    return g;
}

}  // namespace

GeneratedIncident GenerateIncident(const IncidentConfig& config) {
    Rng rng(config.seed);
    GeneratedIncident incident;
    // At least one instrument, and at most as many as there are names.
    const int count = std::clamp(config.instruments, 1, static_cast<int>(kCrew.size()));
    // The evacuation comes 24 minutes and the end 75 minutes after the first crew goes in, by the
    // true clock.
    incident.evacuationMinute = config.startMinute + 24;
    const uint32_t end = config.startMinute + 75;

    for (int i = 0; i < count; ++i) {
        IncidentInstrument inst;
        inst.serial = std::to_string(40710 + 13 * i);
        inst.name = kCrew[static_cast<size_t>(i)];
        // Only the last apparatus gets the clock offset.
        inst.clockOffMinutes = (i == count - 1) ? config.clockOffMinutes : 0;
        // Downloads follow one another 3 minutes apart, starting 20 minutes after the end.
        inst.downloadMinute = end + 20 + static_cast<uint32_t>(i) * 3;
        // The image is 1..256 pages of 16..4096 bytes, zero-filled, so whatever lies behind the
        // written records is zeros.
        inst.image.assign(static_cast<size_t>(std::clamp(config.pages, 1, 256)) *
                              static_cast<size_t>(std::clamp(config.pageSize, 16, 4096)),
                          0x00);

        std::vector<Entry> entries;
        // A training some days before.
        Entry training;
        // The training lies 3 to 9 days plus 60 to 600 minutes before the incident start.
        training.trueStart = config.startMinute - static_cast<uint32_t>(rng.Range(3, 9)) * 1440 -
                             static_cast<uint32_t>(rng.Range(60, 600));
        training.minutes = rng.Range(12, 20);
        entries.push_back(training);
        // The incident: crews go in a few minutes apart.
        Entry entry;
        // Crew i goes in 4*i to 4*i+2 minutes after the start; crew 2, for example, goes in
        // between minutes 8 and 10.
        entry.trueStart = config.startMinute + static_cast<uint32_t>(i * 4 + rng.Range(0, 2));
        entry.minutes = rng.Range(28, 40);
        entry.pressureStartPsi = rng.Range(4300, 4500);
        entry.breathingPsi = rng.Range(70, 110);
        // The roles repeat every six instruments. Index 0 gets no alarm bit, only the rising
        // temperature, and index 1 gets the second session below.
        switch (i % 6) {
            case 0:  // close to the fire
                entry.alarm = 0;
                entry.temperatureRise = true;
                entry.alarmFrom = 9;
                entry.alarmTo = 12;
                break;
            case 2:  // calls for help
                entry.alarm = kManualAlarm;
                entry.alarmFrom = 14;
                entry.alarmTo = 16;
                break;
            case 3:  // stands still
                entry.alarm = kMotionAlarm;
                entry.alarmFrom = 11;
                entry.alarmTo = 15;
                break;
            case 4:  // the battery runs low
                entry.alarm = kLowBattery;
                entry.alarmFrom = 18;
                // Low battery stays on until the session ends.
                entry.alarmTo = entry.minutes;
                break;
            case 5:  // deep inside, out of radio reach for a while
                entry.radioLostFrom = 16;
                entry.radioLostTo = 19;
                break;
            default:
                break;
        }
        entries.push_back(entry);
        if (i % 6 == 1) {
            // The same crew member again with a fresh cylinder after a short break.
            Entry again;
            // Starts 6 minutes after the incident session ends, so this memory holds two sessions
            // of one crew member, one after the other.
            again.trueStart = entry.trueStart + static_cast<uint32_t>(entry.minutes + 6);
            again.minutes = rng.Range(12, 18);
            again.pressureStartPsi = rng.Range(4300, 4500);
            again.breathingPsi = rng.Range(70, 110);
            entries.push_back(again);
        }

        ImageWriter w(inst.image);
        uint32_t used = 0;
        // Sessions go into memory in entry order, training first, and their minutes add up for the
        // lifetime count.
        for (const Entry& e : entries) {
            inst.sessions.push_back(WriteSession(w, rng, e, inst.clockOffMinutes, inst.name,
                                                 incident.evacuationMinute));
            used += static_cast<uint32_t>(e.minutes);
        }
        // Runs after the sessions because both values depend on them: the used minutes plus
        // 3000..30000, and the session count plus 50..400.
        PutSettings(inst.image, used + static_cast<uint32_t>(rng.Range(3000, 30000)),
                    static_cast<uint32_t>(entries.size() + static_cast<size_t>(rng.Range(50, 400))));
        incident.instruments.push_back(std::move(inst));
    }
    return incident;
}

}  // namespace tw::sim
