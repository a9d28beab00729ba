#include "instrument/DataViewerHandOver.h"

#include <QLabel>
#include <memory>

#include "instrument/MinimalDataView.h"

namespace tw::instrument {

namespace {

void OpenMinimalView(QWidget* parent, const DataViewerHandOver& handOver) {
    auto view = std::make_unique<TMinimalDataView>(parent);
    view->lSerial()->setText(handOver.serial);
    view->SetFileName(handOver.fileName);
    view->exec();
}

DataViewerOpener& InstalledOpener() {
    static DataViewerOpener opener;
    return opener;
}

}  // namespace

DataViewerOpener SetDataViewerOpener(DataViewerOpener opener) {
    DataViewerOpener previous = std::move(InstalledOpener());
    InstalledOpener() = std::move(opener);
    return previous;
}

void OpenDataViewer(QWidget* parent, const DataViewerHandOver& handOver) {
    const DataViewerOpener& opener = InstalledOpener();
    if (opener) {
        opener(parent, handOver);
    } else {
        OpenMinimalView(parent, handOver);
    }
}

}  // namespace tw::instrument
