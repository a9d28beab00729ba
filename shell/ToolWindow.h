// What the main window needs of a tool window it docks (the instrument window, the tag writer),
// and the busy discipline both share: while an exchange with the box runs, the window refuses to
// start another action and the main menu's File, Options and Help are disabled.
#pragma once

#include <QWidget>
#include <functional>

namespace tw::shell {

class ToolWindow : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;

    // True while an exchange runs: the main menu is disabled and the program does not end.
    bool IsBusy() const { return FBusy; }
    // The access level of Change User; only the instrument window uses it.
    virtual void SetAccessLevel(int level) { (void)level; }
    // The main window is waiting to close until the running action has ended: the action does
    // not open anything further (the data memory viewer after a download).
    void SetClosePending(bool pending) { closePending_ = pending; }
    bool ClosePending() const { return closePending_; }

    // Installed by the main window: makes sure the box is there before an action that talks to
    // it (searching once more when it was not found or was lost) and says so when it is not.
    // False: the action sends nothing. Without a hook every action goes ahead.
    std::function<bool()> EnsureBoxHook;
    // The box became ready (found by a later search) or not: the window enables its device
    // buttons as it does when it is shown.
    virtual void BoxStateChanged(bool ready) { (void)ready; }

  signals:
    // Emitted when the busy state changes; the main window enables its menu when it ends.
    void busyChanged(bool busy);
    // A line for the main window's log panel.
    void logLine(const QString& line);
    // The outcome of an action for the main window's status bar ("Read Settings: done."); with
    // `filePath`, the file the action saved, whose folder the status bar offers to open.
    void actionReported(const QString& text, const QString& filePath);
    // An instrument was read: its serial number.
    void instrumentRead(const QString& serial);

  protected:
    // Sets the busy state; nothing happens when it is already so.
    void SetBusy(bool busy) {
        if (busy == FBusy) return;
        FBusy = busy;
        emit busyChanged(busy);
    }
    void AddLogLine(const QString& line) { emit logLine(line); }
    // At the start of an action that talks to the box: false when there is none.
    bool EnsureBox() const { return !EnsureBoxHook || EnsureBoxHook(); }

    // Busy from its creation to the end of the scope. An action holds it until it has returned
    // entirely, its messages and the viewer included: the main window's held-back close runs
    // only then, so it never destroys the window under a dialog of that action.
    class BusyScope {
      public:
        explicit BusyScope(ToolWindow& window) : window_(window) { window_.SetBusy(true); }
        ~BusyScope() { window_.SetBusy(false); }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

      private:
        ToolWindow& window_;
    };

  private:
    bool FBusy = false;
    bool closePending_ = false;
};

}  // namespace tw::shell
