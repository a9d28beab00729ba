// The incident review window under the offscreen platform, on the simulated incident written as
// DataLog files into a temporary folder and on a real SQLite archive holding the same files: the
// rows and the table against the model, the cursor's read-out, an offset and a clock flag in the
// window and in the PDF report (its text read back with pdftotext), the CSV exports.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <optional>
#include <sstream>

#include "archive/core/ArchiveLocation.h"
#include "archive/core/Import.h"
#include "archive/core/Sha256.h"
#include "archive/core/Workstation.h"
#include "controls/CMsgDlg.h"
#include "incident/window/IncidentWindow.h"
#include "instrument/core/DataLogWriter.h"
#include "platform/DateFormat.h"
#include "sim/IncidentGenerator.h"
#include "tests/incident/window/IncidentWindowFixture.h"
#include "tests/support/PdfText.h"
#include "viewer/chart/IncidentChart.h"
#include "viewer/core/DateText.h"

namespace tw::incident::window {
namespace {

using viewer::chart::IncidentChartView;

// Before a window is shown the chart says what to do, and draws no axis of a day nobody chose
// (it showed "2000-01-01 00:00") and no pressure scale of no lanes ("lanes: 0-500 psi"): every
// pixel that is not white lies inside the hint's lines, in the middle of the chart.
TEST_F(IncidentWindowTest, ChartSaysWhatToDoUntilAWindowIsShown) {
    // "Now" is one day (1440 minutes) after the window's start.
    auto w = MakeWindow(from_ + 1440);
    viewer::chart::IncidentChartView* chart = w->Chart();
    EXPECT_FALSE(chart->HasIncident());
    // The hint's rectangle is measured as a centred, word-wrapped text inside a 16-pixel margin,
    // which is where the chart is expected to draw it.
    const QImage image = chart->grab().toImage();
    const QRect hint = chart->fontMetrics().boundingRect(
        chart->rect().adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap,
        viewer::chart::IncidentChartView::EmptyHint());
    // The grab is in device pixels, and dividing by the ratio maps a pixel to widget coordinates.
    // At a ratio of 2, pixel (200, 100) is at (100, 50).
    const qreal dpr = image.devicePixelRatio();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The alpha byte is masked off so that only the colour decides whether a pixel counts
            // as white.
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
            ++inked;
            const QPoint at(static_cast<int>(x / dpr), static_cast<int>(y / dpr));
            // Two pixels of slack allow for antialiased edges just outside the measured text.
            ASSERT_TRUE(hint.adjusted(-2, -2, 2, 2).contains(at))
                << "ink at " << at.x() << "," << at.y() << " outside the hint";
        }
    }
    // Requiring more than 100 inked pixels shows the hint was really drawn, so a blank image
    // cannot pass the check above.
    EXPECT_GT(inked, 100);

    // Once shown, the lanes' axis and scale are there; a window that holds no session says so.
    WriteIncident(0);
    w->AddFiles(files_);
    SetWindow(*w, from_, minutes_);
    Show(*w);
    EXPECT_TRUE(chart->HasIncident());
}

