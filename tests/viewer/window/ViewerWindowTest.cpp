// The viewer window on fixture and simulated DataLog files: header labels, page tabs by the
// "Debug" setting, the session list and table, "TAG:", the Debug page, messages and closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <sstream>

#include "controls/CMsgDlg.h"
#include "controls/CPageControl.h"
#include "controls/CToolBar.h"
#include "controls/ListSort.h"
#include "platform/DateFormat.h"
#include "tests/viewer/window/ViewerFixtures.h"
#include "viewer/core/EventLog.h"
#include "viewer/core/HexDump.h"
#include "viewer/core/SessionModel.h"
#include "viewer/window/DataMemoryViewer.h"

namespace tw::viewer::test {
namespace {

// One case of the header test: the file's bytes and the texts expected in the serial, upload time,
// cumulative time and pressurization labels, where "----" stands for a value the file does not
// hold.
struct HeaderCase {
    const char* name;
    Bytes file;
    const char* serial;
    const char* uploadTime;
    const char* cumulativeTime;
    const char* pressurizations;
};

// Each case opens a fresh viewer on its own bytes, written to the same file name, and checks the
// four header labels and the header size the form reports.
TEST_F(ViewerTest, HeaderLabelsComeFromTheFile) {
    // Without a header, PutSettings writes the settings bytes at offset 0, so the image itself
    // starts with the cumulative values.
    Bytes bare = TwoSessionFile(false);
    // Cutting the built file to 84 bytes keeps the whole DataLog header and drops every image
    // byte.
    Bytes headerOnly = FileBuilder::WithHeader("55554444", "01.02.2003", "04:05").Truncate(84);
    // A built file with nothing added still shows "0 minutes" and "0", while the header cut at 84
    // bytes shows "----"; zeros appear only where the settings bytes exist. The 8-byte bare image
    // holds offsets 0 to 7, one byte short of the 24-bit time at offsets 6 to 8.
    const HeaderCase cases[] = {
        {"DataLog header", FileBuilder::WithHeader("87654321", "15.03.2010", "14:05").Build(),
         "87654321", "15.03.2010 14:05", "0 minutes", "0"},
        {"header and settings", TwoSessionFile(true), "12345678", "15.03.2010 14:05",
         "12345 minutes", "258"},
        {"bare image", bare, "----", "----", "12345 minutes", "258"},
        // The image ends before the cumulative values.
        {"short bare image", Bytes(bare.begin(), bare.begin() + 8), "----", "----", "----", "----"},
        {"header without image", headerOnly, "55554444", "01.02.2003 04:05", "----", "----"},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // WriteFile replaces the previous case's file under the same name, and Open builds a new
        // form, so no label text carries over between cases.
        auto form = Open(WriteFile(QStringLiteral("f.DataLog"), c.file));
        EXPECT_EQ(form->lSerial()->text(), QString::fromUtf8(c.serial));
        EXPECT_EQ(form->lUploadTime()->text(), QString::fromUtf8(c.uploadTime));
        EXPECT_EQ(form->LCumTime()->text(), QString::fromUtf8(c.cumulativeTime));
        EXPECT_EQ(form->lCumPressure()->text(), QString::fromUtf8(c.pressurizations));
        // A recognised header is 84 bytes long; when the serial shows "----" the file was read as
        // a bare image and the header size is 0.
        EXPECT_EQ(form->HeaderSize(), std::string(c.serial) == "----" ? 0 : 84);
        // The identifier label stays hidden for every kind of file here.
        EXPECT_FALSE(form->lIdentifier()->isVisible());
    }
}

// The largest values the header can hold are shown whole: no value label is narrower than its
// text.
TEST_F(ViewerTest, HeaderValuesAreNeverCutOff) {
    // The longest serial of this test, twenty digits, together with a full upload time, gives the
    // widest header texts.
    Bytes file = FileBuilder::WithHeader("12345678901234567890", "28.12.2026", "23:59").Build();
    // A settings area of 0xFF bytes: cumulative time 16777215 minutes, 65535 pressurizations.
    file.resize(84 + 64);
    // Resizing to 84 + 64 bytes gives a 64-byte settings area that covers the time at offsets 6 to
    // 8 and the count at offsets 19 to 20.
    std::fill(file.begin() + 84, file.end(), 0xFF);
    auto form = Open(WriteFile(QStringLiteral("big.DataLog"), file));
    // This guards the width checks: if the file were read differently, short texts such as "----"
    // would fit trivially and the loop would prove nothing.
    ASSERT_EQ(form->LCumTime()->text(), "16777215 minutes");
    for (QLabel* label : {form->lSerial(), form->lUploadTime(), form->LCumTime(),
                          form->lCumPressure()}) {
        SCOPED_TRACE(label->objectName().toStdString());
        // A label at least as wide as its size hint shows its text without clipping or eliding.
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        // Inside the header panel.
        EXPECT_LE(label->geometry().right(), label->parentWidget()->width());
    }
}

// The "Debug" setting decides whether the tab row and the Debug tab are offered; the Diagram page
// must stay usable either way.
TEST_F(ViewerTest, TabsAreOfferedOnlyWithTheDebugSetting) {
    struct DebugCase {
        const char* line;  // nullptr: no settings file
        bool tabs;
    };
    // "true" is accepted in any letter case, and "1" as well; "yes", "0", "False", an empty value
    // and a missing settings file all leave the tabs hidden.
    const DebugCase cases[] = {{"Debug=true", true},   {"Debug=True", true}, {"debug=TRUE", true},
                               {"Debug=1", true},      {"Debug=yes", false}, {"Debug=0", false},
                               {"Debug=False", false}, {"Debug=", false},    {nullptr, false}};
    const QString file = WriteFile(QStringLiteral("f.DataLog"), TwoSessionFile());
    for (const DebugCase& c : cases) {
        SCOPED_TRACE(c.line ? c.line : "no settings file");
        // WriteSettings truncates tarnwick.ini each time, so an earlier case's Debug line cannot
        // leak into a later case.
        auto form = Open(file, 2, c.line ? WriteSettings(c.line) : MissingSettings());
        controls::TCPageControl* pages = form->CPageControl1();
        EXPECT_EQ(form->DebugSetting(), c.tabs);
        EXPECT_EQ(pages->tabBar()->isVisible(), c.tabs);
        // The Debug page's own tab is hidden together with the tab bar, not only the bar around
        // it.
        EXPECT_EQ(pages->isTabVisible(pages->indexOf(form->TabSheet2())), c.tabs);
        // Without the tab row the user cannot reach the Debug page, not even by keyboard.
        QTest::keyClick(pages, Qt::Key_Tab, Qt::ControlModifier);
        // Ctrl+Tab moves to the Debug page only when its tab is offered.
        EXPECT_EQ(pages->currentWidget() == form->TabSheet2(), c.tabs);
        // Code can still switch pages directly, and the Diagram page must then be current and
        // visible.
        pages->setCurrentWidget(form->TabSheet1());
        EXPECT_EQ(pages->currentWidget(), form->TabSheet1());
        EXPECT_TRUE(form->TabSheet1()->isVisible());
        // The tab texts are set whether or not the tabs are shown.
        EXPECT_EQ(pages->tabText(0), QStringLiteral("Diagram"));
        EXPECT_EQ(pages->tabText(1), QStringLiteral("Debug"));
    }
}

TEST_F(ViewerTest, SimulatedSessionsAreListedChronologically) {
    sim::DataMemoryConfig config;
    // A fixed seed makes the generated memory, and therefore the expected sessions, the same on
    // every run.
    config.seed = 11;
    const sim::GeneratedMemory memory = sim::GenerateDataMemory(config);
    std::vector<sim::GeneratedSession> expected;
    for (const sim::GeneratedSession& s : memory.sessions) {
        // Sessions with no minutes are not listed by the viewer, so they are left out of the
        // expected rows.
        if (s.minutes > 0) expected.push_back(s);
    }
    ASSERT_GE(expected.size(), 2u);
    const bool fileOrderIsChronological =
        std::is_sorted(expected.begin(), expected.end(),
                       [](const auto& a, const auto& b) { return a.startMinute < b.startMinute; });
    // If the generator wrote its sessions in order, this test could not tell sorting apart from
    // file order.
    ASSERT_FALSE(fileOrderIsChronological) << "the generator should write one session early";
    // A stable sort keeps file order among sessions with equal start minutes, which is the order
    // the rows are expected in for ties.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.startMinute < b.startMinute; });

    auto form = Open(WriteFile(QStringLiteral("sim.DataLog"), SimulatedDataLog(memory)));
    EXPECT_EQ(form->lSerial()->text(), QStringLiteral("10203040"));
    EXPECT_EQ(form->lUploadTime()->text(), QStringLiteral("02.04.2024 09:15"));
    // The session list and the session table each get one row per session that has minutes.
    ASSERT_EQ(form->glist()->topLevelItemCount(), static_cast<int>(expected.size()));
    ASSERT_EQ(form->cl()->topLevelItemCount(), static_cast<int>(expected.size()));
    // Columns of the session table: 1 is the start text, 3 the duration in minutes, and 4 the raw
    // start minute count.
    const QStringList starts = Column(form->cl(), 1);
    const QStringList durations = Column(form->cl(), 3);
    const QStringList minuteCounts = Column(form->cl(), 4);
    const QStringList captions = Column(form->glist(), 0);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const int row = static_cast<int>(i);
        EXPECT_EQ(minuteCounts[row], QString::number(expected[i].startMinute));
        EXPECT_EQ(durations[row], QString::number(expected[i].minutes));
        // The list caption joins the table's start text and duration, for example "<start> - 3
        // min.".
        EXPECT_EQ(captions[row], starts[row] + " - " + durations[row] + " min.");
    }
    // The TAG label and its value are hidden whenever the file has a session to list.
    EXPECT_FALSE(form->Label7()->isVisible());
    EXPECT_FALSE(form->lTag()->isVisible());
    // Nothing is selected and the chart is empty until the user picks a session.
    EXPECT_TRUE(form->glist()->selectedItems().isEmpty());
    // Opening a file selects nothing, so the chart has no title lines and every series is empty.
    EXPECT_TRUE(ChartOf(*form).titleLines.empty());
    for (const auto& s : ChartOf(*form).series) EXPECT_TRUE(s.points.empty()) << s.name;
}

TEST_F(ViewerTest, TagLabelShowsTheFirstNameTagWhenThereIsNoSession) {
    struct TagCase {
        const char* name;
        Bytes file;
        bool tagShown;
        const char* tag;
    };
    // The tag is the first name record in the file ("JOHN DOE", not "LATER") when no session
    // forms. Minutes 1 and 2 without a minute 0 form no session, so the tag is shown but empty. A
    // file with a session hides the tag even when it carries a name.
    const TagCase cases[] = {
        {"name tag before a session without minutes",
         FileBuilder::WithHeader().Name("JOHN DOE").Start(kMarch15).Name("LATER").Build(), true,
         "JOHN DOE"},
        {"empty record area", FileBuilder::WithHeader().Build(), true, ""},
        {"minutes out of sequence only", FileBuilder::Bare().Start(kMarch15).Minutes({1, 2}), true,
         ""},
        {"a session", FileBuilder::WithHeader().Name("JOHN DOE").Start(kMarch15).Minutes({0}),
         false, ""},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = Open(WriteFile(QStringLiteral("f.DataLog"), c.file));
        EXPECT_EQ(form->Label7()->isVisible(), c.tagShown);
        EXPECT_EQ(form->lTag()->isVisible(), c.tagShown);
        if (c.tagShown) {
            EXPECT_EQ(form->Label7()->text(), QStringLiteral("TAG:"));
            EXPECT_EQ(form->lTag()->text(), QString::fromUtf8(c.tag));
            // Whenever the tag is shown, the session list is empty.
            EXPECT_EQ(form->glist()->topLevelItemCount(), 0);
        }
    }
}

TEST_F(ViewerTest, DebugTextsAreWrittenWhenTheDebugPageCanBeShown) {
    const QString file = WriteFile(QStringLiteral("f.DataLog"), TwoSessionFile());
    // With Debug=1 the dump and the event log are written while the file is opened.
    auto withDebug = Open(file, 2, WriteSettings("Debug=1"));
    EXPECT_TRUE(withDebug->DebugTextsFilled());
    // Without the setting the texts wait until the page is shown (the program may still show it).
    auto without = Open(file, 2);
    EXPECT_FALSE(without->DebugTextsFilled());
    // Switching to the Debug page from code fills the texts on demand.
    without->CPageControl1()->setCurrentWidget(without->TabSheet2());
    EXPECT_TRUE(without->DebugTextsFilled());
    // Texts filled later on demand match the texts written at opening, character for character.
    EXPECT_EQ(without->da()->ToPlainText(), withDebug->da()->ToPlainText());
    EXPECT_EQ(without->Memo1()->ToPlainText(), withDebug->Memo1()->ToPlainText());
    EXPECT_FALSE(without->da()->ToPlainText().isEmpty());
}

TEST_F(ViewerTest, DebugPageShowsDumpEventLogAndSessionTable) {
    const Bytes bytes = TwoSessionFile();
    auto form = Open(WriteFile(QStringLiteral("f.DataLog"), bytes), 2, WriteSettings("Debug=1"));
    // ParseDataLog on the same bytes gives the reference for the expected dump lines.
    const DataLog log = ParseDataLog(bytes);

    // The whole image, 16 bytes a line, offsets from the end of the header.
    const QStringList dump = form->da()->ToPlainText().split(QLatin1Char('\n'));
    // The line count follows from the image size alone, so the 84 header bytes are not dumped.
    ASSERT_EQ(static_cast<std::size_t>(dump.size()), HexDumpLineCount(log.ImageSize()));
    for (int i = 0; i < dump.size(); ++i) {
        ASSERT_EQ(dump[i].toStdString(), HexDumpLine(log, static_cast<std::size_t>(i))) << i;
    }
    // The second line starts at byte 16 and is written "00000016", so dump offsets are decimal and
    // padded to eight digits.
    EXPECT_TRUE(dump[1].startsWith(QStringLiteral("00000016: ")));
    // Read-only: typing changes nothing.
    form->da()->setFocus();
    QTest::keyClicks(form->da(), QStringLiteral("xyz"));
    QTest::keyClick(form->da(), Qt::Key_Delete);
    // After the typing and the Delete key the first line is unchanged, so the dump view accepts no
    // edits.
    EXPECT_EQ(form->da()->Line(0).toStdString(), HexDumpLine(log, 0));
    EXPECT_EQ(form->da()->font().pixelSize(), 16);
    EXPECT_TRUE(form->da()->font().bold());

    // The event log counts offsets from the start of the file; its dates are in the program's
    // date format (here yyyy-mm-dd).
    const QStringList events = form->Memo1()->ToPlainText().split(QLatin1Char('\n'));
    ASSERT_GE(events.size(), 3);
    // The log opens with a separator of 49 dashes.
    EXPECT_EQ(events[0], QString(49, QLatin1Char('-')));
    // Pinning kMarch16 to 0x51E640 ties the fixture constant to the bytes "51 E6 40" in the
    // expected line.
    static_assert(kMarch16 == 0x51E640);
    // Offset 148 is the 84 header bytes plus 64, so the first start record sits 64 bytes into the
    // image.
    EXPECT_EQ(events[1], QStringLiteral("[148]  -  01 51 E6 40  - 2010-03-16 08:00"));
    // The second start record is at 160, 12 bytes later, after the first session's start record
    // and its two minutes.
    EXPECT_TRUE(events.contains(QStringLiteral("[160]  -  01 51 E1 AE  - 2010-03-15 12:30")));

    // The session table: chronological, with its six columns.
    controls::TCListView* cl = form->cl();
    ASSERT_EQ(cl->columnCount(), 6);
    EXPECT_EQ(cl->headerItem()->text(0), QStringLiteral("Date"));
    EXPECT_EQ(cl->headerItem()->text(1), QStringLiteral("incident"));
    const int widths[] = {100, 300, 150, 150, 70, 100};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(cl->columnWidth(i), widths[i]) << i;
    ASSERT_EQ(cl->topLevelItemCount(), 2);
    // Row values: the sort key, the start text, the event log line of the start record, the minute
    // count, the raw start minute and the name. The count is 3 because the four fixture records
    // cover only minute indexes 0, 1 and 2.
    const QStringList first = {QStringLiteral("201003151230"),
                               QStringLiteral("2010-03-15 12:30"),
                               QStringLiteral("[160]  -  01 51 E1 AE  - 2010-03-15 12:30"),
                               QStringLiteral("3"),
                               QString::number(kMarch15),
                               QStringLiteral("ANNA SMITH")};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(cl->topLevelItem(0)->text(i), first[i]) << i;
    EXPECT_EQ(cl->topLevelItem(1)->text(0), QStringLiteral("201003160800"));
    // The session without a name record has an empty name cell.
    EXPECT_EQ(cl->topLevelItem(1)->text(5), QString());
    // The table counts as sorted by its start key: clicks on that header then alternate between
    // the newest and the oldest session first.
    EXPECT_EQ(cl->SortStates().value(0), QStringLiteral("1"));
    const struct {
        const char* firstKey;
    } clicks[] = {{"201003160800"}, {"201003151230"}, {"201003160800"}};
    for (const auto& click : clicks) {
        cl->ColumnClick(0);
        EXPECT_EQ(cl->topLevelItem(0)->text(0), QString::fromLatin1(click.firstKey));
    }

    // The two hidden tables exist with their 11 columns but get no rows here.
    for (controls::TCListView* hidden : {form->dList(), form->eList()}) {
        EXPECT_FALSE(hidden->isVisible());
        EXPECT_EQ(hidden->columnCount(), 11);
        EXPECT_EQ(hidden->headerItem()->text(10), QStringLiteral("Pressure"));
        EXPECT_EQ(hidden->topLevelItemCount(), 0);
    }
}

// The Debug page writes its dates in the program's date format, and the session table's start
// column (date and time) sorts by time in every format's order, where as text it would sort by
// month (mm/dd/yyyy) or by day (dd.mm.yyyy).
TEST_F(ViewerTest, DebugPageDatesFollowTheProgramsFormatAndSortByTime) {
    // Minutes since the start of 2000: whole days times 1440 plus the time of day, which matches
    // the minute scale of the start records.
    const auto minutesAt = [](int y, unsigned m, unsigned d, int h, int mi) {
        return static_cast<uint32_t>((DaysFromCivil(y, m, d) - DaysFromCivil(2000, 1, 1)) * 1440 +
                                     h * 60 + mi);
    };
    FileBuilder builder = FileBuilder::WithHeader();
    // The three sessions are written out of time order, and as text the year-end start sorts after
    // the others by month and also by day.
    builder.Start(minutesAt(2010, 3, 1, 7, 15)).Minutes({0, 1});
    builder.Start(minutesAt(2009, 12, 31, 23, 30)).Minutes({0, 1});
    builder.Start(minutesAt(2010, 2, 28, 9, 0)).Minutes({0, 1});
    const QString file = WriteFile(QStringLiteral("f.DataLog"), builder.Build());
    const struct {
        const char* format;
        char separator;
        QStringList starts;  // in time order
    } cases[] = {
        {"mm/dd/yyyy", '/', {"12/31/2009 23:30", "02/28/2010 09:00", "03/01/2010 07:15"}},
        {"dd.mm.yyyy", '.', {"31.12.2009 23:30", "28.02.2010 09:00", "01.03.2010 07:15"}},
    };
    // The global date format is changed for each case; the saved copy is put back at the end so
    // later tests see the program's default.
    const FormatSettings saved = GlobalFormatSettings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        GlobalFormatSettings().shortDateFormat = c.format;
        GlobalFormatSettings().dateSeparator = c.separator;
        auto form = Open(file, 2, WriteSettings("Debug=1"));
        controls::TCListView* cl = form->cl();
        // An ascending sort on the start column must be recognised as a date sort rather than a
        // text sort.
        cl->SortByColumn(1, true);
        EXPECT_EQ(cl->LastSortKind(), controls::SortKind::Date);
        EXPECT_EQ(Column(cl, 1), c.starts);
        // A header click after an ascending sort reverses the order.
        cl->ColumnClick(1);
        EXPECT_EQ(Column(cl, 1), (QStringList{c.starts[2], c.starts[1], c.starts[0]}));

        const QStringList events = form->Memo1()->ToPlainText().split(QLatin1Char('\n'));
        for (int row = 0; row < cl->topLevelItemCount(); ++row) {
            const QString start = cl->topLevelItem(row)->text(1);
            // Each session's event line ends with its start text, so the table and the log use the
            // same date format.
            EXPECT_TRUE(cl->topLevelItem(row)->text(2).endsWith(QStringLiteral(" - ") + start))
                << cl->topLevelItem(row)->text(2).toStdString();
            EXPECT_TRUE(events.contains(cl->topLevelItem(row)->text(2))) << start.toStdString();
            // At least one minute line in the log carries the session's start time in the same
            // format.
            const QString minute = QStringLiteral("   - %1  QEL Data").arg(start);
            EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const QString& e) {
                return e.contains(minute);
            })) << minute.toStdString();
        }
    }
    GlobalFormatSettings() = saved;
}

