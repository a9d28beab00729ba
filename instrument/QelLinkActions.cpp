// The actions of the instrument window: Read Settings, Write Settings, the four service
// functions and Show Data Memory. Each one checks the busy state first, runs the operation of
// instrument/core and shows what it reports.
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

#include "archive/core/Archivist.h"
#include "controls/CButton.h"
#include "controls/CEdit.h"
#include "controls/CMsgDlg.h"
#include "controls/cCheckbox.h"
#include "instrument/QelLinkMain.h"
#include "instrument/WaitCursor.h"
#include "instrument/core/Download.h"
#include "instrument/core/SettingsCheck.h"
#include "instrument/core/WriteInstrument.h"
#include "shell/Program.h"
#include "shell/ProgramArchive.h"
#include "shell/RequestProgressView.h"
#include "shell/WaitPanel.h"

namespace tw::instrument {

namespace {

const QString kReadingData = QStringLiteral("Reading Data...");
const QString kWritingData = QStringLiteral("Writing Data...");
const QString kLoadNewData = QStringLiteral("Load new Data?");

QString Caption(ServiceFunction function) {
    switch (function) {
        case ServiceFunction::SelfTest:
            return QStringLiteral("Selftest");
        case ServiceFunction::StartCalibration:
            return QStringLiteral("Start Calibration");
        case ServiceFunction::Reset:
            return QStringLiteral("Reset Instrument");
        case ServiceFunction::ClearLog:
            return QStringLiteral("Clear Log Data Memory");
    }
    return {};
}

// The first line of an outcome's message, for the status bar.
QString FirstLine(const Outcome& outcome) {
    const QString text = QString::fromStdString(outcome.message);
    return text.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0);
}

// How an operation ended, for the audit trail: "done", or what the user was told.
std::string OutcomeText(const Outcome& outcome) {
    if (outcome.ok) return "done";
    return outcome.HasMessage() ? FirstLine(outcome).toStdString() : kCommunicationError;
}

}  // namespace

QString ResetQuestion(const QString& serial) {
    return QStringLiteral("Reset the instrument with serial number %1?").arg(serial);
}

QString ClearLogQuestion(const QString& serial, bool downloaded) {
    QString text =
        QStringLiteral("Clear the log data memory of the instrument with serial number %1?\n")
            .arg(serial);
    text += downloaded ? QStringLiteral("The data it holds is lost.")
                       : QStringLiteral(
                             "Its data memory has not been downloaded since the "
                             "instrument was read.");
    return text;
}

// ---- Read Settings ----

void TQELLinkMainForm::ReadQELBtnClick() {
    if (IsBusy() || !state_ || !EnsureBox()) return;
    const BusyScope busy(*this);
    // A fresh read may find an instrument that was used since: its memory is not saved yet.
    memorySavedSinceRead_ = false;
    ShowWait(kReadingData, true);
    ReadOutcome read;
    {
        const shell::RequestProgressView progress(
            *ui_.WaitPanel, *program_.link, ReadRequestsExpected(*state_, /*withSettingsPage=*/true),
            kInstrumentRequestMs);
        read = ReadInstrument(/*withSettingsPage=*/true);
    }
    ShowWait(kReadingData, false);
    Report(QStringLiteral("Read Settings"), read.outcome,
           QStringLiteral("instrument %1 read.").arg(ui_.SerialID->text()));
}

ReadOutcome TQELLinkMainForm::ReadInstrument(bool withSettingsPage, bool showFailure) {
    // At level 0 only a complete read makes the settings writable.
    if (FAccessLevel == 0) ui_.WriteSettingsBtn->setEnabled(false);
    WaitCursor cursor;
    ControlsToState();
    const ReadOutcome read = ::tw::instrument::ReadInstrument(Context(), *state_, withSettingsPage);
    StateToControls();
    AfterRead(read);
    if (showFailure && read.outcome.HasMessage()) {
        cursor.Restore();
        ShowOutcome(read.outcome);
    }
    return read;
}

void TQELLinkMainForm::AfterRead(const ReadOutcome& read) {
    if (!read.clipboardText.empty()) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(read.clipboardText));
    }
    if (read.identityRead) emit instrumentRead(ui_.SerialID->text());
    if (FAccessLevel == 0) {
        ui_.WriteSettingsBtn->setEnabled(
            WriteSettingsEnabledAfterRead(FAccessLevel, program_.BoxReady, read));
    }
}

