/*
 * Builds the archive window: an error line with Retry, three tabs (instruments, sessions with
 * their filters, and the audit history of one instrument), and a bottom row with import, refresh,
 * status text and a busy bar. Each database access is posted to an ArchiveWorker as a job. The job
 * gets the database opened from the settings file, or the reason it could not be opened, and
 * returns a closure that carries all the widget work. Refresh starts a session search, the
 * instrument list and the history reload. Sessions come through SessionsModel page by page.
 * Opening a session writes its download where needed and opens a viewer, which is tracked so it
 * can be closed with this window.
 */
#include "archive/window/ArchiveWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "archive/core/ArchiveLocation.h"
#include "archive/core/Audit.h"
#include "archive/core/CountText.h"
#include "archive/core/DownloadBytes.h"
#include "archive/core/Import.h"
#include "archive/core/Sha256.h"
#include "archive/core/TimeText.h"
#include "archive/window/ArchiveWorker.h"
#include "controls/BuddyLabel.h"
#include "controls/CListview.h"
#include "controls/CMsgDlg.h"
#include "controls/CloseKeys.h"
#include "controls/WindowFill.h"
#include "controls/WindowPlacement.h"
#include "platform/DateFormat.h"
#include "platform/Settings.h"
#include "viewer/core/DataLog.h"
#include "viewer/core/DateText.h"
#include "viewer/core/MinuteData.h"
#include "viewer/core/SessionModel.h"
#include "viewer/window/DataMemoryViewer.h"
#include "viewer/window/EEpromDataView.h"

namespace tw::archive::window {

namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString Utf8(const std::string& s) { return QString::fromStdString(s); }

// A count with its noun, "1 record" or "2 records" (archive/core/CountText).
QString CountedText(int64_t count, const char* one, const char* many) {
    return Utf8(Counted(count, one, many));
}

// A sentence's start from one of the core's phrases.
QString Capitalised(const char* phrase) {
    QString text = QString::fromUtf8(phrase);
    // Only the first character is raised; an empty phrase stays empty.
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

// Columns as wide as their contents, as far as the list's width allows: when they do not all
// fit, the widest are cut to one common width, so that every column stays in sight and the
// narrow ones whole; a cut cell is elided ("…") and shows its whole text as its tool tip.
void FitColumnsToWidth(QTreeWidget* list) {
    // For example, wanted widths 50, 100 and 300 in a room of 300: the even shares are 100 (above
    // 50), then (300 − 50) / 2 = 125 (above 100), then 300 − 150 = 150 (not above 300), so the cap
    // is 150 and the widths are 50, 100 and 150.
    const int columns = list->columnCount();
    std::vector<int> wanted(static_cast<std::size_t>(columns));
    int total = 0;
    for (int c = 0; c < columns; ++c) {
        list->resizeColumnToContents(c);
        wanted[static_cast<std::size_t>(c)] = list->columnWidth(c);
        total += list->columnWidth(c);
    }
    const int room = list->viewport()->width();
    // A list that fits keeps its content widths. A viewport not yet laid out (width 0) is left
    // alone.
    if (total <= room || room <= 0) return;
    // The common width of the cut columns: the largest cap with sum(min(wanted, cap)) <= room.
    std::vector<int> sorted = wanted;
    std::sort(sorted.begin(), sorted.end());
    int below = 0;  // the widths of the columns narrower than the cap
    int cap = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const int rest = static_cast<int>(sorted.size() - i);
        const int even = (room - below) / rest;
        // Because the widths add up to more than the room, some share is at or below its column's
        // width, so the loop always breaks and `cap` is always set.
        if (even <= sorted[i]) {
            cap = even;
            break;
        }
        below += sorted[i];
    }
    // No column is made narrower than the header's minimum section size, even if the columns then
    // add up to more than the room.
    const int least = list->header()->minimumSectionSize();
    for (int c = 0; c < columns; ++c) {
        list->setColumnWidth(c,
                             std::max(least, std::min(wanted[static_cast<std::size_t>(c)], cap)));
    }
}

// Each instrument row keeps what identifies it: the serial number.
constexpr int kSerialRole = Qt::UserRole;

// Numbers sort as numbers, dates by their time: each cell keeps a sort key of its own.
constexpr int kSortRole = Qt::UserRole + 2;

class SortedItem final : public QTreeWidgetItem {
  public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        // An item outside a tree compares by column 0.
        const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
        const QVariant a = data(column, kSortRole);
        const QVariant b = other.data(column, kSortRole);
        // The key is used only when both cells have one. Otherwise the shown texts are compared,
        // so a cell with no key and empty text sorts first in ascending order.
        if (a.isValid() && b.isValid()) return QVariant::compare(a, b) < 0;
        return text(column) < other.text(column);
    }
};

QTreeWidget* NewList(QWidget* parent, const char* objectName, const QString& accessibleName,
                     const QStringList& headers) {
    // Sorting is on from the start; the fill functions turn it off while they add rows.
    auto* list = new QTreeWidget(parent);
    list->setObjectName(objectName);
    list->setAccessibleName(accessibleName);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAllColumnsShowFocus(true);
    controls::UseReadableSelection(list);
    list->setHeaderLabels(headers);
    list->setSortingEnabled(true);
    list->header()->setSortIndicatorShown(true);
    list->header()->setStretchLastSection(true);
    return list;
}

