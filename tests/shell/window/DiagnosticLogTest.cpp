// Help > Save diagnostic log: the main window keeps the link's lines while the log panel is
// hidden and writes them, with the program's state, to the file the user chose.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <memory>

#include "ShellFixture.h"
#include "shell/MainForm.h"
#include "shell/core/Password.h"

namespace tw::shell {
namespace {

using test::BoxKind;
using test::ShellFixture;

// Fixture with a main window over the simulated box. The save dialog is replaced by a hook that
// counts its calls, records the path it was opened on and returns `chosen`.
struct DiagnosticFixture : ShellFixture {
    std::unique_ptr<TMainForm> main;
    QString chosen;     // what the save dialog returns
    QString suggested;  // what it was opened on
    int asked = 0;

    explicit DiagnosticFixture(const std::string& ini = "")
        : ShellFixture(BoxKind::Simulated, ini) {
        // Empty tool factories: these tests dock no tool window.
        main = std::make_unique<TMainForm>(program, TMainForm::ToolFactory{},
                                           TMainForm::ToolFactory{});
        // A test may clear `chosen` before saving; the hook then returns an empty path, which acts
        // as a cancelled dialog.
        chosen = dir.filePath("diagnostic.txt");
        main->SaveDiagnosticLogHook = [this](const QString& path) {
            ++asked;
            suggested = path;
            return chosen;
        };
    }

    // Clicks the menu command, then reads whatever file is at `chosen`. Returns an empty string
    // when it cannot be opened, and otherwise the file's contents, whoever wrote them.
    QString Save() {
        main->SaveDiagnosticLog1Click();
        QFile file(chosen);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll());
    }
};

TEST(DiagnosticLog, MenuItemFollowsInfoInHelp) {
    DiagnosticFixture f;
    const QList<QAction*> actions = f.main->Help1()->actions();
    ASSERT_GE(actions.size(), 2);
    EXPECT_EQ(actions[0]->objectName(), "Info1");
    EXPECT_EQ(actions[1]->objectName(), "SaveDiagnosticLog1");
    // The command's text ends in an ellipsis character.
    EXPECT_EQ(actions[1]->text(), QStringLiteral("&Save diagnostic log\u2026"));
}

TEST(DiagnosticLog, LinesHiddenFromThePanelReachTheFile) {
    DiagnosticFixture f;  // Debug off: the log panel is hidden
    f.clock->Advance(1234);
    f.program.link->Log("USB IN --> $10$03");
    f.main->AddLogLine("Time out");
    // The panel stays empty, yet both lines, the link's and the window's, are kept for the file in
    // the order they came.
    EXPECT_EQ(f.main->DebugMemo()->toPlainText(), "");

    const QString text = f.Save();
    EXPECT_EQ(f.asked, 1);
    // fromNativeSeparators so the comparison holds where the platform's path separator differs.
    EXPECT_EQ(QDir::fromNativeSeparators(f.suggested),
              f.dir.filePath("tarnwick-diagnostic-20240305-140701.txt"));
    EXPECT_TRUE(text.startsWith("Tarnwick Interface diagnostic log\nProgram: Tarnwick Interface "))
        << text.toStdString();
    // Each section is checked as a fragment, so the settings file path, which varies, need not be
    // known.
    for (const char* expected : {
             "\nBox state: Interface box: simulator\n",
             "\nBox description: QEL(R) Tx Reader / ID Tag Writer\n",
             "\nSettings file: ",
             "\nDebug: off\n",
             "\nLog: 2 lines\n14:07:01.234  USB IN --> $10$03\n14:07:01.234  Time out\n",
         }) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }
    // A successful save reports only in the status bar, with no message box.
    EXPECT_TRUE(f.messages.empty());
    EXPECT_EQ(f.main->StatusBar()->ActionText(),
              "14:07:01  Diagnostic log saved as " + QDir::toNativeSeparators(f.chosen));
}

TEST(DiagnosticLog, SaysWhichPasswordIsConfiguredButNeverTheHash) {
    const std::string hash = HashPassword("WORKSHOP1").value();
    // Only level 2 is set in the ini; level 1 stays unconfigured.
    DiagnosticFixture f("[Access]\nPasswordLevel2=" + hash + "\n");
    ASSERT_EQ(f.program.settings.passwordLevel2Hash, hash);
    const QString text = f.Save();
    EXPECT_TRUE(text.contains("\nPasswordLevel1: not configured\nPasswordLevel2: configured\n"))
        << text.toStdString();
    // Neither the stored hash nor the plain password may appear anywhere in the file.
    EXPECT_FALSE(text.contains(QString::fromStdString(hash)));
    EXPECT_FALSE(text.contains("WORKSHOP1"));
}

TEST(DiagnosticLog, AnExistingFileIsNotReplaced) {
    DiagnosticFixture f;
    {
        QFile old(f.chosen);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("kept");
    }
    f.program.link->Log("OUT $01");
    // The save refuses to overwrite: the file still holds only "kept". One error message names the
    // path, and the status bar says the log was not saved.
    EXPECT_EQ(f.Save(), "kept");
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].kind, controls::mtError);
    EXPECT_TRUE(f.messages[0].text.contains(QDir::toNativeSeparators(f.chosen)));
    EXPECT_TRUE(f.main->StatusBar()->ActionText().contains("Diagnostic log not saved: "));
}

TEST(DiagnosticLog, CancelledDialogWritesNothing) {
    DiagnosticFixture f;
    const QString before = f.main->StatusBar()->ActionText();
    f.chosen.clear();
    f.main->SaveDiagnosticLog1Click();
    EXPECT_EQ(f.asked, 1);
    // Only *.txt files in the fixture's folder are listed, so any file written there by the
    // cancelled save would show.
    EXPECT_EQ(QDir(f.dir.path()).entryList({"*.txt"}, QDir::Files), QStringList());
    EXPECT_TRUE(f.messages.empty());
    // A cancel leaves the status bar's text exactly as it was.
    EXPECT_EQ(f.main->StatusBar()->ActionText(), before);
}

TEST(DiagnosticLog, PanelAndFileKeepOnlyTheNewestLines) {
    DiagnosticFixture f("[Settings]\nDebug=1\n");
    const int added = kLogPanelMaxLines + 3;
    for (int i = 1; i <= added; ++i) f.main->AddLogLine(QString("line %1").arg(i));

    const QPlainTextEdit* memo = f.main->DebugMemo();
    EXPECT_EQ(memo->maximumBlockCount(), kLogPanelMaxLines);
    EXPECT_EQ(memo->blockCount(), kLogPanelMaxLines);
    EXPECT_EQ(memo->document()->firstBlock().text(), "line 4");
    EXPECT_EQ(memo->document()->lastBlock().text(), QString("line %1").arg(added));

    const QString text = f.Save();
    // The file keeps its own kKeptLogLines newest lines. The header counts the rest as added minus
    // kKeptLogLines, and the first kept line is numbered one above that count.
    const QString header = QString("\nLog: %1 lines (%2 earlier lines were not kept)\n")
                               .arg(kKeptLogLines)
                               .arg(added - static_cast<int>(kKeptLogLines));
    EXPECT_TRUE(text.contains(header)) << text.left(600).toStdString();
    const QString first = QString("  line %1\n").arg(added - static_cast<int>(kKeptLogLines) + 1);
    // The clock is not advanced here, so every line carries 14:07:00.000.
    EXPECT_TRUE(text.contains(header + "14:07:00.000" + first));
    EXPECT_TRUE(text.endsWith(QString("  line %1\n").arg(added)));
}

}  // namespace
}  // namespace tw::shell
