// Export from the viewer window: each format written through the toolbar action and read back,
// the question before an existing file is replaced, and failures reported.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QXmlStreamReader>
#include <functional>
#include <ostream>
#include <sstream>
#include <vector>

#include "controls/CMsgDlg.h"
#include "tests/viewer/window/ViewerFixtures.h"
#include "viewer/chart/ChartExport.h"
#include "viewer/core/Export.h"
#include "viewer/window/ViewerExport.h"

namespace tw::viewer::test {
namespace {

// Returns an empty array when the file cannot be opened, so the callers' isEmpty checks also catch
// a file that was never written.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lines end with CRLF, so splitting leaves one empty piece after the last line; dropping it makes
// the list count only real lines.
QStringList CsvLines(const QByteArray& bytes) {
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

// The whole file's CSV (the command line's export) cut down to the rows of one session start.
QStringList WholeFileCsvRowsOf(const SessionModel& model, const QString& start) {
    // Writes the CSV of every session in the model, as the command line's export does, to compare
    // against the window's export of a single session.
    std::ostringstream out;
    WriteCsv(out, model);
    const QStringList all = CsvLines(QByteArray::fromStdString(out.str()));
    // The header line is always kept first; the comma after the start text stops a row from
    // matching when its first field merely begins with the same text.
    QStringList rows = {all.first()};
    for (const QString& line : all.mid(1))
        if (line.startsWith(start + QLatin1Char(','))) rows.append(line);
    return rows;
}

// Hands the action a fixed file, as the save dialog would.
class ExportTest : public ViewerTest {
  protected:
    // Version 3, as in the selection tests; the fixed size gives a known chart widget size for the
    // PNG check to compare with.
    std::unique_ptr<TEEpromDataViewForm> OpenFixture() {
        auto form = Open(WriteFile(QStringLiteral("f.DataLog"), TwoSessionFile()), 3);
        form->resize(1000, 780);
        return form;
    }

    // Runs the toolbar action with the dialog answering `target`; the messages it shows are
    // kept, each answered with `answer`.
    void Export(TEEpromDataViewForm& form, const std::optional<ExportTarget>& target,
                int16_t answer = controls::mrOk) {
        // Stands in for the save dialog: records the suggested path and whether a session was
        // selected, then answers with the target, where nullopt plays the user cancelling.
        ScopedExportDialog dialog([&](const QString& suggested, bool sessionSelected, QWidget*) {
            suggestions_.append(suggested);
            sessionOffered_ = sessionSelected;
            return target;
        });
        // Every message the export shows is recorded and answered with the same answer, so a test
        // can check both the count and the content of its questions.
        controls::ScopedMsgDlgHandler messages([&](const controls::MsgDlgRequest& r) {
            messages_.push_back(r);
            return answer;
        });
        // The handlers are locals of this method, so everything the export does must finish inside
        // trigger() for them to take effect.
        form.DoExport()->trigger();
    }

    // Filled by Export calls; each test starts from a new fixture, so the lists hold only that
    // test's calls.
    QStringList suggestions_;
    bool sessionOffered_ = false;
    std::vector<controls::MsgDlgRequest> messages_;
};

struct FormatCase {
    const char* name;
    ViewerExportKind kind;
    // Checks the file written for `form` with session row `row` selected.
    std::function<void(const QByteArray&, const TEEpromDataViewForm&, int row)> check;
};
// Lets gtest print a parameter as its short name instead of its raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

// Row 0 is the session with four minute records and row 1 the one with two, which is why five and
// three lines are expected.
void CheckCsv(const QByteArray& bytes, const TEEpromDataViewForm& form, int row) {
    const QString start =
        row == 0 ? QStringLiteral("2010-03-15 12:30") : QStringLiteral("2010-03-16 08:00");
    const QStringList lines = CsvLines(bytes);
    // The window's CSV for one session must match, line for line, the whole file's CSV cut down to
    // that session's rows.
    EXPECT_EQ(lines, WholeFileCsvRowsOf(form.Model(), start));
    EXPECT_EQ(lines.size(), row == 0 ? 5 : 3) << "header and one row per minute record";
}

void CheckJson(const QByteArray& bytes, const TEEpromDataViewForm&, int row) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject root = doc.object();
    EXPECT_EQ(root[QStringLiteral("header")][QStringLiteral("serial")].toString(),
              QStringLiteral("12345678"));
    const QJsonArray sessions = root[QStringLiteral("sessions")].toArray();
    ASSERT_EQ(sessions.size(), 1);
    const QJsonObject s = sessions[0].toObject();
    // A session without a name tag is written with an empty name, not a missing one.
    EXPECT_EQ(s[QStringLiteral("name")].toString(), row == 0 ? "ANNA SMITH" : "");
    EXPECT_EQ(s[QStringLiteral("minutes")].toArray().size(), row == 0 ? 4 : 2);
    // The session's own records: its start, the name tag and its minutes; no other session's.
    QStringList kinds;
    // The export keeps only the selected session's own records in event order: its start, the name
    // tag when there is one, and one record per minute.
    for (const QJsonValue& e : root[QStringLiteral("events")].toArray())
        kinds.append(e.toObject()[QStringLiteral("kind")].toString());
    const QStringList expected = row == 0
                                     ? QStringList({"sessionStart", "nameTag", "minuteData",
                                                    "minuteData", "minuteData", "minuteData"})
                                     : QStringList({"sessionStart", "minuteData", "minuteData"});
    EXPECT_EQ(kinds, expected);
}

void CheckPng(const QByteArray& bytes, const TEEpromDataViewForm& form, int) {
    QImage image;
    ASSERT_TRUE(image.loadFromData(bytes, "PNG"));
    // The PNG is drawn at the chart widget's size, here after the resize in OpenFixture.
    EXPECT_EQ(image.size(), form.Chart1()->size());
}

void CheckPdf(const QByteArray& bytes, const TEEpromDataViewForm&, int) {
    EXPECT_TRUE(bytes.startsWith("%PDF-")) << bytes.left(16).toStdString();
    // Only the PDF header and a plausible size are checked; the content is not parsed.
    EXPECT_GT(bytes.size(), 1000);
}

void CheckSvg(const QByteArray& bytes, const TEEpromDataViewForm&, int) {
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd() && !xml.isStartElement()) xml.readNext();
    EXPECT_EQ(xml.name(), QStringLiteral("svg"));
    while (!xml.atEnd()) xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

class ExportFormatTest : public ExportTest,
                         public ::testing::WithParamInterface<std::tuple<FormatCase, int>> {};

TEST_P(ExportFormatTest, WritesTheSelectedSessionOrTheChart) {
    const auto& [format, row] = GetParam();
    // When SVG export is not built in, the SVG cases skip instead of failing.
    if (format.kind == ViewerExportKind::ChartSvg && !chart::SvgExportAvailable()) {
        GTEST_SKIP() << "this build writes no SVG";
    }
    auto form = OpenFixture();
    SelectRow(form->glist(), row);
    const QString path = dir_.filePath(QStringLiteral("out.") + QString::fromLatin1(format.name));
    // The third field is the replace confirmation, set as if the dialog had already asked, so no
    // question is expected here.
    Export(*form, ExportTarget{path, format.kind, true});

    // gtest evaluates the streamed message only when the check fails, so front() is reached only
    // when the list is not empty.
    EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
    EXPECT_TRUE(sessionOffered_);
    // The suggestion is the opened file's directory and base name joined by an underscore to the
    // session start as digits, with no extension.
    const QString expectedSuggestion = dir_.filePath(row == 0 ? QStringLiteral("f_201003151230")
                                                              : QStringLiteral("f_201003160800"));
    EXPECT_EQ(suggestions_, QStringList({expectedSuggestion}));
    const QByteArray bytes = ReadAll(path);
    ASSERT_FALSE(bytes.isEmpty());
    format.check(bytes, *form, row);
    KeepForInspection(path, QStringLiteral("viewer-export-%1.%2").arg(row).arg(format.name));
}

// Five formats times two rows give ten tests, named like "csv_row0".
INSTANTIATE_TEST_SUITE_P(
    Formats, ExportFormatTest,
    ::testing::Combine(::testing::Values(FormatCase{"csv", ViewerExportKind::SessionCsv, CheckCsv},
                                         FormatCase{"json", ViewerExportKind::SessionJson,
                                                    CheckJson},
                                         FormatCase{"png", ViewerExportKind::ChartPng, CheckPng},
                                         FormatCase{"pdf", ViewerExportKind::ChartPdf, CheckPdf},
                                         FormatCase{"svg", ViewerExportKind::ChartSvg, CheckSvg}),
                       ::testing::Values(0, 1)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_row" +
               std::to_string(std::get<1>(info.param));
    });

// An existing file is replaced only when the dialog asked about it or the user says Yes.
struct ReplaceCase {
    const char* what;
    bool dialogConfirmed;
    int16_t answer;
    // Whether exactly one confirmation question is expected.
    bool asked;
    // Whether the file must end up holding the export rather than its old bytes.
    bool replaced;
};
void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << '"' << c.what << '"'; }

class ExportReplaceTest : public ExportTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ExportReplaceTest, AsksBeforeReplacing) {
    const ReplaceCase& c = GetParam();
    auto form = OpenFixture();
    SelectRow(form->glist(), 0);
    // A file already sits at the target path and holds "old", so replacing it can be told from
    // keeping it.
    const QString path = WriteFile(QStringLiteral("old.csv"), Bytes{'o', 'l', 'd'});
    Export(*form, ExportTarget{path, ViewerExportKind::SessionCsv, c.dialogConfirmed}, c.answer);

