// Drawing the session chart: pixels of the frame, the wall and the lines in a rendered image,
// null points as gaps, the temperature line by the "Version" setting, and the PNG, PDF and SVG
// files of the export.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>

#include "tests/support/PdfText.h"
#include "tests/viewer/chart/ChartFixtures.h"
#include "viewer/chart/ChartExport.h"
#include "viewer/chart/ChartLayout.h"
#include "viewer/chart/ChartPainter.h"

namespace tw::viewer::chart {
namespace {

// The fixture session has this many minute records, and each one is drawn one x unit (one minute)
// after the one before.
constexpr int kMinutes = 60;
// The fixed pixel probes in the frame test assume this size; for example, (999, 699) is the
// bottom-right corner pixel.
const QSize kSize(1000, 700);

// Keeps only the RGB bits, so chart colours and image pixels compare without their alpha byte.
QRgb Rgb24(const Rgb& c) { return qRgb(c.r, c.g, c.b) & 0xFFFFFF; }

class ChartRender : public ::testing::Test {
  protected:
    ChartModel Chart(int version) const {
        ChartModel c = test::SessionChartOf(model_, version);
        return c;
    }
    // The pixel at a value of a series (rounded to the pixel that holds the point).
    static QRgb At(const QImage& img, double x, double y) {
        // Uses floor rather than rounding, so the probe lands in the pixel whose square contains
        // the point; an x of 402.7 reads column 402.
        return img.pixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))) &
               0xFFFFFF;
    }
    // The layout's x data unit is one minute counted from kMarch15, so minute 30.5 maps through
    // l.x(kMarch15 + 30.5).
    static double MinuteX(const ChartLayout& l, double minute) { return l.x(kMarch15 + minute); }

    const SessionModel model_{test::SessionFile(kMinutes)};
    static constexpr double kMarch15 = test::kMarch15;
};

TEST_F(ChartRender, FrameWallAndLinesWhereTheyBelong) {
    const ChartModel c = Chart(3);
    const QImage img = RenderChartImage(c, kSize);
    ASSERT_EQ(img.size(), kSize);
    const ChartLayout l = LayoutChart(c, QRectF(QPointF(0, 0), QSizeF(kSize)));

    // The corner pixels and the points 3 pixels in from an edge all lie inside the 7-pixel frame.
    // Column 8 at mid-height lies just past it.
    const QRgb border = Rgb24(c.frame.border);
    for (const QPoint p : {QPoint(0, 0), QPoint(3, 350), QPoint(999, 699), QPoint(500, 6)}) {
        EXPECT_EQ(img.pixel(p) & 0xFFFFFF, border) << p.x() << "," << p.y();
    }
    EXPECT_NE(img.pixel(8, 350) & 0xFFFFFF, border) << "the border is 7 pixels wide";

    // Probes two pixels left of the plot's left edge, at the plot's vertical middle, where the
    // wall must show in blue.
    const int wallX = static_cast<int>(l.plot.left()) - 2;
    EXPECT_EQ(img.pixel(wallX, static_cast<int>(l.plot.center().y())) & 0xFFFFFF,
              Rgb24(colours::kBlue));

    const AxisMap& pressure = l.YMap(c.series[kPressureSeries].axis);
    EXPECT_EQ(At(img, MinuteX(l, 30), pressure(test::kPressurePsi)), Rgb24(colours::kBlue));
    // Minute 30.5 lies halfway between two records, so only the connecting line, not a pointer,
    // can colour this pixel.
    EXPECT_EQ(At(img, MinuteX(l, 30.5), pressure(test::kPressurePsi)), Rgb24(colours::kBlue))
        << "the line between two pointers";
    const AxisMap& temperature = l.YMap(c.series[kTemperatureSeries].axis);
    // 101 is the temperature that every fixture record carries, so the black temperature line must
    // pass through this pixel at minute 45.5.
    EXPECT_EQ(At(img, MinuteX(l, 45.5), temperature(101)), Rgb24(colours::kBlack));

    // "Radio Link" is drawn while the link is up and breaks where it was lost.
    const Series& radio = c.series[kFirstStatusSeries];
    // Every status row shares this one axis; Radio Link sits at value 1 and Motion Alarm at value
    // 7.
    const AxisMap& status = l.YMap(radio.axis);
    EXPECT_EQ(At(img, MinuteX(l, 5.5), status(1)), Rgb24(radio.colour));
    // At minute 15.5 the fixture has the link lost, so the null points leave a gap and no Radio
    // Link colour may appear there.
    EXPECT_NE(At(img, MinuteX(l, 15.5), status(1)), Rgb24(radio.colour));
    // The motion alarm only while it was on.
    const Series& motion = c.series[8];
    EXPECT_EQ(At(img, MinuteX(l, 35.5), status(7)), Rgb24(motion.colour));
    EXPECT_NE(At(img, MinuteX(l, 45.5), status(7)), Rgb24(motion.colour));
}

