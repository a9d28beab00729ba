#include "viewer/window/DataMemoryViewer.h"

#include <QLabel>

#include "viewer/window/EEpromDataView.h"

namespace tw::viewer {

int ShowDataMemoryViewer(QWidget* parent, const QString& fileName, const QString& serialText,
                         int versionSetting, const std::string& settingsPath) {
    TEEpromDataViewForm form(versionSetting, settingsPath, parent);
    form.lSerial()->setText(serialText);
    for (QLabel* label : {form.lUploadTime(), form.lCumPressure(), form.LCumTime()}) {
        label->clear();
    }
    form.SetFileName(fileName);
    form.setWindowModality(Qt::ApplicationModal);
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    return form.exec();
}

}  // namespace tw::viewer