    // The question is asked only when the dialog has not already confirmed the replacement.
    ASSERT_EQ(messages_.size(), c.asked ? 1u : 0u);
    if (c.asked) {
        EXPECT_EQ(messages_[0].kind, controls::mtConfirmation);
        EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("old.csv")));
        // No is the default button, so a question closed without a choice keeps the old file.
        EXPECT_EQ(messages_[0].options.defaultButton, controls::mbNo);
    }
    const QByteArray bytes = ReadAll(path);
    EXPECT_EQ(bytes == "old", !c.replaced);
    if (c.replaced) {
        EXPECT_TRUE(bytes.startsWith("Session Start,Name,"));
    }
}

// The first case shows that a dialog confirmation skips the question, while the other two show
// that only Yes replaces the file.
INSTANTIATE_TEST_SUITE_P(
    Answers, ExportReplaceTest,
    ::testing::Values(ReplaceCase{"DialogAsked", true, controls::mrOk, false, true},
                      ReplaceCase{"UserSaysYes", false, controls::mrYes, true, true},
                      ReplaceCase{"UserSaysNo", false, controls::mrNo, true, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ExportTest, CancelWritesNothing) {
    auto form = OpenFixture();
    // nullopt plays Cancel: no message, and nothing is written.
    Export(*form, std::nullopt);
    EXPECT_TRUE(messages_.empty());
    // The only file in the directory is the DataLog written by the fixture.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 1) << "only the DataLog";
}

// Failures are reported and leave no file.
struct FailureCase {
    const char* what;
    bool selectSession;
    const char* file;
    ViewerExportKind kind;
    const char* messagePart;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << '"' << c.what << '"'; }

class ExportFailureTest : public ExportTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ExportFailureTest, ReportsTheFailure) {
    const FailureCase& c = GetParam();
    auto form = OpenFixture();
    if (c.selectSession) SelectRow(form->glist(), 0);
    const QString path = dir_.filePath(QString::fromLatin1(c.file));
    Export(*form, ExportTarget{path, c.kind, true});

    // Whether a session was selected is still reported to the dialog in the failure cases.
    EXPECT_EQ(sessionOffered_, c.selectSession);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].kind, controls::mtError);
    EXPECT_TRUE(messages_[0].text.contains(QString::fromLatin1(c.messagePart)))
        << messages_[0].text.toStdString();
    // A failed export must not leave a partial or empty file behind.
    EXPECT_FALSE(QFile::exists(path));
}

