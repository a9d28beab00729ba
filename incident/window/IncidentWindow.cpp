/*
 * Builds a window for reviewing an incident: the bar's day, from and to times, source and serial
 * and name filters become a Request, and Load fills it either by reading the added DataLog files
 * at once or by posting a query to the archive worker. Rebuild then turns the stored sessions and
 * the per-serial clock offsets into the incident shown in the chart, the table, the notes line and
 * the legend. The last accepted request, its sessions and their sources stay in members, so that
 * offset changes, the PDF report, printing and the CSV export all work on what is on screen.
 * Report, Print and CSV stay disabled until a request has been shown and while the worker is busy.
 * A load that completes, or fails while reading, emits idle.
 */
#include "incident/window/IncidentWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <sstream>

#include "archive/core/ArchiveLocation.h"
#include "archive/core/DownloadBytes.h"
#include "archive/core/IncidentSource.h"
#include "archive/core/Sha256.h"
#include "archive/core/Workstation.h"
#include "archive/window/ArchiveWorker.h"
#include "controls/BuddyLabel.h"
#include "controls/CMsgDlg.h"
#include "controls/CloseKeys.h"
#include "controls/FileDrop.h"
#include "controls/WindowFill.h"
#include "controls/WindowPlacement.h"
#include "platform/DateFormat.h"
#include "platform/Settings.h"
#include "viewer/chart/IncidentChart.h"
#include "viewer/core/DateText.h"

namespace tw::incident::window {

namespace {

using archive::window::ArchiveWorker;
using viewer::chart::IncidentReportSource;

// Passes the length explicitly, so a text holding zero bytes converts whole.
QString Utf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

const QString kDataLogSuffix = QStringLiteral(".DataLog");
// A year either way at most, as the command line takes it.
constexpr int kLargestOffset = 366 * 1440;
// The error line's and the clock flag's reds; ReadableOn darkens or lightens them for the fill.
const QColor kErrorRed(0xb0, 0, 0);
const QColor kFlagRed(180, 0, 0);

// Minutes counted from the day the code fixes with DaysFromCivil(2000, 1, 1), seconds dropped: one
// day after it at 01:30 gives 1 * 1440 + 90 = 1530, and days before it give negative counts.
// 14:07:59 and 14:07:00 give the same minute.
int64_t MinutesOf(const LocalDateTime& t) {
    return (DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) -
            DaysFromCivil(2000, 1, 1)) *
               1440 +
           t.hour * 60 + t.minute;
}

// Where the archive is, from the settings file as it is now.
std::unique_ptr<archive::Database> OpenFromSettings(const std::string& settingsPath,
                                                    const std::string& defaultPath,
                                                    std::string& error) {
    // Reads the settings file on every call, so an archive location changed since the window
    // opened is used. A null return always comes with a text in error: set here when the archive
    // is off, otherwise by the location or open call.
    const IniFile ini = IniFile::Load(settingsPath);
    const std::optional<archive::ArchiveLocation> location =
        archive::ArchiveLocationFromSettings(ini, defaultPath, error);
    if (!location) return nullptr;
    if (location->kind == archive::ArchiveLocation::Kind::Off) {
        error = "the archive is switched off ([Archive] Database=off in the settings file " +
                settingsPath + ")";
        return nullptr;
    }
    return archive::OpenArchive(*location, error);
}

// Words of a field, split at commas and blanks.
std::vector<std::string> Words(const QString& text, bool blanksSplit) {
    // With blanksSplit every comma or whitespace run splits (serials); without it only commas do
    // and the blanks around them are dropped, so a name may hold spaces. "A 1, B 2" gives "A",
    // "1", "B", "2" in the first case and "A 1", "B 2" in the second. An empty or all-blank field
    // gives no words.
    std::vector<std::string> words;
    const QRegularExpression separators(blanksSplit ? QStringLiteral("[,\\s]+")
                                                    : QStringLiteral("\\s*,\\s*"));
    for (const QString& w : text.split(separators, Qt::SkipEmptyParts)) {
        const QString t = w.trimmed();
        if (!t.isEmpty()) words.push_back(t.toStdString());
    }
    return words;
}

// Each alarm as its status line title and the clock of its first minute, joined by commas; "-"
// when the row has no alarms.
QString AlarmsText(const viewer::IncidentRow& r) {
    QStringList parts;
    for (const viewer::IncidentAlarm& a : r.alarms) {
        parts << QStringLiteral("%1 %2").arg(
            Utf8(std::string(viewer::StatusLineTitle(a.line))),
            Utf8(viewer::Clock(viewer::InstrumentTime(a.firstMinutes))));
    }
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral(", "));
}

