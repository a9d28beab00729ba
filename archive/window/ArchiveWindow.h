// File → Archive…: the fleet archive in one window. "Instruments" lists every archived instrument
// (last download and the days since, sessions, counter hours and session hours, the last
// calibration and self-test seen); "Sessions" finds sessions by serial number, name, a range of
// days and a status line, and opens one in a data memory viewer (double-click or Enter);
// "History" is the audit trail of the selected instrument. "Import DataLog files…" archives files.
//
// Every query and import runs on the window's worker thread (ArchiveWorker) on a connection of
// its own, so the window never freezes: a busy bar shows while one runs. When the archive
// cannot be opened (a server that is down, a file that is no archive) the error line says why
// and "Retry" opens it again, reading the settings file anew.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive/core/Audit.h"
#include "archive/core/Queries.h"
#include "archive/window/SessionsModel.h"
#include "platform/DateTime.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace tw::archive::window {

class ArchiveWorker;

struct ArchiveWindowSetup {
    // The settings file, read for [Archive] Database= each time the archive is opened.
    std::string settingsPath;
    // The archive when the setting is empty: archive.sqlite in the data folder.
    std::string defaultArchivePath;
    // Where the program keeps DataLog files: a download archived without its bytes is opened
    // from there, and the import dialog starts there.
    std::string dataLogFolder;
    // Opens a DataLog file in a viewer and returns its window (the program: a free-standing
    // data memory viewer).
    std::function<QWidget*(const QString& path)> openViewer;
    // Today, for the days since the last download; unset: the PC's clock.
    std::function<LocalDateTime()> now;
};

// The list columns.
enum InstrumentColumn {
    kInstSerial,
    kInstLastDownload,
    kInstDaysSince,
    kInstSessions,
    kInstCounterHours,  // the instrument's own operating-time counter
    kInstSessionHours,  // its archived sessions added up
    kInstLastCalibration,
    kInstLastSelfTest,
    kInstColumns
};
class ArchiveWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit ArchiveWindow(ArchiveWindowSetup setup, QWidget* parent = nullptr);
    ~ArchiveWindow() override;

    // Reads the instruments and the sessions of the filters shown again (Retry, F5).
    void Refresh();
    // Reads the sessions of the filters shown; a date that cannot be read is reported on the
    // error line instead.
    void Search();
    // Opens the session of `index` (a row of the session list) in a viewer.
    void OpenSession(const QModelIndex& index);
    // Archives the files (after the import dialog, or given).
    void ImportFiles(const QStringList& files);
    void ImportWithDialog();

    // A query or import is running or waiting.
    bool IsBusy() const;
    // The viewers opened from here that are still open.
    std::vector<QWidget*> Viewers() const;

    // Replaces the import dialog in tests: gets the folder, returns the chosen files.
    std::function<QStringList(const QString& folder)> AskFilesHook;

    QTabWidget* Tabs() const { return tabs_; }
    QTreeWidget* InstrumentList() const { return instruments_; }
    QTableView* SessionList() const { return sessions_; }
    SessionsModel* Sessions() const { return sessionsModel_; }
    QTreeWidget* HistoryList() const { return history_; }
    QComboBox* SerialFilter() const { return serial_; }
    QLineEdit* NameFilter() const { return name_; }
    QLineEdit* FromFilter() const { return from_; }
    QLineEdit* ToFilter() const { return to_; }
    QComboBox* StatusFilter() const { return status_; }
    QPushButton* SearchButton() const { return search_; }
    QPushButton* ImportButton() const { return import_; }
    QLabel* ResultCount() const { return count_; }
    QLabel* HistoryTitle() const { return historyTitle_; }
    QLabel* ErrorLine() const { return error_; }
    QPushButton* RetryButton() const { return retry_; }
    QProgressBar* BusyBar() const { return busyBar_; }
    QLabel* StatusText() const { return statusText_; }

  signals:
    // The last job ended (the lists show what the archive answered).
    void idle();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildLayout();
    void ShowError(const QString& text);
    void ClearError();
    void SetStatus(const QString& text);
    void LoadInstruments();
    void LoadHistory(const std::string& serial);
    void ShowInstruments(const std::vector<InstrumentRow>& rows);
    void ShowSessionCount(qint64 count);
    void ShowHistory(const std::string& serial, const std::vector<AuditRecord>& rows);
    void ShowViewer(const QString& path, int64_t startMinute);
    void OnInstrumentSelected();
    void OnInstrumentActivated(QTreeWidgetItem* item);
    // Reports a failed query: the error line with Retry.
    void QueryFailed(const std::string& error);

    ArchiveWindowSetup setup_;
    std::unique_ptr<ArchiveWorker> worker_;
    QTemporaryDir tempDir_;
    std::vector<QPointer<QWidget>> viewers_;
    std::string historySerial_;
    uint64_t historyQuery_ = 0;

    QTabWidget* tabs_ = nullptr;
    QTreeWidget* instruments_ = nullptr;
    QTableView* sessions_ = nullptr;
    SessionsModel* sessionsModel_ = nullptr;
    QTreeWidget* history_ = nullptr;
    QComboBox* serial_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QComboBox* status_ = nullptr;
    QPushButton* search_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* historyTitle_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* retry_ = nullptr;
    QProgressBar* busyBar_ = nullptr;
    QLabel* statusText_ = nullptr;
};

// The program's single archive window, owned by `owner` (a window of its own that closes with
// it): created on first use, shown and raised.
ArchiveWindow* ShowArchiveWindow(QWidget* owner, const ArchiveWindowSetup& setup);

// The texts the lists show.
QString LastCalibrationText(const InstrumentRow& row);
QString LastSelfTestText(const InstrumentRow& row);
// Counter hours (empty when no download holds the counter) and session hours.
QString CounterHoursText(const InstrumentRow& row);
QString SessionHoursText(const InstrumentRow& row);
// A PC time "yyyy-mm-dd hh:mm[:ss]" of the archive in the program's date format and "hh:nn";
// the text as it is when it cannot be read.
QString PcTimeText(const std::string& text);

}  // namespace tw::archive::window
