// How long the window's event loop is held still during a whole data memory download. The
// download runs on the window's thread as the instrument window runs it (the wait panel showing
// its progress), against the simulated box in real time: its read calls take their whole 200 ms
// window, as a real box's do. A precise 1 ms timer notes when the event loop lets it run; the
// longest gap between two of its runs is the longest time the window could not paint or take a
// click.
//
//   responsive_bench [--pages N] [--in-place]
//     --pages N    pages per request (the setting ReadPageCount; 0: one request for all pages)
//     --in-place   the box calls on the window's thread, as the program made them before they
//                  moved to the worker (the reference figure)
// Prints: max_block_ms <ms> download_ms <ms> timer_runs <n>; exits 1 when the download failed.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/FirstPaint.h"
#include "instrument/core/Download.h"
#include "instrument/core/InstrumentState.h"
#include "instrument/core/Progress.h"
#include "shell/Program.h"
#include "shell/WaitPanel.h"
#include "shell/core/BoxStartup.h"

int main(int argc, char** argv) {
    tw::bench::UseOffscreenUnlessSet();
    int pages = 0;
    bool inPlace = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pages") == 0 && i + 1 < argc) {
            pages = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--in-place") == 0) {
            inPlace = true;
        }
    }
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "tw_responsive_bench";
    fs::create_directories(folder);

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    tw::shell::Program program;
    program.simulator = true;
    tw::shell::ConnectBoxLink(program);
    program.link->RunBoxCallsInBackground(!inPlace);
    if (!tw::shell::StartBox(*program.link).boxReady) {
        std::fprintf(stderr, "responsive_bench: the simulated box did not start\n");
        return 1;
    }

    QWidget window;
    window.resize(800, 600);
    auto* wait = new tw::shell::WaitPanel(&window);
    window.show();

    QElapsedTimer clock;
    clock.start();
    qint64 last = -1;
    qint64 longest = 0;
    long runs = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0 && now - last > longest) longest = now - last;
        last = now;
        ++runs;
    });

    bool ok = false;
    qint64 downloadNs = 0;
    QTimer::singleShot(0, [&] {
        tick.start();
        const tw::instrument::InstrumentContext ctx{
            *program.link, folder.string(), folder.string(), pages,
            [wait](const tw::instrument::DownloadProgress& p) {
                wait->ShowProgress(p.percent,
                                   QString::fromStdString(tw::instrument::ProgressFigures(p)));
            },
            [wait] { return wait->CancelRequested(); }};
        auto state = std::make_unique<tw::instrument::InstrumentState>();
        state->fields.iID = "01";
        state->fields.serialId = "100000";
        wait->ShowWait(QStringLiteral("Reading Data..."), true);
        const qint64 start = clock.nsecsElapsed();
        const tw::instrument::DownloadOutcome d = tw::instrument::DownloadDataMemory(
            ctx, *state, (folder / "bench.DataLog").string(), /*replaceTarget=*/true);
        downloadNs = clock.nsecsElapsed() - start;
        wait->ShowWait({}, false);
        ok = d.outcome.ok && d.fileWritten;
        tick.stop();
        QApplication::quit();
    });
    QApplication::exec();
    std::printf("max_block_ms %.1f download_ms %.0f timer_runs %ld\n", longest / 1e6,
                downloadNs / 1e6, runs);
    return ok ? 0 : 1;
}