// What the colours of the chart's lanes mean, in as many rows as its width needs.
class LegendView final : public QWidget {
  public:
    // Fixed height, set from the width in resizeEvent; the width follows the window.
    explicit LegendView(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Legend"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // On the window's own fill: the names in its text colour, light or dark.
        viewer::chart::PaintIncidentLegend(p, QPointF(kMargin, 0), width() - 2 * kMargin, font(),
                                           true, palette().color(QPalette::WindowText));
    }
    // A painter that is never begun, with the drawing flag off, only measures: the call returns
    // the height the legend needs at this width, rounded up so the last row is not clipped. A
    // narrower window can wrap the legend into more rows and so make it taller.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        QPainter measure;
        setFixedHeight(static_cast<int>(std::ceil(viewer::chart::PaintIncidentLegend(
            measure, QPointF(), width() - 2 * kMargin, font(), false))));
    }

  private:
    static constexpr int kMargin = 4;
};

}  // namespace

// The window does not count for quitting the application. A setup without a clock gets the
// system's Now; every later time of "now" comes through setup_.now.
IncidentWindow::IncidentWindow(IncidentWindowSetup setup, QWidget* parent)
    : QWidget(parent, Qt::Window), setup_(std::move(setup)) {
    setObjectName(QStringLiteral("IncidentWindow"));
    setWindowTitle(QStringLiteral("Incident review"));
    setAttribute(Qt::WA_QuitOnClose, false);
    if (!setup_.now) setup_.now = [] { return tw::Now(); };
    // The worker gets copies of both paths and opens the archive itself through OpenFromSettings,
    // so the settings are read again when it opens the archive.
    worker_ = std::make_unique<ArchiveWorker>(
        [settings = setup_.settingsPath, defaultPath = setup_.defaultArchivePath](std::string& e) {
            return OpenFromSettings(settings, defaultPath, e);
        });
    BuildLayout();
    new controls::CloseKeys(this);
    // The busy bar follows the worker, and the buttons are re-checked because UpdateButtons also
    // depends on IsBusy.
    connect(worker_.get(), &ArchiveWorker::busyChanged, this, [this](bool busy) {
        busyBar_->setVisible(busy);
        UpdateButtons();
    });
    new controls::FileDropTarget(this, kDataLogSuffix,
                                 [this](const QStringList& files) { AddFiles(files); });
    resize(1200, 860);
    // Centred on the main window, and cut to a small screen so that it opens whole.
    controls::PlaceWindowOnScreen(this, parent);
}

IncidentWindow::~IncidentWindow() = default;