TEST_F(ViewerTest, DoubleClickOnTheSessionTableShowsTheMinuteDataLines) {
    auto form =
        Open(WriteFile(QStringLiteral("f.DataLog"), TwoSessionFile()), 2, WriteSettings("Debug=1"));
    // The Debug page is made current so that the session table is on screen for the mouse clicks.
    form->CPageControl1()->setCurrentWidget(form->TabSheet2());
    std::vector<controls::MsgDlgRequest> shown;
    // The handler records each message instead of showing a dialog and answers OK, so the test
    // does not block.
    controls::ScopedMsgDlgHandler handler([&](const controls::MsgDlgRequest& r) {
        shown.push_back(r);
        return static_cast<int16_t>(controls::mrOk);
    });
    controls::TCListView* cl = form->cl();

    // Nothing selected: a double click below the rows shows nothing.
    cl->clearSelection();
    // A point 5 pixels above the viewport's bottom edge lies below both rows of the table.
    const QPoint belowRows(20, cl->viewport()->height() - 5);
    QTest::mouseDClick(cl->viewport(), Qt::LeftButton, {}, belowRows);
    // A direct call of the double-click handler with nothing selected must also show nothing.
    form->clDblClick();
    EXPECT_TRUE(shown.empty());

    // A double click on the first row (ANNA SMITH's session): its lines, each with a break.
    const QRect row = cl->visualItemRect(cl->topLevelItem(0));
    // The single click selects the row before the double click on it.
    QTest::mouseClick(cl->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(cl->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(shown.size(), 1u);
    // One line per minute record, each ending in ";\n", with the record's counter as the first
    // field, so the repeated counter 1 gives two lines.
    EXPECT_EQ(shown[0].text, QStringLiteral("0;101;0;0;0;0;0;0;0;2250;\n"
                                            "1;101;1;0;0;0;0;0;1;3000;\n"
                                            "1;101;0;1;1;1;1;1;1;160;\n"
                                            "2;101;0;1;0;0;0;0;0;320;\n"));
    // The minute lines come as a custom message with only an OK button.
    EXPECT_EQ(shown[0].kind, controls::mtCustom);
    EXPECT_EQ(shown[0].buttons, controls::kMbOKOnly);
}

TEST_F(ViewerTest, UnreadableFileIsReportedAndTheWindowStaysUsable) {
    std::vector<controls::MsgDlgRequest> shown;
    controls::ScopedMsgDlgHandler handler([&](const controls::MsgDlgRequest& r) {
        shown.push_back(r);
        return static_cast<int16_t>(controls::mrOk);
    });
    // The path is never written, so opening it must fail.
    const QString missing = dir_.filePath(QStringLiteral("gone.DataLog"));
    auto form = Open(missing);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, controls::mtError);
    // The error message names the path that could not be read.
    EXPECT_TRUE(shown[0].text.contains(missing)) << shown[0].text.toStdString();
    // After the error the window is still shown, with an empty session list and an empty dump.
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->glist()->topLevelItemCount(), 0);
    EXPECT_TRUE(form->da()->ToPlainText().isEmpty());
    // The Close action hides the window.
    form->DoClose()->trigger();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ViewerTest, ToolbarHoldsCloseAndPrintWithTheirImagesAndHints) {
    auto form = Open(WriteFile(QStringLiteral("f.DataLog"), TwoSessionFile()));
    const QList<QAction*> actions = form->CToolBar1()->actions();
    // Close and Print first; the viewer's own actions (Export…) follow them.
    ASSERT_GE(actions.size(), 5);
    EXPECT_TRUE(actions[0]->isSeparator());
    EXPECT_EQ(actions[1], form->DoClose());
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3], form->DoPrint());
    EXPECT_EQ(form->DoClose()->toolTip(), QStringLiteral("Close"));
    EXPECT_EQ(form->DoPrint()->toolTip(), QStringLiteral("Print"));
    EXPECT_FALSE(form->DoClose()->icon().isNull());
    EXPECT_FALSE(form->DoPrint()->icon().isNull());
    // Print uses the platform's standard print shortcut.
    EXPECT_EQ(form->DoPrint()->shortcut(), QKeySequence(QKeySequence::Print));
    EXPECT_TRUE(actions.contains(form->DoExport()));
    EXPECT_FALSE(form->DoExport()->icon().isNull());
    EXPECT_EQ(form->DoExport()->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
}

