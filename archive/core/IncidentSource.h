// The sessions of an incident from the fleet archive: those that may overlap the window, with
// their minutes, handed over as the DataLog files would (viewer::IncidentSession), so that
// viewer::BuildIncident gives the same rows from the archive as from the downloads.
#pragma once

#include <string>
#include <vector>

#include "archive/core/Database.h"
#include "viewer/core/Incident.h"

namespace tw::archive {

// The archived sessions that overlap the window widened by the largest offset of `options` in
// either direction (BuildIncident picks the rows), of the serial numbers asked for (all without
// any), each with its minute records in their stored order and the time of the download that
// holds it; and for each apparatus asked for (every apparatus of the fleet when none is named),
// its last session starting before the window and its first starting at or after its end
// (offset applied), so that BuildIncident names an apparatus with no session in the window as it
// does from its files. False on a failure of the database, with `error` set.
bool LoadIncidentSessions(Database& db, const viewer::IncidentOptions& options,
                          std::vector<viewer::IncidentSession>& sessions, std::string& error);

}  // namespace tw::archive