void IncidentWindow::BuildLayout() {
    auto* layout = new QVBoxLayout(this);

    // The bar: window, source, filters.
    auto* bar = new QHBoxLayout;
    // The buddy label makes the & letter of each text move the focus to its field.
    const auto labelled = [this, bar](const QString& text, QWidget* field) {
        bar->addWidget(controls::NewBuddyLabel(text, field, this));
        bar->addWidget(field);
    };
    const QString dateFormat = Utf8(GlobalFormatSettings().shortDateFormat);
    date_ = new QLineEdit(this);
    date_->setObjectName(QStringLiteral("Date"));
    date_->setPlaceholderText(dateFormat);
    controls::UseReadablePlaceholder(date_);
    date_->setToolTip(QStringLiteral("The day the window begins (%1)").arg(dateFormat));
    // Starts on today in the program's short date format, the same format ReadBar parses back.
    date_->setText(Utf8(FormatDateTime(GlobalFormatSettings().shortDateFormat, setup_.now())));
    // Wide enough for the sample text plus 16 pixels of frame; the To field takes the From field's
    // width.
    date_->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
    labelled(QStringLiteral("&Date"), date_);
    fromTime_ = new QLineEdit(QStringLiteral("00:00"), this);
    fromTime_->setObjectName(QStringLiteral("From"));
    fromTime_->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 16);
    labelled(QStringLiteral("Fro&m"), fromTime_);
    toTime_ = new QLineEdit(QStringLiteral("01:00"), this);
    toTime_->setObjectName(QStringLiteral("To"));
    toTime_->setToolTip(
        QStringLiteral("Up to, not including, this time; at or before \"from\" "
                       "it is on the next day"));
    toTime_->setMaximumWidth(fromTime_->maximumWidth());
    labelled(QStringLiteral("&To"), toTime_);
    source_ = new QComboBox(this);
    source_->setObjectName(QStringLiteral("Source"));
    source_->addItems({QStringLiteral("Fleet archive"), QStringLiteral("DataLog files")});
    labelled(QStringLiteral("S&ource"), source_);
    addFiles_ = new QPushButton(QStringLiteral("Add &files\u2026"), this);
    addFiles_->setObjectName(QStringLiteral("AddFiles"));
    connect(addFiles_, &QPushButton::clicked, this, &IncidentWindow::AddFilesWithDialog);
    bar->addWidget(addFiles_);
    clearFiles_ = new QPushButton(QStringLiteral("C&lear files"), this);
    clearFiles_->setObjectName(QStringLiteral("ClearFiles"));
    connect(clearFiles_, &QPushButton::clicked, this, &IncidentWindow::ClearFiles);
    bar->addWidget(clearFiles_);
    serials_ = new QLineEdit(this);
    serials_->setObjectName(QStringLiteral("Serials"));
    serials_->setPlaceholderText(QStringLiteral("all"));
    controls::UseReadablePlaceholder(serials_);
    serials_->setToolTip(QStringLiteral("Only these serial numbers (commas or blanks between)"));
    labelled(QStringLiteral("S&erials"), serials_);
    names_ = new QLineEdit(this);
    names_->setObjectName(QStringLiteral("Names"));
    names_->setPlaceholderText(QStringLiteral("all"));
    controls::UseReadablePlaceholder(names_);
    names_->setToolTip(QStringLiteral("Only names holding one of these texts (commas between)"));
    labelled(QStringLiteral("&Names"), names_);
    show_ = new QPushButton(QStringLiteral("&Show"), this);
    show_->setObjectName(QStringLiteral("Show"));
    show_->setDefault(true);
    connect(show_, &QPushButton::clicked, this, &IncidentWindow::ShowIncident);
    bar->addWidget(show_);
    layout->addLayout(bar);
    // Enter in any text field of the bar runs the same path as the Show button.
    for (QLineEdit* edit : {date_, fromTime_, toTime_, serials_, names_}) {
        connect(edit, &QLineEdit::returnPressed, this, &IncidentWindow::ShowIncident);
    }

    auto* status = new QHBoxLayout;
    filesLabel_ = new QLabel(this);
    filesLabel_->setObjectName(QStringLiteral("FilesLabel"));
    filesLabel_->setText(QStringLiteral("No DataLog files added."));
    status->addWidget(filesLabel_, 1);
    windowLabel_ = new QLabel(this);
    windowLabel_->setObjectName(QStringLiteral("WindowLabel"));
    status->addWidget(windowLabel_, 2);
    busyBar_ = new QProgressBar(this);
    // A range of 0 to 0 makes the Qt progress bar a busy indicator without a percentage.
    busyBar_->setRange(0, 0);
    busyBar_->setAccessibleName(QStringLiteral("Busy"));
    busyBar_->setMaximumWidth(160);
    busyBar_->hide();
    status->addWidget(busyBar_);
    layout->addLayout(status);
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("ErrorLine"));
    QFont errorFont = error_->font();
    errorFont.setBold(true);
    error_->setFont(errorFont);
    controls::SetWindowTextColour(error_, kErrorRed);
    error_->setWordWrap(true);
    error_->hide();
    layout->addWidget(error_);

    auto* split = new QSplitter(Qt::Vertical, this);
    scroll_ = new QScrollArea(split);
    scroll_->setWidgetResizable(true);
    // Not a Tab stop of its own: the chart inside takes the focus, and the keys it leaves (Up,
    // Down, Page Up, Page Down) come on to the scroll area and scroll the lanes.
    scroll_->setFocusPolicy(Qt::NoFocus);
    chart_ = new viewer::chart::IncidentChartView;
    chart_->setObjectName(QStringLiteral("IncidentChart"));
    chart_->setAccessibleName(QStringLiteral("Incident chart"));
    scroll_->setWidget(chart_);
    table_ = new QTreeWidget(split);
    table_->setObjectName(QStringLiteral("IncidentTable"));
    table_->setAccessibleName(QStringLiteral("Sessions in the window"));
    table_->setRootIsDecorated(false);
    table_->setAlternatingRowColors(true);
    controls::UseReadableSelection(table_);
    table_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Serial"),
                             QStringLiteral("Start"), QStringLiteral("End"),
                             QStringLiteral("In window"), QStringLiteral("Start psi"),
                             QStringLiteral("Lowest psi"), QStringLiteral("End psi"),
                             QStringLiteral("Air used psi"), QStringLiteral("Offset min"),
                             QStringLiteral("Clock"), QStringLiteral("Alarms (first time)")});
    split->addWidget(scroll_);
    split->addWidget(table_);
    // The chart gets most of the height: its lanes are what an investigator reads.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    // Starting heights of 560 and 220 pixels for the chart and the table; the stretch factors
    // share out any extra height.
    split->setSizes({560, 220});
    layout->addWidget(split, 1);
    layout->addWidget(new LegendView(this));
    notes_ = new QLabel(this);
    notes_->setObjectName(QStringLiteral("Notes"));
    notes_->setWordWrap(true);
    notes_->hide();
    layout->addWidget(notes_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    report_ = new QPushButton(QStringLiteral("&Report\u2026"), this);
    report_->setObjectName(QStringLiteral("Report"));
    connect(report_, &QPushButton::clicked, this, &IncidentWindow::ReportWithDialog);
    print_ = new QPushButton(QStringLiteral("&Print\u2026"), this);
    print_->setObjectName(QStringLiteral("Print"));
    connect(print_, &QPushButton::clicked, this, &IncidentWindow::PrintWithDialog);
    csv_ = new QPushButton(QStringLiteral("Export &CSV\u2026"), this);
    csv_->setObjectName(QStringLiteral("ExportCsv"));
    connect(csv_, &QPushButton::clicked, this, &IncidentWindow::ExportCsvWithDialog);
    for (QPushButton* b : {report_, print_, csv_}) buttons->addWidget(b);
    layout->addLayout(buttons);
    UpdateButtons();
}

