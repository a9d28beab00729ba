// tarnwick-cli chart: the pictures it writes, its usage errors, and a run as a separate process
// without any display.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "cli/ChartCommand.h"
#include "tests/support/PdfText.h"
#include "tests/viewer/chart/ChartFixtures.h"
#include "viewer/chart/ChartExport.h"

namespace tw::cli {
namespace {

// Each test gets a fresh temporary directory. It holds a 90-minute session file with the name
// MUSTERMANN KARL and a settings file with Version=3.
class ChartCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        file_ = Path("session.dlg");
        const auto bytes = viewer::chart::test::SessionFile(90, "MUSTERMANN KARL");
        // The temporary ofstream closes and flushes at the end of this statement, so the file is
        // complete before any test reads it.
        std::ofstream(file_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        v3_ = Path("v3.ini");
        std::ofstream(v3_) << "[Settings]\nVersion=3\n";
    }
    std::string Path(const std::string& name) const {
        return dir_.filePath(QString::fromStdString(name)).toStdString();
    }
    // Runs the command in-process under the name "chart" and returns its exit status. Both
    // captured streams are cleared first, so each call's output is checked on its own.
    int Run(const std::vector<std::string>& args) {
        out_.str("");
        err_.str("");
        return RunChartCommand("chart", args, out_, err_);
    }
    // A missing or unreadable file yields an empty array, so checks on it fail instead of
    // throwing.
    QByteArray Read(const std::string& path) const {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    std::string file_;
    std::string v3_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(ChartCommand, WritesEachFormat) {
    const std::string png = Path("a.png"), pdf = Path("a.pdf"), svg = Path("a.svg");
    // Options may come before or after FILE, as "--opt value" or "--opt=value". The extension of
    // the output picks the format, and on success stdout holds only the output path and a newline.
    ASSERT_EQ(Run({file_, "--session", "1", "-o", png, "--width", "800", "--height", "500"}), 0)
        << err_.str();
    EXPECT_EQ(out_.str(), png + "\n");
    QImage image;
    ASSERT_TRUE(image.loadFromData(Read(png), "PNG"));
    EXPECT_EQ(image.size(), QSize(800, 500));

    // SVG output depends on how the program was built, so the test takes the branch that matches
    // this build.
    if (viewer::chart::SvgExportAvailable()) {
        ASSERT_EQ(Run({"-o", svg, file_, "--session", "1"}), 0) << err_.str();
        const QByteArray s = Read(svg);
        EXPECT_TRUE(s.contains("<svg"));
        EXPECT_TRUE(s.contains("Name: MUSTERMANN KARL"));
    } else {
        // A build without Qt SVG says so and writes nothing.
        EXPECT_EQ(Run({"-o", svg, file_, "--session", "1"}), 1);
        EXPECT_NE(err_.str().find("this build of the program cannot write SVG drawings"),
                  std::string::npos)
            << err_.str();
        EXPECT_FALSE(QFile::exists(QString::fromStdString(svg)));
    }

    ASSERT_EQ(Run({file_, "--session=1", "--output=" + pdf}), 0) << err_.str();
    EXPECT_TRUE(Read(pdf).startsWith("%PDF"));
    // The PDF header check has already run; only the text checks need the extractor and are
    // skipped without it.
    if (!tw::test::HavePdfText()) GTEST_SKIP() << tw::test::kNoPdfText;
    const QString t = tw::test::PdfText(QString::fromStdString(pdf), {});
    // The title lines of a print.
    for (const char* line :
         {"Session: 15 Mar 2010 12:30 - Duration: 90 minutes - Name: MUSTERMANN KARL",
          "Serial #: 12345678", "Cumulative pressurizations: 0", "Cumulative Time: 0 minutes"}) {
        EXPECT_TRUE(t.contains(QString::fromUtf8(line))) << line << "\n" << t.toStdString();
    }
}

// The texts are read back from SVG drawings.
TEST_F(ChartCommand, TheVersionSettingDecidesTheTemperatureAxis) {
    // Without --settings the chart has no "Temperature °F" axis title; the Version=3 settings file
    // adds it.
    if (!viewer::chart::SvgExportAvailable()) GTEST_SKIP() << "this build writes no SVG";
    const std::string v2 = Path("v2.svg"), v3 = Path("v3.svg");
    ASSERT_EQ(Run({file_, "--session", "1", "-o", v2}), 0) << err_.str();
    ASSERT_EQ(Run({"--settings", v3_, file_, "--session", "1", "-o", v3}), 0) << err_.str();
    const QByteArray temperature = QStringLiteral("Temperature \u00B0F").toUtf8();
    EXPECT_FALSE(Read(v2).contains(temperature));
    EXPECT_TRUE(Read(v3).contains(temperature));
}

// The fixture is a header and a few minutes, not a whole memory: the chart is drawn as it
// decodes and the warning goes to stderr. An empty file draws nothing.
TEST_F(ChartCommand, WarnsAboutAFileThatIsNotSoundAndRefusesAnEmptyOne) {
    const std::string png = Path("w.png");
    ASSERT_EQ(Run({file_, "--session", "1", "-o", png}), 0) << err_.str();
    EXPECT_EQ(out_.str(), png + "\n");
    // rfind starting at position 0 can only match at the start, so this requires stderr to begin
    // with the warning. The run still succeeds and writes the picture.
    EXPECT_EQ(err_.str().rfind("tarnwick-cli chart: warning: The data memory image is incomplete "
                               "or cut off (truncated)",
                               0),
              0u)
        << err_.str();
    EXPECT_TRUE(QImage::fromData(Read(png), "PNG").width() > 0);

    const std::string empty = Path("empty.DataLog");
    // The temporary ofstream creates a zero-byte file.
    std::ofstream{empty};
    const std::string none = Path("none.png");
    EXPECT_EQ(Run({empty, "--session", "1", "-o", none}), 1);
    EXPECT_EQ(err_.str(), "tarnwick-cli chart: cannot read " + empty + ": the file is empty\n");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(none)));
}

TEST_F(ChartCommand, WrongUsageAndFailures) {
    const std::string out = Path("x.png");
    // Each row holds arguments, the expected exit status and a fragment the error text must
    // contain. Usage errors exit with 2, and failing to open the input or write the output exits
    // with 1. In every row stdout stays empty and x.png is never created.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{file_, "-o", out}, 2, "missing --session K"},
        {{file_, "--session", "1"}, 2, "missing -o OUT"},
        {{"--session", "1", "-o", out}, 2, "missing FILE"},
        {{file_, file_, "--session", "1", "-o", out}, 2, "only one FILE"},
        {{file_, "--session", "0", "-o", out}, 2, "session number must be 1 or more, not '0'"},
        {{file_, "--session", "x", "-o", out}, 2, "not 'x'"},
        {{file_, "--session", "2", "-o", out}, 2, "has no session 2 (it has 1)"},
        {{file_, "--session", "1", "-o", Path("x.bmp")}, 2, ".png, .pdf or .svg"},
        {{file_, "--session", "1", "-o", out, "--width", "10"}, 2, "width must be"},
        {{file_, "--session", "1", "-o", out, "--height", "9e9"}, 2, "height must be"},
        {{file_, "--session", "1", "-o", out, "--colour"}, 2, "unknown option '--colour'"},
        {{file_, "--session"}, 2, "needs a value"},
        {{file_, "--session", "1", "-o", out, "--settings", Path("none.ini")}, 2, "not found"},
        {{Path("missing.dlg"), "--session", "1", "-o", out}, 1, "cannot open"},
        {{file_, "--session", "1", "-o", Path("no/such/folder.png")}, 1, "cannot write"},
    };
    for (const auto& tc : cases) {
        std::string joined;
        for (const std::string& a : tc.args) joined += a + " ";
        SCOPED_TRACE(joined);
        EXPECT_EQ(Run(tc.args), tc.status);
        EXPECT_NE(err_.str().find(tc.message), std::string::npos) << err_.str();
        EXPECT_TRUE(out_.str().empty());
        EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));
    }
    // --help exits with 0 and prints usage to stdout. IsChartCommand matches the exact name only,
    // so "charts" is rejected.
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out_.str().find("--session K"), std::string::npos);
    EXPECT_TRUE(IsChartCommand("chart"));
    EXPECT_FALSE(IsChartCommand("charts"));
}

#ifdef __linux__
// Starts the separate chart program, whose path is TW_CHART_CLI_PROBE, with the display variables
// removed. It must still draw the picture, and with no --width or --height the PNG is 1600 by 900.
TEST_F(ChartCommand, RunsWithoutADisplay) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(QString::fromLatin1(name));
    }
    const std::string png = Path("headless.png");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TW_CHART_CLI_PROBE),
            {QStringLiteral("chart"), QString::fromStdString(file_), QStringLiteral("--session"),
             QStringLiteral("1"), QStringLiteral("-o"), QString::fromStdString(png)});
    // A hung process fails the test after 60 seconds instead of blocking the run.
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QImage image;
    EXPECT_TRUE(image.loadFromData(Read(png), "PNG"));
    EXPECT_EQ(image.size(), QSize(1600, 900));
}
#endif

}  // namespace
}  // namespace tw::cli
