// The incident report as a chief hands it on, read back with pdftotext: the legend of the lanes'
// colours, "page N of M" on every page, the alarms of a row in time order, the lane labels whole
// (and the window's captions);
// the cursor's read-outs beside the lanes, never over them, in the rendered chart; and an
// apparatus whose clock runs 95 minutes ahead, out of the window, flagged and given an offset in
// the window's table.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>

#include "tests/incident/window/IncidentWindowFixture.h"
#include "viewer/chart/IncidentReport.h"

namespace tw::incident::window {
namespace {

using viewer::chart::IncidentChartGeometry;

TEST_F(IncidentWindowTest, ReportHasLegendPageNumbersAlarmsInTimeOrderAndWholeLabels) {
    WriteIncident(0);
    auto w = MakeWindow(from_ + 1440);
    w->AddFiles(files_);
    SetWindow(*w, from_, minutes_);
    Show(*w);
    w->Chart()->SetCursorMinute(incident_.evacuationMinute);
    const viewer::Incident& shown = w->Shown();
    ASSERT_GE(shown.rows.size(), 6u);
    const std::optional<QString> report = ReportText(*w);
    if (!report) GTEST_SKIP() << tw::test::kNoPdfText;

    // Every page ends with its number, the last with the count.
    const QStringList pages = report->split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    const int count = static_cast<int>(pages.size());
    ASSERT_GE(count, 2) << report->toStdString();
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("page %1 of %2").arg(i + 1).arg(count)))
            << "page " << i + 1 << ":\n"
            << pages[i].toStdString();
    }

    // The legend: every band's colour with its name.
    for (const viewer::chart::IncidentLegendEntry& e : viewer::chart::IncidentLegend()) {
        EXPECT_TRUE(report->contains(e.text)) << e.text.toStdString();
    }
    for (int line = 0; line < viewer::kStatusLineCount; ++line) {
        EXPECT_TRUE(report->contains(Utf8(std::string(viewer::StatusLineTitle(line))))) << line;
    }

    // The alarms of each row as the table lists them: in the order they came on. The first
    // crew's temperature alarm came on before the evacuation order.
    const QString raw = tw::test::PdfText(dir_.filePath("report.pdf"), {});
    for (const viewer::IncidentRow& r : shown.rows) {
        if (r.alarms.size() < 2) continue;
        std::string listed;
        for (const viewer::IncidentAlarm& a : r.alarms) {
            listed += std::string(listed.empty() ? "" : "; ") +
                      std::string(viewer::StatusLineTitle(a.line)) + " " +
                      viewer::ProgramDateTime(a.firstMinutes);
            if (&a != &r.alarms.front()) {
                EXPECT_GE(a.firstMinutes, (&a - 1)->firstMinutes) << r.serial;
            }
        }
        EXPECT_TRUE(raw.simplified().contains(Utf8(listed))) << listed << "\n" << raw.toStdString();
    }
    const viewer::IncidentRow& first = shown.rows.front();
    ASSERT_GE(first.alarms.size(), 2u);
    EXPECT_EQ(std::string(viewer::StatusLineTitle(first.alarms[0].line)), "Temperature Alarm");

    // Lane labels and the table's header whole.
    for (const viewer::IncidentRow& r : shown.rows) {
        EXPECT_TRUE(report->contains(Utf8(viewer::IncidentRowLabel(r))))
            << viewer::IncidentRowLabel(r);
    }
    const std::vector<std::vector<std::string>> table = viewer::chart::IncidentReportTable(shown);
    for (const std::string& header : table.front()) {
        EXPECT_TRUE(raw.contains(Utf8(header))) << header;
    }
}

