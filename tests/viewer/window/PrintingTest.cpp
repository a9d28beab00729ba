// Printing the chart: the printer set-up dialog, the identification lines in the printed title
// (read back from a PDF with pdftotext), the screen's title restored afterwards, cancelling and
// failures.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPrinter>
#include <QTest>
#include <string>
#include <vector>

#include "controls/CMsgDlg.h"
#include "tests/support/PdfText.h"
#include "tests/viewer/window/ViewerFixtures.h"
#include "viewer/window/ChartPrinting.h"

namespace tw::viewer::test {
namespace {

// The text of a PDF, lines with runs of blanks collapsed to one.
QStringList PdfLines(const QString& pdf) {
    QStringList lines;
    for (const QString& line : tw::test::PdfText(pdf).split('\n')) {
        // simplified() trims both ends and turns each run of whitespace into one blank, so padded
        // PDF text still matches literals with single spaces. Lines left empty are dropped, so the
        // tests' adjacency checks such as serial == session + 1 are not broken by blank lines.
        const QString simple = line.simplified();
        if (!simple.isEmpty()) lines.append(simple);
    }
    return lines;
}

// Index of the first line that contains `text`, or -1.
int LineWith(const QStringList& lines, const QString& text) {
    // This is a substring match, so a line may carry other text around the phrase. The first hit
    // wins, and -1 lets a test either ASSERT_GE(..., 0) or expect the phrase to be absent.
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(text)) return i;
    }
    return -1;
}

class PrintTest : public ViewerTest {
  protected:
    void SetUp() override {
        // Without pdftotext the printed PDF cannot be read back, so every test of this fixture is
        // skipped rather than failed.
        if (!tw::test::HavePdfText()) GTEST_SKIP() << tw::test::kNoPdfText;
    }
    // A set-up dialog that picks a PDF printer writing to `path` (or cancels).
    PrinterSetupDialog PdfPrinter(const QString& path, bool confirm = true) {
        // This replaces the interactive dialog. It counts each call, points the printer at a PDF
        // file, and returns true for OK or false for Cancel. It captures this, so the scoped
        // dialog must not outlive the fixture.
        return [this, path, confirm](QPrinter& printer, QWidget*) {
            ++dialogs_;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return confirm;
        };
    }
    // This counts how often the set-up dialog ran. The tests expect exactly one per print, and no
    // change after a plain P key.
    int dialogs_ = 0;
    std::vector<controls::MsgDlgRequest> messages_;
    // As a member, this handler is in place from fixture construction, before any window opens. It
    // answers every message box with OK and records it, so no box blocks the test and its kind and
    // text can be checked.
    controls::ScopedMsgDlgHandler handler_{[this](const controls::MsgDlgRequest& r) {
        messages_.push_back(r);
        return static_cast<int16_t>(controls::mrOk);
    }};
};

TEST_F(PrintTest, PrintsTheSessionLineAndTheIdentificationThenRestoresTheTitle) {
    auto form = Open(WriteFile(QStringLiteral("f.DataLog"), TwoSessionFile()), 3);
    SelectRow(form->glist(), 0);
    const QString pdf = dir_.filePath(QStringLiteral("chart.pdf"));
    ScopedPrinterSetupDialog dialog(PdfPrinter(pdf));

    form->DoPrint()->trigger();

    EXPECT_EQ(dialogs_, 1);
    EXPECT_TRUE(messages_.empty());
    ASSERT_TRUE(QFileInfo::exists(pdf));
    KeepForInspection(pdf, QStringLiteral("viewer-print.pdf"));
    const QStringList lines = PdfLines(pdf);
    // Each identification line is looked up on its own and compared with the session line's index.
    // This checks both their order (serial, pressurizations, time) and that nothing lies between
    // them.
    const int session = LineWith(
        lines,
        QStringLiteral("Session: 15 Mar 2010 12:30 - Duration: 3 minutes - Name: ANNA SMITH"));
    const int serial = LineWith(lines, QStringLiteral("Serial #: 12345678"));
    const int pressurizations = LineWith(lines, QStringLiteral("Cumulative pressurizations: 258"));
    const int time = LineWith(lines, QStringLiteral("Cumulative Time: 12345 minutes"));
    ASSERT_GE(session, 0) << lines.join('\n').toStdString();
    EXPECT_EQ(serial, session + 1);
    EXPECT_EQ(pressurizations, session + 2);
    EXPECT_EQ(time, session + 3);
    // The legend is printed with the chart.
    EXPECT_GE(LineWith(lines, QStringLiteral("Motion Alarm")), 0);

    // After the print the title is the session line again; the series and the selection stay.
    EXPECT_EQ(ChartOf(*form).titleLines,
              std::vector<std::string>{
                  "Session: 15 Mar 2010 12:30 - Duration: 3 minutes - Name: ANNA SMITH"});
    // The series still has its points after printing, so the print only changed the title and did
    // not rebuild or clear the chart.
    EXPECT_EQ(ChartOf(*form).series[0].points.size(), 4u);
    EXPECT_EQ(form->glist()->selectedItems().size(), 1);
}

