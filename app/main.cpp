// tarnwick: the desktop program.
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#if defined(_WIN32)
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "archive/core/ArchiveLocation.h"
#include "archive/window/ArchiveWindow.h"
#include "incident/window/IncidentWindow.h"
#include "instrument/QelLinkMain.h"
#include "platform/AppFolders.h"
#include "platform/ProgramFolder.h"
#include "platform/VersionInfo.h"
#include "shell/MainForm.h"
#include "shell/PlaceholderTool.h"
#include "shell/Program.h"
#include "shell/ProgramArchive.h"
#include "shell/Startup.h"
#include "shell/core/BoxStartup.h"
#include "tagwriter/TagWriterMain.h"
#include "viewer/window/DataMemoryViewer.h"

namespace {

void PrintHelp() {
    std::puts(
        "Usage: tarnwick [--simulator] [FILE.DataLog...]\n"
        "\n"
        "Service tool for the QEL control module. DataLog files named on the command line\n"
        "open in viewers of their own.\n"
        "\n"
        "  --simulator   use the built-in simulated interface box and instrument\n"
        "  --help        show this help and exit\n"
        "  --version     show the version and exit\n"
        "\n"
        "Qt's own options are passed to Qt, for example:\n"
        "  -style fusion          the Fusion widget style\n"
        "  -platformtheme NAME    a Qt platform theme (qt6ct, gtk3, ...): its colours,\n"
        "                         a dark theme among them\n"
        "  -platform NAME         the Qt platform (xcb, wayland, offscreen, ...)\n"
        "\n"
        "Settings, Work and DataLog: see tarnwick(1).\n"
        "Report bugs to: support@vek-orvane.example");
}

// A file named on the command line. On Windows argv holds the command line in the ANSI code
// page, which cannot name every file; the wide command line can.
QString FileArgument(char** argv, int index) {
#if defined(_WIN32)
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide) {
        QString path;
        if (index < count) path = QString::fromWCharArray(wide[index]);
        ::LocalFree(wide);
        if (!path.isEmpty()) return path;
    }
#endif
    return QString::fromLocal8Bit(argv[index]);
}

}  // namespace

int main(int argc, char** argv) {
    const tw::app::CommandLine command = tw::app::ParseCommandLine(argc, argv);
    if (command.help) {
        PrintHelp();
        return 0;
    }
    if (command.version) {
        const tw::VersionInfo v = tw::BuiltInVersionInfo();
        std::printf("tarnwick (%s) %s\n%s\n", v.productName.c_str(), v.fileVersion.c_str(),
                    v.legalCopyright.c_str());
        return 0;
    }
    if (!command.error.empty()) {
        std::fprintf(stderr, "tarnwick: %s\nTry 'tarnwick --help'.\n", command.error.c_str());
        return 2;
    }
    const bool simulator = command.simulator;
    const std::vector<int>& files = command.files;

    // Without a display QApplication would abort with a message about platform plugins; say
    // what is missing instead. --help and --version above work without one, and so does a
    // platform named on the command line (-platform offscreen).
    if (!command.platformChosen) {
        if (const auto message = tw::app::NoDisplayMessage(tw::app::ProcessEnvironment())) {
            std::fprintf(stderr, "%s\n", message->c_str());
            return 1;
        }
    }

    // Qt reads its own options (-style, -platformtheme, ...) as they were given; the program's
    // options and the files are not its business.
    std::vector<char*> qtArgv{argv[0]};
    for (const int index : command.qtArguments) qtArgv.push_back(argv[index]);
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArgv.size()) - 1;
    QApplication app(qtArgc, qtArgv.data());
    QApplication::setApplicationName("Tarnwick Interface");
    // Lets the desktop match the window with its menu entry (tarnwick.desktop) and its icon.
    QGuiApplication::setDesktopFileName("tarnwick");
    tw::shell::InitialiseUnits();

    tw::shell::Program program;
    const tw::AppFolders folders = tw::SystemAppFolders();
    program.programFolder = tw::ProgramFolder();
    program.dataFolder = folders.dataFolder;
    program.settingsPath = folders.settingsPath;
    program.simulator = simulator;
    program.startedWithFiles = !files.empty();
    tw::shell::ConnectBoxLink(program);
    // Before the window, so that it ends after it: a tool window's last change is recorded.
    tw::shell::ProgramArchive archive(program);

    using tw::shell::TMainForm;
    TMainForm window(
        program,
        [](TMainForm& main) -> tw::shell::ToolWindow* {
            return new tw::instrument::TQELLinkMainForm(main.program(), main.AccessLevel());
        },
        [](TMainForm& main) -> tw::shell::ToolWindow* {
            return new tw::tagwriter::TTagWriteMainForm(main.program());
        });
    window.DataLogs()->OpenHook = [&window, &program](const QString& path, QString& whyNot) {
        return tw::viewer::OpenDataLogWindow(
            path, program.VersionSetting, program.settingsPath,
            [&window](const QString& dropped) { window.DataLogs()->Open(dropped); }, &whyNot);
    };
    tw::shell::ShowArchiveIn(archive, window);
    // File → Archive…: one archive window, closed with the main window; its viewers are
    // free-standing ones like those of Open DataLog….
    window.DataLogs()->SetArchiveHook([&window, &program, &folders] {
        tw::archive::window::ArchiveWindowSetup setup;
        setup.settingsPath = program.settingsPath;
        setup.defaultArchivePath = tw::archive::DefaultArchivePath(folders);
        setup.dataLogFolder = program.DataLogFolder();
        setup.openViewer = [&window, &program](const QString& path) {
            return tw::viewer::OpenDataLogWindow(
                path, program.VersionSetting, program.settingsPath,
                [&window](const QString& dropped) { window.DataLogs()->Open(dropped); });
        };
        tw::archive::window::ShowArchiveWindow(&window, setup);
    });
    // File → Incident review…: one incident window, closed with the main window.
    window.DataLogs()->SetIncidentHook([&window, &program, &folders] {
        tw::incident::window::IncidentWindowSetup setup;
        setup.settingsPath = program.settingsPath;
        setup.defaultArchivePath = tw::archive::DefaultArchivePath(folders);
        setup.dataLogFolder = program.DataLogFolder();
        tw::incident::window::ShowIncidentWindow(&window, setup);
    });
    window.showMaximized();
    for (const int index : files) window.DataLogs()->Open(FileArgument(argv, index));
    return app.exec();
}