// The session list: a view of SessionsModel, which reads its rows page by page. A table view,
// as it keeps nothing per row (a tree view keeps an item for each of a million rows: 40 MB and
// most of a second for every new answer); rows of one fixed height, so that it asks the model
// only for the rows it shows.
QTableView* NewSessionList(QWidget* parent) {
    auto* list = new QTableView(parent);
    list->setObjectName("SessionList");
    list->setAccessibleName(QStringLiteral("Sessions"));
    list->setShowGrid(false);
    list->setWordWrap(false);
    list->setTabKeyNavigation(false);  // Tab leaves the list, as from the other lists
    list->setAlternatingRowColors(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    controls::UseReadableSelection(list);
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One row is the font's height plus 6 pixels.
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    list->horizontalHeader()->setSortIndicatorShown(true);
    list->horizontalHeader()->setStretchLastSection(true);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->horizontalHeader()->setHighlightSections(false);
    // Column widths from the rows on screen only (by default Qt reads a thousand rows for them).
    list->horizontalHeader()->setResizeContentsPrecision(0);
    list->setToolTip(QStringLiteral("Enter or double-click: open the session in a viewer"));
    return list;
}

// The archive's PC time texts, read back.
std::optional<LocalDateTime> ReadPcTime(const std::string& text) {
    // Reads "yyyy-mm-dd hh:mm", with or without ":ss". The %c catches any trailing character, so a
    // seventh field rejects the text. Only the date is checked for range, and fields may have
    // fewer digits than the pattern's widths.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    const int n =
        std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail);
    if (n < 5 || n > 6 || !IsValidDate(y, mo, d)) return std::nullopt;
    return LocalDateTime{y, mo, d, h, mi, s, 0};
}

std::string ProgramDate(const LocalDateTime& t) {
    // The date in the user's short date format.
    return FormatDateTime(GlobalFormatSettings().shortDateFormat, t);
}

// Where the archive is, from the settings file as it is now.
std::unique_ptr<Database> OpenFromSettings(const std::string& settingsPath,
                                           const std::string& defaultPath, std::string& error) {
    const IniFile ini = IniFile::Load(settingsPath);
    const std::optional<ArchiveLocation> location =
        ArchiveLocationFromSettings(ini, defaultPath, error);
    // An unreadable location has already put its reason into `error`.
    if (!location) return nullptr;
    if (location->kind == ArchiveLocation::Kind::Off) {
        error = "the archive is switched off ([Archive] Database=off in the settings file " +
                settingsPath + ")";
        return nullptr;
    }
    std::unique_ptr<Database> db = OpenArchive(*location, error);
    // A page of the session list sorted by a column without an index is a sort of every
    // session, whose rows up to the page SQLite keeps in a temporary file by default: 15 s for
    // a page in the middle of a million sessions, 1 s with them in memory.
    if (db && db->Kind() == Engine::Sqlite) db->ExecuteScript("PRAGMA temp_store = MEMORY");
    return db;
}

// The bytes of a session's download, or the path of the same file in the DataLog folder.
struct SessionFile {
    // Set when the session or its bytes could not be found; `path` is then empty.
    std::string error;
    std::string path;  // the DataLog folder's own copy, when it holds the same bytes
    std::string fileName;
    std::string sha256;
    std::vector<uint8_t> bytes;
};

// The session's download, either as the path of a matching copy in the DataLog folder or as the
// archive's bytes. `failed` is set only when FindSessionDownload reports an error. A session that
// is gone, a missing local copy or a failed LoadDownload leave it as it was.
SessionFile FindSessionFile(Database& db, const std::string& serial, int64_t start,
                            const std::string& dataLogFolder, bool& failed) {
    SessionFile f;
    const std::optional<SessionDownload> d = FindSessionDownload(db, serial, start, f.error);
    if (!d) {
        failed = !f.error.empty();
        if (f.error.empty()) f.error = "the archive holds this session no more";
        return f;
    }
    // Only the last part of the stored name is used, both to look in the DataLog folder and,
    // later, to name the temporary copy.
    f.fileName = std::filesystem::path(d->fileName).filename().string();
    f.sha256 = d->sha256;
    // The file itself, when this computer has it unchanged: the viewer then shows its own path.
    std::error_code ec;
    const std::filesystem::path local = std::filesystem::path(dataLogFolder) / f.fileName;
    if (!dataLogFolder.empty() && !f.fileName.empty() &&
        std::filesystem::is_regular_file(local, ec)) {
        std::vector<uint8_t> bytes;
        std::string ignored;
        if (viewer::ReadWholeFile(local.string(), bytes, ignored) &&
            Sha256Hex(bytes) == d->sha256) {
            f.path = local.string();
            return f;
        }
    }
    std::optional<std::vector<uint8_t>> bytes = LoadDownload(db, *d, dataLogFolder, f.error);
    if (bytes) f.bytes = std::move(*bytes);
    return f;
}

}  // namespace

QString PcTimeText(const std::string& text) {
    const std::optional<LocalDateTime> t = ReadPcTime(text);
    // A text that does not read as a time is shown as it stands.
    if (!t) return Utf8(text);
    return Utf8(ProgramDate(*t) + " " + viewer::Clock(*t));
}

QString LastCalibrationText(const InstrumentRow& row) {
    if (row.lastCalibrationAfterMinute) {
        // "after" because a calibration record carries no time and is dated by the session before
        // it.
        return QStringLiteral("after %1")
            .arg(Utf8(viewer::ProgramDateTime(*row.lastCalibrationAfterMinute)));
    }
    // Three cases: a date, a calibration seen without a date, or none at all (empty).
    return row.calibrationSeen ? QStringLiteral("seen, no date") : QString();
}