// A session format with no selected session, a folder that does not exist for a session and for a
// chart format, and a chart target whose extension names another format, which is refused instead
// of being written.
INSTANTIATE_TEST_SUITE_P(Cases, ExportFailureTest,
                         ::testing::Values(FailureCase{"SessionWithoutSelection", false, "s.csv",
                                                       ViewerExportKind::SessionCsv,
                                                       "Select a session"},
                                           FailureCase{"MissingFolderCsv", true, "no/such/s.csv",
                                                       ViewerExportKind::SessionCsv, "s.csv"},
                                           FailureCase{"MissingFolderChart", true, "no/such/c.png",
                                                       ViewerExportKind::ChartPng, "c.png"},
                                           FailureCase{"ChartKindAndNameDisagree", true, "c.svg",
                                                       ViewerExportKind::ChartPng, "extension"}),
                         [](const auto& info) { return std::string(info.param.what); });

// Qt's own save dialog, played by the user: choosing a filter puts its extension on the name
// offered; the name accepted decides the format (one typed with another export format's extension
// is written in that format), and a name without one gets the chosen filter's.
struct DialogCase {
    const char* what;
    bool selectSession;
    // Five filters with a session selected; only the three chart filters without one.
    int filtersOffered;  // SVG included
    const char* filterStart;  // the filter the user picks
    const char* typed;        // the name typed, or nullptr to keep the one offered
    const char* written;      // the file expected
    const char* startsWith;   // its first bytes
};
void PrintTo(const DialogCase& c, std::ostream* os) { *os << '"' << c.what << '"'; }