TEST_F(IncidentWindowTest, FilesGiveTheModelsRowsInChartAndTable) {
    WriteIncident(0);
    auto w = MakeWindow(from_ + 1440);
    w->AddFiles(files_);
    // Adding files alone switches the source box to Files.
    EXPECT_EQ(w->SourceBox()->currentIndex(), static_cast<int>(IncidentSource::Files));
    SetWindow(*w, from_, minutes_);
    Show(*w);
    EXPECT_TRUE(w->ErrorLine()->isHidden()) << w->ErrorLine()->text().toStdString();

    viewer::IncidentOptions options;
    options.window = {from_, from_ + minutes_};
    // Using the window's own "now" means the model judges clocks in the future the same way the
    // window does.
    options.nowMinutes = from_ + 1440;
    const viewer::Incident expected = Expected(options);
    ASSERT_GE(expected.rows.size(), incident_.instruments.size());
    ExpectSameRows(w->Shown(), expected);
    ExpectSameRows(w->Chart()->Shown(), expected);
    ASSERT_EQ(w->Table()->topLevelItemCount(), static_cast<int>(expected.rows.size()));
    for (std::size_t i = 0; i < expected.rows.size(); ++i) {
        const viewer::IncidentRow& r = expected.rows[i];
        const QTreeWidgetItem* item = w->Table()->topLevelItem(static_cast<int>(i));
        EXPECT_EQ(item->text(kColSerial), Utf8(r.serial));
        EXPECT_EQ(item->text(kColName), Utf8(r.name));
        EXPECT_EQ(item->text(kColStart), Utf8(viewer::ProgramDateTime(r.startMinutes)));
        EXPECT_EQ(item->text(kColLowestPsi), QString::number(r.summary.pressureLowestPsi));
        EXPECT_EQ(item->text(kColAirUsed), QString::number(r.summary.airUsedPsi));
        // With no clock error, no row carries a clock note.
        EXPECT_TRUE(item->text(kColClock).isEmpty());
    }
    // Every session of the incident holds the evacuation order, with its first time.
    const QString evacuation =
        QStringLiteral("Evacuation %1")
            .arg(Utf8(viewer::Clock(viewer::InstrumentTime(incident_.evacuationMinute))));
    int withEvacuation = 0;
    for (int i = 0; i < w->Table()->topLevelItemCount(); ++i) {
        withEvacuation += w->Table()->topLevelItem(i)->text(kColAlarms).contains(evacuation);
    }
    EXPECT_GE(withEvacuation, 1);
    EXPECT_TRUE(w->ReportButton()->isEnabled());
}