QString LastSelfTestText(const InstrumentRow& row) {
    if (row.lastSelfTest.empty()) return {};
    QString text = PcTimeText(row.lastSelfTest);
    // The outcome is added in parentheses only when the audit trail gave one.
    if (!row.lastSelfTestOutcome.empty())
        text += QStringLiteral(" (%1)").arg(Utf8(row.lastSelfTestOutcome));
    return text;
}

QString CounterHoursText(const InstrumentRow& row) {
    // Empty when no download holds the counter.
    return row.counterMinutes ? Utf8(HoursText(*row.counterMinutes)) : QString();
}

QString SessionHoursText(const InstrumentRow& row) { return Utf8(HoursText(row.minutesOfUse)); }

ArchiveWindow::ArchiveWindow(ArchiveWindowSetup setup, QWidget* parent)
    : QWidget(parent, Qt::Window), setup_(std::move(setup)) {
    setObjectName("ArchiveWindow");
    // Neither this window nor its viewers keep the program running once the main window has
    // closed; they go with it.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Archive"));
    // The defaults are filled in here so that later code can call both functions without checking
    // them.
    if (!setup_.openViewer) {
        setup_.openViewer = [](const QString& path) {
            return viewer::OpenDataLogWindow(path, 2, std::string());
        };
    }
    if (!setup_.now) setup_.now = [] { return tw::Now(); };
    // The worker gets a way to open the database rather than an open one. The settings and default
    // paths are copied into it, so it does not depend on this window's setup.
    worker_ = std::make_unique<ArchiveWorker>(
        [settings = setup_.settingsPath, defaultPath = setup_.defaultArchivePath](std::string& e) {
            return OpenFromSettings(settings, defaultPath, e);
        });
    connect(worker_.get(), &ArchiveWorker::busyChanged, this, [this](bool busy) {
        busyBar_->setVisible(busy);
        if (!busy) {
            // The status is cleared only while it is still the text that Refresh set, so a later
            // message such as an import's result stays. `idle` is emitted each time the worker
            // stops being busy.
            if (statusText_->text() == QStringLiteral("Reading the archive\u2026")) SetStatus({});
            emit idle();
        }
    });
    BuildLayout();
    new controls::CloseKeys(this);
    resize(1000, 640);
    // Centred on the main window, and cut to a small screen so that it opens whole.
    controls::PlaceWindowOnScreen(this, parent);
    // Last, so that every widget the loads fill exists.
    Refresh();
}

ArchiveWindow::~ArchiveWindow() {
    // The worker's thread ends first: nothing it delivers reaches a window being destroyed.
    worker_.reset();
    // Viewers are closed, not deleted. QPointer skips those already destroyed.
    for (const QPointer<QWidget>& v : viewers_) {
        if (v) v->close();
    }
}

