// Opening a DataLog file in the data memory viewer up to its first painted window: the file is
// read and decoded, the hex dump, the event log and the session lists are filled and the chart
// is set up, all as the instrument window's hand-over does it. Held against bare_window as whole
// processes.
//
//   viewer_open FILE [--no-debug]   --no-debug: the default settings (no "Debug" page)
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "bench/FirstPaint.h"
#include "shell/Startup.h"
#include "viewer/window/DataMemoryViewer.h"

int main(int argc, char** argv) {
    const bool debug = argc == 2;
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--no-debug") != 0)) {
        std::fprintf(stderr, "Usage: viewer_open FILE [--no-debug]\n");
        return 2;
    }
    tw::bench::UseOffscreenUnlessSet();
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::temp_directory_path(ec) / "tw_viewer_open_bench";
    fs::create_directories(folder, ec);
    // Service staff's settings: the "Debug" page with the hex dump and the lists is offered.
    const fs::path settings = folder / "tarnwick.ini";
    std::ofstream(settings) << "[Settings]\nDebug=" << (debug ? "True" : "False") << "\n";

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName("Tarnwick Interface");
    tw::shell::InitialiseUnits();

    const tw::bench::QuitAfterFirstPaint quit;
    // Modal, as after a download; the quit after the first paint ends its event loop too.
    tw::viewer::ShowDataMemoryViewer(nullptr, QString::fromLocal8Bit(argv[1]),
                                     QStringLiteral("100000"), 2, settings.string());
    return quit.painted() ? 0 : 1;
}