class ExportDialogTest : public ExportTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(ExportDialogTest, NameAcceptedDecidesTheFormat) {
    const DialogCase& c = GetParam();
    auto form = OpenFixture();
    if (c.selectSession) SelectRow(form->glist(), 0);
    QStringList offered;
    QString shownAfterFilter;
    QString filterSuffix;  // the extension of the filter picked: "(*.csv)" -> "csv"
    // Plays the user once the dialog is up: picks the filter, types a name, presses Save.
    QTimer poll;
    // The modal dialog's own event loop runs inside trigger(), so the user is played from a timer
    // that checks every 10 ms whether the dialog is up yet.
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Until the dialog is shown there is no active modal widget, and the next tick tries
        // again.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        // Stopped at once so the user is played only a single time.
        poll.stop();
        offered = dialog->nameFilters();
        for (const QString& f : offered) {
            if (!f.startsWith(QLatin1String(c.filterStart))) continue;
            dialog->selectNameFilter(f);
            // The signal is emitted by hand, so the code listening to it runs as it would when a
            // user picks a filter.
            emit dialog->filterSelected(f);
            // Takes the text after "(*." and drops the closing parenthesis, so "Chart as PNG
            // (*.png)" gives "png".
            filterSuffix = f.section(QStringLiteral("(*."), 1).chopped(1);
        }
        shownAfterFilter = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        if (c.typed != nullptr) dialog->selectFile(QString::fromLatin1(c.typed));
        // Accept is queued, so the dialog closes after this slot returns rather than in the middle
        // of it.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    poll.start();
    controls::ScopedMsgDlgHandler messages([&](const controls::MsgDlgRequest& r) {
        messages_.push_back(r);
        return static_cast<int16_t>(controls::mrOk);
    });
    form->DoExport()->trigger();

    EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
    // A build without Qt SVG leaves out the SVG filter.
    EXPECT_EQ(offered.size(), c.filtersOffered - (chart::SvgExportAvailable() ? 0 : 1));
    // Choosing the filter puts its extension on the name offered.
    ASSERT_FALSE(filterSuffix.isEmpty());
    // The name offered after the filter was chosen must carry that filter's extension.
    EXPECT_TRUE(shownAfterFilter.endsWith(QLatin1Char('.') + filterSuffix))
        << shownAfterFilter.toStdString();
    // The named file's first bytes show which format was written, whatever filter was chosen.
    EXPECT_TRUE(ReadAll(dir_.filePath(QString::fromLatin1(c.written))).startsWith(c.startsWith))
        << c.written;
    // Only the file named was written: no copy under the filter's extension beside it.
    EXPECT_EQ(
        QDir(dir_.path())
            .entryList({QStringLiteral("*.csv"), QStringLiteral("*.json"), QStringLiteral("*.png"),
                        QStringLiteral("*.pdf"), QStringLiteral("*.svg")},
                       QDir::Files),
        QStringList{QString::fromLatin1(c.written)});
}

