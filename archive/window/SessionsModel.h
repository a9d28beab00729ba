// The archive window's session list as a table model that holds only the rows looked at: a
// search reads the count of its sessions and their first page; the rest come a page at a time as
// the list is scrolled to them, on the window's worker thread (the window never waits for the
// database). Sorting by a column is an ORDER BY in the database, never a sort of rows in memory,
// so a fleet's million sessions open as fast as a few hundred.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "archive/core/Queries.h"

namespace tw::archive::window {

class ArchiveWorker;

// The list columns.
enum SessionColumn {
    kSesSerial,
    kSesStart,
    kSesMinutes,
    kSesName,
    kSesPressureStart,
    kSesPressureLowest,
    kSesAirUsed,
    kSesTemperature,
    kSesStatusLines,
    kSesColumns
};

// The session's status lines that were on, with their minutes ("Manual Alarm 1 min"): the alarms
// in the order they first came on (chart order where the archive has no minutes to tell), then
// "Radio Link" (the link was lost: no alarm) last.
QString StatusLinesText(const SessionRow& row);

class SessionsModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int kPageRows = 200;
    // Pages kept at most; the ones farthest from the page read last go first.
    static constexpr int kPagesKept = 25;

    explicit SessionsModel(ArchiveWorker* worker, QObject* parent = nullptr);

    // Starts a search with these filters in the current order: the rows of the search before
    // stay until the answer comes.
    void Search(const SessionFilter& filter);
    // The same search again (the archive may have changed).
    void Reload() { Search(filter_); }
    // A new search has been asked for and its count has not come yet.
    bool Searching() const { return searching_; }

    // The sessions the last answer counted; -1 before one came.
    int64_t Count() const { return count_; }
    // The row's session when its page is here; null while it is read.
    const SessionRow* RowAt(int row) const;
    // The pages in memory now.
    int PagesHeld() const { return static_cast<int>(pages_.size()); }
    SessionOrder Order() const { return order_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Sorts in the database: the search again, ordered by the column.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  signals:
    // The answer to a search came: its count, and its first page is shown.
    void counted(qint64 count);
    // A page came (rows of it changed).
    void pageRead(int page);
    // The archive cannot be opened (`reason`), or the database failed a query (`error`).
    void cannotOpen(const QString& reason);
    void queryFailed(const QString& error);

  private:
    void RequestPage(int page) const;
    void ReadPage(int page);
    void KeepPage(int page, std::vector<SessionRow>&& rows);

    ArchiveWorker* worker_;
    SessionFilter filter_;
    SessionOrder order_;
    bool searched_ = false;
    bool searching_ = false;
    uint64_t generation_ = 0;  // the newest search; answers to older ones are dropped
    int64_t count_ = -1;
    std::map<int, std::vector<SessionRow>> pages_;
    mutable std::set<int> asked_;  // pages requested and not come yet
};

}  // namespace tw::archive::window