TEST_F(IncidentWindowTest, CursorFollowsTheMouseAndReadsOutEveryRow) {
    WriteIncident(0);
    auto w = MakeWindow(from_ + 1440);
    w->AddFiles(files_);
    SetWindow(*w, from_, minutes_);
    Show(*w);
    IncidentChartView* chart = w->Chart();
    const int64_t minute = incident_.evacuationMinute;
    // Adding half a minute's width puts x in the middle of that minute's pixels, so it maps back
    // to exactly this minute and not to a neighbour at the edge.
    const double x = chart->Geometry().XOf(minute) + chart->Geometry().PixelsPerMinute() / 2;
    QMouseEvent move(QEvent::MouseMove, QPointF(x, chart->height() / 2.0),
                     chart->mapToGlobal(QPointF(x, chart->height() / 2.0)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart, &move);
    ASSERT_EQ(chart->CursorMinute(), minute);
    const std::vector<std::string> lines = chart->ReadOutLines();
    const viewer::Incident& shown = w->Shown();
    // One line with the cursor's time comes first, then one line per row in row order.
    ASSERT_EQ(lines.size(), shown.rows.size() + 1);
    EXPECT_EQ(lines[0], viewer::ProgramDateTime(minute));
    int withPoint = 0;
    for (std::size_t i = 0; i < shown.rows.size(); ++i) {
        const viewer::ChartPoint* p = viewer::PointAt(shown.rows[i], minute);
        const std::string label = viewer::IncidentRowLabel(shown.rows[i]) + ": ";
        // A row with no point at that minute reads as its label followed by "-".
        if (p == nullptr) {
            EXPECT_EQ(lines[i + 1], label + "-");
            continue;
        }
        ++withPoint;
        // rfind(prefix, 0) == 0 checks that the line starts with the label and the pressure.
        // Further alarm text may follow after that.
        EXPECT_EQ(lines[i + 1].rfind(label + std::to_string(p->pressurePsi) + " psi", 0), 0u)
            << lines[i + 1];
        // Those inside at the order have the evacuation line on.
        EXPECT_NE(lines[i + 1].find("Evacuation"), std::string::npos) << lines[i + 1];
    }
    EXPECT_GE(withPoint, 2);
    // The lanes are not drawn again for the cursor.
    chart->repaint();
    // The lane render count is read after a full repaint. An unchanged count after the cursor
    // moves shows only the cursor layer was drawn again.
    const int renders = chart->LaneRenders();
    chart->SetCursorMinute(minute + 5);
    chart->repaint();
    EXPECT_EQ(chart->LaneRenders(), renders);
}

TEST_F(IncidentWindowTest, OffsetMovesTheRowAndIsInTheReport) {
    WriteIncident(0);
    auto w = MakeWindow(from_ + 1440);
    w->AddFiles(files_);
    SetWindow(*w, from_, minutes_);
    Show(*w);
    const std::string serial = incident_.instruments.front().serial;
    // Each call looks the row up again rather than holding a pointer across an offset change.
    const auto rowOf = [&w, &serial]() -> const viewer::IncidentRow* {
        for (const viewer::IncidentRow& r : w->Shown().rows) {
            if (r.serial == serial) return &r;
        }
        return nullptr;
    };
    ASSERT_NE(rowOf(), nullptr);
    const int64_t start = rowOf()->startMinutes;
    QSpinBox* box = OffsetBox(*w, serial);
    ASSERT_NE(box, nullptr);
    // Setting the spin box is enough to move the row; no Show click follows. For example, a start
    // of 1000 becomes 993.
    box->setValue(-7);
    ASSERT_NE(rowOf(), nullptr);
    EXPECT_EQ(rowOf()->startMinutes, start - 7);
    EXPECT_EQ(rowOf()->offsetMinutes, -7);
    EXPECT_EQ(w->Offsets().at(serial), -7);
    // The box is fetched again and checked, since the table is looked up afresh after the change.
    ASSERT_NE(OffsetBox(*w, serial), nullptr);
    EXPECT_EQ(OffsetBox(*w, serial)->value(), -7);

    const std::optional<QString> report = ReportText(*w);
    if (!report) GTEST_SKIP() << tw::test::kNoPdfText;
    const QString& text = *report;
    EXPECT_TRUE(text.contains(Utf8(viewer::ProgramDateTime(from_)))) << text.toStdString();
    EXPECT_TRUE(text.contains(Utf8(viewer::ProgramDateTime(from_ + minutes_))));
    for (const sim::IncidentInstrument& inst : incident_.instruments) {
        EXPECT_TRUE(text.contains(Utf8(inst.serial))) << inst.serial;
    }
    // The report lists the hash of every DataLog file it used.
    for (const std::string& sha : sha_) EXPECT_TRUE(text.contains(Utf8(sha))) << sha;
    EXPECT_TRUE(text.contains(QStringLiteral("-7 min")));
    EXPECT_TRUE(text.contains(Utf8(archive::WorkstationName())));
    EXPECT_TRUE(text.contains(Utf8(archive::OperatingSystemUser())));
    EXPECT_TRUE(text.contains(QStringLiteral("DataLog files"))) << text.toStdString();

    // Back to 0: the row is where its own clock puts it.
    OffsetBox(*w, serial)->setValue(0);
    EXPECT_EQ(rowOf()->startMinutes, start);
    // Going back to 0 removes the serial from Offsets rather than storing a zero for it.
    EXPECT_TRUE(w->Offsets().empty());
}

TEST_F(IncidentWindowTest, ClockInTheFutureIsFlaggedNotShifted) {
    // The last apparatus' clock runs ten hours ahead; "now" is the night of the incident, so its
    // session seems to start later than now. A day's window holds it.
    WriteIncident(600);
    // "Now" is the last apparatus' download minute. With its clock 600 minutes ahead, its session
    // seems to start after that.
    const int64_t now = incident_.instruments.back().downloadMinute;
    auto w = MakeWindow(now);
    w->AddFiles(files_);
    // The window starts an hour before from_ and spans a whole day, so the misplaced session still
    // falls inside it.
    SetWindow(*w, from_ - 60, 1440);
    Show(*w);
    const std::string offSerial = incident_.instruments.back().serial;
    int flagged = 0;
    for (int i = 0; i < w->Table()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = w->Table()->topLevelItem(i);
        const bool off = item->text(kColSerial) == Utf8(offSerial);
        // The flag must be on the row of that apparatus and on no other row.
        EXPECT_EQ(item->text(kColClock).contains(QStringLiteral("clock in the future")), off);
        flagged += off;
    }
    EXPECT_GE(flagged, 1);
    for (const viewer::IncidentRow& r : w->Shown().rows) {
        // No row gets an offset on its own; the clock is only flagged.
        EXPECT_EQ(r.offsetMinutes, 0);
        if (r.serial == offSerial) {
            EXPECT_TRUE(r.clockInFuture);
            EXPECT_GT(r.startMinutes, now);  // not moved
        }
    }
    const std::optional<QString> report = ReportText(*w);
    if (!report) GTEST_SKIP() << tw::test::kNoPdfText;
    const QString& text = *report;
    EXPECT_TRUE(text.contains(QStringLiteral("clock in the future"))) << text.toStdString();
    const QByteArray shots = qgetenv("TW_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        w->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/incident_clock_off.png"));
    }
}

