// The archive window on a real SQLite archive: the instruments with their service figures, the
// session filters, a session opened in a viewer (from the archive's copy or the DataLog folder's
// file), the audit history, imports, and the error line with Retry for an archive that cannot
// be opened.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTableView>
#include <QTreeWidget>

#include "archive/core/ArchiveLocation.h"
#include "archive/core/Audit.h"
#include "archive/core/Import.h"
#include "archive/core/Queries.h"
#include "archive/window/ArchiveWindow.h"
#include "controls/CListview.h"
#include "controls/CMsgDlg.h"
#include "shell/DataLogFiles.h"
#include "sim/DataMemoryGenerator.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/archive/FleetData.h"
#include "viewer/core/DateText.h"
#include "viewer/core/SessionModel.h"
#include "viewer/window/DataMemoryViewer.h"
#include "viewer/window/EEpromDataView.h"

namespace tw::archive::window {
namespace {

using Bytes = std::vector<uint8_t>;
using test::At;

// The simulated instrument's memory (seed 7) under a DataLog header of serial S700.
Bytes SimulatedFile() {
    // Seed 7 fixes the generated memory, so every run archives the same S700 sessions and counter.
    sim::DataMemoryConfig config;
    config.seed = 7;
    const sim::GeneratedMemory gen = sim::GenerateDataMemory(config);
    // The builder's header, as Truncate(84) leaves it, comes first and the generated image is
    // appended after it. The serial, date and time given here match the name SetUp imports the
    // file under, S700_20200305_0800.
    Bytes file = viewer::test::FileBuilder::WithHeader("S700", "05.03.2020", "08:00").Truncate(84);
    file.insert(file.end(), gen.image.begin(), gen.image.end());
    return file;
}

// Each test gets a fresh temporary directory holding an SQLite archive that already contains the
// fleet downloads, the simulated S700 download and three audit records. The window is built lazily
// by Window(), so a test can write a settings file or change the archive before the window first
// reads it.
class ArchiveWindowTest : public ::testing::Test {
  protected:
    // The archive is filled before any window exists, so the window's first query already sees
    // every instrument, session and audit record.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkpath(QStringLiteral("DataLog"));
        std::string error;
        // On failure OpenArchive gives back null and puts the reason in error, which the assertion
        // prints.
        auto db = OpenArchive({ArchiveLocation::Kind::Sqlite, ArchivePath()}, error);
        ASSERT_NE(db, nullptr) << error;
        for (const test::FleetFile& f : test::Fleet()) {
            const ImportResult r = ImportDataLog(*db, f.bytes, f.name);
            ASSERT_TRUE(r.ok) << r.error;
        }
        // The more-than-two check matters because the expected rows elsewhere never name S700's
        // sessions. Those tests only need it to have several, and take its count from the window
        // or the archive.
        const ImportResult sim = ImportDataLog(*db, SimulatedFile(), "S700_20200305_0800.DataLog");
        ASSERT_TRUE(sim.ok) << sim.error;
        ASSERT_GT(sim.newSessions, 2);
        // Two records are for A100 and one for B200, so the history shows "2 records", "1 record"
        // and, for S700, "nothing recorded". The A100 self-test at 2020-03-02 10:30 becomes A100's
        // last self-test figure "2020-03-02 10:30 (done)". The seconds of the first record appear
        // in the history as 09:00:05.
        for (const AuditRecord& r : {AuditRecord{{2020, 3, 1, 9, 0, 5, 0},
                                                 "WS-1",
                                                 "anna",
                                                 2,
                                                 "A100",
                                                 "Write Settings",
                                                 "ID 1",
                                                 "ID 2",
                                                 "done"},
                                     AuditRecord{{2020, 3, 2, 10, 30, 0, 0},
                                                 "WS-2",
                                                 "ben",
                                                 2,
                                                 "A100",
                                                 kSelfTestOperation,
                                                 "",
                                                 "",
                                                 "done"},
                                     AuditRecord{{2020, 3, 2, 11, 0, 0, 0},
                                                 "WS-2",
                                                 "ben",
                                                 2,
                                                 "B200",
                                                 "Reset Instrument",
                                                 "",
                                                 "",
                                                 "done"}}) {
            // AppendAudit reports failure through its return value, with the reason in error.
            ASSERT_TRUE(AppendAudit(*db, r, error)) << error;
        }
        // The handler records each message's text and answers OK. Tests then check messageTexts_
        // instead of waiting on a modal dialog.
        messages_ = std::make_unique<controls::ScopedMsgDlgHandler>(
            [this](const controls::MsgDlgRequest& r) -> int16_t {
                messageTexts_ << r.text;
                return controls::mrOk;
            });
    }
    // The window goes first, then every viewer that still exists. A QPointer turns null when its
    // widget has already been deleted elsewhere, so the check keeps a widget from being deleted
    // twice.
    void TearDown() override {
        window_.reset();
        for (const QPointer<QWidget>& v : opened_) {
            if (v) delete v.data();
        }
    }

