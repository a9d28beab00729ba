// tarnwick: the desktop program.
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/ProgramFolder.h"
#include "platform/VersionInfo.h"
#include "shell/MainForm.h"
#include "shell/PlaceholderTool.h"
#include "shell/Program.h"
#include "shell/Startup.h"
#include "shell/core/BoxStartup.h"

namespace {

void PrintHelp() {
    std::puts(
        "Usage: tarnwick [--simulator]\n"
        "\n"
        "Service tool for the QEL control module.\n"
        "\n"
        "  --simulator   use the built-in simulated interface box and instrument\n"
        "  --help        show this help and exit\n"
        "  --version     show the version and exit\n");
}

}  // namespace

int main(int argc, char** argv) {
    bool simulator = false;
    // Only our own three options; Qt's options are not offered.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            PrintHelp();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            const tw::VersionInfo v = tw::BuiltInVersionInfo();
            std::printf("tarnwick (%s) %s\n", v.productName.c_str(), v.fileVersion.c_str());
            return 0;
        }
        if (std::strcmp(argv[i], "--simulator") == 0) {
            simulator = true;
            continue;
        }
        std::fprintf(stderr, "tarnwick: unknown option '%s'\nTry 'tarnwick --help'.\n", argv[i]);
        return 2;
    }

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName("Tarnwick Interface");
    tw::shell::InitialiseUnits();

    tw::shell::Program program;
    program.programFolder = tw::ProgramFolder();
    program.settingsPath = tw::DefaultSettingsPath();
    program.simulator = simulator;
    program.clock = std::make_unique<tw::shell::PumpingClock>([] { QCoreApplication::processEvents(); });
    program.link = std::make_unique<tw::BoxLink>(
        tw::shell::MakeBoxDrivers(simulator, *program.clock), *program.clock);

    using tw::shell::TMainForm;
    TMainForm window(
        program,
        [](TMainForm&) -> tw::shell::ToolWindow* {
            return new tw::shell::PlaceholderTool("QEL", QSize(628, 436));
        },
        [](TMainForm&) -> tw::shell::ToolWindow* {
            return new tw::shell::PlaceholderTool("Tag Writer", QSize(633, 196));
        });
    window.showMaximized();
    return app.exec();
}
