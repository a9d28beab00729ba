// How the instrument window hands a DataLog file to the data memory viewer: the viewer is created
// with the serial number and the file's full name, shown modally and destroyed when it closes.
// Tests install their own opener here; by default the data memory viewer window opens.
#pragma once

#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace tw::instrument {

struct DataViewerHandOver {
    QString serial;    // the "Serial ID" field's text
    QString fileName;  // full name of the DataLog file
    int versionSetting = 2;    // the setting "Version": which axes the chart has
    std::string settingsPath;  // the viewer reads its "Debug" setting from here
};

// Shows the viewer for `handOver` modally over `parent` and returns when it has been closed.
using DataViewerOpener = std::function<void(QWidget* parent, const DataViewerHandOver& handOver)>;

// Installs the process-wide opener (an empty one restores the viewer window) and returns the
// previous one.
DataViewerOpener SetDataViewerOpener(DataViewerOpener opener);

// Opens the viewer through the installed opener.
void OpenDataViewer(QWidget* parent, const DataViewerHandOver& handOver);

// Installs an opener for the lifetime of the object and restores the previous one after.
class ScopedDataViewerOpener {
  public:
    explicit ScopedDataViewerOpener(DataViewerOpener opener)
        : previous_(SetDataViewerOpener(std::move(opener))) {}
    ~ScopedDataViewerOpener() { SetDataViewerOpener(std::move(previous_)); }
    ScopedDataViewerOpener(const ScopedDataViewerOpener&) = delete;
    ScopedDataViewerOpener& operator=(const ScopedDataViewerOpener&) = delete;

  private:
    DataViewerOpener previous_;
};

}  // namespace tw::instrument