    // Every path lies in the temporary directory, so a test starts with no settings file. The
    // window then uses defaultArchivePath, as the title check "Archive - " + ArchivePath() shows.
    std::string ArchivePath() const { return dir_.filePath("archive.sqlite").toStdString(); }
    std::string DataLogFolder() const { return dir_.filePath("DataLog").toStdString(); }
    std::string SettingsPath() const { return dir_.filePath("tarnwick.ini").toStdString(); }
    // Truncate replaces any earlier settings. The QFile closes when it goes out of scope, so the
    // text is complete on disk before Retry or a new window reads it.
    void WriteSettings(const std::string& text) {
        QFile f(QString::fromStdString(SettingsPath()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.c_str());
    }
    // The bytes are written unchanged. A DataLog folder copy is only taken in place of the
    // archive's copy when it holds the same bytes.
    void WriteFile(const QString& path, const Bytes& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }

    // Waiting for idle happens on every call, also when the window already exists, so a caller
    // always sees finished queries.
    ArchiveWindow& Window() {
        if (!window_) {
            ArchiveWindowSetup setup;
            setup.settingsPath = SettingsPath();
            setup.defaultArchivePath = ArchivePath();
            setup.dataLogFolder = DataLogFolder();
            // A fixed clock makes the "days since" column predictable. From A100's last download,
            // 2020-01-12 09:30, to 2020-03-10 12:00 is 31 days to February 12 plus 27 to March 10
            // in the leap year, which gives 58. B200 (2020-02-02) gives 37 and S700 (2020-03-05)
            // gives 5.
            setup.now = [] { return LocalDateTime{2020, 3, 10, 12, 0, 0, 0}; };
            // Each path the window asks to open is recorded and opened in a real viewer, so tests
            // can inspect the viewer's selected session. The viewer's settings file does not exist
            // in the temporary directory. The widget is remembered in opened_ for TearDown.
            setup.openViewer = [this](const QString& path) {
                openedPaths_ << path;
                QWidget* w =
                    viewer::OpenDataLogWindow(path, 2, dir_.filePath("none.ini").toStdString());
                opened_.emplace_back(w);
                return w;
            };
            window_ = std::make_unique<ArchiveWindow>(setup);
            window_->resize(1100, 600);
            // The window is shown because isVisible() is false for every child of a hidden window,
            // and the tests check the error line, busy bar and Retry by visibility.
            window_->show();
        }
        WaitIdle();
        return *window_;
    }

    // Lets the window's queries run to their end, the window's events running meanwhile.
    void WaitIdle() {
        QElapsedTimer timer;
        timer.start();
        // Polling stops when the window is idle, when there is no window yet, or after 20 seconds.
        // Each pass handles events for up to 20 ms, so results delivered as events reach the
        // window.
        while (window_ && window_->IsBusy() && timer.elapsed() < 20000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        // A timeout fails the test here, so the checks that follow never run on half-loaded lists.
        ASSERT_FALSE(window_ && window_->IsBusy()) << "the archive window is still busy";
        // One more pass handles the events posted as the work ended, such as list and label
        // updates.
        QApplication::processEvents();
    }

    // Each top-level row becomes its chosen columns joined by '|'. For example, {kInstSerial,
    // kInstSessions} turns A100 with two sessions into "A100|2". Child items are not read.
    static QStringList Rows(const QTreeWidget* list, std::initializer_list<int> columns) {
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c : columns) cells << list->topLevelItem(i)->text(c);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    // The session list's rows as the model holds them (a small archive: all on its first page).
    static QStringList Rows(const QTableView* list, std::initializer_list<int> columns) {
        QStringList rows;
        const QAbstractItemModel* m = list->model();
        for (int i = 0; i < m->rowCount(); ++i) {
            QStringList cells;
            // Each cell is read as the display text of the model, so the comparison is with what
            // the list shows.
            for (int c : columns) cells << m->index(i, c).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    // Finds the first row whose cell in that column has exactly this text. It returns that cell's
    // index, or an invalid index when none matches, which callers check with isValid or move along
    // with siblingAtColumn.
    static QModelIndex RowOf(const QTableView* list, int column, const QString& text) {
        const QAbstractItemModel* m = list->model();
        for (int i = 0; i < m->rowCount(); ++i) {
            if (m->index(i, column).data().toString() == text) return m->index(i, column);
        }
        return {};
    }
    // Returns nullptr when no row has that text. The import test relies on this to check that C300
    // appeared.
    static QTreeWidgetItem* RowOf(const QTreeWidget* list, int column, const QString& text) {
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (list->topLevelItem(i)->text(column) == text) return list->topLevelItem(i);
        }
        return nullptr;
    }

    // Declared first, this member is destroyed last, after the window and viewers that use files
    // inside it. QTemporaryDir removes the directory when destroyed.
    QTemporaryDir dir_;
    // Stays null until Window() is first called. The File-menu test never calls it, so TearDown
    // finds nothing to reset there.
    std::unique_ptr<ArchiveWindow> window_;
    std::unique_ptr<controls::ScopedMsgDlgHandler> messages_;
    QStringList messageTexts_;
    QStringList openedPaths_;
    // Guarded pointers turn null when the viewer is deleted by someone else, which TearDown relies
    // on.
    std::vector<QPointer<QWidget>> opened_;
};

// The instrument list after startup: one row per serial with its last download, the days since,
// the session count, the last self-test, the two hour figures and calibration. The serial filter
// is checked as well.
TEST_F(ArchiveWindowTest, InstrumentsWithTheirServiceFigures) {
    ArchiveWindow& w = Window();
    EXPECT_FALSE(w.ErrorLine()->isVisible());
    EXPECT_FALSE(w.BusyBar()->isVisible());
    // The title carries the path of the archive in use, which here is the default because no
    // settings file exists.
    EXPECT_EQ(w.windowTitle().toStdString(), "Archive - " + ArchivePath());
    const QStringList rows =
        Rows(w.InstrumentList(),
             {kInstSerial, kInstLastDownload, kInstDaysSince, kInstSessions, kInstLastSelfTest});
    // S700's session count depends on the generated memory, so it is read back from the window
    // here and checked against the archive below.
    EXPECT_EQ(rows,
              (QStringList{"A100|2020-01-12 09:30|58|2|2020-03-02 10:30 (done)",
                           "B200|2020-02-02 07:00|37|2|",
                           QStringLiteral("S700|2020-03-05 08:00|5|%1|")
                               .arg(RowOf(w.InstrumentList(), 0, "S700")->text(kInstSessions))}));
    // The simulated instrument's counter and its calibrations.
    std::string error;
    // A second handle on the same SQLite file, opened while the window holds its own, gives the
    // archive's own figures to compare with.
    auto db = OpenArchive({ArchiveLocation::Kind::Sqlite, ArchivePath()}, error);
    std::vector<InstrumentRow> archived;
    ASSERT_TRUE(ListInstruments(*db, archived, error)) << error;
    ASSERT_EQ(archived.size(), 3u);
    // archived[2] is taken as S700, the third serial in the order the window shows: A100, B200,
    // S700.
    const QTreeWidgetItem* s700 = RowOf(w.InstrumentList(), 0, "S700");
    EXPECT_EQ(s700->text(kInstSessions).toLongLong(), archived[2].sessions);
    // The two hour figures apart, each as what it is: the simulated memory's counter, and the
    // archived sessions added up.
    ASSERT_TRUE(archived[2].counterMinutes.has_value());
    // Hours are minutes divided by 60 with one decimal, so 90 minutes reads "1.5".
    EXPECT_EQ(s700->text(kInstCounterHours),
              QString::number(static_cast<double>(*archived[2].counterMinutes) / 60.0, 'f', 1));
    EXPECT_EQ(s700->text(kInstSessionHours),
              QString::number(static_cast<double>(archived[2].minutesOfUse) / 60.0, 'f', 1));
    // The two columns differ for the simulated instrument, which shows they are not drawn from one
    // figure.
    EXPECT_NE(s700->text(kInstCounterHours), s700->text(kInstSessionHours));
    EXPECT_EQ(w.InstrumentList()->headerItem()->text(kInstCounterHours), "Counter hours");
    EXPECT_EQ(w.InstrumentList()->headerItem()->text(kInstSessionHours), "Session hours");
    EXPECT_EQ(s700->toolTip(kInstSessionHours),
              QStringLiteral("Its archived sessions' durations added up: %1 minutes")
                  .arg(archived[2].minutesOfUse));
    EXPECT_TRUE(w.InstrumentList()
                    ->headerItem()
                    ->toolTip(kInstCounterHours)
                    .startsWith("The instrument's own operating-time counter"));
    EXPECT_EQ(s700->text(kInstLastCalibration), LastCalibrationText(archived[2]));
    // The fixture's settings area is all zeros: a counter of 0 against 5 session minutes.
    const QTreeWidgetItem* a100 = RowOf(w.InstrumentList(), 0, "A100");
    EXPECT_EQ(a100->text(kInstCounterHours), "0.0");
    // Five minutes divided by 60 is 0.083, which shows as "0.1" at one decimal.
    EXPECT_EQ(a100->text(kInstSessionHours), "0.1");
    // The viewer's date format, as every date of the program.
    InstrumentRow row;
    // A default row has no calibration, so the text is empty.
    EXPECT_EQ(LastCalibrationText(row), "");
    row.calibrationSeen = true;
    EXPECT_EQ(LastCalibrationText(row), "seen, no date");
    // With a minute known, the text is "after" plus the date in the same yyyy-mm-dd hh:mm form the
    // lists use.
    row.lastCalibrationAfterMinute = At(2020, 2, 25, 10, 0);
    EXPECT_EQ(LastCalibrationText(row), "after 2020-02-25 10:00");
    // The serial filter offers every instrument.
    QStringList serials;
    // Item 0 is the empty entry, which means no serial filter.
    for (int i = 0; i < w.SerialFilter()->count(); ++i) serials << w.SerialFilter()->itemText(i);
    EXPECT_EQ(serials, (QStringList{"", "A100", "B200", "S700"}));
}

// Each case sets all five filters, searches, and compares the non-S700 rows with the expected
// ones, and the result count with the row count.
TEST_F(ArchiveWindowTest, FiltersGiveTheRightSessions) {
    ArchiveWindow& w = Window();
    const QString smith = "A100|2020-01-10 08:00|SMITH J";
    const QString jones = "A100|2020-01-11 09:00|JONES K";
    const QString smithers = "B200|2020-01-10 08:00|smithers";
    const QString odd = "B200|2020-02-01 12:15|100%_x";
    struct Case {
        const char* what;
        QString serial, name, from, to;
        int status;  // index in the status line box: 0 any, then the lines in chart order
        QStringList found;
    };
    // "SMITH" finds both "SMITH J" and "smithers", so the name match is a substring match in any
    // letter case. '%' finds only "100%_x". From 2020-01-11 drops smithers (2020-01-10) but keeps
    // the B200 session of 2020-02-01. From and to both 2020-01-10 still find the 08:00 sessions,
    // so the "to" day counts as a whole day.
    const Case cases[] = {
        {"A100", "A100", "", "", "", 0, {smith, jones}},
        {"name in any letter case", "", "SMITH", "", "", 0, {smith, smithers}},
        {"'%' is a character", "", "%", "", "", 0, {odd}},
        {"from a day on, B200", "B200", "", "2020-01-11", "", 0, {odd}},
        {"one day", "", "", "2020-01-10", "2020-01-10", 0, {smith, smithers}},
        {"Manual Alarm", "", "", "", "", 1 + 5, {smith}},
        {"Evacuation", "", "", "", "", 1 + 2, {smithers}},
        {"Motion Alarm: none", "", "", "", "", 1 + 6, {}},
        {"everything at once", "A100", "smith", "2020-01-10", "2020-01-10", 1 + 5, {smith}},
        {"an unknown serial", "Z9", "", "", "", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.SerialFilter()->setCurrentText(c.serial);
        w.NameFilter()->setText(c.name);
        w.FromFilter()->setText(c.from);
        w.ToFilter()->setText(c.to);
        w.StatusFilter()->setCurrentIndex(c.status);
        // Both ways of starting a search are used: cases with serial A100 click the button, all
        // others press Enter in the name box.
        if (c.serial == "A100") {
            QTest::mouseClick(w.SearchButton(), Qt::LeftButton);
        } else {
            QTest::keyClick(w.NameFilter(), Qt::Key_Return);  // Enter in a filter searches too
        }
        WaitIdle();
        QStringList found;
        for (const QString& row : Rows(w.SessionList(), {kSesSerial, kSesStart, kSesName})) {
            if (!row.startsWith("S700")) found << row;  // the simulated sessions have other names
        }
        EXPECT_EQ(found, c.found);
        // The count covers every row, S700's included, and uses the singular for exactly one.
        const int n = w.SessionList()->model()->rowCount();
        EXPECT_EQ(w.ResultCount()->text(),
                  n == 1 ? QStringLiteral("1 session") : QStringLiteral("%1 sessions").arg(n));
        EXPECT_FALSE(w.ErrorLine()->isVisible());
    }
    // The status lines of a session are listed with their minutes.
    w.SerialFilter()->setCurrentText("B200");
    w.NameFilter()->clear();
    w.FromFilter()->clear();
    w.ToFilter()->clear();
    w.StatusFilter()->setCurrentIndex(0);
    w.Search();
    WaitIdle();
    // The cell lists each status line of the session with its minutes, joined by ", ".
    EXPECT_EQ(RowOf(w.SessionList(), kSesName, "smithers")
                  .siblingAtColumn(kSesStatusLines)
                  .data()
                  .toString()
                  .toStdString(),
              "Evacuation 1 min, Low Battery Alarm 1 min, Radio Link 2 min");
}

// A date with month 13 is refused before any query is made. The error line explains the expected
// format without Retry, and the list keeps its rows.
TEST_F(ArchiveWindowTest, ADateThatCannotBeReadIsSaidAndTheListStays) {
    ArchiveWindow& w = Window();
    const int before = w.SessionList()->model()->rowCount();
    w.FromFilter()->setText("2020-13-45");
    w.Search();
    // Busy is false straight after Search(), with no wait, so no query was started.
    EXPECT_FALSE(w.IsBusy());  // nothing asked of the archive
    EXPECT_TRUE(w.ErrorLine()->isVisible());
    EXPECT_TRUE(w.ErrorLine()->text().contains("'2020-13-45' is not a valid date"))
        << w.ErrorLine()->text().toStdString();
    EXPECT_TRUE(w.ErrorLine()->text().contains("yyyy-mm-dd"));
    // Retry stays hidden because it belongs to an archive that cannot be opened, not to a bad
    // filter.
    EXPECT_FALSE(w.RetryButton()->isVisible());
    EXPECT_EQ(w.SessionList()->model()->rowCount(), before);
    // Put right, the search runs and the line goes.
    w.FromFilter()->setText("2020-01-11");
    w.Search();
    WaitIdle();
    EXPECT_FALSE(w.ErrorLine()->isVisible());
}

// A double-click (or Enter) opens the session in a viewer with that session selected: from the
// archive's own copy when the DataLog folder lacks the file, else the folder's file itself.
TEST_F(ArchiveWindowTest, ASessionOpensInAViewerWithItSelected) {
    // Tab 1 holds the session list, as the Enter-on-instrument check in the history test also
    // shows.
    ArchiveWindow& w = Window();
    w.Tabs()->setCurrentIndex(1);
    const QModelIndex odd = RowOf(w.SessionList(), kSesName, "100%_x");
    ASSERT_TRUE(odd.isValid());
    const QRect rect = w.SessionList()->visualRect(odd);
    // The click makes the row current before the double-click opens it.
    QTest::mouseClick(w.SessionList()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(w.SessionList()->viewport(), Qt::LeftButton, {}, rect.center());
    WaitIdle();
    ASSERT_EQ(openedPaths_.size(), 1);
    // The DataLog folder is still empty, so the path is not in it. It is the archive's own copy
    // under the download's file name.
    EXPECT_TRUE(openedPaths_[0].endsWith("/B200_20200202_0700.DataLog"));
    EXPECT_FALSE(openedPaths_[0].startsWith(QString::fromStdString(DataLogFolder())));
    // qobject_cast gives null when the opened widget is not the viewer form, and the assertion
    // stops the test there.
    auto* form = qobject_cast<viewer::TEEpromDataViewForm*>(opened_.back().data());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->lSerial()->text(), "B200");
    ASSERT_NE(form->glist()->currentItem(), nullptr);
    EXPECT_TRUE(form->glist()->currentItem()->isSelected());
    // The viewer's session list: caption (start and length), then the name.
    EXPECT_EQ(form->glist()->currentItem()->text(0), "2020-02-01 12:15 - 1 min.");
    EXPECT_EQ(form->glist()->currentItem()->text(1).trimmed(), "100%_x");

    // The folder's own file when it holds the same bytes; Enter opens the current row.
    const test::FleetFile a100 = test::Fleet()[0];
    WriteFile(QString::fromStdString(DataLogFolder()) + "/" + QString::fromStdString(a100.name),
              a100.bytes);
    // Focus and the current index go to the JONES K row, so Return opens that row.
    w.SessionList()->setFocus();
    w.SessionList()->setCurrentIndex(RowOf(w.SessionList(), kSesName, "JONES K"));
    QTest::keyClick(w.SessionList(), Qt::Key_Return);
    WaitIdle();
    ASSERT_EQ(openedPaths_.size(), 2);
    // Both paths are normalised before comparison, so separators doubled or differing in form do
    // not matter.
    EXPECT_EQ(QDir::cleanPath(openedPaths_[1]),
              QDir::cleanPath(QString::fromStdString(DataLogFolder() + "/" + a100.name)));
    form = qobject_cast<viewer::TEEpromDataViewForm*>(opened_.back().data());
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->glist()->currentItem(), nullptr);
    EXPECT_TRUE(form->glist()->currentItem()->text(0).startsWith("2020-01-11 09:00"));
    EXPECT_EQ(form->glist()->currentItem()->text(1).trimmed(), "JONES K");
    // Neither open raised a message.
    EXPECT_TRUE(messageTexts_.isEmpty()) << messageTexts_.join('\n').toStdString();
    // The window keeps track of both viewers it opened.
    EXPECT_EQ(w.Viewers().size(), 2u);
}

// A download archived before the bytes were kept, whose file this computer does not have: the
// message says so and nothing opens.
TEST_F(ArchiveWindowTest, ASessionWithoutBytesOrFileIsExplained) {
    {
        // Deleting the kept bytes makes every download look archived without them. The DataLog
        // folder is empty too, so the session has neither source.
        std::string error;
        auto db = OpenArchive({ArchiveLocation::Kind::Sqlite, ArchivePath()}, error);
        // The block ends the handle's scope before the window opens the archive.
        ASSERT_TRUE(db->ExecuteScript("DELETE FROM download_bytes"));
    }
    ArchiveWindow& w = Window();
    // OpenSession takes the session list's index directly, without a click.
    w.OpenSession(RowOf(w.SessionList(), kSesName, "SMITH J"));
    WaitIdle();
    // Nothing is opened; the single message names the session, the download, and that the folder
    // has no such file.
    EXPECT_TRUE(openedPaths_.isEmpty());
    ASSERT_EQ(messageTexts_.size(), 1);
    EXPECT_TRUE(
        messageTexts_[0].startsWith("The session A100 2020-01-10 08:00 cannot be opened: "
                                    "the archive holds no copy of the download "
                                    "A100_20200112_0930.DataLog"))
        << messageTexts_[0].toStdString();
    EXPECT_TRUE(messageTexts_[0].contains("has no file of that name"));
}

// Selecting an instrument loads its audit records, oldest first, into the history list, with a
// title that counts them.
TEST_F(ArchiveWindowTest, TheHistoryOfTheSelectedInstrument) {
    ArchiveWindow& w = Window();
    w.InstrumentList()->setCurrentItem(RowOf(w.InstrumentList(), 0, "A100"));
    WaitIdle();
    // All eight columns are read. The self-test operation reads "Selftest", and its empty before
    // and after values stay empty cells.
    EXPECT_EQ(Rows(w.HistoryList(), {0, 1, 2, 3, 4, 5, 6, 7}),
              (QStringList{"2020-03-01 09:00:05|Write Settings|ID 1|ID 2|done|WS-1|anna|2",
                           "2020-03-02 10:30:00|Selftest|||done|WS-2|ben|2"}));
    EXPECT_EQ(w.HistoryTitle()->text(), "Audit history of A100: 2 records.");
    w.InstrumentList()->setCurrentItem(RowOf(w.InstrumentList(), 0, "S700"));
    WaitIdle();
    EXPECT_EQ(w.HistoryList()->topLevelItemCount(), 0);
    // With no records the title reads "nothing recorded" and the list is empty.
    EXPECT_EQ(w.HistoryTitle()->text(), "Audit history of S700: nothing recorded.");

    // Enter on an instrument shows its sessions.
    w.InstrumentList()->setCurrentItem(RowOf(w.InstrumentList(), 0, "B200"));
    // Return on an instrument switches to the session tab and searches that serial. B200 has two
    // sessions.
    QTest::keyClick(w.InstrumentList(), Qt::Key_Return);
    WaitIdle();
    EXPECT_EQ(w.Tabs()->currentIndex(), 1);
    EXPECT_EQ(w.SerialFilter()->currentText(), "B200");
    EXPECT_EQ(w.ResultCount()->text(), "2 sessions");
}

// At 1600 pixels every column of the History page is in sight: long values before and after are
// cut ("…") to leave room for the rest, and every cut cell shows its whole text as tool tip.
TEST_F(ArchiveWindowTest, TheHistoryPageShowsEveryColumnAt1600Pixels) {
    // The window is widened and tab 2, the History page, is shown so the column widths can be
    // measured.
    ArchiveWindow& w = Window();
    w.resize(1600, 700);
    w.Tabs()->setCurrentIndex(2);
    w.InstrumentList()->setCurrentItem(RowOf(w.InstrumentList(), 0, "B200"));
    WaitIdle();
    EXPECT_EQ(w.HistoryTitle()->text(), "Audit history of B200: 1 record.");

    std::string settings;
    // Forty "SettingN=value" pairs make the before and after values far wider than the list, for
    // example "Setting0=0 Setting1=7 …".
    for (int i = 0; i < 40; ++i)
        settings += "Setting" + std::to_string(i) + "=" + std::to_string(i * 7) + " ";
    std::string error;
    // The long record is added through a second handle while the window is open.
    auto db = OpenArchive({ArchiveLocation::Kind::Sqlite, ArchivePath()}, error);
    ASSERT_NE(db, nullptr) << error;
    ASSERT_TRUE(AppendAudit(*db,
                            {{2020, 3, 3, 8, 0, 0, 0},
                             "WORKSHOP-NORTH-07",
                             "technician.long",
                             3,
                             "B200",
                             "Write Settings",
                             settings,
                             settings + "Changed=1",
                             "failed: no answer"},
                            error))
        << error;
    // Selecting A100 and then B200 again makes the history reload. Setting the same current item
    // again would not change the current item, and the new record would not be read.
    w.InstrumentList()->setCurrentItem(RowOf(w.InstrumentList(), 0, "A100"));
    WaitIdle();
    w.InstrumentList()->setCurrentItem(RowOf(w.InstrumentList(), 0, "B200"));
    WaitIdle();
    EXPECT_EQ(w.HistoryTitle()->text(), "Audit history of B200: 2 records.");

    QTreeWidget* list = w.HistoryList();
    ASSERT_TRUE(list->isVisible());
    // The list's viewport is over 1400 pixels wide, so the columns have room to share.
    const int room = list->viewport()->width();
    EXPECT_GT(room, 1400);
    int cut = 0;
    for (int c = 0; c < list->columnCount(); ++c) {
        const QString title = list->headerItem()->text(c);
        const int left = list->header()->sectionViewportPosition(c);
        EXPECT_GE(left, 0) << title.toStdString();
        // The last column stretches to the edge; every column ends inside the list.
        EXPECT_LE(left + list->columnWidth(c), room) << title.toStdString();
        EXPECT_GT(list->columnWidth(c), 0) << title.toStdString();
        // The cast reaches QAbstractItemView's public sizeHintForColumn, which QTreeView overrides
        // as protected. The call still runs the tree's own measure.
        const int needed = static_cast<QAbstractItemView*>(list)->sizeHintForColumn(c);
        // A column at least as wide as its widest content is whole and needs no tool tip.
        if (list->columnWidth(c) >= needed) continue;
        ++cut;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            // In a cut column every cell's tool tip is its full text.
            EXPECT_EQ(item->toolTip(c), item->text(c)) << title.toStdString();
        }
    }
    // At least one column must be cut, or the case would show nothing about cutting.
    EXPECT_GT(cut, 0) << "the long values fit whole: the case shows nothing";
    // The short columns stay whole.
    for (int c : {0, 4, 5, 6, 7}) {
        EXPECT_GE(list->columnWidth(c), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(c))
            << list->headerItem()->text(c).toStdString();
    }
}

// The import asks for files, imports them in the background, and reports counts in the status line
// and failures in one message.
TEST_F(ArchiveWindowTest, ImportsShowWhatTheyDidAndWhatFailed) {
    ArchiveWindow& w = Window();
    const QString folder = QString::fromStdString(DataLogFolder());
    // A new instrument C300 with one session that runs for two minutes; it becomes the "1 new
    // session".
    WriteFile(folder + "/C300_20200309_1000.DataLog",
              viewer::test::FileBuilder::WithHeader("C300", "09.03.2020", "10:00")
                  .Start(At(2020, 3, 8, 7, 0))
                  .Name("NEW ONE")
                  .MinuteRun(0, 2));
    // A file with no header and so no serial; it is the one that fails.
    WriteFile(folder + "/bare.DataLog", viewer::test::FileBuilder::Bare().Start(1).MinuteRun(0, 1));
    const test::FleetFile a100 = test::Fleet()[0];
    // A100's download is already in the archive, so it counts as archived already.
    WriteFile(folder + "/" + QString::fromStdString(a100.name), a100.bytes);
    QString askedIn;
    // The hook stands in for the file dialog. It records the folder the dialog would start in and
    // returns the three files.
    w.AskFilesHook = [&askedIn, folder](const QString& in) {
        askedIn = in;
        return QStringList{folder + "/C300_20200309_1000.DataLog", folder + "/bare.DataLog",
                           folder + "/A100_20200112_0930.DataLog"};
    };
    QTest::mouseClick(w.ImportButton(), Qt::LeftButton);
    // Busy and the disabled button are checked straight after the click, so the import runs after
    // the click returns and cannot be started twice.
    EXPECT_TRUE(w.IsBusy());
    EXPECT_FALSE(w.ImportButton()->isEnabled());
    WaitIdle();
    EXPECT_EQ(askedIn, folder);
    EXPECT_TRUE(w.ImportButton()->isEnabled());
    EXPECT_EQ(w.StatusText()->text(),
              "Imported 1 file (1 new session); 1 was archived already; 1 failed.");
    ASSERT_EQ(messageTexts_.size(), 1);
    // Failures are listed as "name: reason" under one heading; here the reason is the no-serial
    // error text.
    EXPECT_EQ(messageTexts_[0], QStringLiteral("These files were not archived:\nbare.DataLog: ") +
                                    QString::fromLatin1(kNoSerialNumber));
    // C300 now has a row, so the instrument list was read again after the import.
    EXPECT_NE(RowOf(w.InstrumentList(), 0, "C300"), nullptr);
}

// An archive that cannot be opened: the error line says why, with Retry; Retry reads the
// settings file again and opens the archive it names now.
TEST_F(ArchiveWindowTest, AnArchiveThatCannotBeOpenedShowsTheErrorLineAndRetry) {
    const QString noServer = dir_.filePath("no-server");
    // The setting names a PostgreSQL connection whose host is a path in the temporary directory
    // where no server runs, so opening fails at connect.
    WriteSettings("[Archive]\nDatabase=host=" + noServer.toStdString() + " dbname=fleet\n");
    ArchiveWindow& w = Window();
    EXPECT_TRUE(w.ErrorLine()->isVisible());
    EXPECT_TRUE(w.ErrorLine()->text().startsWith(
        "The archive cannot be opened: cannot connect to PostgreSQL:"))
        << w.ErrorLine()->text().toStdString();
    EXPECT_TRUE(w.RetryButton()->isVisible());
    // With no archive both lists stay empty.
    EXPECT_EQ(w.InstrumentList()->topLevelItemCount(), 0);
    EXPECT_EQ(w.SessionList()->model()->rowCount(), 0);
    // TW_SCREENSHOT_DIR, when set, keeps a picture of the error state.
    const QByteArray shots = qgetenv("TW_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        w.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/archive-window-error.png"));
    }

