/*
 * Keeps a paged cache of session rows for a table view and reads them on the worker, off the GUI
 * thread. Search raises a generation and posts a job that counts the rows and reads page 0; its
 * reply resets the model. After that, data() on a missing row calls RequestPage, which queues
 * ReadPage, and that reply goes to KeepPage, which stores the page, drops far pages and signals
 * dataChanged. Every reply checks the generation it captured when posted, so answers to an older
 * search are dropped.
 */
#include "archive/window/SessionsModel.h"

#include <QMetaObject>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>

#include "archive/window/ArchiveWorker.h"
#include "viewer/core/DateText.h"
#include "viewer/core/MinuteData.h"

namespace tw::archive::window {

namespace {

QString Utf8(const std::string& s) { return QString::fromStdString(s); }

// Indexed by SessionColumn, so its entries must stay in the enum's order; sort() turns a column
// into a database order through it.
constexpr SessionSort kColumnSort[kSesColumns] = {
    SessionSort::Serial,        SessionSort::Start,          SessionSort::Minutes,
    SessionSort::Name,          SessionSort::PressureStart,  SessionSort::PressureLowest,
    SessionSort::AirUsed,       SessionSort::Temperature,    SessionSort::AlarmMinutes,
};

// Indexed by SessionColumn like kColumnSort.
const char* const kHeaders[kSesColumns] = {
    "Serial",       "Start", "Minutes", "Name", "Start psi", "Lowest psi", "Air used psi",
    "Highest \u00B0F", "Status lines",
};

// A page of rows read on the worker thread, with the first minutes of their alarms. A page in
// the second half of `count` rows is read from the other end, in the opposite order, and turned
// round (every order is total, so these are the same rows): an order without an index is a sort
// of every row up to the page, and from the nearer end that is at most half of them.
bool ReadRows(Database& db, const SessionFilter& filter, const SessionOrder& order, int page,
              int64_t count, std::vector<SessionRow>& rows, std::string& error) {
    const int64_t offset = static_cast<int64_t>(page) * SessionsModel::kPageRows;
    const int64_t limit = SessionsModel::kPageRows;
    bool ok = false;
    // Example with count 1000: page 3 has offset 600, which is over 500, so n = min(200, 400) =
    // 200. It is read in reverse from offset 1000 - 600 - 200 = 200 and then turned round. A count
    // of -1, as Search passes, always reads forwards.
    if (count > 0 && offset > count / 2 && offset < count) {
        const int64_t n = std::min(limit, count - offset);
        ok = FindSessionsPage(db, filter, {order.by, !order.descending}, count - offset - n, n,
                              rows, error);
        std::reverse(rows.begin(), rows.end());
    } else {
        ok = FindSessionsPage(db, filter, order, offset, limit, rows, error);
    }
    // The alarm minutes are read only when the page itself was read.
    return ok && ReadFirstStatusMinutes(db, rows, error);
}

}  // namespace

QString StatusLinesText(const SessionRow& r) {
    QStringList lines;
    const auto add = [&lines, &r](int i) {
        lines << QStringLiteral("%1 %2 min")
                     .arg(Utf8(viewer::kStatusLineNames[i]))
                     .arg(r.statusMinutes[static_cast<std::size_t>(i)]);
    };
    for (int i : AlarmLinesInTimeOrder(r)) add(i);
    if (r.statusMinutes[0] > 0) add(0);
    return lines.join(QStringLiteral(", "));
}

SessionsModel::SessionsModel(ArchiveWorker* worker, QObject* parent)
    : QAbstractTableModel(parent), worker_(worker) {}

void SessionsModel::Search(const SessionFilter& filter) {
    filter_ = filter;
    searched_ = true;
    searching_ = true;
    // Captured by value, so the reply can tell whether a newer Search came after it.
    const uint64_t generation = ++generation_;
    // Pages asked for under the old answer may be asked for again under the new one.
    asked_.clear();
    worker_->Post([this, filter, order = order_, generation](
                      Database* db, const std::string& openError,
                      bool& failed) -> ArchiveWorker::Then {
        // The archive cannot be opened, so the model is emptied back to the "no answer" state
        // (count -1) instead of keeping stale rows.
        if (db == nullptr) {
            return [this, generation, openError] {
                if (generation != generation_) return;
                searching_ = false;
                beginResetModel();
                pages_.clear();
                count_ = -1;
                endResetModel();
                emit cannotOpen(Utf8(openError));
            };
        }
        int64_t count = 0;
        std::vector<SessionRow> rows;
        std::string error;
        if (!CountSessions(*db, filter, count, error) ||
            !ReadRows(*db, filter, order, 0, -1, rows, error)) {
            failed = true;
            return [this, generation, error] {
                if (generation != generation_) return;
                searching_ = false;
                emit queryFailed(Utf8(error));
            };
        }
        // Mutable so the rows can be moved into pages_ rather than copied.
        return [this, generation, count, rows = std::move(rows)]() mutable {
            if (generation != generation_) return;
            searching_ = false;
            beginResetModel();
            pages_.clear();
            // The new answer starts with no page marked as requested.
            asked_.clear();
            count_ = count;
            pages_[0] = std::move(rows);
            endResetModel();
            emit counted(count);
        };
    });
}

const SessionRow* SessionsModel::RowAt(int row) const {
    if (row < 0 || row >= rowCount()) return nullptr;
    // Example: row 450 is in page 2, at position 50 within it.
    const auto page = pages_.find(row / kPageRows);
    if (page == pages_.end()) return nullptr;
    const std::size_t at = static_cast<std::size_t>(row % kPageRows);
    // The last page may hold fewer than kPageRows rows, so a position past its end gives null.
    return at < page->second.size() ? &page->second[at] : nullptr;
}

int SessionsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || count_ < 0) return 0;
    // Clamped because the count is 64-bit and Qt counts rows in an int.
    return static_cast<int>(std::min<int64_t>(count_, INT_MAX));
}

int SessionsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kSesColumns;
}

QVariant SessionsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const SessionRow* r = RowAt(index.row());
    if (r == nullptr) {
        // Only display asks start a read; asked_ keeps repeated asks for one page to a single job.
        if (role == Qt::DisplayRole) RequestPage(index.row() / kPageRows);
        return {};
    }
    const int column = index.column();
    if (role == Qt::TextAlignmentRole) {
        // Relies on the enum order: every column from kSesPressureStart to kSesTemperature is
        // numeric.
        const bool number = column == kSesMinutes || (column >= kSesPressureStart &&
                                                      column <= kSesTemperature);
        return number ? QVariant(static_cast<int>(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    // The tooltip carries the full status text, which can be wider than its column.
    if (role == Qt::ToolTipRole && column != kSesStatusLines) return {};
    switch (column) {
        case kSesSerial: return Utf8(r->serial);
        case kSesStart: return Utf8(viewer::ProgramDateTime(r->startMinute));
        case kSesMinutes: return QString::number(r->durationMinutes);
        case kSesName: return Utf8(r->name);
        case kSesPressureStart: return QString::number(r->pressureStartPsi);
        case kSesPressureLowest: return QString::number(r->pressureLowestPsi);
        case kSesAirUsed: return QString::number(r->airUsedPsi);
        case kSesTemperature: return QString::number(r->temperatureHighestF);
        case kSesStatusLines: return StatusLinesText(*r);
        default: return {};
    }
}

QVariant SessionsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kSesColumns) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return QString::fromUtf8(kHeaders[section]);
}

void SessionsModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kSesColumns) return;
    const SessionOrder wanted{kColumnSort[column], order == Qt::DescendingOrder};
    // The same order again would only repeat the search, so it is ignored.
    if (wanted.by == order_.by && wanted.descending == order_.descending) return;
    order_ = wanted;
    // Before the first search the order is only stored, and that search uses it.
    if (searched_) Reload();
}

void SessionsModel::RequestPage(int page) const {
    // While a new search runs the rows shown are the old answer's: the view asks again after
    // the new answer has come (and a page is read knowing its answer's count).
    if (searching_ || asked_.count(page) != 0) return;
    // Marked before posting, so the many data() calls of one paint post one job.
    asked_.insert(page);
    // Asked for while the view paints: the job is posted once the paint has ended.
    QMetaObject::invokeMethod(
        const_cast<SessionsModel*>(this),
        [self = const_cast<SessionsModel*>(this), page] { self->ReadPage(page); },
        Qt::QueuedConnection);
}

void SessionsModel::ReadPage(int page) {
    // The filter, order, generation and count are copied now, so the job reads the page of the
    // answer it was asked under.
    worker_->Post([this, filter = filter_, order = order_, generation = generation_, page,
                   count = count_](Database* db, const std::string& openError,
                                   bool& failed) -> ArchiveWorker::Then {
        if (db == nullptr) {
            return [this, generation, openError] {
                if (generation == generation_) emit cannotOpen(Utf8(openError));
            };
        }
        std::vector<SessionRow> rows;
        std::string error;
        if (!ReadRows(*db, filter, order, page, count, rows, error)) {
            failed = true;
            return [this, generation, page, error] {
                if (generation != generation_) return;
                // Unmarked on failure so a later data() can ask for the page again.
                asked_.erase(page);
                emit queryFailed(Utf8(error));
            };
        }
        return [this, generation, page, rows = std::move(rows)]() mutable {
            // A page of an older search is dropped; Search already cleared its asked_ mark.
            if (generation == generation_) KeepPage(page, std::move(rows));
        };
    });
}

void SessionsModel::KeepPage(int page, std::vector<SessionRow>&& rows) {
    asked_.erase(page);
    // The pages farthest from this one go first: the list shows one place at a time.
    while (static_cast<int>(pages_.size()) >= kPagesKept) {
        const auto first = pages_.begin();
        const auto last = std::prev(pages_.end());
        pages_.erase(std::abs(first->first - page) >= std::abs(last->first - page) ? first : last);
    }
    const int n = static_cast<int>(rows.size());
    // A page read twice replaces the earlier copy.
    pages_[page] = std::move(rows);
    if (n > 0) {
        // The end is clamped to rowCount. Example: page 2 with count 450 covers rows 400 to 449.
        emit dataChanged(index(page * kPageRows, 0),
                         index(std::min(page * kPageRows + n, rowCount()) - 1, kSesColumns - 1));
    }
    emit pageRead(page);
}

}  // namespace tw::archive::window
