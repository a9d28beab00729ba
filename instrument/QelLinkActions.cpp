// The actions of the instrument window: Read Settings, Write Settings, the four service
// functions and Show Data Memory. Each one checks the busy state first, runs the operation of
// instrument/core and shows what it reports.
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>

#include "controls/CButton.h"
#include "controls/CEdit.h"
#include "controls/CMsgDlg.h"
#include "controls/cCheckbox.h"
#include "instrument/QelLinkMain.h"
#include "instrument/WaitCursor.h"
#include "instrument/core/Download.h"
#include "instrument/core/WriteInstrument.h"
#include "shell/Program.h"

namespace tw::instrument {

namespace {

const QString kReadingData = QStringLiteral("Reading Data...");
const QString kWritingData = QStringLiteral("Writing Data...");
const QString kLoadNewData = QStringLiteral("Load new Data?");

}  // namespace

// ---- Read Settings ----

void TQELLinkMainForm::ReadQELBtnClick() {
    if (IsBusy() || !state_) return;
    const BusyScope busy(*this);
    ShowWait(kReadingData, true);
    ReadInstrument(/*withSettingsPage=*/true);
    ShowWait(kReadingData, false);
}

void TQELLinkMainForm::ReadInstrument(bool withSettingsPage) {
    // At level 0 only a complete read makes the settings writable.
    if (FAccessLevel == 0) ui_.WriteSettingsBtn->setEnabled(false);
    WaitCursor cursor;
    ControlsToState();
    const ReadOutcome read = ::tw::instrument::ReadInstrument(Context(), *state_, withSettingsPage);
    StateToControls();
    AfterRead(read);
    if (read.outcome.HasMessage()) {
        cursor.Restore();
        ShowOutcome(read.outcome);
    }
}

void TQELLinkMainForm::AfterRead(const ReadOutcome& read) {
    if (!read.clipboardText.empty()) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(read.clipboardText));
    }
    if (FAccessLevel == 0) {
        ui_.WriteSettingsBtn->setEnabled(
            WriteSettingsEnabledAfterRead(FAccessLevel, program_.BoxReady, read));
    }
}

// ---- Write Settings ----

void TQELLinkMainForm::WriteSettingsBtnClick() {
    if (IsBusy() || !state_) return;
    const BusyScope busy(*this);
    ShowWait(kWritingData, true);
    WriteInstrument();
    ShowWait(kWritingData, false);
}

void TQELLinkMainForm::WriteInstrument() {
    ControlsToState();
    WaitCursor cursor;
    const WriteOutcome write =
        ::tw::instrument::WriteInstrument(Context(), *state_, ui_.UsePCDate->Checked());
    // The fields show what was written (PC clock, temperature kept in range) or read back.
    StateToControls();
    if (write.readBack) AfterRead(write.read);
    if (write.outcome.HasMessage()) {
        cursor.Restore();
        ShowOutcome(write.outcome);
    }
}

// ---- Service functions ----

void TQELLinkMainForm::SelfTestBtnClick() { RunService(ServiceFunction::SelfTest); }
void TQELLinkMainForm::CalibrationBtnClick() { RunService(ServiceFunction::StartCalibration); }
void TQELLinkMainForm::ResetBtnClick() { RunService(ServiceFunction::Reset); }
void TQELLinkMainForm::ClearLogBtnClick() { RunService(ServiceFunction::ClearLog); }

void TQELLinkMainForm::RunService(ServiceFunction function) {
    // Nothing to address before an instrument was read.
    if (!state_ || IsBusy() || state_->fields.iID.empty()) return;
    const BusyScope busy(*this);
    const ServiceOutcome result = RunServiceFunction(Context(), *state_, function);
    ShowOutcome(result.outcome);
}

// ---- Show Data Memory ----

void TQELLinkMainForm::ShowDataBtnClick() {
    if (IsBusy() || !state_) return;
    const int answer =
        controls::ShowMsgDlg(kLoadNewData, controls::mtInformation, controls::kMbYesNo, 0);
    // Closed without an answer: nothing was asked for.
    if (answer != controls::mrYes && answer != controls::mrNo) return;
    if (answer == controls::mrYes && state_->fields.iID.empty()) {
        ShowOutcome(Outcome::Failure(MessageKind::Information, kNoInstrumentIdText));
        return;
    }
    // Busy until the data is shown: the failure message and the viewer belong to the action.
    const BusyScope busy(*this);
    QString fileName;
    if (answer == controls::mrYes) {
        ShowWait(kReadingData, true);
        // A failed read has said so; the download then uses the address still shown.
        ReadInstrument(/*withSettingsPage=*/false);
        const DownloadOutcome download = DownloadDataMemory(Context(), *state_);
        ShowWait(kReadingData, false);
        if (!download.outcome.ok) {
            ShowOutcome(download.outcome);
            return;
        }
        if (download.fileWritten) fileName = QString::fromStdString(download.path);
    } else {
        fileName = AskDataLogFile();
    }
    // An empty name (cancelled dialog) names no file.
    if (!fileName.isEmpty() && QFileInfo::exists(fileName)) HandToViewer(fileName);
}

QString TQELLinkMainForm::AskDataLogFile() {
    const QString folder = QString::fromStdString(program_.DataLogFolder());
    const QString filter = QString::fromLatin1(kDataLogFilter);
    if (OpenDialogHook) return OpenDialogHook(folder, filter);
    return QFileDialog::getOpenFileName(this, QStringLiteral("Open"), folder, filter);
}

void TQELLinkMainForm::HandToViewer(const QString& fileName) {
    const DataViewerHandOver handOver{ui_.SerialID->text(), fileName, program_.VersionSetting,
                                      program_.settingsPath};
    if (ViewerHook) {
        ViewerHook(this, handOver);
    } else {
        OpenDataViewer(this, handOver);
    }
}

}  // namespace tw::instrument
