// Opening stored DataLog files from the main window: File → "Open DataLog…" (Ctrl+O, starting in
// the DataLog folder), File → "Recent DataLogs" (the last ten opened, kept in the user's own
// settings, not in the program's settings file), DataLog files dropped onto the window, and the
// files named on the command line. Each file opens in a viewer of its own through `OpenHook`.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace tw::shell {

// How many files "Recent DataLogs" lists.
inline constexpr int kRecentDataLogCount = 10;

// The list of recently opened files, newest first, in a settings store of the user's.
class RecentDataLogs {
  public:
    explicit RecentDataLogs(std::unique_ptr<QSettings> store);
    ~RecentDataLogs();
    // The store in the user's settings folder (~/.config/tarnwick/recent.ini on Linux,
    // %APPDATA%\tarnwick\recent.ini on Windows).
    static std::unique_ptr<QSettings> UserStore();

    QStringList Files() const;
    // Puts `path` (made absolute) first; the list keeps at most kRecentDataLogCount files.
    void Add(const QString& path);
    void Remove(const QString& path);
    void Clear();

  private:
    void Store(const QStringList& files);
    std::unique_ptr<QSettings> store_;
};

class DataLogFiles final : public QObject {
  public:
    // `window` takes the drops and parents the dialogs; `dataLogFolder` is where the open dialog
    // starts.
    DataLogFiles(QWidget* window, QString dataLogFolder, std::unique_ptr<QSettings> recentStore);
    ~DataLogFiles() override;

    // Adds "Open DataLog…", "Recent DataLogs", "Archive…" and "Incident review…" to `menu` in front of `before`.
    void AddToMenu(QMenu* menu, QAction* before);
    // Opens `path` in a viewer and puts it first in the recent list. A file that does not exist
    // (any more), a folder, and a file the viewer cannot show (unreadable, empty, nothing in it
    // decodes) open nothing: each is reported by what it is, and it leaves the list.
    void Open(const QString& path);
    // The open dialog; opens what was chosen.
    void OpenWithDialog();
    // Closes every viewer opened here (the program is closing).
    void CloseViewers();

    const RecentDataLogs& Recent() const { return recent_; }
    QAction* OpenAction() const { return openAction_; }
    QMenu* RecentMenu() const { return recentMenu_; }
    // File → "Archive…": disabled until a hook opens the archive window (the program's
    // archive/window; the main window does not know it).
    QAction* ArchiveAction() const { return archiveAction_; }
    void SetArchiveHook(std::function<void()> hook);
    // File → "Incident review…": disabled until a hook opens the incident window.
    QAction* IncidentAction() const { return incidentAction_; }
    void SetIncidentHook(std::function<void()> hook);

    // Opens a viewer for the file and returns its window (the program: a free-standing data
    // memory viewer), or returns nullptr with `whyNot` set to the message that says why the file
    // cannot be shown. Without it nothing opens.
    std::function<QWidget*(const QString& path, QString& whyNot)> OpenHook;
    // Replaces the open dialog in tests: gets the folder, returns the chosen files.
    std::function<QStringList(const QString& folder)> AskFilesHook;

  private:
    void FillRecentMenu();

    QWidget* window_;
    QString dataLogFolder_;
    RecentDataLogs recent_;
    QAction* openAction_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QAction* archiveAction_ = nullptr;
    std::function<void()> archiveHook_;
    QAction* incidentAction_ = nullptr;
    std::function<void()> incidentHook_;
    std::vector<QPointer<QWidget>> viewers_;
};

}  // namespace tw::shell
