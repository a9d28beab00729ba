// The instrument window "QEL": reads the instrument's identity, clock and settings, writes clock
// and settings, runs the service functions and downloads the data memory into a DataLog file for
// the data memory viewer. The operations themselves are instrument/core's; this window runs them
// under its busy state and wait panel, copies their results into its controls and shows the
// messages they return.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "instrument/DataViewerHandOver.h"
#include "instrument/QelLinkLayout.h"
#include "instrument/core/Download.h"
#include "instrument/core/InstrumentState.h"
#include "instrument/core/Outcome.h"
#include "instrument/core/ReadInstrument.h"
#include "instrument/core/Service.h"
#include "instrument/core/WriteInstrument.h"
#include "shell/ToolWindow.h"

namespace tw::shell {
struct Program;
}

namespace tw::instrument {

// The filter of the open dialog for stored DataLog files.
inline constexpr const char* kDataLogFilter = "QEL DataLog (*.DataLog)";

// The questions before the destructive service functions, naming the instrument. Clearing asks
// differently when the data memory was not downloaded since the instrument was read.
QString ResetQuestion(const QString& serial);
QString ClearLogQuestion(const QString& serial, bool downloaded);
// The answers of the clear question without a download: Yes, No and Cancel with these captions.
inline const QString kDownloadFirstCaption = QStringLiteral("&Download first");
inline const QString kClearWithoutSavingCaption = QStringLiteral("Clear &without saving");

class TQELLinkMainForm : public shell::ToolWindow {
    Q_OBJECT
  public:
    // `accessLevel`: the main window's current access level.
    TQELLinkMainForm(shell::Program& program, int accessLevel, QWidget* parent = nullptr);
    ~TQELLinkMainForm() override;

    // What each access level shows and enables; also applied on Change User.
    void SetAccessLevel(int level) override;
    // The device buttons follow the box, as when the window is shown.
    void BoxStateChanged(bool ready) override { EnableDeviceButtons(ready); }
    int AccessLevel() const { return FAccessLevel; }

    // Button and field handlers.
    void ReadQELBtnClick();
    void WriteSettingsBtnClick();
    void SelfTestBtnClick();
    void CalibrationBtnClick();
    void ResetBtnClick();
    void ClearLogBtnClick();
    void ShowDataBtnClick();
    void tempTrackChange(int position);
    void TempLChanged();
    void TempLKeyDown(controls::TCEdit* sender, int& key, Qt::KeyboardModifiers modifiers);

    // Shows or hides the wait panel with its text and runs or stops its animation.
    void ShowWait(const QString& text, bool show);

    const QelLinkControls& Controls() const { return ui_; }
    // The window's instrument data (the last page read or downloaded among them); null once the
    // window has been closed.
    const InstrumentState* State() const { return state_.get(); }
    int ReadPageCount() const { return FReadPageCount; }
    bool TrackActive() const { return FTrackActive; }

    // Replaceable for tests: the open dialog (returns the chosen file, or an empty text when the
    // user cancels) and the hand-over to the viewer (empty: the program's viewer).
    std::function<QString(const QString& folder, const QString& filter)> OpenDialogHook;
    DataViewerOpener ViewerHook;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void FormCreate(int accessLevel);
    void FormShow();
    // Everything that talks to the instrument needs the box; stored files open without one.
    void EnableDeviceButtons(bool box);
    void FormClose();
    void ConnectHandlers();

    InstrumentContext Context() const;
    // Reads the instrument into the fields (with the settings page for Read and Write Settings,
    // without it before a download) under the hourglass; shows what went wrong unless the
    // caller does (`showFailure` false).
    ReadOutcome ReadInstrument(bool withSettingsPage, bool showFailure = true);
    WriteOutcome WriteInstrument();
    // The write in the audit trail: the settings before and what the commands set.
    void RecordWrite(const WriteOutcome& write);
    void RunService(ServiceFunction function);
    enum class ServiceAnswer { Proceed, Cancel, DownloadFirst };
    // Asks before reset and clearing the log; the other functions run without a question.
    ServiceAnswer AskBeforeService(ServiceFunction function);
    // Reports an action's outcome to the main window's status bar: `success` or the first line
    // of the failure's message.
    void Report(const QString& action, const Outcome& outcome, const QString& success);
    // Downloads the data memory with its progress and Cancel in the wait panel.
    DownloadOutcome DownloadWithProgress();
    // Downloads (after an identity read when `readFirst`) with the wait panel, again as long as
    // the user answers a broken-off download's message with Retry; returns the last attempt.
    DownloadOutcome DownloadWithRetry(bool readFirst);
    enum class DownloadEnd { Saved, Failed, Retry };
    // Says where a download was saved, archives a complete one, and shows a failure in one
    // message (with Retry when the download broke off).
    DownloadEnd ReportDownload(const DownloadOutcome& download);
    // The parts of a read every action shows alike: clipboard and the "Write Settings" rule.
    void AfterRead(const ReadOutcome& read);
    QString AskDataLogFile();
    void HandToViewer(const QString& fileName);
    void ShowOutcome(const Outcome& outcome);

    // Copying between the controls and the instrument state (QelLinkFields.cpp).
    void ControlsToState();
    void StateToControls();
    void ShowTemperature(const QString& text, int trackPosition);

    shell::Program& program_;
    QelLinkControls ui_;
    int FAccessLevel = 0;
    bool FTrackActive = false;
    int FReadPageCount = 0;
    // The data memory was saved in a DataLog file since Read Settings last read the instrument.
    bool memorySavedSinceRead_ = false;
    // Fields, setting controls and FDataStream, the bytes of the last page read or downloaded.
    std::unique_ptr<InstrumentState> state_;
};

}  // namespace tw::instrument
