// Program-wide state of the running desktop program: the settings read at start-up, the box link
// and whether the box is ready. One instance lives as long as the main window.
#pragma once

#include <memory>
#include <string>

#include "link/Clock.h"
#include "link/Link.h"
#include "platform/Settings.h"

namespace tw::archive {
class Archivist;
}

namespace tw::shell {

struct Program {
    std::string programFolder;
    // Holds "Work" and "DataLog": the program's folder in the portable layout, the user's data
    // folder in the installed one (platform/AppFolders.h). Empty: the program's folder.
    std::string dataFolder;
    std::string settingsPath;
    ProgramSettings settings;
    bool simulator = false;
    // Started to open files (named on the command line, by the file manager, dropped on the
    // program's icon): the box search at start-up says what it found in the status bar only, so
    // a look at a file on a PC without the box brings up no message first.
    bool startedWithFiles = false;

    std::unique_ptr<Clock> clock;
    // The simulated box's own clock: it waits out its read windows on the link's worker thread,
    // where the window's events must not run.
    std::unique_ptr<Clock> boxClock;
    std::unique_ptr<BoxLink> link;
    // Decided once at start-up: the driver was bound and the interface box opened.
    bool BoxReady = false;
    // The setting "Version": which data layout the data memory viewer assumes.
    int32_t VersionSetting = 2;
    // The access level of Change User, as the main window sets it.
    int accessLevel = 0;
    // Takes the DataLog files the program saves and the audit records of its operations into
    // the fleet archive (shell/ProgramArchive.h); null when the archive is off or not started.
    archive::Archivist* archivist = nullptr;

    std::string WorkFolder() const;
    std::string DataLogFolder() const;
};

// A clock whose waits let the user interface run: the simulated box waits out its read windows
// in short slices with the event pump in between, so the window stays live during an exchange.
class PumpingClock final : public Clock {
public:
    explicit PumpingClock(EventPump pump) : pump_(std::move(pump)) {}
    int64_t NowMs() override { return system_.NowMs(); }
    void SleepMs(int64_t ms) override;
    LocalDateTime LocalNow() override { return system_.LocalNow(); }

private:
    SystemClock system_;
    EventPump pump_;
};

// Gives `program` its clocks and box link as the desktop program runs them: the link waits on a
// PumpingClock, the calls of the box run in the background with the window's events running in
// the meantime, and the simulated box (when `program.simulator`) keeps time on a plain clock.
void ConnectBoxLink(Program& program);

}  // namespace tw::shell
