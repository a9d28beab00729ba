#include "shell/core/BoxStartup.h"

#include "link/backends/D2xxDriver.h"
#include "sim/SimBox.h"
#ifdef __linux__
#include "link/backends/SerialDriver.h"
#endif

namespace tw::shell {

std::vector<std::unique_ptr<BoxDriver>> MakeBoxDrivers(bool simulator, Clock& clock) {
    std::vector<std::unique_ptr<BoxDriver>> drivers;
    if (simulator) {
        drivers.push_back(sim::MakeSimBox(clock));
        return drivers;
    }
    drivers.push_back(std::make_unique<D2xxDriver>());
#ifdef __linux__
    drivers.push_back(std::make_unique<SerialDriver>());
#endif
    return drivers;
}

BoxStartupResult StartBox(BoxLink& link) {
    BoxStartupResult result;
    if (!link.LoadBoxDriver()) {
        result.message = kErrorLoadingDriver;
        return result;
    }
    if (!link.OpenInterfaceBox(2048, 2048, 9600, kBoxDescription)) {
        result.message = kBoxNotFound;
        result.detail = link.OpenFailureDetail();
        return result;
    }
    result.boxReady = true;
    return result;
}

}  // namespace tw::shell
