/*
 * Builds the link to the interface box for one command and opens the box. Device owns the clock
 * and the BoxLink built on it. Because link_ is declared after clock_, the link is destroyed
 * first, while the clock it uses still exists. OpenDevice takes the parts from the test hook or
 * makes the real ones, builds the Device and then starts the box.
 */
#include "cli/Device.h"

#include <filesystem>
#include <ostream>

#include "cli/Messages.h"
#include "platform/ProgramFolder.h"
#include "shell/core/BoxStartup.h"

namespace tw::cli {

std::function<DeviceParts(bool simulator)> MakeDevicePartsHook;

Device::Device(std::unique_ptr<Clock> clock, std::vector<std::unique_ptr<BoxDriver>> drivers,
               const ProgramSettings& settings, std::ostream& log)
    : clock_(std::move(clock)) {
    LogSink sink;
    // Debug lines reach `log` only when the Debug setting is on; otherwise the sink stays empty.
    // The lambda holds `log` by reference, so that stream must outlive the Device.
    if (settings.debug) sink = [&log](const std::string& line) { log << line << "\n"; };
    link_ = std::make_unique<BoxLink>(std::move(drivers), *clock_, EventPump{}, std::move(sink));
    link_->ReadTimeoutMs = settings.readTimeoutMs;
}

Device::~Device() {
    // Shutdown failures are of no interest.
    link_->CloseInterfaceBox();
    link_->FreeBoxDriver();
}

bool LoadSettingsFile(const std::string& command, const std::optional<std::string>& path,
                      ProgramSettings& settings, std::ostream& err) {
    if (!path) {
        settings = ReadProgramSettings(DefaultSettingsPath());
        return true;
    }
    std::error_code ec;
    // The error_code form of is_regular_file does not throw. A missing path and a path naming a
    // folder both end in "not found".
    if (!std::filesystem::is_regular_file(PathFromUtf8(*path), ec)) {
        Message(err, command) << "settings file '" << *path << "' not found\n";
        return false;
    }
    settings = ReadProgramSettings(*path);
    return true;
}

std::unique_ptr<Device> OpenDevice(const std::string& command, bool simulator,
                                   const ProgramSettings& settings, std::ostream& err) {
    DeviceParts parts;
    if (MakeDevicePartsHook) {
        parts = MakeDevicePartsHook(simulator);
    } else {
        // The simulator runs on the real clock so that its replies take the time a box takes.
        parts.clock = std::make_unique<SystemClock>();
        parts.drivers = shell::MakeBoxDrivers(simulator, *parts.clock);
    }
    auto device =
        std::make_unique<Device>(std::move(parts.clock), std::move(parts.drivers), settings, err);
    // When the box does not start, returning null destroys the Device, and its destructor closes
    // the box and frees the driver.
    const shell::BoxStartupResult started = shell::StartBox(device->link());
    if (!started.boxReady) {
        Message(err, command) << started.message << "\n";
        if (!started.detail.empty()) err << started.detail << "\n";
        return nullptr;
    }
    return device;
}

}  // namespace tw::cli
