// What the archive answers: its sessions (filtered), its instruments, and (Audit.h) the audit
// trail of an instrument.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/core/Database.h"
#include "platform/DateTime.h"

namespace tw::archive {

struct SessionFilter {
    std::optional<std::string> serial{};        // exactly this serial number
    std::optional<std::string> nameContains{};  // name holds this text (ASCII letters in any case)
    std::optional<LocalDateTime> fromDay{};     // started on this day or later
    std::optional<LocalDateTime> toDay{};       // started on this day or earlier
    std::optional<int> statusLine{};            // this status line (chart order, 0..6) was on
};

struct SessionRow {
    std::string serial;
    int64_t startMinute = 0;  // minutes since 2000-01-01 00:00 of the instrument clock
    int64_t durationMinutes = 0;
    int64_t minuteRecords = 0;
    std::string name;  // as the viewer's session title shows it; empty without a name tag
    int64_t pressureStartPsi = 0;
    int64_t pressureEndPsi = 0;
    int64_t pressureLowestPsi = 0;
    int64_t airUsedPsi = 0;
    int64_t temperatureHighestF = 0;
    std::array<int64_t, 7> statusMinutes{};  // minutes each status line was on, chart order
    // The minute index (from the session's start) at which each status line was first on, when
    // ReadFirstStatusMinutes found it among the session's archived minutes.
    std::array<std::optional<int64_t>, 7> firstStatusMinute{};
};

// The order of a list of sessions: by one of its figures, then by start and serial number in
// the same direction, so that every order is total and a page of it is always the same rows.
enum class SessionSort {
    Serial,  // serial number, then start
    Start,
    Minutes,
    Name,
    PressureStart,
    PressureLowest,
    AirUsed,
    Temperature,
    AlarmMinutes,  // the minutes of all alarm and evacuation lines (not Radio Link) added up
};
struct SessionOrder {
    SessionSort by = SessionSort::Start;
    bool descending = false;
};

struct InstrumentRow {
    std::string serial;
    std::string lastDownload;  // "yyyy-mm-dd hh:mm"
    int64_t sessions = 0;
    int64_t minutesOfUse = 0;  // the archived sessions' durations added up
    // The instrument's own operating-time counter (minutes, settings area) as its newest
    // download holding one says; unset when no download holds it.
    std::optional<int64_t> counterMinutes{};
    // Calibration records in its archived downloads. A record carries no time: the newest one
    // is dated by the session start written before it in its download (the instrument wrote it
    // after that session had begun); unset when none of them follows a session start.
    bool calibrationSeen = false;
    std::optional<int64_t> lastCalibrationAfterMinute{};  // instrument clock
    // The newest self-test in the audit trail (operation kSelfTestOperation): "yyyy-mm-dd
    // hh:mm:ss" of the PC and its outcome; empty when none was recorded.
    std::string lastSelfTest;
    std::string lastSelfTestOutcome;
};

// The audit trail's operation name of a self-test: the program records a service function by
// its button's caption.
inline constexpr const char* kSelfTestOperation = "Selftest";

// Minutes of use as the archive knows them: the instrument's own counter, which also counts
// sessions no longer archived, but never less than the archived sessions' durations (a counter
// that was reset or never set).
int64_t MinutesOfUse(const InstrumentRow& row);

// Whole days from the last download (`lastDownload`) to `now`: 0 on the same day, negative when
// the download is dated after `now`; unset without a (readable) download time.
std::optional<int64_t> DaysSinceLastDownload(const InstrumentRow& row, const LocalDateTime& now);

// The status line (chart order) whose series title is `title`, letter case aside.
std::optional<int> StatusLineByTitle(const std::string& title);

// Sessions matching every filter given, by start and then serial number. False on a failure
// of the database, with `error` set.
bool FindSessions(Database& db, const SessionFilter& filter, std::vector<SessionRow>& rows,
                  std::string& error);
// Calls `row` with each session matching the filter, in `order`, from the `offset`-th on and at
// most `limit` of them (all with a negative limit); stops early when `row` returns false.
bool ForEachSession(Database& db, const SessionFilter& filter, const SessionOrder& order,
                    int64_t offset, int64_t limit, const std::function<bool(SessionRow&&)>& row,
                    std::string& error);
// One page of the sessions matching the filter, in `order`.
bool FindSessionsPage(Database& db, const SessionFilter& filter, const SessionOrder& order,
                      int64_t offset, int64_t limit, std::vector<SessionRow>& rows,
                      std::string& error);
// How many sessions match the filter.
bool CountSessions(Database& db, const SessionFilter& filter, int64_t& count, std::string& error);
// Sets firstStatusMinute of the alarm and evacuation lines (1..6) of each row in which two or more
// of them were on (only then is there an order to tell), from the session's archived minutes.
bool ReadFirstStatusMinutes(Database& db, std::vector<SessionRow>& rows, std::string& error);
// The alarm and evacuation lines (1..6) that were on in the session: by the minute each was first
// on where that is known, else (and between lines of the same minute) in chart order.
std::vector<int> AlarmLinesInTimeOrder(const SessionRow& row);

// Every instrument, by serial number.
bool ListInstruments(Database& db, std::vector<InstrumentRow>& rows, std::string& error);

}  // namespace tw::archive
