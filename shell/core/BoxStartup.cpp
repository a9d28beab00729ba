/*
 * Chooses the box backends, opens the box through the link and turns the outcome into a
 * BoxStartupResult and the status bar's box text. StartBox loads a driver, then opens the box.
 * EnsureBox reopens only when the link is closed or lost. A failed open gets a hint when its
 * reason ends in a permission or busy error.
 */
#include "shell/core/BoxStartup.h"

#include <cerrno>
#include <cstring>

#include "link/backends/D2xxDriver.h"
#include "sim/SimBox.h"
#ifdef __linux__
#include "link/backends/SerialDriver.h"
#endif

namespace tw::shell {

std::vector<std::unique_ptr<BoxDriver>> MakeBoxDrivers(bool simulator, Clock& clock) {
    std::vector<std::unique_ptr<BoxDriver>> drivers;
    if (simulator) {
        // The simulator replaces every real backend.
        drivers.push_back(sim::MakeSimBox(clock));
        return drivers;
    }
    drivers.push_back(std::make_unique<D2xxDriver>());
#ifdef __linux__
    // On Linux the kernel serial driver follows D2XX in the list, so the list holds two backends
    // there and one elsewhere.
    drivers.push_back(std::make_unique<SerialDriver>());
#endif
    return drivers;
}

namespace {

// The backends report a system error as "<device>: <the system's text for errno>".
bool EndsWithSystemError(const std::string& reason, int error) {
    // The tail is rebuilt with strerror, so the match uses the same wording the backend wrote.
    const std::string tail = std::string(": ") + std::strerror(error);
    return reason.size() >= tail.size() &&
           reason.compare(reason.size() - tail.size(), tail.size(), tail) == 0;
}

// The state of a box the link has open: ready, with its backend and device.
BoxStartupResult OpenedResult(const BoxLink& link) {
    BoxStartupResult result;
    result.boxReady = true;
    // Without an active driver, the backend and device stay empty, yet the box still counts as
    // ready.
    if (const BoxDriver* driver = link.ActiveDriver()) {
        result.backend = driver->Name();
        result.device = driver->DeviceName();
    }
    return result;
}

}  // namespace

std::string OpenFailureHint(const std::string& reason) {
    if (EndsWithSystemError(reason, EACCES) || EndsWithSystemError(reason, EPERM)) {
        return "Your user may not open this device: install the udev rule "
               "70-tarnwick-interface-box.rules and plug the box in again, or add your user to "
               "the group \"dialout\" and log in again.";
    }
    if (EndsWithSystemError(reason, EBUSY)) {
        return "Another program is using the device: close it (a second Tarnwick Interface, a "
               "terminal program, ModemManager) and start again.";
    }
    return {};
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
        const std::string hint = OpenFailureHint(result.detail);
        // The hint goes after a line break so that BoxStateText can cut the detail to its first
        // line.
        if (!hint.empty()) result.detail += "\n" + hint;
        return result;
    }
    return OpenedResult(link);
}

BoxStartupResult EnsureBox(BoxLink& link) {
    // A box that is open and not lost is reused without opening the link again.
    if (!link.IsOpen() || link.IsLost()) return StartBox(link);
    return OpenedResult(link);
}

BoxStartupResult LostBoxResult() {
    BoxStartupResult result;
    result.message = kBoxNotFound;
    result.detail = "the box was unplugged";
    return result;
}

std::string BoxStateText(const BoxStartupResult& started) {
    const std::string prefix = "Interface box: ";
    if (!started.boxReady) {
        std::string reason;
        if (started.message == kErrorLoadingDriver) {
            reason = "no box driver could be loaded";
        } else if (!started.detail.empty()) {
            // The first line names the device and the system's reason; the hint stays in the
            // start-up message.
            reason = started.detail.substr(0, started.detail.find('\n'));
        } else {
            reason = std::string("no device \"") + kBoxDescription + "\" is connected";
        }
        // A detail "<device>: <reason>\n<hint>" yields "Interface box: not found — <device>:
        // <reason>".
        return prefix + "not found \u2014 " + reason;
    }
    if (started.backend == "D2xx") return prefix + "D2XX";
    if (started.backend == "Sim") return prefix + "simulator";
    if (started.backend == "Serial") {
        return prefix + "kernel serial" + (started.device.empty() ? "" : " " + started.device);
    }
    // A backend name not listed above is shown as it stands.
    return prefix + started.backend;
}

}  // namespace tw::shell
