// tarnwick-cli incident: the sessions of several apparatus that overlap a time window, from
// DataLog files or the fleet archive, as a table (TAB-separated) or CSV; and incident-demo,
// which writes the simulator's incident as DataLog files.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cli/ArchiveCommands.h"
#include "sim/IncidentGenerator.h"

namespace tw::cli {

bool IsIncidentCommand(const std::string& name);
// Runs "incident" or "incident-demo" with the words after it (program-wide options among them).
// Returns 0 when done, 1 when a file or the archive failed (the reason on `err`), 2 for wrong
// usage. `defaults` says where the archive is when neither files nor --database are given.
int RunIncidentCommand(const std::string& command, const std::vector<std::string>& args,
                       std::ostream& out, std::ostream& err, const ArchiveDefaults& defaults);
void PrintIncidentCommandsHelp(std::ostream& out);

// The simulator's incident as DataLog files: the name the download would give each
// (SERIAL_yyyymmdd_hhnn.DataLog, its download time) and its bytes.
struct IncidentDemoFile {
    std::string name;
    std::vector<uint8_t> bytes;
};
std::vector<IncidentDemoFile> IncidentDemoFiles(const sim::IncidentConfig& config);

}  // namespace tw::cli