    // A file that is no database, named by the settings.
    const QString junk = dir_.filePath("junk.sqlite");
    // 4096 bytes of 'x' are no SQLite file, and the "sqlite:" prefix names the file as the
    // archive.
    WriteFile(junk, Bytes(4096, 'x'));
    WriteSettings("[Archive]\nDatabase=sqlite:" + junk.toStdString() + "\n");
    // Retry reads the settings file again, so the new setting takes effect without a new window.
    QTest::mouseClick(w.RetryButton(), Qt::LeftButton);
    WaitIdle();
    EXPECT_TRUE(w.ErrorLine()->text().contains("file is not a database"))
        << w.ErrorLine()->text().toStdString();
    EXPECT_TRUE(w.RetryButton()->isVisible());
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A failed open leaves the named file byte for byte as it was.
    EXPECT_EQ(f.readAll(), QByteArray(4096, 'x'));  // left as it was

    // The setting put right: Retry shows the archive.
    WriteSettings("[Archive]\nDatabase=\n");
    QTest::mouseClick(w.RetryButton(), Qt::LeftButton);
    WaitIdle();
    EXPECT_FALSE(w.ErrorLine()->isVisible());
    EXPECT_FALSE(w.RetryButton()->isVisible());
    EXPECT_EQ(w.InstrumentList()->topLevelItemCount(), 3);
    EXPECT_GT(w.SessionList()->model()->rowCount(), 4);
}

// While the archive answers the window runs: the busy bar shows and the window's events go on.
TEST_F(ArchiveWindowTest, TheWindowRunsWhileTheArchiveAnswers) {
    ArchiveWindow& w = Window();
    // Refresh returns at once with work pending, shown by IsBusy, the busy bar and the status
    // text. The test's own calls still run meanwhile.
    w.Refresh();
    EXPECT_TRUE(w.IsBusy());
    EXPECT_TRUE(w.BusyBar()->isVisible());
    EXPECT_EQ(w.StatusText()->text(), QStringLiteral("Reading the archive\u2026"));
    WaitIdle();
    EXPECT_FALSE(w.BusyBar()->isVisible());
    // Once idle, the busy bar hides and the status line is emptied.
    EXPECT_EQ(w.StatusText()->text(), "");
}

TEST_F(ArchiveWindowTest, KeyboardAndScreenReaders) {
    ArchiveWindow& w = Window();
    // Each list and filter has an accessible name that a screen reader can announce.
    EXPECT_EQ(w.InstrumentList()->accessibleName(), "Instruments");
    EXPECT_EQ(w.SessionList()->accessibleName(), "Sessions");
    EXPECT_EQ(w.HistoryList()->accessibleName(), "Audit history");
    EXPECT_EQ(w.NameFilter()->accessibleName(), "Name");
    EXPECT_EQ(w.FromFilter()->accessibleName(), "From");
    EXPECT_EQ(w.StatusFilter()->accessibleName(), "Status line");
    // Tab goes through the filters to the search button and the list, in reading order.
    w.Tabs()->setCurrentIndex(1);
    w.SerialFilter()->setFocus();
    QList<QWidget*> order;
    // The walk goes six steps along the focus chain from the serial box and keeps only widgets Tab
    // can stop on.
    QWidget* at = w.SerialFilter();
    for (int i = 0; i < 6; ++i) {
        at = at->nextInFocusChain();
        // The serial box's own edit is part of the box.
        while (at->focusPolicy() == Qt::NoFocus || !at->isVisible() ||
               at->parentWidget() == w.SerialFilter()) {
            at = at->nextInFocusChain();
        }
        order << at;
    }
    EXPECT_EQ(order, (QList<QWidget*>{w.NameFilter(), w.FromFilter(), w.ToFilter(),
                                      w.StatusFilter(), w.SearchButton(), w.SessionList()}));
}

// A shared PostgreSQL archive (when TW_TEST_POSTGRES names a test server): the window lists it
// and opens a session from the bytes kept on the server, no file on this computer.
TEST_F(ArchiveWindowTest, ASharedServerArchive) {
    // The test is skipped unless a test server is configured.
    if (test::TestServer().empty()) GTEST_SKIP() << test::kNoTestServer;
    test::ServerDatabase server;
    std::string error;
    // Create makes a database on the test server and gives its connection string, which is empty
    // on failure.
    const std::string conninfo = server.Create(error);
    ASSERT_FALSE(conninfo.empty()) << error;
    {
        auto db = OpenArchive({ArchiveLocation::Kind::Postgresql, conninfo}, error);
        ASSERT_NE(db, nullptr) << error;
        for (const test::FleetFile& f : test::Fleet()) {
            const ImportResult r = ImportDataLog(*db, f.bytes, f.name);
            ASSERT_TRUE(r.ok) << r.error;
        }
    }
    // The settings name the server's connection string, so the window opens PostgreSQL in place of
    // the default file.
    WriteSettings("[Archive]\nDatabase=" + conninfo + "\n");
    ArchiveWindow& w = Window();
    EXPECT_FALSE(w.ErrorLine()->isVisible()) << w.ErrorLine()->text().toStdString();
    EXPECT_EQ(Rows(w.InstrumentList(), {kInstSerial, kInstSessions}),
              (QStringList{"A100|2", "B200|2"}));
    EXPECT_EQ(w.ResultCount()->text(), "4 sessions");
    w.OpenSession(RowOf(w.SessionList(), kSesName, "JONES K"));
    WaitIdle();
    ASSERT_EQ(openedPaths_.size(), 1) << messageTexts_.join('\n').toStdString();
    auto* form = qobject_cast<viewer::TEEpromDataViewForm*>(opened_.back().data());
    ASSERT_NE(form, nullptr);
    // The viewer's bytes equal A100's download, read from the server, with nothing of it in the
    // DataLog folder.
    EXPECT_EQ(form->Model().Log().bytes, test::Fleet()[0].bytes);
    ASSERT_NE(form->glist()->currentItem(), nullptr);
    EXPECT_EQ(form->glist()->currentItem()->text(1).trimmed(), "JONES K");
    window_.reset();  // its connection ends before the server's database is dropped
}

// File → Archive… opens one archive window, owned by the main window, and raises it again; the
// entry is disabled until the program gives it the window to open.
TEST_F(ArchiveWindowTest, TheFileMenuOpensOneArchiveWindow) {
    // The File menu holds Exit; AddToMenu puts the recent-files menu and the archive entry before
    // it.
    QWidget main;
    QMenu file;
    QAction* exit = file.addAction(QStringLiteral("Exit"));
    shell::DataLogFiles files(
        &main, QString::fromStdString(DataLogFolder()),
        std::make_unique<QSettings>(dir_.filePath("recent.ini"), QSettings::IniFormat));
    files.AddToMenu(&file, exit);
    QAction* archive = files.ArchiveAction();
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->text(), QStringLiteral("&Archive\u2026"));
    const QList<QAction*> actions = file.actions();
    // The archive entry comes right after the recent-files menu and before Exit.
    EXPECT_EQ(actions.indexOf(archive), actions.indexOf(files.RecentMenu()->menuAction()) + 1);
    EXPECT_LT(actions.indexOf(archive), actions.indexOf(exit));
    // Until a hook is given, the entry is disabled.
    EXPECT_FALSE(archive->isEnabled());

