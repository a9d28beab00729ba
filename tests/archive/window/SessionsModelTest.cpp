// The session list's model on an archive of several pages of sessions: rows read page by page as
// they are scrolled to are the rows the whole list holds, in the same order, for every column
// sorted either way and with filters; the count comes from the count query; and the archive
// window opens such an archive in a real (offscreen) window, its list ready to scroll and sort.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTableView>

#include "archive/core/ArchiveLocation.h"
#include "archive/window/ArchiveWindow.h"
#include "archive/window/ArchiveWorker.h"
#include "archive/window/SessionsModel.h"
#include "viewer/core/DateText.h"

namespace tw::archive::window {
namespace {

constexpr int kSessions = 1234;  // six pages and a part of one

// Runs the events until `done` (at most 20 s).
template <typename Done>
bool RunUntil(Done done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return done();
}

class SessionsModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        std::string error;
        auto db = OpenArchive({ArchiveLocation::Kind::Sqlite, Path()}, error);
        ASSERT_NE(db, nullptr) << error;
        // Seven instruments, thirteen names, and sessions whose figures repeat with different
        // periods (many ties in every column), starts shared by several instruments.
        ASSERT_TRUE(db->ExecuteScript(
            "BEGIN;"
            "WITH RECURSIVE g (n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < 6) "
            "INSERT INTO instruments SELECT 'S' || n, '2020-01-01 08:00:00' FROM g;"
            "INSERT INTO downloads (sha256, serial, file_name, bytes, downloaded_at, archived_at, "
            "workstation, source) VALUES ('d', 'S0', 'x.DataLog', 1, '2020-01-01 08:00', "
            "'2020-01-01 08:00:00', 'T', 'import');"
            "WITH RECURSIVE g (n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < 12) "
            "INSERT INTO session_names (id, name) SELECT n + 1, 'NAME ' || char(65 + n) FROM g;"
            "WITH RECURSIVE g (n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < 1233) "
            "INSERT INTO sessions SELECT 'S' || (n % 7), 10000000 + (n / 3) * 60, 'd', 1 + n % 9, "
            "1 + n % 9, 'NAME ' || char(65 + n % 13), 3000 + n % 11, 2000, 1000 + n % 17, "
            "n % 23, 90 + n % 5, n % 2, n % 3, 0, n % 4, 0, n % 6, n % 10, 1 + n % 13 FROM g;"
            "COMMIT;"))
            << db->LastError();
    }

    std::string Path() const { return dir_.filePath("archive.sqlite").toStdString(); }
    ArchiveWorker::Opener Opener() const {
        return [path = Path()](std::string& e) {
            return OpenArchive({ArchiveLocation::Kind::Sqlite, path}, e);
        };
    }
    std::vector<SessionRow> Whole(const SessionFilter& f, const SessionOrder& o) {
        std::string error;
        auto db = OpenArchive({ArchiveLocation::Kind::Sqlite, Path()}, error);
        std::vector<SessionRow> rows;
        EXPECT_TRUE(FindSessionsPage(*db, f, o, 0, -1, rows, error)) << error;
        return rows;
    }
    static std::string Key(const SessionRow& r) {
        return r.serial + "@" + std::to_string(r.startMinute);
    }
    // Every row of the model, read as a view reads them: asked for, then waited for.
    static std::vector<std::string> ScrollThrough(SessionsModel& model) {
        std::vector<std::string> keys;
        for (int row = 0; row < model.rowCount(); ++row) {
            (void)model.data(model.index(row, kSesSerial));
            EXPECT_TRUE(RunUntil([&] { return model.RowAt(row) != nullptr; })) << "row " << row;
            if (model.RowAt(row) == nullptr) break;
            keys.push_back(Key(*model.RowAt(row)));
            EXPECT_LE(model.PagesHeld(), SessionsModel::kPagesKept);
        }
        return keys;
    }
    static void Answered(SessionsModel& model) {
        ASSERT_TRUE(RunUntil([&] { return !model.Searching(); }));
    }

    QTemporaryDir dir_;
};

TEST_F(SessionsModelTest, PagesReadOnScrollingAreTheWholeListInItsOrder) {
    ArchiveWorker worker(Opener());
    SessionsModel model(&worker);
    EXPECT_EQ(model.rowCount(), 0);
    model.Search({});
    Answered(model);
    EXPECT_EQ(model.Count(), kSessions);
    EXPECT_EQ(model.rowCount(), kSessions);
    EXPECT_EQ(model.PagesHeld(), 1);  // the first page came with the count
    std::vector<std::string> whole;
    for (const SessionRow& r : Whole({}, {})) whole.push_back(Key(r));
    EXPECT_EQ(ScrollThrough(model), whole);
    // A row far away, then back at the start (its page dropped meanwhile): the same rows.
    (void)model.data(model.index(kSessions - 1, 0));
    ASSERT_TRUE(RunUntil([&] { return model.RowAt(kSessions - 1) != nullptr; }));
    EXPECT_EQ(Key(*model.RowAt(kSessions - 1)), whole.back());
    (void)model.data(model.index(0, 0));
    ASSERT_TRUE(RunUntil([&] { return model.RowAt(0) != nullptr; }));
    EXPECT_EQ(Key(*model.RowAt(0)), whole.front());
    EXPECT_EQ(model.index(3, kSesStart).data().toString().toStdString(),
              viewer::ProgramDateTime(model.RowAt(3)->startMinute));
}