// The three buttons read request_ and incident_; they stay off until a request has been shown and
// while the worker is busy.
void IncidentWindow::UpdateButtons() {
    const bool shown = haveRequest_ && !IsBusy();
    for (QPushButton* b : {report_, print_, csv_}) b->setEnabled(shown);
}

bool IncidentWindow::IsBusy() const { return worker_->Busy(); }

void IncidentWindow::ShowError(const QString& text) {
    error_->setText(text);
    error_->show();
}

void IncidentWindow::ClearError() {
    error_->clear();
    error_->hide();
}

// Fills request from the bar. The first field that does not parse gets the error line, the focus
// and a full selection, and false comes back with request only partly filled. The date and times
// use the program's global format settings.
bool IncidentWindow::ReadBar(Request& request) {
    const auto fail = [this](const QString& text, QLineEdit* field) {
        ShowError(text);
        field->setFocus();
        field->selectAll();
        return false;
    };
    const std::string dateText = date_->text().trimmed().toStdString();
    LocalDateTime day{};
    if (!TryStrToDate(dateText, day)) {
        return fail(QStringLiteral("%1 (type the day as %2).")
                        .arg(Utf8(InvalidDateMessage(dateText)),
                             Utf8(GlobalFormatSettings().shortDateFormat)),
                    date_);
    }
    // Both copy the parsed day, so the two times are taken on that day.
    LocalDateTime from = day, to = day;
    const std::string fromText = fromTime_->text().trimmed().toStdString();
    const std::string toText = toTime_->text().trimmed().toStdString();
    if (!TryStrToTime(fromText, from)) {
        return fail(Utf8(InvalidTimeMessage(fromText)) + QStringLiteral(" (type hh:mm)."),
                    fromTime_);
    }
    if (!TryStrToTime(toText, to)) {
        return fail(Utf8(InvalidTimeMessage(toText)) + QStringLiteral(" (type hh:mm)."), toTime_);
    }
    request.options.window.fromMinutes = MinutesOf(from);
    request.options.window.toMinutes = MinutesOf(to);
    // "23:30 to 01:00" runs past midnight; the same time twice is a whole day.
    if (request.options.window.toMinutes <= request.options.window.fromMinutes) {
        // 23:30 to 01:00 on day d gives d * 1440 + 1410 and d * 1440 + 60; as the second is not
        // larger it gains 1440, a 90-minute window. 08:00 to 08:00 gives 1440 minutes.
        request.options.window.toMinutes += 1440;
    }
    request.options.serials = Words(serials_->text(), true);
    request.options.names = Words(names_->text(), false);
    // The combo box's item order, archive first and files second, must match the order of
    // IncidentSource; AddFiles casts the other way.
    request.source = static_cast<IncidentSource>(source_->currentIndex());
    // Checked before any file is read, so an empty file list never reaches Load.
    if (request.source == IncidentSource::Files && files_.isEmpty()) {
        ShowError(
            QStringLiteral("Add the DataLog files of the apparatus first (Add files\u2026 "
                           "or drop them onto this window)."));
        addFiles_->setFocus();
        return false;
    }
    return true;
}

// The error line is cleared only when the whole bar has been read, so a bad field keeps its
// message.
void IncidentWindow::ShowIncident() {
    Request request;
    if (!ReadBar(request)) return;
    ClearError();
    Load(request);
}

