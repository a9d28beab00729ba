#include "cli/Device.h"

#include <ostream>

#include "link/backends/D2xxDriver.h"
#include "sim/SimBox.h"
#ifdef __linux__
#include "link/backends/SerialDriver.h"
#endif

namespace tw::cli {

Device::Device(std::unique_ptr<Clock> clock, std::vector<std::unique_ptr<BoxDriver>> drivers,
               const ProgramSettings& settings, std::ostream& log)
    : clock_(std::move(clock)) {
    LogSink sink;
    if (settings.debug) sink = [&log](const std::string& line) { log << line << "\n"; };
    link_ = std::make_unique<BoxLink>(std::move(drivers), *clock_, EventPump{}, std::move(sink));
    link_->ReadTimeoutMs = settings.readTimeoutMs;
}

Device::~Device() {
    // Shutdown failures are of no interest.
    link_->CloseInterfaceBox();
    link_->FreeBoxDriver();
}

std::unique_ptr<Device> OpenDevice(bool simulator, const ProgramSettings& settings,
                                   std::ostream& err) {
    // The simulator runs on the real clock so that its replies take the time a box takes.
    auto clock = std::make_unique<SystemClock>();
    std::vector<std::unique_ptr<BoxDriver>> drivers;
    if (simulator) {
        drivers.push_back(sim::MakeSimBox(*clock));
    } else {
        drivers.push_back(std::make_unique<D2xxDriver>());
#ifdef __linux__
        // The kernel's ftdi_sio often holds the device when the vendor library is not there.
        drivers.push_back(std::make_unique<SerialDriver>());
#endif
    }
    auto device = std::make_unique<Device>(std::move(clock), std::move(drivers), settings, err);
    BoxLink& link = device->link();
    if (!link.LoadBoxDriver()) {
        err << kErrorLoadingDriver << "\n";
        return nullptr;
    }
    if (!link.OpenInterfaceBox(2048, 2048, 9600, kBoxDescription)) {
        err << kBoxNotFound << "\n";
        const std::string detail = link.OpenFailureDetail();
        if (!detail.empty()) err << detail << "\n";
        return nullptr;
    }
    return device;
}

}  // namespace tw::cli