// Each column sorted both ways is the database's order of that column, its second half (read from
// the other end and turned round) included; the header's click does it.
TEST_F(SessionsModelTest, EveryColumnSortsInTheDatabase) {
    ArchiveWorker worker(Opener());
    SessionsModel model(&worker);
    model.Search({.statusLine = 0});  // 617 sessions: four pages
    Answered(model);
    const SessionSort expected[kSesColumns] = {
        SessionSort::Serial,        SessionSort::Start,          SessionSort::Minutes,
        SessionSort::Name,          SessionSort::PressureStart,  SessionSort::PressureLowest,
        SessionSort::AirUsed,       SessionSort::Temperature,    SessionSort::AlarmMinutes};
    for (int column = 0; column < kSesColumns; ++column) {
        for (Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
            SCOPED_TRACE(column * 2 + order);
            model.sort(column, order);
            Answered(model);
            const SessionOrder o{expected[column], order == Qt::DescendingOrder};
            EXPECT_EQ(model.Order().by, o.by);
            std::vector<std::string> whole;
            for (const SessionRow& r : Whole({.statusLine = 0}, o)) whole.push_back(Key(r));
            ASSERT_EQ(whole.size(), 617u);
            EXPECT_EQ(ScrollThrough(model), whole);
        }
    }
}

// Filters with their count: the count query's answer, and the rows those of the whole list.
TEST_F(SessionsModelTest, FiltersAndTheirCount) {
    ArchiveWorker worker(Opener());
    SessionsModel model(&worker);
    qint64 counted = -1;
    QObject::connect(&model, &SessionsModel::counted, [&counted](qint64 n) { counted = n; });
    const SessionFilter filters[] = {{.statusLine = 6},
                                     {.serial = "S2", .statusLine = 3},
                                     {.nameContains = "name b", .statusLine = 1},
                                     {.fromDay = viewer::InstrumentTime(10000000 + 1440),
                                      .toDay = viewer::InstrumentTime(10000000 + 1440),
                                      .statusLine = 5},
                                     {.serial = "none"}};
    for (const SessionFilter& f : filters) {
        model.Search(f);
        Answered(model);
        std::vector<std::string> whole;
        for (const SessionRow& r : Whole(f, {})) whole.push_back(Key(r));
        EXPECT_EQ(counted, static_cast<qint64>(whole.size()));
        EXPECT_EQ(model.Count(), static_cast<int64_t>(whole.size()));
        EXPECT_EQ(ScrollThrough(model), whole);
    }
}

// The status cell: the alarms in the order they first came on where that is known, else in chart
// order, and Radio Link (no alarm) last, whatever its minutes.
TEST(StatusLinesText, AlarmsFirstInTimeOrderRadioLinkLast) {
    SessionRow r;
    r.statusMinutes = {30, 0, 0, 2, 0, 1, 4};  // Radio Link, Low Battery, Manual, Motion
    EXPECT_EQ(StatusLinesText(r).toStdString(),
              "Low Battery Alarm 2 min, Manual Alarm 1 min, Motion Alarm 4 min, Radio Link 30 min");
    r.firstStatusMinute[3] = 9;
    r.firstStatusMinute[5] = 7;
    r.firstStatusMinute[6] = 0;
    EXPECT_EQ(StatusLinesText(r).toStdString(),
              "Motion Alarm 4 min, Manual Alarm 1 min, Low Battery Alarm 2 min, Radio Link 30 min");
    EXPECT_EQ(StatusLinesText(SessionRow{}).toStdString(), "");
}

// The window on the larger archive: the count and the first rows show, only the rows looked at
// are read; the end of the list shows the last session; a click on a column header sorts by it.
TEST_F(SessionsModelTest, TheWindowOpensALargerArchive) {
    ArchiveWindowSetup setup;
    setup.settingsPath = dir_.filePath("none.ini").toStdString();
    setup.defaultArchivePath = Path();
    ArchiveWindow w(setup);
    w.resize(1000, 600);
    w.show();
    w.Tabs()->setCurrentIndex(1);
    ASSERT_TRUE(RunUntil([&] { return !w.IsBusy(); }));
    SessionsModel* model = w.Sessions();
    EXPECT_EQ(w.ResultCount()->text(), QStringLiteral("%1 sessions").arg(kSessions));
    EXPECT_EQ(model->rowCount(), kSessions);
    EXPECT_EQ(w.SessionList()->currentIndex().row(), 0);
    EXPECT_LT(model->PagesHeld(), 3);
    const std::vector<SessionRow> whole = Whole({}, {});
    EXPECT_EQ(w.SessionList()->model()->index(0, kSesSerial).data().toString().toStdString(),
              whole.front().serial);

    w.SessionList()->scrollToBottom();
    QTableView* list = w.SessionList();
    const auto lastShown = [&] {
        const QModelIndex last = list->indexAt(QPoint(2, list->viewport()->height() - 3));
        return last.isValid() ? model->RowAt(last.row()) : nullptr;
    };
    ASSERT_TRUE(RunUntil([&] { return !w.IsBusy() && lastShown() != nullptr; }));
    EXPECT_EQ(Key(*lastShown()), Key(whole.back()));
    EXPECT_LT(model->PagesHeld(), 4);

    // The Minutes header, clicked: the shortest sessions first.
    const QHeaderView* header = list->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(kSesMinutes) + 5, 5));
    ASSERT_TRUE(RunUntil([&] { return !w.IsBusy() && !model->Searching(); }));
    EXPECT_EQ(model->Order().by, SessionSort::Minutes);
    const std::vector<SessionRow> byMinutes = Whole({}, model->Order());
    ASSERT_NE(model->RowAt(0), nullptr);
    EXPECT_EQ(Key(*model->RowAt(0)), Key(byMinutes.front()));
    EXPECT_EQ(w.ResultCount()->text(), QStringLiteral("%1 sessions").arg(kSessions));
}

}  // namespace
}  // namespace tw::archive::window
