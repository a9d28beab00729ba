// Opening the interface box for one command of the command line: the simulated box on the real
// clock with --simulator, else the vendor's D2XX library and, on Linux, the kernel's serial
// driver when the library cannot be loaded or does not find the box.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "link/Link.h"
#include "platform/Settings.h"

namespace tw::cli {

class Device {
  public:
    Device(std::unique_ptr<Clock> clock, std::vector<std::unique_ptr<BoxDriver>> drivers,
           const ProgramSettings& settings, std::ostream& log);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    BoxLink& link() { return *link_; }

  private:
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<BoxLink> link_;
};

// Reads the settings file: the one named with --settings, which must exist (false and a message
// of `command` otherwise), or the program's default one, whose absence gives the defaults.
bool LoadSettingsFile(const std::string& command, const std::optional<std::string>& path,
                      ProgramSettings& settings, std::ostream& err);

// What OpenDevice starts: the clock and the box drivers.
struct DeviceParts {
    std::unique_ptr<Clock> clock;
    std::vector<std::unique_ptr<BoxDriver>> drivers;
};
// Replaceable for tests (a simulated box with faults on a fake clock); empty: the program's own
// parts, the simulator or the real backends.
extern std::function<DeviceParts(bool simulator)> MakeDevicePartsHook;

// Opens the box. On failure writes the message of `command` "Error loading FTD2XX.DLL!" or
// "Interface Box not found!" (with the backend's reason, when it has one, on a second line) to
// `err` and returns null. The link's debug lines go to `err` when the settings' Debug is on.
std::unique_ptr<Device> OpenDevice(const std::string& command, bool simulator,
                                   const ProgramSettings& settings, std::ostream& err);

}  // namespace tw::cli