TEST_F(ChartRender, NoTemperatureLineWhenTheVersionIsTwo) {
    // Counts pure black pixels inside the plot, shrunk by 3 pixels on each side so the walls and
    // edges stay out. Only the temperature line is black there, so version 3 finds many and
    // version 2 must find none.
    auto blackInPlot = [](const ChartModel& c) {
        const QImage img = RenderChartImage(c, kSize);
        const ChartLayout l = LayoutChart(c, QRectF(QPointF(0, 0), QSizeF(kSize)));
        const QRect inside = l.plot.toAlignedRect().adjusted(3, 3, -3, -3);
        int n = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x)
                n += (img.pixel(x, y) & 0xFFFFFF) == 0;
        }
        return n;
    };
    EXPECT_GT(blackInPlot(Chart(3)), 500);
    EXPECT_EQ(blackInPlot(Chart(2)), 0);
}

TEST_F(ChartRender, TitleLinesAreDrawnOnlyWhenThere) {
    auto darkInTitle = [](const ChartModel& c) {
        const QImage img = RenderChartImage(c, kSize);
        int n = 0;
        // Rows 8 to 29 lie just inside the 7-pixel border, where the first title line is drawn. A
        // grey value under 64 counts as text ink.
        for (int y = 8; y < 30; ++y) {  // the first title line
            for (int x = 8; x < 500; ++x) n += qGray(img.pixel(x, y)) < 64;
        }
        return n;
    };
    ChartModel c = Chart(3);
    EXPECT_GT(darkInTitle(c), 100);
    c.titleLines.clear();
    EXPECT_EQ(darkInTitle(c), 0);
}

TEST_F(ChartRender, EmptyChartStillHasItsFrameAndAxes) {
    // A model with series and axes but no session still needs a frame and a plot area of usable
    // size.
    ChartModel c;
    SetupSessionChart(c);
    SetupAxes(c, 2);
    const QImage img = RenderChartImage(c, QSize(400, 300));
    EXPECT_EQ(img.pixel(1, 1) & 0xFFFFFF, Rgb24(c.frame.border));
    const ChartLayout l = LayoutChart(c, QRectF(0, 0, 400, 300));
    EXPECT_GT(l.plot.width(), 50);
    EXPECT_GT(l.plot.height(), 50);
}

TEST(ChartPrint, ProportionalRectKeepsTheAspectRatioInsideTheMargins) {
    const QRectF page(0, 0, 1000, 1000);  // margins leave 150..850 x 260..740
    const struct {
        QSizeF chart;
        QRectF expected;
    } cases[] = {
        {{800, 400}, {150, 325, 700, 350}},  // wide: full width, centred vertically
        {{400, 800}, {380, 260, 240, 480}},  // tall: full height, centred horizontally
        {{700, 480}, {150, 260, 700, 480}},  // same shape: the whole area
    };
    for (const auto& tc : cases) {
        const QRectF r = ProportionalPrintRect(page, PrintMargins{}, tc.chart);
        EXPECT_NEAR(r.left(), tc.expected.left(), 1e-9);
        EXPECT_NEAR(r.top(), tc.expected.top(), 1e-9);
        EXPECT_NEAR(r.width(), tc.expected.width(), 1e-9);
        EXPECT_NEAR(r.height(), tc.expected.height(), 1e-9);
    }
}

