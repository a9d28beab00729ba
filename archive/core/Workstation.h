// Who and where, for the archive's records: the computer's name and the operating system's user.
#pragma once

#include <string>

namespace tw::archive {

// The computer's host name; "unknown" when the system does not tell.
std::string WorkstationName();
// The logged-in user of the operating system; "unknown" when the system does not tell.
std::string OperatingSystemUser();

}  // namespace tw::archive
