// The main window's status bar, always shown so the layout above it never jumps: on the left the
// last action with its result and time (and, when it saved a file, a link that opens the file's
// folder); on the right the state of the interface box (with a "Retry" link while there is no
// box), the fleet archive's state, the instrument read last and the access level. A long action,
// box or archive text is cut short with "…" (the whole text in its tool tip) instead of making
// the window wider than the screen.
#pragma once

#include <QStatusBar>
#include <QString>
#include <functional>

#include "shell/ElidedLabel.h"

class QLabel;

namespace tw::shell {

class MainStatusBar : public QStatusBar {
    Q_OBJECT
  public:
    explicit MainStatusBar(QWidget* parent = nullptr);

    void SetBoxState(const QString& text);
    // Shows or hides the "Retry" link beside the box state.
    void SetRetryVisible(bool visible);
    // The serial number of the instrument read last; empty: none read yet.
    void SetInstrument(const QString& serial);
    void SetAccessLevel(int level);
    // The fleet archive's state; `warning` marks it (and shows "Retry") when something waits or
    // failed. Hidden while `text` is empty.
    void SetArchiveState(const QString& text, const QString& detail, bool warning);
    // "<time>  <text>", with "Open folder" after it when `filePath` names a saved file.
    void ReportAction(const QString& time, const QString& text, const QString& filePath = {});

    QString BoxStateText() const;
    QString InstrumentText() const;
    QString AccessLevelText() const;
    QString ArchiveText() const;
    ElidedLabel* ArchiveLabel() const { return archive_; }
    // The last action as plain text (without the link).
    QString ActionText() const;
    ElidedLabel* ActionLabel() const { return action_; }
    ElidedLabel* BoxLabel() const { return box_; }
    QLabel* RetryLabel() const { return retry_; }

    // Opens a folder in the desktop's file manager; replaceable for tests.
    std::function<void(const QString& folder)> OpenFolderHook;

  signals:
    // The user asked for another search for the box.
    void retryRequested();
    // The user asked to try the archive's waiting entries again.
    void archiveRetryRequested();

  private:
    void OpenFolderOf(const QString& filePath);

    // Texts that can be long are cut to the room they get, so the bar never widens the window.
    ElidedLabel* action_ = nullptr;
    ElidedLabel* box_ = nullptr;
    QLabel* retry_ = nullptr;
    QLabel* instrument_ = nullptr;
    QLabel* level_ = nullptr;
    ElidedLabel* archive_ = nullptr;
    QString archiveText_;
};

}  // namespace tw::shell
