// Start-up of the desktop program up to its first painted main window, with the simulated
// interface box: the main window is built from the program's libraries exactly as the program
// builds it, and the process quits right after the first paint. Held against bare_window (one
// empty Qt window) as whole processes: wall time and peak memory.
//
// The settings file, "Work" and "DataLog" live in a scratch folder, so the benchmark reads the
// default settings and leaves nothing beside itself. With TW_BENCH_PHASES set, the milliseconds
// from main() to the end of each phase go to stderr.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "bench/FirstPaint.h"
#include "instrument/QelLinkMain.h"
#include "shell/MainForm.h"
#include "shell/Program.h"
#include "shell/Startup.h"
#include "shell/core/BoxStartup.h"
#include "tagwriter/TagWriterMain.h"

namespace {

QElapsedTimer phaseTimer;

void Phase(const char* name) {
    static const bool show = !qEnvironmentVariableIsEmpty("TW_BENCH_PHASES");
    if (show) std::fprintf(stderr, "%7.1f ms  %s\n", phaseTimer.nsecsElapsed() / 1e6, name);
}

}  // namespace

int main(int argc, char** argv) {
    phaseTimer.start();
    tw::bench::UseOffscreenUnlessSet();
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::temp_directory_path(ec) / "tw_startup_bench";
    fs::create_directories(folder, ec);

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    (void)argc;
    QApplication::setApplicationName("Tarnwick Interface");
    Phase("QApplication");
    tw::shell::InitialiseUnits();
    Phase("InitialiseUnits");

    tw::shell::Program program;
    program.programFolder = folder.string();
    program.dataFolder = folder.string();
    program.settingsPath = (folder / "tarnwick.ini").string();
    program.simulator = true;
    tw::shell::ConnectBoxLink(program);

    using tw::shell::TMainForm;
    TMainForm window(
        program,
        [](TMainForm& main) -> tw::shell::ToolWindow* {
            return new tw::instrument::TQELLinkMainForm(main.program(), main.AccessLevel());
        },
        [](TMainForm& main) -> tw::shell::ToolWindow* {
            return new tw::tagwriter::TTagWriteMainForm(main.program());
        });
    Phase("TMainForm built");
    const tw::bench::QuitAfterFirstPaint quit(&window);
    window.showMaximized();
    Phase("shown");
    const int rc = QApplication::exec();
    Phase("first paint done");
    if (!program.BoxReady) {
        std::fprintf(stderr, "startup_bench: the simulated box did not start\n");
        return 1;
    }
    return quit.painted() ? rc : 1;
}