TEST_F(IncidentWindowTest, ArchiveSourceGivesTheSameRowsAndItsDownloads) {
    WriteIncident(0);
    const QString archivePath = dir_.filePath("fleet.sqlite");
    {
        std::string error;
        auto db = archive::OpenArchive(
            {archive::ArchiveLocation::Kind::Sqlite, archivePath.toStdString()}, error);
        ASSERT_NE(db, nullptr) << error;
        for (const QString& f : files_) {
            const archive::ImportResult r = archive::ImportDataLogFile(*db, f.toStdString());
            ASSERT_TRUE(r.error.empty()) << r.error;
        }
    }
    QFile settings(dir_.filePath("settings.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // The settings file is written before the window is made, so it already exists when the window
    // reads its settings.
    settings.write(("[Archive]\nDatabase=sqlite:" + archivePath.toStdString() + "\n").c_str());
    settings.close();

    auto w = MakeWindow(from_ + 1440);
    w->SourceBox()->setCurrentIndex(static_cast<int>(IncidentSource::Archive));
    SetWindow(*w, from_, minutes_);
    Show(*w);
    EXPECT_TRUE(w->ErrorLine()->isHidden()) << w->ErrorLine()->text().toStdString();
    viewer::IncidentOptions options;
    options.window = {from_, from_ + minutes_};
    options.nowMinutes = from_ + 1440;
    ExpectSameRows(w->Shown(), Expected(options));

    // Only some apparatus, by serial number.
    const std::string serial = incident_.instruments[1].serial;
    // A serial in the filter field followed by another Show narrows the rows to that apparatus.
    w->SerialsField()->setText(Utf8(serial));
    Show(*w);
    ASSERT_FALSE(w->Shown().rows.empty());
    for (const viewer::IncidentRow& r : w->Shown().rows) EXPECT_EQ(r.serial, serial);

    // The report names the archive and the downloads the sessions came from.
    const viewer::chart::IncidentReportInfo info = w->ReportInfo();
    ASSERT_EQ(info.sources.size(), 1u);
    // files_ were imported in instrument order, so the second apparatus' download has the hash
    // sha_[1].
    EXPECT_EQ(info.sources[0].sha256, sha_[1]);
    const std::optional<QString> report = ReportText(*w);
    if (!report) GTEST_SKIP() << tw::test::kNoPdfText;
    const QString& text = *report;
    EXPECT_TRUE(text.contains(QStringLiteral("Archive:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(Utf8(sha_[1])));
}

TEST_F(IncidentWindowTest, InputThatCannotBeReadIsReportedAndChangesNothing) {
    WriteIncident(0);
    auto w = MakeWindow(from_ + 1440);
    w->AddFiles(files_);
    SetWindow(*w, from_, minutes_);
    Show(*w);
    const std::size_t rows = w->Shown().rows.size();
    // Each case holds the getter of one field as a pointer to a member function, together with the
    // text that breaks it.
    struct Case {
        const char* what;
        QLineEdit* (IncidentWindow::*field)() const;
        QString text;
    };
    const Case cases[] = {
        {"no such date", &IncidentWindow::DateField, QStringLiteral("31.02.2026")},
        {"hour 25", &IncidentWindow::FromField, QStringLiteral("25:00")},
        {"letters", &IncidentWindow::ToField, QStringLiteral("ab")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All fields are reset to valid values first, so each case has exactly one unreadable
        // field.
        SetWindow(*w, from_, minutes_);
        (w.get()->*c.field)()->setText(c.text);
        w->ShowButton()->click();
        EXPECT_FALSE(w->ErrorLine()->isHidden());
        // The row count is unchanged, meaning the incident shown before is kept.
        EXPECT_EQ(w->Shown().rows.size(), rows);
    }
    // Files asked for without any.
    w->ClearFiles();
    SetWindow(*w, from_, minutes_);
    w->SourceBox()->setCurrentIndex(static_cast<int>(IncidentSource::Files));
    w->ShowButton()->click();
    EXPECT_TRUE(w->ErrorLine()->text().contains(QStringLiteral("Add the DataLog files")));
    EXPECT_EQ(w->Shown().rows.size(), rows);
}

TEST_F(IncidentWindowTest, CsvExportAsksBeforeReplacing) {
    WriteIncident(0);
    auto w = MakeWindow(from_ + 1440);
    w->AddFiles(files_);
    SetWindow(*w, from_, minutes_);
    Show(*w);
    const QString table = dir_.filePath("incident.csv");
    const QString minutes = dir_.filePath("incident_minutes.csv");
    // The save hook picks the table's path. The minutes file is expected beside it as
    // incident_minutes.csv.
    w->AskSaveHook = [&table](const QString&, const QString&) { return table; };
    {
        // An existing minutes file forces the question about replacing it.
        QFile f(minutes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    int questions = 0;
    // The handler reads answer by reference, so changing it later changes the reply to the next
    // question.
    int16_t answer = controls::mrNo;
    controls::ScopedMsgDlgHandler handler([&](const controls::MsgDlgRequest& r) {
        ++questions;
        EXPECT_TRUE(r.text.contains(QStringLiteral("incident_minutes.csv")));
        return answer;
    });
    w->CsvButton()->click();
    // One question answered No writes neither file: no table appears and the minutes file keeps
    // its old bytes.
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(QFile::exists(table));
    QFile kept(minutes);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
    kept.close();

    answer = controls::mrYes;
    // Answered Yes, both files are written and must equal, byte for byte, what the model's CSV
    // writers produce from the same shown incident.
    w->CsvButton()->click();
    std::ostringstream expectedTable, expectedMinutes;
    viewer::WriteIncidentTableCsv(expectedTable, w->Shown());
    viewer::WriteIncidentMinutesCsv(expectedMinutes, w->Shown());
    QFile t(table), m(minutes);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll().toStdString(), expectedTable.str());
    EXPECT_EQ(m.readAll().toStdString(), expectedMinutes.str());

    // The screenshot for a look by eye, when asked for.
    const QByteArray shots = qgetenv("TW_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        w->Chart()->SetCursorMinute(incident_.evacuationMinute);
        w->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/incident_window.png"));
    }
}

#ifdef TW_CLI_PATH
// tarnwick-cli incident -o writes the same report without a window, and never replaces a file.
TEST_F(IncidentWindowTest, CommandLineWritesTheReport) {
    WriteIncident(0);
    const QString pdf = dir_.filePath("cli.pdf");
    // The window is given as text, and the first apparatus gets an offset of +25 minutes, written
    // as serial=25.
    QStringList args = {QStringLiteral("incident"),
                        QStringLiteral("--from"),
                        QStringLiteral("2026-03-14 23:30"),
                        QStringLiteral("--to"),
                        QStringLiteral("2026-03-15 01:30"),
                        QStringLiteral("--offset"),
                        Utf8(incident_.instruments[0].serial + "=25"),
                        QStringLiteral("-o"),
                        pdf};
    args << files_;
    QProcess cli;
    cli.start(QStringLiteral(TW_CLI_PATH), args);
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const QString t = tw::test::PdfText(pdf);
    for (const sim::IncidentInstrument& inst : incident_.instruments) {
        EXPECT_TRUE(t.contains(Utf8(inst.serial))) << inst.serial;
    }
    for (const std::string& sha : sha_) EXPECT_TRUE(t.contains(Utf8(sha))) << sha;
    EXPECT_TRUE(t.contains(QStringLiteral("+25 min"))) << t.toStdString();
    EXPECT_TRUE(t.contains(Utf8(archive::WorkstationName())));

    // The report's bytes are saved before the second run so it can be shown that they are
    // unchanged; an unreadable file gives an empty array.
    const QByteArray before = [&pdf] {
        QFile f(pdf);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The same arguments again, with the output already in place, must end with exit code 2 and
    // leave the file as it was.
    cli.start(QStringLiteral(TW_CLI_PATH), args);
    ASSERT_TRUE(cli.waitForFinished(60000));
    // An existing report is refused as every command refuses an existing output file.
    EXPECT_EQ(cli.exitCode(), 2);
    EXPECT_TRUE(cli.readAllStandardError().contains("Use --force to replace it."));
    QFile after(pdf);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}
#endif

}  // namespace
}  // namespace tw::incident::window
