/*
 * Keeps one process-wide opener in a function-local static and routes every viewer request through
 * it. OpenDataViewer calls the installed opener when it is non-empty and otherwise opens the data
 * memory viewer window itself.
 */
#include "instrument/DataViewerHandOver.h"

#include "viewer/window/DataMemoryViewer.h"

namespace tw::instrument {

namespace {

void OpenViewerWindow(QWidget* parent, const DataViewerHandOver& handOver) {
    viewer::ShowDataMemoryViewer(parent, handOver.fileName, handOver.serial,
                                 handOver.versionSetting, handOver.settingsPath);
}

DataViewerOpener& InstalledOpener() {
    static DataViewerOpener opener;
    return opener;
}

}  // namespace

DataViewerOpener SetDataViewerOpener(DataViewerOpener opener) {
    // The moved-from stored opener is overwritten on the next line, so the swap leaves exactly the
    // new opener installed.
    DataViewerOpener previous = std::move(InstalledOpener());
    InstalledOpener() = std::move(opener);
    return previous;
}

void OpenDataViewer(QWidget* parent, const DataViewerHandOver& handOver) {
    const DataViewerOpener& opener = InstalledOpener();
    if (opener) {
        opener(parent, handOver);
    } else {
        OpenViewerWindow(parent, handOver);
    }
}

}  // namespace tw::instrument