TEST_F(ViewerTest, WindowTitleNamesTheFileWithoutItsFolder) {
    struct Case {
        const char* fileName;
        const char* title;
    };
    // A name that was never set, an empty name and a path ending in a slash all leave the plain
    // title; a full path shows only its last part.
    const Case cases[] = {
        {nullptr, "Data Memory"},
        {"", "Data Memory"},
        {"100000_20240305_1407.DataLog", "Data Memory - 100000_20240305_1407.DataLog"},
        {"/home/tech/DataLog/100000_20240305_1407.DataLog",
         "Data Memory - 100000_20240305_1407.DataLog"},
        {"DataLog/", "Data Memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName == nullptr ? "(not set)" : c.fileName);
        // These forms are built without a file being read or the window being shown; only the
        // title is checked.
        TEEpromDataViewForm form(2, MissingSettings());
        if (c.fileName != nullptr) form.SetFileName(QString::fromUtf8(c.fileName));
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8(c.title));
    }
    // A later file name replaces the earlier one.
    TEEpromDataViewForm form(2, MissingSettings());
    form.SetFileName(QStringLiteral("a/first.DataLog"));
    form.SetFileName(QStringLiteral("b/second.DataLog"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Data Memory - second.DataLog"));
}

TEST_F(ViewerTest, HandOverShowsTheFileMaximisedAndModallyUntilClosed) {
    // A bare file has no header, so the viewer shows "----" for its serial.
    const QString file = WriteFile(QStringLiteral("f.DataLog"), TwoSessionFile(false));
    QString serialSeen;
    bool maximised = false;
    int sessions = -1;
    // ShowDataMemoryViewer blocks until the window closes, so the checks run from a zero-delay
    // timer inside its modal event loop and then close the window.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TEEpromDataViewForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        serialSeen = form->lSerial()->text();
        maximised = form->windowState().testFlag(Qt::WindowMaximized);
        sessions = form->glist()->topLevelItemCount();
        form->DoClose()->trigger();
    });
    const int result =
        ShowDataMemoryViewer(nullptr, file, QStringLiteral("31415926"), 3, MissingSettings());
    // Closing with the Close action ends the modal run with Rejected.
    EXPECT_EQ(result, QDialog::Rejected);
    // A file without header: its "----" replaces the serial the instrument window handed over.
    EXPECT_EQ(serialSeen, QStringLiteral("----"));
    EXPECT_TRUE(maximised);
    EXPECT_EQ(sessions, 2);
}

