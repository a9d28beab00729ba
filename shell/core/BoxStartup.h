// The box drivers the programs try, in order: the simulator alone with --simulator; otherwise
// the vendor's D2XX library and, on Linux, the kernel's FTDI serial driver (which often holds
// the device when the vendor library is missing or cannot open it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "link/Link.h"

namespace tw::shell {

std::vector<std::unique_ptr<BoxDriver>> MakeBoxDrivers(bool simulator, Clock& clock);

// What start-up decided about the box.
struct BoxStartupResult {
    bool boxReady = false;
    // "Error loading FTD2XX.DLL!", "Interface Box not found!", or empty when the box is ready.
    std::string message;
    // Why the box could not be opened (device and the system's reason), when known, and on a
    // further line what the technician can do about it (OpenFailureHint), when there is a remedy.
    std::string detail;
    // The backend that opened the box ("D2xx", "Serial", "Sim") and its device, when ready.
    std::string backend;
    std::string device;
};

inline constexpr const char* kErrorLoadingDriver = "Error loading FTD2XX.DLL!";
inline constexpr const char* kBoxNotFound = "Interface Box not found!";

// What to do when a backend's open failure reason ("/dev/ttyUSB0: Permission denied") names a
// fault the technician can mend: no permission (the udev rule or the "dialout" group) or a
// device held by another program. Empty for other reasons.
std::string OpenFailureHint(const std::string& reason);

// LoadBoxDriver, then OpenInterfaceBox(2048, 2048, 9600, the box's description).
BoxStartupResult StartBox(BoxLink& link);

// The box for an action or a retry: the open box as it is, or, when none is open or the open one
// was lost, one more search exactly as at start-up (binding the drivers not bound yet first).
BoxStartupResult EnsureBox(BoxLink& link);

// The state after the link found the open box gone: not ready, "the box was unplugged".
BoxStartupResult LostBoxResult();

// How the status bar names the state of the box: "Interface box: D2XX", "Interface box: kernel
// serial /dev/ttyUSB0", "Interface box: simulator" or "Interface box: not found — <reason>".
std::string BoxStateText(const BoxStartupResult& started);

}  // namespace tw::shell
