/*
 * Builds the texts that explain an incident to a reader: the label of an apparatus, a signed
 * offset, the phrase for a flagged clock, and one note line per apparatus without a session in the
 * window followed by one per clock running ahead of its download. An apparatus in both lists gets
 * two lines. Every time goes through the caller's `when` formatter, so each front end keeps its
 * own date format.
 */
#include "viewer/core/IncidentNotes.h"

namespace tw::viewer {

std::string ApparatusLabel(const std::string& serial, const std::string& name) {
    return name.empty() ? serial : name + " (" + serial + ")";
}

std::string IncidentRowLabel(const IncidentRow& row) {
    return ApparatusLabel(row.serial, row.name);
}

std::string OffsetText(int64_t minutes) {
    // Only a positive value gets "+", since to_string already writes the "-" of a negative one;
    // zero gives "0 min".
    return (minutes > 0 ? "+" : "") + std::to_string(minutes) + " min";
}

namespace {

std::string ClockFlags(bool inFuture, bool farFromOthers, int64_t minutesAheadOfDownload) {
    std::string text;
    // The first flag opens with "clock " and later ones join with " and ", e.g. in the future and
    // 30 ahead gives "clock in the future and 30 min ahead of the download".
    const auto add = [&text](const std::string& what) {
        text += (text.empty() ? "clock " : " and ") + what;
    };
    if (inFuture) add("in the future");
    if (farFromOthers) add("far from the others");
    if (minutesAheadOfDownload != 0) {
        add(std::to_string(minutesAheadOfDownload) + " min ahead of the download");
    }
    return text;
}

}  // namespace

std::string ClockFlagText(const IncidentRow& row) {
    return ClockFlags(row.clockInFuture, row.clockFarFromOthers, row.minutesAheadOfDownload);
}

// An absent apparatus has no row to compare with the others, so only its download can flag it.
std::string ClockFlagText(const IncidentAbsent& absent) {
    return ClockFlags(false, false, absent.minutesAheadOfDownload);
}

std::vector<std::string> IncidentNotes(const Incident& incident, IncidentTimeText when) {
    std::vector<std::string> notes;
    for (const IncidentAbsent& a : incident.absent) {
        std::string line = ApparatusLabel(a.serial, a.name);
        if (a.offsetMinutes != 0) line += " (offset " + OffsetText(a.offsetMinutes) + ")";
        // The direction comes from the nearest session's last minute: one ending before `from`
        // lies before the window, any other lies after it.
        line += ": no session in the window; the nearest starts " + when(a.nearestStartMinutes) +
                ", " + std::to_string(a.minutesAway) + " min " +
                (a.nearestEndMinutes < incident.window.fromMinutes ? "before" : "after") +
                " the window";
        if (a.minutesAway > kClockOffMinutes) line += ", more than a day: its clock may be off";
        notes.push_back(line);
    }
    for (const IncidentClockAhead& c : incident.clocksAhead) {
        notes.push_back(ApparatusLabel(c.serial, c.name) + ": its clock runs at least " +
                        std::to_string(c.Minutes()) +
                        " min ahead of the workstation's: the session starting " +
                        when(c.sessionStartMinutes) + " ends " + when(c.sessionEndMinutes) +
                        ", after its download at " + when(c.downloadMinutes));
    }
    return notes;
}

}  // namespace tw::viewer
