// The texts that say what an incident's rows cannot show: the label of an apparatus, why its
// clock is flagged, and the notes on the apparatus without a session in the window and on clocks
// that run ahead of the workstation's. The window, the report and the command line all say them
// with these words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "viewer/core/Incident.h"

namespace tw::viewer {

// "NAME (serial)", or the serial alone without a name.
std::string ApparatusLabel(const std::string& serial, const std::string& name);
std::string IncidentRowLabel(const IncidentRow& row);
// "+15 min", "-90 min".
std::string OffsetText(int64_t minutes);
// Why a row's clock is flagged: "clock " and what is off ("in the future", "far from the
// others", "N min ahead of the download"), " and " between them; empty when it is not.
std::string ClockFlagText(const IncidentRow& row);
// The same for an apparatus without a session in the window (only its download tells).
std::string ClockFlagText(const IncidentAbsent& absent);

// A time on the shared axis as text (the program's date format, or ISO for the command line).
using IncidentTimeText = std::string (*)(int64_t minutes);

// One line for each apparatus without a session in the window (its nearest session, how far
// away, its offset) and for each clock ahead of its download (which session ends when, after the
// download at when), in that order.
std::vector<std::string> IncidentNotes(const Incident& incident, IncidentTimeText when);

}  // namespace tw::viewer