TEST_F(ViewerTest, LargeDataMemoryOpensQuickly) {
    sim::DataMemoryConfig config;
    config.seed = 5;
    // 256 pages of 4096 bytes give exactly 1 MiB, which the assert below checks.
    config.pages = 256;
    config.pageSize = 4096;
    const sim::GeneratedMemory memory = sim::GenerateDataMemory(config);
    ASSERT_EQ(memory.image.size(), 1u << 20);
    const QString file = WriteFile(QStringLiteral("big.DataLog"), SimulatedDataLog(memory));

    // Without the Debug page the large texts are not written at all.
    QElapsedTimer timer;
    timer.start();
    auto plain = Open(file, 3);
    const qint64 plainMs = timer.elapsed();
    // More than ten sessions are listed even though the debug texts are never written.
    EXPECT_GT(plain->glist()->topLevelItemCount(), 10);
    EXPECT_FALSE(plain->DebugTextsFilled());
    EXPECT_TRUE(plain->da()->ToPlainText().isEmpty());
    // The time limits are generous bounds meant to catch slow opening, not measurements.
    EXPECT_LT(plainMs, 5000) << plainMs << " ms";

    // With it both views hold all their lines.
    timer.restart();
    auto debug = Open(file, 3, WriteSettings("Debug=1"));
    const qint64 debugMs = timer.elapsed();
    // The dump view reports a line for every 16 bytes of the whole megabyte image.
    ASSERT_EQ(static_cast<std::size_t>(debug->da()->LineCount()),
              HexDumpLineCount(memory.image.size()));
    EXPECT_GT(debug->Memo1()->LineCount(), 100000);
    // Lines are made as they are asked for, the same as the dump and the log of the file.
    const SessionModel model(SimulatedDataLog(memory));
    const std::vector<std::string> events =
        EventLogLines(model.Decoded(), model.Log(), EventDates::Program);
    ASSERT_EQ(static_cast<std::size_t>(debug->Memo1()->LineCount()), events.size());
    // The first, middle and last lines are compared because each line is produced only when it is
    // asked for.
    for (const std::size_t i : {std::size_t{0}, events.size() / 2, events.size() - 1}) {
        EXPECT_EQ(debug->Memo1()->Line(static_cast<int>(i)).toStdString(), events[i]) << i;
    }
    // The last dump line has index count minus one, and it must match the line made directly from
    // the parsed file.
    const std::size_t lastDump = HexDumpLineCount(memory.image.size()) - 1;
    EXPECT_EQ(debug->da()->Line(static_cast<int>(lastDump)).toStdString(),
              HexDumpLine(model.Log(), lastDump));
    EXPECT_LT(debugMs, 30000) << debugMs << " ms";
}

}  // namespace
}  // namespace tw::viewer::test