// ---- Write Settings ----

void TQELLinkMainForm::WriteSettingsBtnClick() {
    if (IsBusy() || !state_ || !EnsureBox()) return;
    const BusyScope busy(*this);
    ShowWait(kWritingData, true);
    const WriteOutcome write = WriteInstrument();
    ShowWait(kWritingData, false);
    Report(QStringLiteral("Write Settings"), write.outcome,
           QStringLiteral("settings written to instrument %1 (clock set to %2) and read back.")
               .arg(ui_.SerialID->text(), QString::fromStdString(write.clockSentShown)));
}

WriteOutcome TQELLinkMainForm::WriteInstrument() {
    ControlsToState();
    // Every value is checked before anything is sent: a value the instrument would not take is
    // refused with its field's message, keeps its text and gets the focus.
    const SettingsCheck check = CheckSettingsValues(*state_, ui_.UsePCDate->Checked());
    if (!check.outcome.ok) {
        ShowOutcome(check.outcome);
        switch (check.field) {
            case SettingsField::Date:
                ui_.iDate->SetFocus();
                break;
            case SettingsField::Time:
                ui_.iTime->SetFocus();
                break;
            case SettingsField::Temperature:
                ui_.TempL->SetFocus();
                break;
            case SettingsField::None:
                break;
        }
        WriteOutcome refused;
        refused.outcome = check.outcome;
        return refused;
    }
    WaitCursor cursor;
    WriteOutcome write;
    {
        const shell::RequestProgressView progress(*ui_.WaitPanel, *program_.link,
                                                  WriteRequestsExpected(*state_),
                                                  kInstrumentRequestMs);
        write = ::tw::instrument::WriteInstrument(Context(), *state_, ui_.UsePCDate->Checked());
    }
    // The fields show what was written (PC clock, temperature kept in range) or read back.
    StateToControls();
    if (write.commandsSent > 0) RecordWrite(write);
    if (write.readBack) AfterRead(write.read);
    if (write.outcome.HasMessage()) {
        cursor.Restore();
        ShowOutcome(write.outcome);
    }
    return write;
}

// ---- Service functions ----

void TQELLinkMainForm::SelfTestBtnClick() { RunService(ServiceFunction::SelfTest); }
void TQELLinkMainForm::CalibrationBtnClick() { RunService(ServiceFunction::StartCalibration); }
void TQELLinkMainForm::ResetBtnClick() { RunService(ServiceFunction::Reset); }
void TQELLinkMainForm::ClearLogBtnClick() { RunService(ServiceFunction::ClearLog); }

void TQELLinkMainForm::RunService(ServiceFunction function) {
    // Nothing to address before an instrument was read.
    if (!state_ || IsBusy() || state_->fields.iID.empty() || !EnsureBox()) return;
    const QString caption = Caption(function);
    const ServiceAnswer answer = AskBeforeService(function);
    if (answer == ServiceAnswer::Cancel) {
        emit actionReported(caption + QStringLiteral(": cancelled, nothing was sent."), {});
        return;
    }
    const BusyScope busy(*this);
    QString savedFirst;
    if (answer == ServiceAnswer::DownloadFirst) {
        const DownloadOutcome download = DownloadWithRetry(/*readFirst=*/false);
        if (!download.outcome.ok) {
            emit actionReported(
                caption + (download.cancelled ? QStringLiteral(": not cleared, the download was "
                                                               "cancelled.")
                                              : QStringLiteral(": not cleared, the download "
                                                               "failed.")),
                {});
            return;
        }
        savedFirst = QString::fromStdString(download.path);
    }
    const ServiceOutcome result = RunServiceFunction(Context(), *state_, function);
    // Every function says how it ended: a failure as an error box, success in the status bar.
    const Outcome outcome = result.outcome.ok ? result.outcome : CommunicationFailure();
    shell::RecordOperation(program_, ui_.SerialID->text().toStdString(), caption.toStdString(),
                           {}, {}, OutcomeText(outcome));
    ShowOutcome(outcome);
    if (savedFirst.isEmpty()) {
        Report(caption, outcome,
               QStringLiteral("acknowledged by instrument %1.").arg(ui_.SerialID->text()));
    } else {
        // Downloaded first: where the data went, and whether the memory was then cleared.
        const QString path = QDir::toNativeSeparators(savedFirst);
        emit actionReported(
            outcome.ok ? QStringLiteral("%1: the data memory was saved as %2, then cleared by "
                                        "instrument %3.")
                             .arg(caption, path, ui_.SerialID->text())
                       : QStringLiteral("%1: %2 The data memory was saved as %3; it was not "
                                        "cleared.")
                             .arg(caption, FirstLine(outcome), path),
            savedFirst);
    }
    // An empty memory holds nothing that could be lost.
    if (outcome.ok && function == ServiceFunction::ClearLog) memorySavedSinceRead_ = true;
}