// The report's chart rendered with and without the cursor: inside the lanes (labels, pressure
// lines, bands) nothing changes but the cursor's one-pixel line; the read-outs stand in their
// column beside the lanes, each level with its lane.
TEST_F(IncidentWindowTest, ReportReadOutsCoverNoLane) {
    WriteIncident(0);
    viewer::IncidentOptions options;
    options.window = {from_, from_ + minutes_};
    const viewer::Incident incident = Expected(options);
    ASSERT_GE(incident.rows.size(), 6u);
    const double height = viewer::chart::IncidentReportChartHeight(incident);
    const IncidentChartGeometry g =
        viewer::chart::LayoutIncidentReportChart(incident, height, true);
    const QFont font = viewer::chart::IncidentReportChartFont();
    const auto render = [&](std::optional<int64_t> cursor) {
        QImage image(static_cast<int>(viewer::chart::kIncidentReportChartWidth),
                     static_cast<int>(height), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(font);
        viewer::chart::PaintIncidentChart(p, g, incident);
        if (cursor) viewer::chart::PaintIncidentCursor(p, g, incident, *cursor);
        return image;
    };
    const QImage plain = render(std::nullopt);
    for (int64_t minute :
         {from_, int64_t{incident_.evacuationMinute}, from_ + minutes_ / 2, from_ + minutes_ - 1}) {
        SCOPED_TRACE(minute);
        const QImage withCursor = render(minute);
        const double cursorX = g.XOf(minute) + g.PixelsPerMinute() / 2;
        int changed = 0;
        for (std::size_t i = 0; i < incident.rows.size(); ++i) {
            const QRectF lane = g.Lane(i);
            for (int y = static_cast<int>(lane.top()) + 1; y < static_cast<int>(lane.bottom());
                 ++y) {
                for (int x = 0; x < static_cast<int>(g.plot.right()); ++x) {
                    if (std::abs(x - cursorX) <= 1.5) continue;
                    changed += plain.pixel(x, y) != withCursor.pixel(x, y);
                }
            }
        }
        EXPECT_EQ(changed, 0);
        const std::vector<QRectF> boxes =
            viewer::chart::IncidentReadOutRects(g, incident, minute, font);
        ASSERT_EQ(boxes.size(), incident.rows.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(g.area.contains(boxes[i])) << i;
            EXPECT_GE(boxes[i].left(), g.plot.right()) << i;
            EXPECT_GE(boxes[i].top(), g.Lane(i).top()) << i;
            EXPECT_LE(boxes[i].bottom(), g.Lane(i).bottom()) << i;
        }
    }
}

// A clock 95 minutes ahead moves the last apparatus' session out of the window: the window names
// it, flags its clock against its download, gives it a line in the table with an offset, and
// that offset brings its session in; the report says the same.
TEST_F(IncidentWindowTest, ClockAheadFlaggedAndAbsentApparatusGetsAnOffset) {
    WriteIncident(95);
    auto w = MakeWindow(from_ + 1440);
    w->AddFiles(files_);
    SetWindow(*w, from_, 90);
    Show(*w);
    const sim::IncidentInstrument& ahead = incident_.instruments.back();
    const QString label = Utf8(ahead.name + " (" + ahead.serial + ")");
    for (const viewer::IncidentRow& r : w->Shown().rows) EXPECT_NE(r.serial, ahead.serial);
    ASSERT_EQ(w->Shown().absent.size(), 1u);
    EXPECT_GT(w->Shown().absent[0].minutesAheadOfDownload, 5);
    const QString notes = w->NotesLabel()->text();
    EXPECT_TRUE(notes.contains(label + QStringLiteral(": no session in the window")))
        << notes.toStdString();
    EXPECT_TRUE(notes.contains(label + QStringLiteral(": its clock runs at least ")))
        << notes.toStdString();
    // Only that apparatus' clock.
    EXPECT_EQ(notes.count(QStringLiteral("its clock runs")), 1) << notes.toStdString();
    if (const std::optional<QString> report = ReportText(*w)) {
        const QString text = report->simplified();
        EXPECT_TRUE(text.contains(label + QStringLiteral(": its clock runs at least ")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(label + QStringLiteral(": no session in the window")));
    }

    QSpinBox* box = OffsetBox(*w, ahead.serial);
    ASSERT_NE(box, nullptr);
    box->setValue(-95);
    bool inWindow = false;
    for (const viewer::IncidentRow& r : w->Shown().rows) {
        if (r.serial != ahead.serial) continue;
        inWindow = true;
        EXPECT_EQ(r.offsetMinutes, -95);
        EXPECT_FALSE(r.ClockOff());
    }
    EXPECT_TRUE(inWindow);
    EXPECT_TRUE(w->Shown().absent.empty());
    EXPECT_FALSE(w->NotesLabel()->text().contains(QStringLiteral("its clock runs")));
    if (const std::optional<QString> report = ReportText(*w)) {
        EXPECT_TRUE(report->simplified().contains(label + QStringLiteral(": -95 min (set by hand")))
            << report->toStdString();
    }
    const QByteArray shots = qgetenv("TW_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        box->setValue(0);
        w->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/incident_clock_ahead.png"));
    }
}

// Every caption of the bar is as wide as its text drawn: a mnemonic letter is drawn as a run of its
// own, without kerning, and a caption sized with kerning lost its last letter ("To" showed as
// "Tc").
TEST_F(IncidentWindowTest, CaptionsWhole) {
    auto w = MakeWindow(from_ + 1440);
    int captions = 0;
    for (const QLabel* label : w->findChildren<QLabel*>()) {
        if (label->buddy() == nullptr) continue;
        ++captions;
        const QString shown = QString(label->text()).remove(QLatin1Char('&'));
        QFont unkerned = label->font();
        unkerned.setKerning(false);
        EXPECT_LE(QFontMetricsF(unkerned).horizontalAdvance(shown), label->contentsRect().width())
            << shown.toStdString();
    }
    EXPECT_GE(captions, 6);
}

}  // namespace
}  // namespace tw::incident::window