void ArchiveWindow::BuildLayout() {
    auto* outer = new QVBoxLayout(this);

    // The error line, with Retry, above everything: it says why the lists are empty.
    auto* errorRow = new QHBoxLayout;
    error_ = new QLabel(this);
    error_->setObjectName("lArchiveError");
    error_->setWordWrap(true);
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont errorFont = error_->font();
    errorFont.setBold(true);
    error_->setFont(errorFont);
    // Red, as dark or as light as the window's fill needs to read.
    controls::SetWindowTextColour(error_, QColor(0xb0, 0, 0));
    error_->setAccessibleName(QStringLiteral("Archive error"));
    retry_ = new QPushButton(QStringLiteral("&Retry"), this);
    retry_->setObjectName("RetryBtn");
    connect(retry_, &QPushButton::clicked, this, &ArchiveWindow::Refresh);
    errorRow->addWidget(error_, 1);
    errorRow->addWidget(retry_);
    outer->addLayout(errorRow);
    // Hidden until ShowError, which shows both.
    error_->hide();
    retry_->hide();

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("ArchiveTabs");
    outer->addWidget(tabs_, 1);

    // Instruments.
    instruments_ =
        NewList(this, "InstrumentList", QStringLiteral("Instruments"),
                {QStringLiteral("Serial"), QStringLiteral("Last download"),
                 QStringLiteral("Days since"), QStringLiteral("Sessions"),
                 QString::fromLatin1(kCounterHoursTitle), QString::fromLatin1(kSessionHoursTitle),
                 QStringLiteral("Last calibration"), QStringLiteral("Last self-test")});
    instruments_->setToolTip(
        QStringLiteral("Enter or double-click: the instrument's sessions. The History tab shows "
                       "its audit trail."));
    // The hour columns' headers explain their figures, as the cells' tool tips do.
    instruments_->headerItem()->setToolTip(kInstCounterHours, Capitalised(kCounterHoursMeaning));
    instruments_->headerItem()->setToolTip(kInstSessionHours, Capitalised(kSessionHoursMeaning));
    instruments_->sortByColumn(kInstSerial, Qt::AscendingOrder);
    // The filter turns Enter into OnInstrumentActivated.
    instruments_->installEventFilter(this);
    connect(instruments_, &QTreeWidget::itemSelectionChanged, this,
            &ArchiveWindow::OnInstrumentSelected);
    connect(instruments_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { OnInstrumentActivated(item); });
    tabs_->addTab(instruments_, QStringLiteral("&Instruments"));

    // Sessions: the filters above the list.
    auto* sessionPage = new QWidget(this);
    auto* sessionLayout = new QVBoxLayout(sessionPage);
    auto* filters = new QHBoxLayout;
    const auto labelled = [&filters, sessionPage](const QString& caption, QWidget* field) {
        // For example, "&Serial:" becomes the accessible name "Serial".
        field->setAccessibleName(QString(caption).remove('&').remove(':'));
        filters->addWidget(controls::NewBuddyLabel(caption, field, sessionPage));
        filters->addWidget(field);
    };
    serial_ = new QComboBox(sessionPage);
    serial_->setObjectName("SerialFilter");
    serial_->setEditable(true);
    // A typed serial is allowed but never added to the list, which holds only the archive's
    // serials.
    serial_->setInsertPolicy(QComboBox::NoInsert);
    serial_->setMinimumContentsLength(10);
    serial_->setToolTip(QStringLiteral("Exactly this serial number; empty: every instrument"));
    labelled(QStringLiteral("&Serial:"), serial_);
    name_ = new QLineEdit(sessionPage);
    name_->setObjectName("NameFilter");
    name_->setToolTip(QStringLiteral("Sessions whose name holds this text, in any letter case"));
    labelled(QStringLiteral("&Name:"), name_);
    const QString dateFormat = Utf8(GlobalFormatSettings().shortDateFormat);
    from_ = new QLineEdit(sessionPage);
    from_->setObjectName("FromFilter");
    from_->setPlaceholderText(dateFormat);
    controls::UseReadablePlaceholder(from_);
    from_->setToolTip(
        QStringLiteral("Sessions that started on this day or later (%1)").arg(dateFormat));
    labelled(QStringLiteral("Fr&om:"), from_);
    to_ = new QLineEdit(sessionPage);
    to_->setObjectName("ToFilter");
    to_->setPlaceholderText(dateFormat);
    controls::UseReadablePlaceholder(to_);
    to_->setToolTip(
        QStringLiteral("Sessions that started on this day or earlier (%1)").arg(dateFormat));
    labelled(QStringLiteral("&To:"), to_);
    status_ = new QComboBox(sessionPage);
    status_->setObjectName("StatusFilter");
    // Index 0 means no filter, so line i is at combo index i + 1, and Search subtracts 1.
    status_->addItem(QStringLiteral("(any)"));
    for (int i = 0; i < viewer::kStatusLineCount; ++i)
        status_->addItem(Utf8(viewer::kStatusLineNames[i]));
    status_->setToolTip(QStringLiteral("Sessions in which this status line was on"));
    labelled(QStringLiteral("St&atus line:"), status_);
    search_ = new QPushButton(QStringLiteral("Sear&ch"), sessionPage);
    search_->setObjectName("SearchBtn");
    connect(search_, &QPushButton::clicked, this, &ArchiveWindow::Search);
    filters->addWidget(search_);
    filters->addStretch(1);
    // Enter in any text filter searches, as the Search button does.
    for (QLineEdit* edit : {name_, from_, to_}) {
        connect(edit, &QLineEdit::returnPressed, this, &ArchiveWindow::Search);
    }
    connect(serial_->lineEdit(), &QLineEdit::returnPressed, this, &ArchiveWindow::Search);
    sessionLayout->addLayout(filters);
    count_ = new QLabel(sessionPage);
    count_->setObjectName("lResultCount");
    sessionLayout->addWidget(count_);
    sessions_ = NewSessionList(sessionPage);
    // The model is given the worker for its queries and is owned by the list.
    sessionsModel_ = new SessionsModel(worker_.get(), sessions_);
    sessions_->setModel(sessionsModel_);
    // The sort order is set before sorting is enabled, so the first sort is by start.
    sessions_->sortByColumn(kSesStart, Qt::AscendingOrder);
    sessions_->setSortingEnabled(true);
    sessions_->installEventFilter(this);
    connect(sessions_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { OpenSession(index); });
    connect(sessionsModel_, &SessionsModel::counted, this, &ArchiveWindow::ShowSessionCount);
    connect(sessionsModel_, &SessionsModel::cannotOpen, this, [this](const QString& reason) {
        // The count from an earlier answer is cleared so that it does not stand next to the error.
        count_->clear();
        ShowError(QStringLiteral("The archive cannot be opened: %1").arg(reason));
    });
    connect(sessionsModel_, &SessionsModel::queryFailed, this, [this](const QString& error) {
        count_->clear();
        QueryFailed(error.toStdString());
    });
    sessionLayout->addWidget(sessions_, 1);
    tabs_->addTab(sessionPage, QStringLiteral("S&essions"));

    // History of the selected instrument.
    auto* historyPage = new QWidget(this);
    auto* historyLayout = new QVBoxLayout(historyPage);
    historyTitle_ =
        new QLabel(QStringLiteral("Select an instrument on the Instruments tab."), historyPage);
    historyTitle_->setObjectName("lHistoryTitle");
    historyLayout->addWidget(historyTitle_);
    history_ =
        NewList(historyPage, "HistoryList", QStringLiteral("Audit history"),
                {QStringLiteral("Time"), QStringLiteral("Operation"), QStringLiteral("Before"),
                 QStringLiteral("After"), QStringLiteral("Outcome"), QStringLiteral("Workstation"),
                 QStringLiteral("User"), QStringLiteral("Access level")});
    // Column 0's sort key is the order of appending (see ShowHistory), so ascending keeps the
    // archive's order.
    history_->sortByColumn(0, Qt::AscendingOrder);
    // Its columns are fitted to its width again whenever that changes.
    history_->viewport()->installEventFilter(this);
    historyLayout->addWidget(history_, 1);
    tabs_->addTab(historyPage, QStringLiteral("&History"));

    // The bottom line: import and refresh, what runs, the busy bar.
    auto* bottom = new QHBoxLayout;
    import_ = new QPushButton(QStringLiteral("I&mport DataLog files\u2026"), this);
    import_->setObjectName("ImportBtn");
    connect(import_, &QPushButton::clicked, this, &ArchiveWindow::ImportWithDialog);
    refresh_ = new QPushButton(QStringLiteral("Re&fresh"), this);
    refresh_->setObjectName("RefreshBtn");
    // The platform's refresh key presses Refresh.
    refresh_->setShortcut(QKeySequence::Refresh);
    connect(refresh_, &QPushButton::clicked, this, &ArchiveWindow::Refresh);
    statusText_ = new QLabel(this);
    statusText_->setObjectName("lArchiveStatus");
    busyBar_ = new QProgressBar(this);
    busyBar_->setObjectName("ArchiveBusy");
    busyBar_->setRange(0, 0);  // moves while something runs, however long
    busyBar_->setMaximumWidth(160);
    busyBar_->setAccessibleName(QStringLiteral("Archive busy"));
    busyBar_->hide();
    bottom->addWidget(import_);
    bottom->addWidget(refresh_);
    bottom->addWidget(statusText_, 1);
    bottom->addWidget(busyBar_);
    outer->addLayout(bottom);

    // Tab moves through the filters in reading order, then into the session list.
    setTabOrder(tabs_, instruments_);
    setTabOrder(serial_, name_);
    setTabOrder(name_, from_);
    setTabOrder(from_, to_);
    setTabOrder(to_, status_);
    setTabOrder(status_, search_);
    setTabOrder(search_, sessions_);
}