TQELLinkMainForm::ServiceAnswer TQELLinkMainForm::AskBeforeService(ServiceFunction function) {
    const QString serial = ui_.SerialID->text();
    if (function == ServiceFunction::Reset) {
        const int answer = controls::ShowMsgDlg(ResetQuestion(serial), controls::mtConfirmation,
                                                controls::kMbYesNo, 0,
                                                controls::MsgDlgOptions::Default(controls::mbNo));
        return answer == controls::mrYes ? ServiceAnswer::Proceed : ServiceAnswer::Cancel;
    }
    if (function != ServiceFunction::ClearLog) return ServiceAnswer::Proceed;
    if (memorySavedSinceRead_) {
        const int answer = controls::ShowMsgDlg(ClearLogQuestion(serial, true),
                                                controls::mtConfirmation, controls::kMbYesNo, 0,
                                                controls::MsgDlgOptions::Default(controls::mbNo));
        return answer == controls::mrYes ? ServiceAnswer::Proceed : ServiceAnswer::Cancel;
    }
    // Not saved since it was read: offer to save the data memory before it is erased.
    controls::MsgDlgOptions options = controls::MsgDlgOptions::Default(controls::mbCancel);
    options.captions[controls::mbYes] = kDownloadFirstCaption;
    options.captions[controls::mbNo] = kClearWithoutSavingCaption;
    const int answer = controls::ShowMsgDlg(
        ClearLogQuestion(serial, false), controls::mtConfirmation,
        controls::kMbYesNo | controls::MsgButton(controls::mbCancel), 0, options);
    if (answer == controls::mrYes) return ServiceAnswer::DownloadFirst;
    if (answer == controls::mrNo) return ServiceAnswer::Proceed;
    return ServiceAnswer::Cancel;
}

void TQELLinkMainForm::RecordWrite(const WriteOutcome& write) {
    std::string before;
    if (write.settingsBefore) before = SettingsAuditText(*write.settingsBefore);
    std::string after;
    if (write.settingsSent) {
        after = "Clock: " + write.clockSent + "; " + SettingsAuditText(*write.settingsSent);
    }
    shell::RecordOperation(program_, ui_.SerialID->text().toStdString(), "Write Settings", before,
                           after, OutcomeText(write.outcome));
}

void TQELLinkMainForm::Report(const QString& action, const Outcome& outcome,
                              const QString& success) {
    if (outcome.ok) {
        emit actionReported(action + QStringLiteral(": ") + success, {});
    } else {
        const QString why =
            outcome.HasMessage() ? FirstLine(outcome) : QString::fromLatin1(kCommunicationError);
        emit actionReported(action + QStringLiteral(": ") + why, {});
    }
}

DownloadOutcome TQELLinkMainForm::DownloadWithProgress() {
    InstrumentContext ctx = Context();
    shell::WaitPanel* wait = ui_.WaitPanel;
    ctx.onDownloadProgress = [wait](const DownloadProgress& p) {
        wait->ShowProgress(p.percent, QString::fromStdString(ProgressFigures(p)));
    };
    ctx.cancelRequested = [wait] { return wait->CancelRequested(); };
    return DownloadDataMemory(ctx, *state_);
}

