// The archive window on a fleet's archive (an SQLite file `archive_bench fill` wrote):
//
//   archive_window_bench --archive FILE
//
// Times the window from its construction to the session count and the first page shown (the
// Sessions tab's list ready to use), then a jump to the end of the list and one to its middle
// (until their rows are read), the Instruments tab's list, a sort by a column, and reports the process's resident memory before the window and
// its peak (VmHWM) at the end. One line of "key=value" figures for scripts/bench.sh.
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTabWidget>
#include <QThread>
#include <QTableView>
#include <QTreeWidget>
#include <cstdio>
#include <fstream>
#include <string>

#include "archive/window/ArchiveWindow.h"
#include "bench/FirstPaint.h"

namespace {

using tw::archive::window::ArchiveWindow;

// A figure of /proc/self/status in MiB ("VmRSS", "VmHWM").
double StatusMiB(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
    }
    return 0;
}

// Runs the window's events until `done` or 60 seconds.
template <typename Done>
bool RunUntil(Done done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 60000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

int Failed(const char* what) {
    std::fprintf(stderr, "archive_window_bench: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    tw::bench::UseOffscreenUnlessSet();
    std::string file;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--archive") file = argv[i + 1];
    }
    if (file.empty()) {
        std::fprintf(stderr, "Usage: archive_window_bench --archive FILE\n");
        return 2;
    }
    QApplication app(argc, argv);
    const double baseMiB = StatusMiB("VmRSS");

    QElapsedTimer t;
    t.start();
    tw::archive::window::ArchiveWindowSetup setup;
    setup.settingsPath = file + ".none.ini";  // no settings file: the default archive
    setup.defaultArchivePath = file;
    ArchiveWindow window(setup);
    window.resize(1100, 700);
    window.show();
    window.Tabs()->setCurrentIndex(1);
    tw::archive::window::SessionsModel* model = window.Sessions();
    // The answer to the first search (count and first page) as it reaches the window.
    double countedMs = 0;
    QObject::connect(model, &tw::archive::window::SessionsModel::counted,
                     [&] { countedMs = countedMs > 0 ? countedMs : t.nsecsElapsed() / 1e6; });
    const double builtMs = t.nsecsElapsed() / 1e6;
    QTableView* list = window.SessionList();
    // Open: the count came and the visible rows are there.
    const auto rowsShown = [&] {
        const QModelIndex top = list->indexAt(QPoint(2, 2));
        return top.isValid() && model->RowAt(top.row()) != nullptr;
    };
    if (!RunUntil([&] { return model->Count() >= 0 && rowsShown(); })) {
        std::fprintf(stderr, "archive_window_bench: the sessions never showed\n");
        return 1;
    }
    const double openMs = t.nsecsElapsed() / 1e6;
    const double openMiB = StatusMiB("VmRSS");
    // The Instruments tab's list (every instrument's sessions counted and added up).
    if (!RunUntil([&] { return window.InstrumentList()->topLevelItemCount() > 0; })) {
        return Failed("the instruments never showed");
    }
    const double instrumentsMs = t.nsecsElapsed() / 1e6;

    // The end of the list, then its middle: the rows shown there are read.
    t.restart();
    list->scrollToBottom();
    if (!RunUntil(rowsShown)) return Failed("the end of the list never showed");
    const double endMs = t.nsecsElapsed() / 1e6;
    t.restart();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    if (!RunUntil(rowsShown)) return Failed("the middle of the list never showed");
    const double middleMs = t.nsecsElapsed() / 1e6;
    // Sorted by the lowest pressure (a column without an index: the database sorts it all).
    t.restart();
    list->sortByColumn(tw::archive::window::kSesPressureLowest, Qt::AscendingOrder);
    if (!RunUntil([&] { return !model->Searching() && rowsShown(); })) {
        return Failed("the sorted list never showed");
    }
    const double sortMs = t.nsecsElapsed() / 1e6;
    // The middle of the list in that order: the database sorts every session up to the page.
    t.restart();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    if (!RunUntil(rowsShown)) return Failed("the middle of the sorted list never showed");
    const double sortedMiddleMs = t.nsecsElapsed() / 1e6;
    const double sortedMiddleMiB = StatusMiB("VmHWM");
    // And its end: every session sorted.
    t.restart();
    list->scrollToBottom();
    if (!RunUntil(rowsShown)) return Failed("the end of the sorted list never showed");
    const double sortedEndMs = t.nsecsElapsed() / 1e6;
    if (!RunUntil([&] { return !window.IsBusy(); })) return Failed("the window stayed busy");

    std::printf(
        "window sessions=%lld built_ms=%.0f counted_ms=%.0f open_ms=%.0f instruments_ms=%.0f end_ms=%.0f middle_ms=%.0f sort_ms=%.0f sorted_middle_ms=%.0f sorted_middle_peak_mib=%.1f sorted_end_ms=%.0f "
        "base_rss_mib=%.1f open_rss_mib=%.1f peak_rss_mib=%.1f pages=%d\n",
        static_cast<long long>(model->Count()), builtMs, countedMs, openMs, instrumentsMs, endMs, middleMs, sortMs, sortedMiddleMs, sortedMiddleMiB, sortedEndMs, baseMiB, openMiB,
        StatusMiB("VmHWM"), model->PagesHeld());
    return 0;
}