// Works on a copy because SetOffset passes request_ itself, which this method overwrites. The copy
// carries the current offsets and the current minute, which the loading code receives in the
// options.
void IncidentWindow::Load(const Request& requested) {
    Request request = requested;
    request.options.offsets = offsets_;
    const LocalDateTime now = setup_.now();
    request.options.nowMinutes = MinutesOf(now);
    windowLabel_->setText(
        QStringLiteral("Window %1 to %2")
            .arg(Utf8(viewer::ProgramDateTime(request.options.window.fromMinutes)),
                 Utf8(viewer::ProgramDateTime(request.options.window.toMinutes))));
    // Files are read here, on the calling thread. The first file that cannot be opened or decoded
    // shows its error and ends the load, and request_, the sessions and the table stay as they
    // were before.
    if (request.source == IncidentSource::Files) {
        // The files are read again, so the report's digests are those of the bytes shown.
        std::vector<viewer::IncidentSession> sessions;
        std::vector<std::string> warnings;
        std::vector<IncidentReportSource> sources;
        for (const QString& path : files_) {
            const std::string p = QDir::toNativeSeparators(path).toStdString();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                ShowError(Utf8(p) + QStringLiteral(": ") + file.errorString());
                emit idle();
                return;
            }
            const QByteArray data = file.readAll();
            std::vector<uint8_t> bytes(data.begin(), data.end());
            std::string error;
            // The digest is taken before the bytes are moved into AppendIncidentSessions; after
            // the move the vector can no longer be hashed.
            sources.push_back({p, archive::Sha256Hex(bytes)});
            if (!viewer::AppendIncidentSessions(std::move(bytes), p, sessions, warnings, error)) {
                ShowError(Utf8(error));
                emit idle();
                return;
            }
        }
        request_ = request;
        haveRequest_ = true;
        sessions_ = std::move(sessions);
        warnings_ = std::move(warnings);
        fileSources_ = std::move(sources);
        // Archive download sources do not belong to file sessions; ReportInfo lists fileSources_
        // instead.
        downloads_.clear();
        origin_ = "DataLog files";
        Rebuild();
        return;
    }

    // Each archive load gets a number; the result of an older load finds query_ moved on and drops
    // itself, so only the latest query fills the window.
    const uint64_t query = ++query_;
    UpdateButtons();
    // The first lambda receives the database, or null with the open error, and works only on its
    // own copies; it returns a second lambda, which carries the results to the window. A failed
    // load sets failed and leaves its text in error.
    worker_->Post([this, request, query](archive::Database* db, const std::string& openError,
                                         bool& failed) -> ArchiveWorker::Then {
        std::string error = openError;
        std::vector<viewer::IncidentSession> sessions;
        std::map<std::pair<std::string, int64_t>, IncidentReportSource> downloads;
        std::string location;
        if (db != nullptr) {
            location = db->Location();
            if (!archive::LoadIncidentSessions(*db, request.options, sessions, error)) {
                failed = true;
            } else {
                for (const viewer::IncidentSession& s : sessions) {
                    // One download lookup per serial and start minute; sessions sharing both are
                    // looked up once.
                    const std::pair<std::string, int64_t> key{s.serial, s.session.startMinutes};
                    if (downloads.count(key) != 0) continue;
                    const std::optional<archive::SessionDownload> d =
                        archive::FindSessionDownload(*db, s.serial, s.session.startMinutes, error);
                    // Only a non-empty error ends the loop; an empty result with no error means no
                    // download is on record, and the session then has no source in the report.
                    if (!error.empty()) {
                        failed = true;
                        break;
                    }
                    if (d) downloads[key] = {d->fileName, d->sha256};
                }
            }
        }
        return [this, request, query, error, sessions = std::move(sessions),
                downloads = std::move(downloads), location]() mutable {
            // A stale result changes nothing, not even the buttons or the idle signal.
            if (query != query_) return;
            // A failed query leaves the previously shown incident and its request in place, so
            // Report, Print and CSV still export that earlier incident.
            if (!error.empty()) {
                ShowError(QStringLiteral("The archive cannot be read: %1").arg(Utf8(error)));
                UpdateButtons();
                emit idle();
                return;
            }
            request_ = request;
            haveRequest_ = true;
            sessions_ = std::move(sessions);
            // Warnings and file digests come only from the file path.
            warnings_.clear();
            fileSources_.clear();
            downloads_ = std::move(downloads);
            origin_ = "Archive: " + location;
            Rebuild();
        };
    });
}

// Takes the current offsets, not those stamped on the request, so for files an offset change needs
// no reload.
void IncidentWindow::Rebuild() {
    viewer::IncidentOptions options = request_.options;
    options.offsets = offsets_;
    incident_ = viewer::BuildIncident(sessions_, options);
    // The chart keeps a pointer to the member incident_, whose address stays the same across
    // rebuilds; only its contents are replaced.
    chart_->SetIncident(&incident_);
    FillTable();
    // The apparatus without a session in the window and the clocks ahead of their downloads, in
    // the words of the report and the command line.
    QStringList notes;
    for (const std::string& note : viewer::IncidentNotes(incident_, viewer::ProgramDateTime)) {
        notes << Utf8(note);
    }
    for (const std::string& w : warnings_) notes << Utf8(w);
    notes_->setText(notes.join('\n'));
    notes_->setVisible(!notes.isEmpty());
    UpdateButtons();
    emit idle();
}