DownloadOutcome TQELLinkMainForm::DownloadWithRetry(bool readFirst) {
    for (;;) {
        ShowWait(kReadingData, true);
        // The download uses the address still shown when the read fails.
        ReadOutcome read;
        if (readFirst) read = ReadInstrument(/*withSettingsPage=*/false, /*showFailure=*/false);
        const DownloadOutcome download = DownloadWithProgress();
        ShowWait(kReadingData, false);
        // One failure, one message: a failed read is said only when the download went well.
        if (download.outcome.ok) ShowOutcome(read.outcome);
        if (ReportDownload(download) != DownloadEnd::Retry) return download;
        // The box may have been plugged in again: it is searched for once more.
        if (!EnsureBox()) return download;
    }
}

TQELLinkMainForm::DownloadEnd TQELLinkMainForm::ReportDownload(const DownloadOutcome& download) {
    if (download.cancelled) {
        // Asked for: the status bar says it, no box.
        emit actionReported(QStringLiteral("Show Data Memory: ") + kDownloadCancelled, {});
        return DownloadEnd::Failed;
    }
    if (download.outcome.ok) {
        const QString saved = QString::fromStdString(download.path);
        // Every complete download goes into the fleet archive; what came of a broken-off one
        // is no download of the memory and stays out of it.
        if (program_.archivist != nullptr) program_.archivist->ArchiveFile(download.path);
        memorySavedSinceRead_ = true;
        emit actionReported(QStringLiteral("Saved as %1").arg(QDir::toNativeSeparators(saved)),
                            saved);
        return DownloadEnd::Saved;
    }
    const QString partial = QString::fromStdString(download.partialPath);
    QString text = QStringLiteral("Show Data Memory: ") + FirstLine(download.outcome);
    if (download.brokeOff) {
        text += QStringLiteral(" ") + QString::fromStdString(PagesCameText(download));
        if (!partial.isEmpty()) {
            text +=
                QStringLiteral(" What came was saved as %1").arg(QDir::toNativeSeparators(partial));
        } else {
            text += download.pagesReceived > 0 ? QStringLiteral(" What came could not be saved.")
                                               : QStringLiteral(" Nothing was saved.");
        }
    }
    emit actionReported(text, partial);
    // A broken-off download names its likely cause and can be run again at once; not while the
    // program is closing.
    if (!download.brokeOff || ClosePending()) {
        ShowOutcome(download.outcome);
        return DownloadEnd::Failed;
    }
    const int answer = controls::ShowMsgDlg(
        QString::fromStdString(download.outcome.message), controls::mtError,
        controls::MsgButton(controls::mbRetry) | controls::MsgButton(controls::mbCancel), 0,
        controls::MsgDlgOptions::Default(controls::mbRetry));
    return answer == controls::mrRetry ? DownloadEnd::Retry : DownloadEnd::Failed;
}

// ---- Show Data Memory ----

void TQELLinkMainForm::ShowDataBtnClick() {
    if (IsBusy() || !state_) return;
    // Enter answers Yes: loading new data is what the button is for.
    const int answer =
        controls::ShowMsgDlg(kLoadNewData, controls::mtInformation, controls::kMbYesNo, 0,
                             controls::MsgDlgOptions::Default(controls::mbYes));
    // Closed without an answer: nothing was asked for.
    if (answer != controls::mrYes && answer != controls::mrNo) return;
    if (answer == controls::mrYes && state_->fields.iID.empty()) {
        ShowOutcome(Outcome::Failure(MessageKind::Information, kNoInstrumentIdText));
        return;
    }
    if (answer == controls::mrYes && !EnsureBox()) return;
    // Busy until the data is shown: the failure message and the viewer belong to the action.
    const BusyScope busy(*this);
    QString fileName;
    if (answer == controls::mrYes) {
        const DownloadOutcome download = DownloadWithRetry(/*readFirst=*/true);
        if (!download.outcome.ok) return;
        fileName = QString::fromStdString(download.path);
        if (ClosePending()) {
            // The program is closing: the file is safe, the viewer is not opened.
            controls::ShowMsgDlg(
                QStringLiteral("The data memory was saved as %1.\nThe viewer is not opened "
                               "because the program is closing.")
                    .arg(QDir::toNativeSeparators(fileName)),
                controls::mtInformation, controls::kMbOKOnly, 0);
            return;
        }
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