    // This setup sets only the settings and default archive paths, so the window reads the
    // fixture's default archive.
    ArchiveWindowSetup setup;
    setup.settingsPath = SettingsPath();
    setup.defaultArchivePath = ArchivePath();
    std::vector<ArchiveWindow*> shown;
    // Each trigger calls ShowArchiveWindow with the main window as parent and records what it
    // returns.
    files.SetArchiveHook([&] { shown.push_back(ShowArchiveWindow(&main, setup)); });
    EXPECT_TRUE(archive->isEnabled());
    archive->trigger();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_NE(shown[0], nullptr);
    EXPECT_TRUE(shown[0]->isVisible());
    EXPECT_TRUE(shown[0]->isWindow());
    // The archive window is a top-level window parented to the main window, so it is deleted with
    // it at the end of the test.
    EXPECT_EQ(shown[0]->parentWidget(), &main);
    // Closing the archive window does not quit the application.
    EXPECT_FALSE(shown[0]->testAttribute(Qt::WA_QuitOnClose));
    shown[0]->close();
    // After a close, triggering again gives the same window, shown again.
    archive->trigger();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], shown[0]);
    EXPECT_TRUE(shown[1]->isVisible());
    QElapsedTimer timer;
    timer.start();
    while (shown[1]->IsBusy() && timer.elapsed() < 20000) QApplication::processEvents();
    EXPECT_EQ(shown[1]->InstrumentList()->topLevelItemCount(), 3);
}

// A picture of the window for a look by eye (TW_SCREENSHOT_DIR keeps it).
TEST_F(ArchiveWindowTest, Screenshot) {
    // A100 is selected so the History page has rows in the picture.
    ArchiveWindow& w = Window();
    w.InstrumentList()->setCurrentItem(RowOf(w.InstrumentList(), 0, "A100"));
    WaitIdle();
    const QByteArray dir = qgetenv("TW_SCREENSHOT_DIR");
    // Pictures go to TW_SCREENSHOT_DIR when set, otherwise to the temporary directory, which is
    // removed afterwards.
    const QString folder = dir.isEmpty() ? dir_.path() : QString::fromLocal8Bit(dir);
    // Tabs 0 to 2 are grabbed in turn, each after events are handled so the page has been laid out
    // and painted.
    for (int tab = 0; tab < 3; ++tab) {
        w.Tabs()->setCurrentIndex(tab);
        QApplication::processEvents();
        const QImage image = w.grab().toImage();
        EXPECT_EQ(image.size(), w.size());
        EXPECT_TRUE(image.save(QStringLiteral("%1/archive-window-%2.png").arg(folder).arg(tab)));
    }
}

}  // namespace
}  // namespace tw::archive::window