// The serial of a focused offset box is remembered before clear deletes the boxes with their
// items, so after an offset edit rebuilds the table the focus goes back to that apparatus' new
// box.
void IncidentWindow::FillTable() {
    const QWidget* focused = QApplication::focusWidget();
    const std::string focusedSerial = focused != nullptr && table_->isAncestorOf(focused)
                                          ? focused->property("serial").toString().toStdString()
                                          : std::string();
    table_->clear();
    for (const viewer::IncidentRow& r : incident_.rows) {
        auto* item = new QTreeWidgetItem(table_);
        const auto time = [](int64_t m) { return Utf8(viewer::ProgramDateTime(m)); };
        item->setText(kColName, r.name.empty() ? QStringLiteral("-") : Utf8(r.name));
        item->setText(kColSerial, Utf8(r.serial));
        item->setText(kColStart, time(r.startMinutes));
        item->setText(kColEnd, time(r.endMinutes));
        item->setText(kColInWindow, QStringLiteral("%1 min").arg(r.minutesInWindow));
        item->setText(kColStartPsi, QString::number(r.summary.pressureStartPsi));
        item->setText(kColLowestPsi, QString::number(r.summary.pressureLowestPsi));
        item->setText(kColEndPsi, QString::number(r.summary.pressureEndPsi));
        item->setText(kColAirUsed, QString::number(r.summary.airUsedPsi));
        // The clock column is filled only for a clock that is off, in a red made readable on the
        // table's base colour.
        item->setText(kColClock, r.ClockOff() ? Utf8(viewer::ClockFlagText(r)) : QString());
        if (r.ClockOff()) {
            item->setForeground(
                kColClock, controls::ReadableOn(kFlagRed, table_->palette().color(QPalette::Base)));
        }
        item->setText(kColAlarms, AlarmsText(r));
        // The number columns are right-aligned so their digits line up.
        for (int c : {kColInWindow, kColStartPsi, kColLowestPsi, kColEndPsi, kColAirUsed}) {
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
        AddOffsetBox(item, r.serial, r.offsetMinutes, focusedSerial);
    }
    // An apparatus without a session in the window gets a line too: its clock may be what hides
    // its sessions, and an offset here brings them in.
    for (const viewer::IncidentAbsent& a : incident_.absent) {
        auto* item = new QTreeWidgetItem(table_);
        item->setText(kColName, a.name.empty() ? QStringLiteral("-") : Utf8(a.name));
        item->setText(kColSerial, Utf8(a.serial));
        item->setText(kColInWindow, QStringLiteral("none"));
        item->setTextAlignment(kColInWindow, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(kColClock, Utf8(viewer::ClockFlagText(a)));
        item->setForeground(
            kColClock, controls::ReadableOn(kFlagRed, table_->palette().color(QPalette::Base)));
        item->setText(kColAlarms, QStringLiteral("No session in the window; the nearest starts %1")
                                      .arg(Utf8(viewer::ProgramDateTime(a.nearestStartMinutes))));
        // Greyed: there is no session to show, only the offset to set. The text colour of the
        // table's base dimmed, still readable on it (the palette's disabled text was not).
        const QColor greyed =
            controls::DimmedText(controls::PaletteFill(table_->palette(), QPalette::Base));
        for (int c = 0; c < kColumns; ++c) {
            if (c != kColClock) {
                item->setForeground(c, greyed);
            }
        }
        AddOffsetBox(item, a.serial, a.offsetMinutes, focusedSerial);
    }
    // Columns are sized after every row exists, offset boxes included.
    for (int c = 0; c < kColumns; ++c) table_->resizeColumnToContents(c);
}

// One box for each table row; the table takes ownership of it through setItemWidget.
void IncidentWindow::AddOffsetBox(QTreeWidgetItem* item, const std::string& serial, int64_t minutes,
                                  const std::string& focusedSerial) {
    // The apparatus' clock offset, for all its sessions.
    auto* spin = new QSpinBox;
    // At most 366 * 1440 = 527040 minutes either way.
    spin->setRange(-kLargestOffset, kLargestOffset);
    spin->setSuffix(QStringLiteral(" min"));
    // Without keyboard tracking the value counts only on Enter, focus loss or the arrows, so
    // typing "120" does not load for 1 and 12 first.
    spin->setKeyboardTracking(false);
    // Set before the connection is made, so filling the table never calls SetOffset.
    spin->setValue(static_cast<int>(minutes));
    // Read back by FillTable to give the new box the focus.
    spin->setProperty("serial", Utf8(serial));
    spin->setToolTip(
        QStringLiteral("Moves every time of %1 by this many minutes").arg(Utf8(serial)));
    connect(spin, &QSpinBox::valueChanged, this,
            [this, serial](int value) { SetOffset(serial, value); });
    table_->setItemWidget(item, kColOffset, spin);
    if (!focusedSerial.empty() && focusedSerial == serial) spin->setFocus();
}

// Unchanged values return at once, so a rebuilt box showing the stored value never triggers a
// reload. Zero removes the entry: offsets_ holds only non-zero offsets, and a missing serial
// counts as 0.
void IncidentWindow::SetOffset(const std::string& serial, int64_t minutes) {
    const auto it = offsets_.find(serial);
    if ((it == offsets_.end() && minutes == 0) || (it != offsets_.end() && it->second == minutes)) {
        return;
    }
    if (minutes == 0) {
        offsets_.erase(serial);
    } else {
        offsets_[serial] = minutes;
    }
    // Without a request shown the offset is only stored; the next Load stamps it onto its request.
    if (!haveRequest_) return;
    // The files hold every session; the archive is asked again, as an offset widens the search.
    if (request_.source == IncidentSource::Files) {
        Rebuild();
    } else {
        Load(request_);
    }
}

// Paths are made absolute before the duplicate test, so one file added through two relative paths
// counts once.
void IncidentWindow::AddFiles(const QStringList& files) {
    for (const QString& f : files) {
        const QString path = QFileInfo(f).absoluteFilePath();
        if (!files_.contains(path)) files_ << path;
    }
    filesLabel_->setText(files_.isEmpty()
                             ? QStringLiteral("No DataLog files added.")
                             : QStringLiteral("%1 DataLog file(s)").arg(files_.size()));
    filesLabel_->setToolTip(files_.join('\n'));
    // An empty list, as from ClearFiles or a cancelled dialog, updates the label without switching
    // the source.
    if (!files.isEmpty()) source_->setCurrentIndex(static_cast<int>(IncidentSource::Files));
}

// A set AskFilesHook replaces the file dialog; the dialog opens in the DataLog folder.
void IncidentWindow::AddFilesWithDialog() {
    const QString folder = Utf8(setup_.dataLogFolder);
    const QStringList files =
        AskFilesHook ? AskFilesHook(folder)
                     : QFileDialog::getOpenFileNames(
                           this, QStringLiteral("DataLog files of the incident"), folder,
                           QStringLiteral("DataLog files (*.DataLog);;All files (*)"));
    AddFiles(files);
}

void IncidentWindow::ClearFiles() {
    files_.clear();
    AddFiles({});
}

// Named after the start of the incident built, not the bar's present text: month 3 and minute 7
// become "03" and "07", zero-padded. The name is placed in the DataLog folder.
QString IncidentWindow::SuggestedName(const QString& suffix) const {
    const LocalDateTime from = viewer::InstrumentTime(incident_.window.fromMinutes);
    const QString name = QStringLiteral("Incident_%1%2%3_%4%5")
                             .arg(from.year, 4, 10, QLatin1Char('0'))
                             .arg(from.month, 2, 10, QLatin1Char('0'))
                             .arg(from.day, 2, 10, QLatin1Char('0'))
                             .arg(from.hour, 2, 10, QLatin1Char('0'))
                             .arg(from.minute, 2, 10, QLatin1Char('0'));
    return QDir(Utf8(setup_.dataLogFolder)).filePath(name + suffix);
}

// A set AskSaveHook replaces the dialog and its answer is used as it stands.
QString IncidentWindow::AskSavePath(const QString& suggested, const QString& filter) {
    if (AskSaveHook) return AskSaveHook(suggested, filter);
    // The question before replacing a file is ours (MayReplace), the same for every file.
    return QFileDialog::getSaveFileName(this, QStringLiteral("Save"), suggested, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

// Only the paths that already exist are named in the question; one path reads "exists", more read
// "exist". No is the default button, so Enter does not replace anything.
bool IncidentWindow::MayReplace(const QStringList& paths) {
    QStringList taken;
    for (const QString& p : paths) {
        if (QFileInfo::exists(p)) taken << QDir::toNativeSeparators(p);
    }
    if (taken.isEmpty()) return true;
    controls::MsgDlgOptions options;
    options.defaultButton = controls::mbNo;
    return controls::ShowMsgDlg(QStringLiteral("%1 already exist%2. Replace?")
                                    .arg(taken.join(QStringLiteral(", ")),
                                         taken.size() == 1 ? QStringLiteral("s") : QString()),
                                controls::mtConfirmation, controls::kMbYesNo, 0,
                                options) == controls::mrYes;
}

// For files, the digests of the bytes read at load. For the archive, the downloads of the rows
// shown, each digest once; rows with no recorded download add no source.
viewer::chart::IncidentReportInfo IncidentWindow::ReportInfo() const {
    viewer::chart::IncidentReportInfo info;
    info.origin = origin_;
    if (request_.source == IncidentSource::Files) {
        info.sources = fileSources_;
    } else {
        // The downloads of the sessions shown, each once.
        std::vector<std::string> seen;
        for (const viewer::IncidentRow& r : incident_.rows) {
            const auto it = downloads_.find({r.serial, r.summary.startMinutes});
            if (it == downloads_.end()) continue;
            if (std::find(seen.begin(), seen.end(), it->second.sha256) != seen.end()) continue;
            seen.push_back(it->second.sha256);
            info.sources.push_back(it->second);
        }
    }
    const LocalDateTime now = setup_.now();
    info.madeAt = FormatDateTime(GlobalFormatSettings().shortDateFormat, now) + " " +
                  viewer::ClockWithSeconds(now);
    info.workstation = archive::WorkstationName();
    info.user = archive::OperatingSystemUser();
    // The chart's cursor minute goes into the report.
    info.cursorMinute = chart_->CursorMinute();
    return info;
}

bool IncidentWindow::WriteReport(const QString& path, std::string& error) {
    return viewer::chart::WriteIncidentReportPdf(path, incident_, ReportInfo(), error);
}

// Cancel or a refused replace return without a word; a saved report is announced in the window
// label, where it replaces the window text.
void IncidentWindow::ReportWithDialog() {
    if (!haveRequest_) return;
    const QString path =
        AskSavePath(SuggestedName(QStringLiteral(".pdf")), QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty() || !MayReplace({path})) return;
    std::string error;
    if (!WriteReport(path, error)) {
        controls::ShowMsgDlg(Utf8(error), controls::mtError, controls::kMbOKOnly, 0);
        return;
    }
    windowLabel_->setText(QStringLiteral("Report saved: %1").arg(QDir::toNativeSeparators(path)));
}

// Landscape is set here too, so a printer handed in by another caller prints the same page. A
// painter that cannot begin on the printer shows an error and prints nothing.
void IncidentWindow::PrintTo(QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer)) {
        controls::ShowMsgDlg(QStringLiteral("The printer cannot be used."), controls::mtError,
                             controls::kMbOKOnly, 0);
        return;
    }
    viewer::chart::PaintIncidentReport(painter, printer, incident_, ReportInfo());
    painter.end();
}

void IncidentWindow::PrintWithDialog() {
    if (!haveRequest_) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Print the incident report"));
    if (dialog.exec() != QDialog::Accepted) return;
    PrintTo(printer);
}

// Two files: the table at the chosen path and the minute data beside it. "Incident_x.csv" gives
// "Incident_x_minutes.csv", and a name without a suffix gets ".csv" for the minutes file.
void IncidentWindow::ExportCsvWithDialog() {
    if (!haveRequest_) return;
    const QString path =
        AskSavePath(SuggestedName(QStringLiteral(".csv")), QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty()) return;
    // The minute data goes next to the table: "NAME_minutes.csv".
    const QFileInfo info(path);
    const QString minutesPath =
        info.dir().filePath(info.completeBaseName() + QStringLiteral("_minutes.") +
                            (info.suffix().isEmpty() ? QStringLiteral("csv") : info.suffix()));
    // Both paths are checked in one question before either file is written.
    if (!MayReplace({path, minutesPath})) return;
    for (const auto& [target, table] : {std::pair{path, true}, std::pair{minutesPath, false}}) {
        std::ostringstream out;
        if (table) {
            viewer::WriteIncidentTableCsv(out, incident_);
        } else {
            viewer::WriteIncidentMinutesCsv(out, incident_);
        }
        const std::string text = out.str();
        // QSaveFile replaces the target only on commit after a full write; if the minutes file
        // then fails, the table file is already saved.
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(text.data(), static_cast<qint64>(text.size())) !=
                static_cast<qint64>(text.size()) ||
            !file.commit()) {
            controls::ShowMsgDlg(
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target), file.errorString()),
                controls::mtError, controls::kMbOKOnly, 0);
            return;
        }
    }
    windowLabel_->setText(
        QStringLiteral("Saved: %1 and %2")
            .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(minutesPath)));
}

// A window that is already a direct child of owner is shown again and raised, and setup is then
// not applied to it; a null owner always gets a new window.
IncidentWindow* ShowIncidentWindow(QWidget* owner, const IncidentWindowSetup& setup) {
    auto* window = owner != nullptr
                       ? owner->findChild<IncidentWindow*>(QString(), Qt::FindDirectChildrenOnly)
                       : nullptr;
    if (window == nullptr) window = new IncidentWindow(setup, owner);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace tw::incident::window