TEST_F(PrintTest, PrintingTwiceCarriesTheSessionLineBothTimes) {
    auto form = Open(WriteFile(QStringLiteral("f.DataLog"), TwoSessionFile()), 3);
    SelectRow(form->glist(), 1);
    const std::vector<std::string> before = ChartOf(*form).titleLines;
    ASSERT_EQ(before.size(), 1u);
    const QString session = QString::fromStdString(before.front()).simplified();
    // Printing twice from one window shows the title is fully restored between prints. If the
    // identification were left in the title, the second PDF would carry the session line plus two
    // sets of identification lines.
    for (const char* name : {"first.pdf", "second.pdf"}) {
        SCOPED_TRACE(name);
        const QString pdf = dir_.filePath(QString::fromUtf8(name));
        ScopedPrinterSetupDialog dialog(PdfPrinter(pdf));
        form->DoPrint()->trigger();
        ASSERT_TRUE(QFileInfo::exists(pdf));
        const QStringList lines = PdfLines(pdf);
        const int sessionLine = LineWith(lines, session);
        ASSERT_GE(sessionLine, 0) << lines.join('\n').toStdString();
        EXPECT_EQ(LineWith(lines, QStringLiteral("Serial #: 12345678")), sessionLine + 1);
        // The identification is printed once, not once more for every earlier print.
        EXPECT_EQ(lines.filter(QStringLiteral("Serial #:")).size(), 1);
        EXPECT_EQ(ChartOf(*form).titleLines, before);
    }
    EXPECT_EQ(dialogs_, 2);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(PrintTest, CtrlPOnTheWindowPrints) {
    auto form = Open(WriteFile(QStringLiteral("f.DataLog"), TwoSessionFile()));
    SelectRow(form->glist(), 0);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const QString pdf = dir_.filePath(QStringLiteral("shortcut.pdf"));
    ScopedPrinterSetupDialog dialog(PdfPrinter(pdf));

    // The key goes where a user's keystroke would land, which is the focused child if any, or else
    // the form itself.
    QWidget* focus = form->focusWidget() != nullptr ? form->focusWidget() : form.get();
    QTest::keyClick(focus, Qt::Key_P, Qt::ControlModifier);

    EXPECT_EQ(dialogs_, 1);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_GE(LineWith(PdfLines(pdf), QStringLiteral("Serial #: 12345678")), 0);
    // A plain "P" is no print.
    QTest::keyClick(focus, Qt::Key_P);
    EXPECT_EQ(dialogs_, 1);
}

TEST_F(PrintTest, WithoutASessionOnlyTheIdentificationIsPrinted) {
    auto form = Open(WriteFile(QStringLiteral("bare.DataLog"), TwoSessionFile(false)));
    const QString pdf = dir_.filePath(QStringLiteral("empty.pdf"));
    ScopedPrinterSetupDialog dialog(PdfPrinter(pdf));
    // The print is called directly with no row selected, so the title has no session line. The
    // identification lines then start at "Serial #: ----", which this file's print is expected to
    // show.
    form->DoPrintExecute();
    const QStringList lines = PdfLines(pdf);
    const int serial = LineWith(lines, QStringLiteral("Serial #: ----"));
    ASSERT_GE(serial, 0) << lines.join('\n').toStdString();
    EXPECT_EQ(LineWith(lines, QStringLiteral("Cumulative pressurizations: 258")), serial + 1);
    EXPECT_EQ(LineWith(lines, QStringLiteral("Cumulative Time: 12345 minutes")), serial + 2);
    EXPECT_EQ(LineWith(lines, QStringLiteral("Session:")), -1);
    EXPECT_TRUE(ChartOf(*form).titleLines.empty());
}

TEST_F(PrintTest, CancellingTheDialogPrintsNothingAndKeepsTheSessionLine) {
    auto form = Open(WriteFile(QStringLiteral("f.DataLog"), TwoSessionFile()));
    SelectRow(form->glist(), 1);
    const std::vector<std::string> before = ChartOf(*form).titleLines;
    ASSERT_EQ(before.size(), 1u);
    const QString pdf = dir_.filePath(QStringLiteral("cancelled.pdf"));
    // confirm = false stands for Cancel. The dialog still runs once, but no file may appear, the
    // title must stay as before, and no message may be shown.
    ScopedPrinterSetupDialog dialog(PdfPrinter(pdf, false));
    form->DoPrint()->trigger();
    EXPECT_EQ(dialogs_, 1);
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(ChartOf(*form).titleLines, before);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(PrintTest, APrinterThatCannotBeWrittenIsReported) {
    auto form = Open(WriteFile(QStringLiteral("f.DataLog"), TwoSessionFile()));
    SelectRow(form->glist(), 0);
    const std::vector<std::string> before = ChartOf(*form).titleLines;
    ASSERT_EQ(before.size(), 1u);
    // The folder does not exist, so writing the PDF fails. Exactly one error box is expected, and
    // it names the path.
    const QString pdf = dir_.filePath(QStringLiteral("no/such/folder/chart.pdf"));
    ScopedPrinterSetupDialog dialog(PdfPrinter(pdf));
    form->DoPrint()->trigger();
    EXPECT_FALSE(QFileInfo::exists(pdf));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].kind, controls::mtError);
    EXPECT_TRUE(messages_[0].text.contains(pdf)) << messages_[0].text.toStdString();
    // A failed print restores the title as well.
    EXPECT_EQ(ChartOf(*form).titleLines, before);
}

}  // namespace
}  // namespace tw::viewer::test