// Each test gets its own temporary directory and a version-3 chart with a second title line added
// after the session line.
class ChartExportFiles : public ChartRender {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        chart_ = Chart(3);
        chart_.titleLines.push_back("Serial #: 12345678");
    }
    // Writes through ExportChart and returns the file's bytes. On failure, or when the file can't
    // be read back, it returns an empty array, so the failure tests can check isEmpty() and read
    // the reason through error.
    QByteArray Export(const QString& name, QString* error = nullptr) {
        const QString path = dir_.filePath(name);
        QString why;
        const bool ok = ExportChart(chart_, path, QSize(1200, 700), &why);
        if (error) *error = why;
        if (!ok) return {};
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    ChartModel chart_;
    // The first title line that the 60-minute fixture session produces.
    const QString title_ = QStringLiteral("Session: 15 Mar 2010 12:30 - Duration: 60 minutes");
};

TEST_F(ChartExportFiles, Png) {
    // The upper-case extension must still select PNG output.
    const QByteArray png = Export(QStringLiteral("chart.PNG"));
    // The standard eight-byte PNG signature.
    ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
    QImage back;
    ASSERT_TRUE(back.loadFromData(png, "PNG"));
    EXPECT_EQ(back.size(), QSize(1200, 700));
    // Pixel (2, 2) lies in the frame, so the reloaded image must still carry the border colour.
    EXPECT_EQ(back.pixel(2, 2) & 0xFFFFFF, Rgb24(chart_.frame.border));
}

TEST_F(ChartExportFiles, PdfIsAPrintWithTheTitleLines) {
    const QByteArray pdf = Export(QStringLiteral("chart.pdf"));
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // Without a PDF text tool, only the header check above runs.
    if (!tw::test::HavePdfText()) GTEST_SKIP() << tw::test::kNoPdfText;
    const QString text = tw::test::PdfText(dir_.filePath(QStringLiteral("chart.pdf")));
    EXPECT_TRUE(text.contains(title_)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Serial #: 12345678")));
    EXPECT_TRUE(text.contains(QStringLiteral("Motion Alarm")));
}

TEST_F(ChartExportFiles, SvgIsWellFormedAndHoldsTheTexts) {
    // The test checks one of two paths, depending on whether the build can write SVG.
    if (!SvgExportAvailable()) {
        // A build without Qt SVG refuses with a reason and writes nothing.
        QString error;
        EXPECT_TRUE(Export(QStringLiteral("chart.svg"), &error).isEmpty());
        EXPECT_TRUE(error.contains(QStringLiteral("cannot write SVG"))) << error.toStdString();
        EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("chart.svg"))));
        return;
    }
    const QByteArray svg = Export(QStringLiteral("chart.svg"));
    ASSERT_TRUE(svg.contains("<svg"));
    QXmlStreamReader xml(svg);
    QString texts;
    while (!xml.atEnd()) {
        // Gathers only character data, so the texts of the titles and axes are searched regardless
        // of the elements around them.
        if (xml.readNext() == QXmlStreamReader::Characters) texts += xml.text();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(texts.contains(title_));
    EXPECT_TRUE(texts.contains(QStringLiteral("Temperature \u00B0F")));
}

TEST_F(ChartExportFiles, FailuresLeaveNoFile) {
    QString error;
    // An unknown extension is refused by name before anything is written.
    EXPECT_TRUE(Export(QStringLiteral("chart.bmp"), &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral(".png, .pdf or .svg"))) << error.toStdString();
    // A missing subdirectory makes the write fail.
    EXPECT_TRUE(Export(QStringLiteral("missing/chart.png"), &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("cannot write"))) << error.toStdString();
    // The directory must end with no files at all, hidden ones included, after both failures.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

}  // namespace
}  // namespace tw::viewer::chart

