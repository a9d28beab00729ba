/*
 * Opens DataLog files in the data memory viewer, either modally over a parent or as free-standing
 * windows. OpenDataLogWindow first reads and checks the file through LoadForViewer, which returns
 * either a model or a reason. Only a file with something decodable becomes a window, and
 * SetLoadedModel hands it the model already read. ShowDataMemoryViewer lets the form read the file
 * itself when it is first shown.
 */
#include "viewer/window/DataMemoryViewer.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <memory>

#include "controls/CMsgDlg.h"
#include "controls/FileDrop.h"
#include "viewer/core/FileCheck.h"
#include "viewer/core/SessionModel.h"
#include "viewer/window/EEpromDataView.h"

namespace tw::viewer {

int ShowDataMemoryViewer(QWidget* parent, const QString& fileName, const QString& serialText,
                         int versionSetting, const std::string& settingsPath) {
    TEEpromDataViewForm form(versionSetting, settingsPath, parent);
    form.lSerial()->setText(serialText);
    // These header labels stay empty until the form fills them from the file's header when it is
    // shown.
    for (QLabel* label : {form.lUploadTime(), form.lCumPressure(), form.LCumTime()}) {
        label->clear();
    }
    form.SetFileName(fileName);
    form.setWindowModality(Qt::ApplicationModal);
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    // exec blocks until the user closes the dialog; the form lives on the stack and is destroyed
    // on return.
    return form.exec();
}

namespace {

// The file read and decoded for a viewer, or nullptr with `whyNot` saying why there is nothing to
// show.
std::shared_ptr<SessionModel> LoadForViewer(const QString& fileName, QString& whyNot) {
    const QString shown = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    const std::string path = fileName.toStdString();
    auto model = std::make_shared<SessionModel>();
    std::string error;
    if (!model->Load(path, error)) {
        // A failed load of an existing zero-byte file gets its own message instead of the reader's
        // error.
        if (QFileInfo(fileName).isFile() && QFileInfo(fileName).size() == 0) {
            whyNot = QStringLiteral("The file %1 is empty: it holds no DataLog.").arg(shown);
            return nullptr;
        }
        // The reader's reason follows the path it names ("cannot open PATH: Permission denied").
        const std::size_t at = error.find(path + ": ");
        // For "cannot open /d/x.DataLog: Permission denied" the reason is "Permission denied"; if
        // the path is not found, the whole error is used.
        const std::string reason =
            at == std::string::npos ? error : error.substr(at + path.size() + 2);
        whyNot = QStringLiteral("The file %1 cannot be opened: %2.")
                     .arg(shown, QString::fromStdString(reason));
        return nullptr;
    }
    // Only the NothingDecoded warning refuses the file; any other warning lets it open.
    for (const FileWarning& warning : CheckDataLog(model->Log())) {
        if (warning.kind != FileWarningKind::NothingDecoded) continue;
        whyNot = QStringLiteral(
                     "The file %1 is not a DataLog: nothing in it could be decoded (it holds no "
                     "whole DataLog header, no settings area of an instrument and no record).")
                     .arg(shown);
        return nullptr;
    }
    return model;
}

}  // namespace

QWidget* OpenDataLogWindow(const QString& fileName, int versionSetting,
                           const std::string& settingsPath, DataLogOpener openDropped,
                           QString* whyNot) {
    QString problem;
    std::shared_ptr<SessionModel> model = LoadForViewer(fileName, problem);
    if (model == nullptr) {
        if (whyNot != nullptr) {
            *whyNot = problem;
        } else {
            controls::ShowMsgDlg(problem, controls::mtError, controls::kMbOKOnly, 0);
        }
        return nullptr;
    }
    auto* form = new TEEpromDataViewForm(versionSetting, settingsPath, nullptr);
    // The window has no parent and frees itself when closed, so the returned pointer must not be
    // used after that.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setModal(false);
    form->SetFileName(fileName);
    form->SetLoadedModel(std::move(model));
    if (openDropped) {
        // Each file dropped onto the window goes to the opener in turn; without an opener no drop
        // target is made.
        new controls::FileDropTarget(form, kDataLogSuffix,
                                     [open = std::move(openDropped)](const QStringList& files) {
                                         for (const QString& file : files) open(file);
                                     });
    }
    form->show();
    return form;
}

}  // namespace tw::viewer
