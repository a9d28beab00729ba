/*
 * Works out the program's Work and DataLog folders, provides a clock whose sleeps keep the event
 * loop running, and wires a Program's clocks and box link together.
 */
#include "shell/Program.h"

#include <QCoreApplication>

#include "platform/ProgramFolder.h"
#include "shell/core/BoxStartup.h"

namespace tw::shell {

std::string Program::WorkFolder() const {
    // An empty dataFolder falls back to programFolder, so both folders then sit beside the
    // program.
    return JoinPath(dataFolder.empty() ? programFolder : dataFolder, "Work");
}

std::string Program::DataLogFolder() const {
    return JoinPath(dataFolder.empty() ? programFolder : dataFolder, "DataLog");
}

// Sleeps in slices of at most 10 ms and pumps events after each one, until the deadline set at
// entry has passed. For example, 25 ms sleeps 10, 10 and then 5. Zero or a negative value returns
// at once.
void PumpingClock::SleepMs(int64_t ms) {
    const int64_t end = system_.NowMs() + ms;
    for (;;) {
        const int64_t left = end - system_.NowMs();
        if (left <= 0) break;
        system_.SleepMs(left < 10 ? left : 10);
        if (pump_) pump_();
    }
}

void ConnectBoxLink(Program& program) {
    const EventPump pump = [] { QCoreApplication::processEvents(); };
    program.clock = std::make_unique<PumpingClock>(pump);
    program.boxClock = std::make_unique<SystemClock>();
    program.link = std::make_unique<BoxLink>(MakeBoxDrivers(program.simulator, *program.boxClock),
                                             *program.clock, pump);
    program.link->RunBoxCallsInBackground(true);
}

}  // namespace tw::shell