namespace tw::viewer::chart {
namespace {

// A title line wider than the chart: on screen cut with "…" (the rest is the tool tip); in a
// picture, a PDF or on paper wrapped onto more lines, every word kept, no line wider than the
// title's room.
TEST(ChartTitleFit, CutOnScreenWrappedElsewhere) {
    const QFont font = DefaultChartFonts().title;
    const std::string session =
        "Session: 15 Mar 2010 23:58 - Duration: 8 minutes - Name: FARRINGTON-SMYTH";
    // Sixty W's with no space, at a width of 200, force a break inside the word.
    const std::string unbroken(60, 'W');  // no place to break: broken inside the word
    const double full = QFontMetricsF(font).horizontalAdvance(QString::fromStdString(session));
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        double width;
    };
    // Four cases: with 10 pixels to spare, the line fits; at 55 % of its width, one line must
    // wrap; at 260, each of two lines must wrap; and the long word must be broken.
    const Case cases[] = {
        {"fits", {session}, full + 10},
        {"one line too wide", {session}, full * 0.55},
        {"each of two lines",
         {session, "Serial #: 12345678 - Cumulative Time: 12345 minutes"},
         260},
        {"one long word", {unbroken}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString whole;
        for (const std::string& line : c.lines) whole += QString::fromStdString(line);
        // Starts as true, so the Wrap call below must clear it itself.
        bool elided = true;
        const std::vector<QString> wrapped =
            FitTitleLines(c.lines, c.width, font, TitleFit::Wrap, &elided);
        EXPECT_FALSE(elided);
        QString joined;
        for (const QString& line : wrapped) {
            // The 0.5 tolerance absorbs rounding in the font advances.
            EXPECT_LE(QFontMetricsF(font).horizontalAdvance(line), c.width + 0.5)
                << line.toStdString();
            joined += line;
        }
        // Compares with the spaces removed, because wrapping may drop the space at each break.
        // Every other character must survive, in order.
        EXPECT_EQ(QString(joined).remove(' '), QString(whole).remove(' '));

        const std::vector<QString> cut =
            FitTitleLines(c.lines, c.width, font, TitleFit::Elide, &elided);
        ASSERT_EQ(cut.size(), c.lines.size());
        // The text fits exactly when wrapping added no lines. Elide must then report elision just
        // when it doesn't fit. Each cut line ends in U+2026 unless it is under two characters
        // long.
        const bool fits = wrapped.size() == c.lines.size();
        EXPECT_EQ(elided, !fits);
        for (const QString& line : cut) {
            EXPECT_LE(QFontMetricsF(font).horizontalAdvance(line), c.width + 0.5);
            if (!fits) {
                EXPECT_TRUE(line.endsWith(QChar(0x2026)) || line.size() < 2);
            }
        }
    }
}

// A chart exported or printed from a narrow viewer carries the whole title: the PDF's text holds
// every word of it, and the plot moves down to make room for the extra lines.
TEST_F(ChartExportFiles, NarrowChartExportsTheWholeTitle) {
    chart_.titleLines = {
        "Session: 15 Mar 2010 23:58 - Duration: 8 minutes - Name: FARRINGTON-SMYTH"};
    const QSize narrow(420, 400);
    // The on-screen layout cuts the line; the call below without fonts or fit uses the wrapping
    // that export uses.
    const ChartLayout onScreen = LayoutChart(chart_, QRectF(QPointF(0, 0), QSizeF(narrow)),
                                             DefaultChartFonts(), TitleFit::Elide);
    const ChartLayout exported = LayoutChart(chart_, QRectF(QPointF(0, 0), QSizeF(narrow)));
    EXPECT_TRUE(onScreen.titleElided);
    EXPECT_EQ(onScreen.titleText.size(), 1u);
    EXPECT_GT(exported.titleText.size(), 1u);
    // The extra wrapped title lines push the plot down.
    EXPECT_GT(exported.plot.top(), onScreen.plot.top());

    const QString path = dir_.filePath(QStringLiteral("narrow.pdf"));
    QString error;
    ASSERT_TRUE(ExportChart(chart_, path, narrow, &error)) << error.toStdString();
    if (!tw::test::HavePdfText()) GTEST_SKIP() << tw::test::kNoPdfText;
    // simplified() joins the wrapped lines with single spaces, so a phrase split across two lines
    // still matches.
    const QString text = tw::test::PdfText(path, {}).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Name: FARRINGTON-SMYTH"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Session: 15 Mar 2010 23:58"))) << text.toStdString();
}

}  // namespace
}  // namespace tw::viewer::chart