// Typing another export format's extension wins over the filter, in any letter case, so "x.JSON"
// is written as JSON; "run.v2" gets the PDF filter's extension added; without a session the
// offered name is the bare "f".
INSTANTIATE_TEST_SUITE_P(
    Choices, ExportDialogTest,
    ::testing::Values(DialogCase{"OfferedNameAsPng", true, 5, "Chart as PNG", nullptr,
                                 "f_201003151230.png", "\x89PNG"},
                      DialogCase{"TypedCsvNameWithJsonFilter", true, 5, "Session as JSON",
                                 "mine.csv", "mine.csv", "Session Start,"},
                      DialogCase{"TypedPngNameWithCsvFilter", true, 5, "Session minutes as CSV",
                                 "x.png", "x.png", "\x89PNG"},
                      DialogCase{"TypedJsonNameWithPdfFilter", true, 5, "Chart as PDF", "x.JSON",
                                 "x.JSON", "{"},
                      DialogCase{"UnknownExtensionGetsTheFilters", true, 5, "Chart as PDF",
                                 "run.v2", "run.v2.pdf", "%PDF"},
                      DialogCase{"TypedNameWithoutExtension", true, 5, "Session minutes as CSV",
                                 "plain", "plain.csv", "Session Start,"},
                      DialogCase{"NoSessionOnlyChartFormats", false, 3, "Chart as PDF", nullptr,
                                 "f.pdf", "%PDF"}),
    [](const auto& info) { return std::string(info.param.what); });

// The dialog's answer: the typed extension of an export format wins over the filter; another name
// gets the filter's extension and, as that name was not shown in the dialog, is asked about again.
TEST(ResolveExportChoice, TypedExtensionWinsElseTheFiltersIsAdded) {
    using K = ViewerExportKind;
    const struct {
        const char* typed;
        K filter;
        const char* path;
        K kind;
        bool replaceConfirmed;
    } cases[] = {
        {"/d/x.png", K::SessionCsv, "/d/x.png", K::ChartPng, true},
        {"/d/x.csv", K::ChartPng, "/d/x.csv", K::SessionCsv, true},
        {"/d/x.Svg", K::ChartPdf, "/d/x.Svg", K::ChartSvg, true},
        {"/d/x.pdf", K::ChartPdf, "/d/x.pdf", K::ChartPdf, true},
        {"/d/run.v2", K::SessionJson, "/d/run.v2.json", K::SessionJson, false},
        {"/d/plain", K::ChartPng, "/d/plain.png", K::ChartPng, false},
        {"/d/x.png.txt", K::ChartPdf, "/d/x.png.txt.pdf", K::ChartPdf, false},
    };
    // replaceConfirmed stays true only when the typed name is kept as it is, since that name was
    // the one shown in the dialog; a name with an added extension must be asked about again, as
    // "/d/x.png.txt" is.
    for (const auto& c : cases) {
        const ExportTarget t = ResolveExportChoice(QString::fromLatin1(c.typed), c.filter);
        EXPECT_EQ(t.path, QString::fromLatin1(c.path)) << c.typed;
        EXPECT_EQ(t.kind, c.kind) << c.typed;
        EXPECT_EQ(t.replaceConfirmed, c.replaceConfirmed) << c.typed;
    }
}

// An extension of the target format is kept in any case, one of another export format is replaced
// ("a.csv" to "a.png"), and any other gets the format's extension appended ("run.v2" to
// "run.v2.pdf").
TEST(WithExportSuffix, KeepsReplacesOrAdds) {
    const struct {
        const char* path;
        ViewerExportKind kind;
        const char* expected;
    } cases[] = {
        {"/d/a.csv", ViewerExportKind::SessionCsv, "/d/a.csv"},
        {"/d/a.CSV", ViewerExportKind::SessionCsv, "/d/a.CSV"},
        {"/d/a.csv", ViewerExportKind::ChartPng, "/d/a.png"},
        {"/d/run.v2", ViewerExportKind::ChartPdf, "/d/run.v2.pdf"},
        {"/d/plain", ViewerExportKind::SessionJson, "/d/plain.json"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithExportSuffix(QString::fromLatin1(c.path), c.kind),
                  QString::fromLatin1(c.expected))
            << c.path;
}

}  // namespace
}  // namespace tw::viewer::test
