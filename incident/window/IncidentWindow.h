// File → Incident review…: every session that overlaps a time window, from the fleet archive or
// from DataLog files, on one wall-clock axis. A bar picks the window (a date and a time from–to;
// a "to" at or before "from" is on the next day), the source and, optionally, serial numbers and
// names. The chart shows a lane per session (pressure line, status bands, "NAME (serial)", the
// offset and a flag for a clock that looks off) with a cursor that reads out every lane at one
// minute; the table below gives each session's figures and a clock offset in minutes per
// apparatus that rebuilds the incident. "Report…" writes the PDF, "Print…" prints the same pages,
// "Export CSV…" writes the table and the aligned minute data.
//
// Archive queries run on a worker thread with a connection of their own (the archive window's
// ArchiveWorker), so the window never freezes; a busy bar shows while one runs.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "viewer/chart/IncidentReport.h"
#include "viewer/core/Incident.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;

namespace tw::archive::window {
class ArchiveWorker;
}

namespace tw::viewer::chart {
class IncidentChartView;
}

namespace tw::incident::window {

struct IncidentWindowSetup {
    // The settings file, read for [Archive] Database= each time the archive is opened.
    std::string settingsPath;
    // The archive when the setting is empty: archive.sqlite in the data folder.
    std::string defaultArchivePath;
    // Where the file dialog starts.
    std::string dataLogFolder;
    // The present time (the clock flags, "made at"); unset: the PC's clock.
    std::function<LocalDateTime()> now;
};

enum class IncidentSource { Archive = 0, Files = 1 };

// The table's columns.
enum IncidentColumn {
    kColName,
    kColSerial,
    kColStart,
    kColEnd,
    kColInWindow,
    kColStartPsi,
    kColLowestPsi,
    kColEndPsi,
    kColAirUsed,
    kColOffset,
    kColClock,
    kColAlarms,
    kColumns
};

class IncidentWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit IncidentWindow(IncidentWindowSetup setup, QWidget* parent = nullptr);
    ~IncidentWindow() override;

    // Reads the bar and shows the incident: from the files at once, from the archive when the
    // worker answers (idle() then). A field that cannot be read is reported on the error line
    // and nothing shown changes.
    void ShowIncident();
    // Adds DataLog files to the source (the dialog, a drop) and switches the source to them.
    void AddFiles(const QStringList& files);
    void AddFilesWithDialog();
    void ClearFiles();
    // Sets the clock offset of an apparatus (minutes; 0 removes it) and rebuilds the incident.
    void SetOffset(const std::string& serial, int64_t minutes);

    // The report as a PDF at `path` (no question asked); false with the reason on failure.
    bool WriteReport(const QString& path, std::string& error);
    // The report, the printout and the CSVs, asking for the file (and before replacing one).
    void ReportWithDialog();
    void PrintWithDialog();
    void ExportCsvWithDialog();
    // Prints the report's pages on `printer`.
    void PrintTo(QPrinter& printer);
    // What the report says about the sources, the time and the computer.
    viewer::chart::IncidentReportInfo ReportInfo() const;

    bool IsBusy() const;
    const viewer::Incident& Shown() const { return incident_; }
    const std::map<std::string, int64_t>& Offsets() const { return offsets_; }
    QStringList Files() const { return files_; }

    // Replaces the file dialogs in tests: gets a suggested path and the filter, returns the
    // chosen path (empty: cancelled); and the open dialog for files.
    std::function<QString(const QString& suggested, const QString& filter)> AskSaveHook;
    std::function<QStringList(const QString& folder)> AskFilesHook;

    QLineEdit* DateField() const { return date_; }
    QLineEdit* FromField() const { return fromTime_; }
    QLineEdit* ToField() const { return toTime_; }
    QComboBox* SourceBox() const { return source_; }
    QLineEdit* SerialsField() const { return serials_; }
    QLineEdit* NamesField() const { return names_; }
    QPushButton* ShowButton() const { return show_; }
    QPushButton* ReportButton() const { return report_; }
    QPushButton* PrintButton() const { return print_; }
    QPushButton* CsvButton() const { return csv_; }
    QLabel* FilesLabel() const { return filesLabel_; }
    QLabel* ErrorLine() const { return error_; }
    QLabel* NotesLabel() const { return notes_; }
    QLabel* WindowLabel() const { return windowLabel_; }
    QProgressBar* BusyBar() const { return busyBar_; }
    viewer::chart::IncidentChartView* Chart() const { return chart_; }
    QTreeWidget* Table() const { return table_; }

  signals:
    // An incident was shown (or its query failed); the widgets say what the source answered.
    void idle();

  private:
    struct Request {
        IncidentSource source = IncidentSource::Archive;
        viewer::IncidentOptions options;
    };
    void BuildLayout();
    bool ReadBar(Request& request);
    void Load(const Request& request);
    void Rebuild();
    void FillTable();
    // The offset field of the table line `item` of apparatus `serial`.
    void AddOffsetBox(QTreeWidgetItem* item, const std::string& serial, int64_t minutes,
                      const std::string& focusedSerial);
    void ShowError(const QString& text);
    void ClearError();
    void UpdateButtons();
    QString AskSavePath(const QString& suggested, const QString& filter);
    bool MayReplace(const QStringList& paths);
    QString SuggestedName(const QString& suffix) const;

    IncidentWindowSetup setup_;
    std::unique_ptr<archive::window::ArchiveWorker> worker_;
    uint64_t query_ = 0;  // the newest archive query; older answers are dropped
    QStringList files_;
    std::map<std::string, int64_t> offsets_;
    // What was last shown: the request, its sessions and their sources.
    bool haveRequest_ = false;
    Request request_;
    std::vector<viewer::IncidentSession> sessions_;
    std::vector<std::string> warnings_;
    std::string origin_;
    std::vector<viewer::chart::IncidentReportSource> fileSources_;
    // Archive: the download of each session, by serial number and start (instrument clock).
    std::map<std::pair<std::string, int64_t>, viewer::chart::IncidentReportSource> downloads_;
    viewer::Incident incident_;

    QLineEdit* date_ = nullptr;
    QLineEdit* fromTime_ = nullptr;
    QLineEdit* toTime_ = nullptr;
    QComboBox* source_ = nullptr;
    QPushButton* addFiles_ = nullptr;
    QPushButton* clearFiles_ = nullptr;
    QLabel* filesLabel_ = nullptr;
    QLineEdit* serials_ = nullptr;
    QLineEdit* names_ = nullptr;
    QPushButton* show_ = nullptr;
    QPushButton* report_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* csv_ = nullptr;
    QLabel* windowLabel_ = nullptr;
    QLabel* error_ = nullptr;
    QLabel* notes_ = nullptr;
    QProgressBar* busyBar_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    viewer::chart::IncidentChartView* chart_ = nullptr;
    QTreeWidget* table_ = nullptr;
};

// The program's single incident window, owned by `owner` (a window of its own that closes with
// it): created on first use, shown and raised.
IncidentWindow* ShowIncidentWindow(QWidget* owner, const IncidentWindowSetup& setup);

}  // namespace tw::incident::window