bool ArchiveWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && history_ != nullptr && watched == history_->viewport()) {
        // The resize event is not consumed; it goes on to the viewport.
        FitColumnsToWidth(history_);
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter is consumed only when the list has a current row to act on; otherwise it goes
            // on as usual. Both Return and the keypad's Enter count.
            if (watched == sessions_ && sessions_->currentIndex().isValid()) {
                OpenSession(sessions_->currentIndex());
                return true;
            }
            if (watched == instruments_ && instruments_->currentItem() != nullptr) {
                OnInstrumentActivated(instruments_->currentItem());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// True while the worker has work in hand.
bool ArchiveWindow::IsBusy() const { return worker_->Busy(); }

std::vector<QWidget*> ArchiveWindow::Viewers() const {
    std::vector<QWidget*> open;
    for (const QPointer<QWidget>& v : viewers_) {
        // Viewers already destroyed are left out.
        if (v) open.push_back(v.data());
    }
    return open;
}

void ArchiveWindow::ShowError(const QString& text) {
    error_->setText(text);
    error_->setToolTip(text);
    error_->show();
    // Retry comes with every error. Search hides it again for a mistyped date.
    retry_->show();
}

void ArchiveWindow::ClearError() {
    error_->clear();
    error_->hide();
    retry_->hide();
}

void ArchiveWindow::SetStatus(const QString& text) { statusText_->setText(text); }

void ArchiveWindow::QueryFailed(const std::string& error) {
    ShowError(QStringLiteral("The archive cannot be read: %1").arg(Utf8(error)));
}

void ArchiveWindow::Refresh() {
    // A new round drops the old error; a failing query shows its own again.
    ClearError();
    SetStatus(QStringLiteral("Reading the archive\u2026"));
    // The sessions' count and first page first: they come at once, whereas the instruments'
    // figures add up every session.
    Search();
    LoadInstruments();
    // The history is read again only when one has been asked for.
    if (!historySerial_.empty()) LoadHistory(historySerial_);
}

void ArchiveWindow::LoadInstruments() {
    // The job gets a null database with the reason when the archive cannot be opened. `failed`
    // marks a query that failed against an open database.
    worker_->Post([this](Database* db, const std::string& openError,
                         bool& failed) -> ArchiveWorker::Then {
        if (db == nullptr) {
            return [this, openError] {
                // The list is emptied so that it shows nothing from a database that can no longer
                // be opened.
                instruments_->clear();
                ShowError(QStringLiteral("The archive cannot be opened: %1").arg(Utf8(openError)));
            };
        }
        std::vector<InstrumentRow> rows;
        std::string error;
        if (!ListInstruments(*db, rows, error)) {
            failed = true;
            return [this, error] { QueryFailed(error); };
        }
        // The title says which archive the lists show (a file, or a server's database).
        return [this, rows = std::move(rows), where = db->Location()] {
            setWindowTitle(QStringLiteral("Archive - %1").arg(Utf8(where)));
            ShowInstruments(rows);
        };
    });
}

void ArchiveWindow::ShowInstruments(const std::vector<InstrumentRow>& rows) {
    // The serial to select again after the refill: the current item's, or the history's when
    // nothing is current.
    const QString selected = instruments_->currentItem() != nullptr
                                 ? instruments_->currentItem()->data(0, kSerialRole).toString()
                                 : Utf8(historySerial_);
    // Kept because clearing the combo box below drops the typed text.
    const QString typedSerial = serial_->currentText();
    // With sorting on, each new item would be sorted into place as it is added.
    instruments_->setSortingEnabled(false);
    instruments_->clear();
    serial_->clear();
    // The empty first entry means every instrument.
    serial_->addItem(QString());
    const LocalDateTime now = setup_.now();
    QTreeWidgetItem* reselect = nullptr;
    for (const InstrumentRow& r : rows) {
        auto* item = new SortedItem(instruments_);
        const QString serial = Utf8(r.serial);
        item->setData(0, kSerialRole, serial);
        item->setText(kInstSerial, serial);
        item->setData(kInstSerial, kSortRole, serial);
        item->setText(kInstLastDownload, PcTimeText(r.lastDownload));
        item->setData(kInstLastDownload, kSortRole, Utf8(r.lastDownload));
        // The cell stays empty when no day count can be given, and then sorts by its empty text.
        if (const std::optional<int64_t> days = DaysSinceLastDownload(r, now)) {
            item->setText(kInstDaysSince, QString::number(*days));
            item->setData(kInstDaysSince, kSortRole, QVariant::fromValue<qlonglong>(*days));
        }
        item->setText(kInstSessions, QString::number(r.sessions));
        item->setData(kInstSessions, kSortRole, QVariant::fromValue<qlonglong>(r.sessions));
        // Both hour figures, each saying what it is: the counter and the sessions can differ
        // much (sessions that were never downloaded, or a counter of the whole service life).
        item->setText(kInstCounterHours, CounterHoursText(r));
        item->setData(kInstCounterHours, kSortRole,
                      QVariant::fromValue<qlonglong>(r.counterMinutes.value_or(-1)));
        item->setToolTip(kInstCounterHours,
                         Capitalised(kCounterHoursMeaning) + QStringLiteral(": ") +
                             (r.counterMinutes ? CountedText(*r.counterMinutes, "minute", "minutes")
                                               : QStringLiteral("no download holds it")));
        item->setText(kInstSessionHours, SessionHoursText(r));
        item->setData(kInstSessionHours, kSortRole, QVariant::fromValue<qlonglong>(r.minutesOfUse));
        item->setToolTip(kInstSessionHours, Capitalised(kSessionHoursMeaning) +
                                                QStringLiteral(": ") +
                                                CountedText(r.minutesOfUse, "minute", "minutes"));
        item->setText(kInstLastCalibration, LastCalibrationText(r));
        item->setData(kInstLastCalibration, kSortRole,
                      QVariant::fromValue<qlonglong>(
                          r.lastCalibrationAfterMinute.value_or(r.calibrationSeen ? 0 : -1)));
        item->setToolTip(kInstLastCalibration,
                         QStringLiteral("From the calibration records of its downloads; a record "
                                        "carries no time and is dated by the session before it"));
        item->setText(kInstLastSelfTest, LastSelfTestText(r));
        item->setData(kInstLastSelfTest, kSortRole, Utf8(r.lastSelfTest));
        item->setToolTip(kInstLastSelfTest, QStringLiteral("From the audit trail"));
        for (int c : {kInstDaysSince, kInstSessions, kInstCounterHours, kInstSessionHours}) {
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
        serial_->addItem(serial);
        if (serial == selected) reselect = item;
    }
    serial_->setCurrentText(typedSerial);
    instruments_->setSortingEnabled(true);
    // The last column stretches to fill the list, so it is not sized.
    for (int c = 0; c < kInstColumns - 1; ++c) instruments_->resizeColumnToContents(c);
    if (reselect != nullptr) {
        // The reselection emits no signals, so it does not start another LoadHistory; Refresh has
        // already reloaded that history.
        const QSignalBlocker block(instruments_);
        instruments_->setCurrentItem(reselect);
    }
}

void ArchiveWindow::Search() {
    SessionFilter filter;
    // The serial is trimmed, but the name text is used exactly as typed.
    const QString serial = serial_->currentText().trimmed();
    if (!serial.isEmpty()) filter.serial = serial.toStdString();
    if (!name_->text().isEmpty()) filter.nameContains = name_->text().toStdString();
    const auto day = [this](QLineEdit* edit, std::optional<LocalDateTime>& out) {
        const std::string text = edit->text().trimmed().toStdString();
        if (text.empty()) return true;
        LocalDateTime t{};
        // The day is read in the user's short date format. A bad day shows its error, hides Retry
        // and puts the cursor in the field, and no search runs.
        if (!TryStrToDate(text, t)) {
            ShowError(QStringLiteral("%1 (type the day as %2).")
                          .arg(Utf8(InvalidDateMessage(text)),
                               Utf8(GlobalFormatSettings().shortDateFormat)));
            // Hiding Retry marks the error as a typing error. Once the dates read, Search clears
            // exactly such an error and leaves archive errors (shown with Retry) alone.
            retry_->hide();
            edit->setFocus();
            edit->selectAll();
            return false;
        }
        // Only the day counts, so its time is set to midnight.
        t.hour = t.minute = t.second = t.millisecond = 0;
        out = t;
        return true;
    };
    // From is read first; when it fails, To is not read.
    if (!day(from_, filter.fromDay) || !day(to_, filter.toDay)) return;
    if (status_->currentIndex() > 0) filter.statusLine = status_->currentIndex() - 1;
    if (!error_->isHidden() && retry_->isHidden()) ClearError();  // a date typed right now

    // Stays until SessionsModel signals the count.
    count_->setText(QStringLiteral("Searching\u2026"));
    sessionsModel_->Search(filter);
}

void ArchiveWindow::ShowSessionCount(qint64 count) {
    // A new answer starts at its top (and reads no page deep in a new order).
    sessions_->scrollToTop();
    // The last column stretches, so only the others are fitted, and only to the rows on screen.
    for (int c = 0; c < kSesColumns - 1; ++c) sessions_->resizeColumnToContents(c);
    count_->setText(count == 1 ? QStringLiteral("1 session")
                               : QStringLiteral("%1 sessions").arg(count));
    // The first row is made current so that Enter opens a session at once; a row already current
    // is kept.
    if (count > 0 && !sessions_->currentIndex().isValid()) {
        sessions_->setCurrentIndex(sessionsModel_->index(0, 0));
    }
}

void ArchiveWindow::OnInstrumentSelected() {
    QTreeWidgetItem* item = instruments_->currentItem();
    // With no current item the history keeps showing the last instrument.
    if (item == nullptr) return;
    LoadHistory(item->data(0, kSerialRole).toString().toStdString());
}

void ArchiveWindow::OnInstrumentActivated(QTreeWidgetItem* item) {
    if (item == nullptr) return;
    serial_->setCurrentText(item->data(0, kSerialRole).toString());
    // Index 1 is the Sessions tab, the second one added in BuildLayout.
    tabs_->setCurrentIndex(1);
    Search();
    sessions_->setFocus();
}

void ArchiveWindow::LoadHistory(const std::string& serial) {
    historySerial_ = serial;
    historyTitle_->setText(QStringLiteral("Audit history of %1: reading\u2026").arg(Utf8(serial)));
    // Each request takes a new number. An answer is shown only while its number is still the
    // latest: select A, then B, and A's answer (query 1) is dropped when it comes after B's
    // request (query 2).
    const uint64_t query = ++historyQuery_;
    worker_->Post([this, serial, query](Database* db, const std::string& openError,
                                        bool& failed) -> ArchiveWorker::Then {
        if (db == nullptr) {
            return [this, openError] {
                // Errors are shown whichever request they belong to.
                ShowError(QStringLiteral("The archive cannot be opened: %1").arg(Utf8(openError)));
            };
        }
        std::vector<AuditRecord> records;
        std::string error;
        if (!AuditHistory(*db, serial, records, error)) {
            failed = true;
            return [this, error] { QueryFailed(error); };
        }
        return [this, serial, query, records = std::move(records)] {
            if (query == historyQuery_) ShowHistory(serial, records);
        };
    });
}

void ArchiveWindow::ShowHistory(const std::string& serial, const std::vector<AuditRecord>& rows) {
    // Sorting is off while the rows are added, as in ShowInstruments.
    history_->setSortingEnabled(false);
    history_->clear();
    int64_t order = 0;
    for (const AuditRecord& r : rows) {
        auto* item = new SortedItem(history_);
        item->setText(0, Utf8(ProgramDate(r.at) + " " + viewer::ClockWithSeconds(r.at)));
        // Records of the same second keep the order in which they were appended.
        item->setData(0, kSortRole, QVariant::fromValue<qlonglong>(order++));
        item->setText(1, Utf8(r.operation));
        item->setText(2, Utf8(r.valueBefore));
        item->setText(3, Utf8(r.valueAfter));
        item->setText(4, Utf8(r.outcome));
        item->setText(5, Utf8(r.workstation));
        item->setText(6, Utf8(r.osUser));
        item->setText(7, QString::number(r.accessLevel));
        // The tool tips show the whole text of cells that FitColumnsToWidth cut; the time column
        // has none.
        for (int c = 1; c < history_->columnCount(); ++c) item->setToolTip(c, item->text(c));
    }
    history_->setSortingEnabled(true);
    FitColumnsToWidth(history_);
    historyTitle_->setText(
        rows.empty()
            ? QStringLiteral("Audit history of %1: nothing recorded.").arg(Utf8(serial))
            : QStringLiteral("Audit history of %1: %2.")
                  .arg(Utf8(serial))
                  .arg(CountedText(static_cast<int64_t>(rows.size()), "record", "records")));
}

void ArchiveWindow::OpenSession(const QModelIndex& index) {
    // RowAt may give no row, for example for a row not read yet, and then nothing opens.
    const SessionRow* row = index.isValid() ? sessionsModel_->RowAt(index.row()) : nullptr;
    if (row == nullptr) return;
    // Plain copies go into the job, which runs after this function has returned.
    const std::string serial = row->serial;
    const int64_t start = row->startMinute;
    const QString caption =
        QStringLiteral("%1 %2").arg(Utf8(serial), Utf8(viewer::ProgramDateTime(start)));
    SetStatus(QStringLiteral("Opening the session %1\u2026").arg(caption));
    worker_->Post([this, serial, start, caption, folder = setup_.dataLogFolder](
                      Database* db, const std::string& openError,
                      bool& failed) -> ArchiveWorker::Then {
        if (db == nullptr) {
            return [this, openError] {
                SetStatus({});
                ShowError(QStringLiteral("The archive cannot be opened: %1").arg(Utf8(openError)));
            };
        }
        SessionFile f = FindSessionFile(*db, serial, start, folder, failed);
        // Three outcomes: an error in a message box, a path to the DataLog copy, or the archive's
        // bytes written to a temporary file first.
        return [this, f = std::move(f), start, caption] {
            SetStatus({});
            QString path = Utf8(f.path);
            if (path.isEmpty() && !f.error.empty()) {
                controls::ShowMsgDlg(QStringLiteral("The session %1 cannot be opened: %2.")
                                         .arg(caption, Utf8(f.error)),
                                     controls::mtError, controls::kMbOKOnly, 0);
                return;
            }
            if (path.isEmpty()) {
                // The archive's copy, written under its own name (the viewer's title shows it) in
                // a folder of this window's, one for each download.
                const QString dir =
                    tempDir_.path() + QLatin1Char('/') + Utf8(f.sha256.substr(0, 16));
                QDir().mkpath(dir);
                path = dir + QLatin1Char('/') +
                       (f.fileName.empty() ? QStringLiteral("archived.DataLog") : Utf8(f.fileName));
                QFile file(path);
                // A write that stores fewer bytes than the download has counts as a failure, as
                // does an invalid temporary folder.
                if (!tempDir_.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                    file.write(reinterpret_cast<const char*>(f.bytes.data()),
                               static_cast<qint64>(f.bytes.size())) !=
                        static_cast<qint64>(f.bytes.size())) {
                    controls::ShowMsgDlg(
                        QStringLiteral("The session %1 cannot be opened: the temporary file %2 "
                                       "cannot be written: %3.")
                            .arg(caption, QDir::toNativeSeparators(path), file.errorString()),
                        controls::mtError, controls::kMbOKOnly, 0);
                    return;
                }
            }
            ShowViewer(path, start);
        };
    });
}

void ArchiveWindow::ShowViewer(const QString& path, int64_t startMinute) {
    QWidget* w = setup_.openViewer(path);
    // No viewer means nothing to track or select.
    if (w == nullptr) return;
    w->setAttribute(Qt::WA_QuitOnClose, false);
    // Viewers already gone are dropped before the new one is added, so the list holds only open
    // viewers.
    viewers_.erase(std::remove_if(viewers_.begin(), viewers_.end(),
                                  [](const QPointer<QWidget>& v) { return v.isNull(); }),
                   viewers_.end());
    viewers_.emplace_back(w);
    // The viewer lists the file's sessions; the one asked for is selected. Each entry keeps the
    // index of its session in the decoded file.
    auto* form = qobject_cast<viewer::TEEpromDataViewForm*>(w);
    if (form == nullptr || form->glist() == nullptr) return;
    QTreeWidget* list = form->glist();
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        bool ok = false;
        // Items without a number in Qt::UserRole, or with an index beyond the model's sessions,
        // are skipped. The first session starting at the asked-for minute is selected.
        const qulonglong index = item->data(0, Qt::UserRole).toULongLong(&ok);
        if (ok && index < form->Model().SessionCount() &&
            form->Model().SessionAt(static_cast<std::size_t>(index)).startMinutes == startMinute) {
            list->setCurrentItem(item);
            list->scrollToItem(item);
            break;
        }
    }
}

void ArchiveWindow::ImportWithDialog() {
    const QString folder = Utf8(setup_.dataLogFolder);
    // When AskFilesHook is set, it is asked for the files instead of the dialog.
    const QStringList files = AskFilesHook
                                  ? AskFilesHook(folder)
                                  : QFileDialog::getOpenFileNames(
                                        this, QStringLiteral("Import DataLog files"), folder,
                                        QStringLiteral("DataLog files (*.DataLog);;All files (*)"));
    // An empty answer, for example a cancelled dialog, imports nothing.
    if (!files.isEmpty()) ImportFiles(files);
}

void ArchiveWindow::ImportFiles(const QStringList& files) {
    std::vector<std::string> paths;
    for (const QString& f : files) paths.push_back(QDir::toNativeSeparators(f).toStdString());
    // The button stays disabled until the job's closure runs, and that closure enables it again in
    // every case.
    import_->setEnabled(false);
    SetStatus(QStringLiteral("Importing %1\u2026")
                  .arg(CountedText(static_cast<int64_t>(paths.size()), "file", "files")));
    ArchiveWorker* worker = worker_.get();
    worker_->Post([this, worker, paths](Database* db, const std::string& openError,
                                        bool& failed) -> ArchiveWorker::Then {
        if (db == nullptr) {
            return [this, openError] {
                import_->setEnabled(true);
                SetStatus({});
                ShowError(QStringLiteral("The archive cannot be opened: %1").arg(Utf8(openError)));
            };
        }
        int imported = 0, already = 0, newSessions = 0;
        QStringList problems;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const QString name = Utf8(std::filesystem::path(paths[i]).filename().string());
            // Each file's progress goes to the status line through Deliver while the job runs.
            worker->Deliver([this, i, n = paths.size(), name] {
                SetStatus(QStringLiteral("Importing %1 of %2: %3").arg(i + 1).arg(n).arg(name));
            });
            const ImportResult r = ImportDataLogFile(*db, paths[i]);
            if (!r.ok) {
                problems << QStringLiteral("%1: %2").arg(name, Utf8(r.error));
                // A database that failed fails the rest too; a bad file does not.
                std::vector<std::string> tables;
                // Listing the tables tells a database that no longer answers from a file that
                // merely failed. Only the former stops the loop and marks the job failed.
                if (!db->ListTables(tables)) {
                    failed = true;
                    break;
                }
                continue;
            }
            // A file already archived counts apart from the files imported.
            r.fileAlreadyArchived ? ++already : ++imported;
            newSessions += r.newSessions;
        }
        return [this, imported, already, newSessions, problems] {
            import_->setEnabled(true);
            SetStatus(
                QStringLiteral("Imported %1 (%2); %3; %4 failed.")
                    .arg(CountedText(imported, "file", "files"))
                    .arg(CountedText(newSessions, "new session", "new sessions"))
                    .arg(CountedText(already, "was archived already", "were archived already"))
                    .arg(problems.size()));
            if (!problems.isEmpty()) {
                controls::ShowMsgDlg(QStringLiteral("These files were not archived:\n") +
                                         problems.join(QLatin1Char('\n')),
                                     controls::mtError, controls::kMbOKOnly, 0);
            }
            // Both lists are read again so that they show the new sessions.
            LoadInstruments();
            Search();
        };
    });
}

ArchiveWindow* ShowArchiveWindow(QWidget* owner, const ArchiveWindowSetup& setup) {
    // One window for each owner, found among the owner's direct children; without an owner a new
    // window is made on every call. An existing window keeps its own setup, and `setup` is then
    // unused.
    auto* window = owner != nullptr
                       ? owner->findChild<ArchiveWindow*>(QString(), Qt::FindDirectChildrenOnly)
                       : nullptr;
    if (window == nullptr) {
        window = new ArchiveWindow(setup, owner);
    } else if (!window->isVisible()) {
        // A hidden window is read again before it is shown; a new one reads in its constructor,
        // and a visible one is only raised.
        window->Refresh();
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace tw::archive::window
