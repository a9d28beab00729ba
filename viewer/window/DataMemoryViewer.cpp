#include "viewer/window/DataMemoryViewer.h"

#include <QLabel>

#include "controls/FileDrop.h"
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

QWidget* OpenDataLogWindow(const QString& fileName, int versionSetting,
                           const std::string& settingsPath, DataLogOpener openDropped) {
    auto* form = new TEEpromDataViewForm(versionSetting, settingsPath, nullptr);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setModal(false);
    form->SetFileName(fileName);
    if (openDropped) {
        new controls::FileDropTarget(form, kDataLogSuffix,
                                     [open = std::move(openDropped)](const QStringList& files) {
                                         for (const QString& file : files) open(file);
                                     });
    }
    form->show();
    return form;
}

}  // namespace tw::viewer
