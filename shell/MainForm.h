// The main window: hosts one docked tool window at a time (the instrument window or the tag
// writer), the two big buttons that open them, the log panel and the main menu.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>

#include "shell/DataLogFiles.h"
#include "shell/Program.h"
#include "shell/StatusBar.h"
#include "shell/ToolWindow.h"
#include "shell/core/BoxStartup.h"
#include "shell/core/DiagnosticLog.h"

class QAction;
class QMenu;
class QPlainTextEdit;

namespace tw::controls {
class TCButton;
class TCLabel;
class TCPanel;
}  // namespace tw::controls

namespace tw::shell {

// Shown in the status bar while a close waits for a running action.
inline const QString kClosePendingText =
    QStringLiteral("The program closes as soon as the running action has ended.");

// The most lines the log panel holds; older ones leave it as new ones come.
inline constexpr int kLogPanelMaxLines = 5000;

// Change User when the settings file holds no password hash for either level.
QString NoPasswordConfiguredText(const std::string& settingsPath);

class TMainForm : public QMainWindow {
    Q_OBJECT
  public:
    // Creates a tool window for the main window (its parent is set when it is docked).
    using ToolFactory = std::function<ToolWindow*(class TMainForm& main)>;

    TMainForm(Program& program, ToolFactory makeInstrumentWindow, ToolFactory makeTagWriter,
              QWidget* parent = nullptr);
    ~TMainForm() override;

    // Keeps the line, time-stamped, for the diagnostic log, and appends it to the log panel when
    // the panel is shown.
    void AddLogLine(const QString& text);
    void ArrangePanels();

    int AccessLevel() const { return FAccessLevel; }
    Program& program() { return program_; }
    ToolWindow* QelLinkWindow() const { return QelLinkWindow_; }
    ToolWindow* TagWriterWindow() const { return TagWriterWindow_; }
    // Enables or disables the top-level menu items File, Options and Help.
    void SetMenuEnabled(bool enabled);
    // Shows an action's outcome in the status bar with the time of the program's clock.
    void ReportAction(const QString& text, const QString& filePath = {});
    MainStatusBar* StatusBar() const { return status_; }
    // File → Open DataLog…, Recent DataLogs and drops; its OpenHook opens the viewers.
    DataLogFiles* DataLogs() const { return dataLogs_; }

    // Menu handlers.
    void QelLink1Click();
    void agWriter1Click();
    void Exit1Click();
    void ChangeUser1Click();
    void Info1Click();
    // Help > Save diagnostic log: the kept log lines with the program's and the box's state.
    void SaveDiagnosticLog1Click();

    // Replaceable for tests: the password dialog and the Info window.
    std::function<int()> AskAccessLevelHook;
    std::function<void()> ShowInfoHook;
    // Replaces the save dialog of Save diagnostic log: gets the suggested path, returns the
    // chosen one ("" cancels). A file chosen here that exists is not replaced.
    std::function<QString(const QString& suggestedPath)> SaveDiagnosticLogHook;

    // Controls, for tests and the tool windows.
    controls::TCPanel* DockPanel() const { return DockPanel_; }
    controls::TCPanel* DebugPanel() const { return DebugPanel_; }
    QPlainTextEdit* DebugMemo() const { return DebugMemo_; }
    QWidget* BtnPanel() const { return BtnPanel_; }
    controls::TCButton* CButton1() const { return CButton1_; }
    controls::TCButton* CButton2() const { return CButton2_; }
    QMenu* File1() const { return File1_; }
    QMenu* Options1() const { return Options1_; }
    QMenu* Help1() const { return Help1_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildControls();
    void BuildMenu();
    void FormCreate();
    void OpenTool(ToolFactory& factory, QPointer<ToolWindow>& slot, QPointer<ToolWindow>& other);
    void DestroyTool(QPointer<ToolWindow>& slot);
    void OnToolBusyChanged(bool busy);
    bool AnyToolBusy() const;
    // Takes the box state into Program::BoxReady and the status bar (Retry while there is no
    // box); a box that became ready re-enables the docked tool's device buttons.
    void ShowBoxState(const BoxStartupResult& state);
    // The message of a search that found no box, as at start-up.
    void ShowBoxNotFound(const BoxStartupResult& state);
    // The tool windows' EnsureBoxHook: true at once with a ready box; otherwise one quiet search.
    bool EnsureBoxForAction();
    // The status bar's Retry: one more search for the box (not while an exchange runs).
    void RetryBoxSearch();
    // The password dialog; with no password configured it says how to make one instead.
    int AskAccessLevelWithDialog();
    // A size for the window when it is not maximised: room for a docked tool window, centred.
    void SetNormalGeometry();

    Program& program_;
    ToolFactory makeInstrumentWindow_;
    ToolFactory makeTagWriter_;
    int FAccessLevel = 0;
    QPointer<ToolWindow> QelLinkWindow_;
    QPointer<ToolWindow> TagWriterWindow_;
    // The user asked to close while an exchange was running: close when it has ended.
    bool closePending_ = false;
    bool boxClosed_ = false;

    QWidget* client_ = nullptr;
    controls::TCPanel* DockPanel_ = nullptr;
    controls::TCPanel* DebugPanel_ = nullptr;
    controls::TCLabel* CLabel1_ = nullptr;
    QPlainTextEdit* DebugMemo_ = nullptr;
    QWidget* BtnPanel_ = nullptr;
    controls::TCButton* CButton1_ = nullptr;
    controls::TCButton* CButton2_ = nullptr;
    QMenu* File1_ = nullptr;
    QMenu* Options1_ = nullptr;
    QMenu* Help1_ = nullptr;
    MainStatusBar* status_ = nullptr;
    DataLogFiles* dataLogs_ = nullptr;
    // The last log lines, kept whether or not the log panel shows them.
    LogRing keptLog_;
};

}  // namespace tw::shell
