// The tag writer docked in the main window: the main menu is disabled while the box works, and
// every box request reaches the log panel.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "TagWriterWindowTest.h"
#include "controls/CButton.h"
#include "controls/CEdit.h"
#include "controls/CMsgDlg.h"
#include "shell/MainForm.h"
#include "sim/SimBox.h"
#include "tagwriter/TagWriterMain.h"

namespace tw::tagwriter::test {
namespace {

// A program in a folder of its own (with `settings` as its settings file, when given), its one
// box the simulator built from `config`.
struct SimProgram {
    // The fake clock is made first because both MakeSimBox and BoxLink take it by reference. `box`
    // keeps the raw pointer before the unique_ptr moves into the driver list, so it points at the
    // driver the link now holds. The settings file is written only when text is given; if it
    // cannot be opened, nothing is written and no error is raised.
    explicit SimProgram(const sim::SimConfig& config = {}, const char* settings = nullptr) {
        program.programFolder = folder.path().toStdString();
        program.settingsPath = folder.filePath("tarnwick.ini").toStdString();
        if (settings != nullptr) {
            QFile ini(folder.filePath("tarnwick.ini"));
            if (ini.open(QIODevice::WriteOnly)) ini.write(settings);
        }
        program.clock = std::make_unique<FakeClock>();
        auto made = sim::MakeSimBox(*program.clock, config);
        box = made.get();
        std::vector<std::unique_ptr<BoxDriver>> drivers;
        drivers.push_back(std::move(made));
        program.link = std::make_unique<BoxLink>(std::move(drivers), *program.clock);
    }
    // Members are destroyed in reverse order, so the program and its link go before the temporary
    // folder is removed.
    QTemporaryDir folder;
    shell::Program program;
    sim::SimBox* box = nullptr;
};

shell::ToolWindow* NewTagWriter(shell::TMainForm& main) {
    // Passed to TMainForm as the factory for its tool window, built on the main form's own
    // program.
    return new TTagWriteMainForm(main.program());
}

// Shows the main window and opens the tag writer in it, as its picture button does.
TTagWriteMainForm* OpenTagWriter(shell::TMainForm& main) {
    main.show();
    main.agWriter1Click();
    // qobject_cast yields nullptr if the docked window is not a TTagWriteMainForm, which the tests
    // assert against.
    return qobject_cast<TTagWriteMainForm*>(main.TagWriterWindow());
}

TEST(TagWriterInMainWindow, MenuWaitsForTheBoxAndTheLogShowsEachRequest) {
    sim::SimConfig config;
    // Only the box's read command is silenced, so the first read goes unanswered and the second is
    // answered.
    config.faults = {sim::SimFault::Silence().For(sim::FaultTarget::Box('R'))};
    SimProgram setup(config, "[Settings]\nDebug=1\n");
    ASSERT_TRUE(setup.folder.isValid());
    shell::Program& program = setup.program;

    shell::TMainForm* mainWindow = nullptr;
    struct Seen {
        std::string text;
        bool menuEnabled;
    };
    std::vector<Seen> seen;
    // The handler records each message and whether any of File, Options or Help was enabled just
    // then. It answers mrOk so the run goes on. It reads mainWindow, which is set right after
    // construction.
    controls::ScopedMsgDlgHandler messages([&](const controls::MsgDlgRequest& r) -> int16_t {
        const bool menu = mainWindow->File1()->menuAction()->isEnabled() ||
                          mainWindow->Options1()->menuAction()->isEnabled() ||
                          mainWindow->Help1()->menuAction()->isEnabled();
        seen.push_back({r.text.toStdString(), menu});
        return controls::mrOk;
    });

    shell::TMainForm main(program, {}, NewTagWriter);
    mainWindow = &main;
    ASSERT_TRUE(program.BoxReady);
    auto* tool = OpenTagWriter(main);
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(tool->isVisible());
    ASSERT_TRUE(tool->ReadTagBtn()->isEnabled());

    QTest::mouseClick(tool->ReadTagBtn(), Qt::LeftButton, {}, QPoint(20, 10));
    // One message from the unanswered read, shown while the menus were disabled; after it, File
    // and Help are enabled again.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "Error reading TAG.");
    EXPECT_FALSE(seen[0].menuEnabled) << "File, Options and Help are disabled while busy";
    EXPECT_TRUE(main.File1()->menuAction()->isEnabled());
    EXPECT_TRUE(main.Help1()->menuAction()->isEnabled());

    QTest::mouseClick(tool->ReadTagBtn(), Qt::LeftButton, {}, QPoint(20, 10));
    // The answered read adds no message. The log then holds two outgoing requests, one empty
    // failed reply and one reply with data.
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(tool->TagData()->text(), "JANE DOE");
    const QStringList log = main.DebugMemo()->toPlainText().split('\n');
    EXPECT_EQ(log.filter(QRegularExpression("^OUT TRUE : \\$10\\$02\\$01\\$01\\$52")).size(), 2);
    EXPECT_EQ(log.filter(QRegularExpression("^IN  FALSE : $")).size(), 1);
    EXPECT_EQ(log.filter(QRegularExpression("^PL  TRUE : \\$4E\\$3A")).size(), 1);

    // The size is fixed so that each run's screenshot has the same size.
    main.resize(1024, 700);
    ASSERT_TRUE(main.grab().save(ScreenshotPath("docked")));
}

TEST(TagWriterInMainWindow, RetryFindsABoxPluggedInLaterAndEnablesTheButtons) {
    SimProgram setup;
    ASSERT_TRUE(setup.folder.isValid());
    sim::SimBox& sim = *setup.box;
    // Pulled out before the main window exists, so the window starts without a box: both buttons
    // are disabled and the retry label is shown.
    sim.PullOut();
    std::vector<std::string> seen;
    controls::ScopedMsgDlgHandler messages([&](const controls::MsgDlgRequest& r) -> int16_t {
        seen.push_back(r.text.toStdString());
        return controls::mrOk;
    });

    shell::TMainForm main(setup.program, {}, NewTagWriter);
    auto* tool = OpenTagWriter(main);
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(tool->ReadTagBtn()->isEnabled());
    EXPECT_FALSE(tool->WriteTagBtn()->isEnabled());
    EXPECT_FALSE(main.StatusBar()->RetryLabel()->isHidden());

    sim.PlugIn();
    seen.clear();
    // Emitting the label's signal stands in for a click on its link. After it, no message appears,
    // the buttons are enabled and the label is hidden.
    emit main.StatusBar()->RetryLabel()->linkActivated(QStringLiteral("retry"));
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(tool->ReadTagBtn()->isEnabled());
    EXPECT_TRUE(tool->WriteTagBtn()->isEnabled());
    EXPECT_TRUE(main.StatusBar()->RetryLabel()->isHidden());
    QTest::mouseClick(tool->ReadTagBtn(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(tool->TagData()->text(), "JANE DOE");
}

// Read Tag and Write Tag say in the main window's status bar how they ended, as the instrument
// window's actions do: what the tag holds, what was written and whether it read back so.
TEST(TagWriterInMainWindow, ReadAndWriteReportInTheStatusBar) {
    sim::SimConfig config;
    config.box.tag = "P:ENGINE 7";
    // The second write goes unanswered.
    config.faults = {sim::SimFault::Silence().For(sim::FaultTarget::Box('W')).PassFirst(1)};
    SimProgram setup(config);
    ASSERT_TRUE(setup.folder.isValid());
    std::vector<std::string> seen;
    controls::ScopedMsgDlgHandler messages([&](const controls::MsgDlgRequest& r) -> int16_t {
        seen.push_back(r.text.toStdString());
        return controls::mrOk;
    });
    shell::TMainForm main(setup.program, {}, NewTagWriter);
    auto* tool = OpenTagWriter(main);
    ASSERT_NE(tool, nullptr);
    const auto status = [&main] {
        // "hh:nn:ss  text"
        return main.StatusBar()->ActionText().mid(10).toStdString();
    };
    const auto typeName = [tool](const QString& name) {
        // A QLineEdit focused by Tab selects all its text, so the typed keys replace what the
        // field shows rather than adding to it.
        tool->TagData()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(tool->TagData(), name);
    };

    QTest::mouseClick(tool->ReadTagBtn(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(status(), "Read Tag: team / truck tag \"ENGINE 7\" read.");

    // After this click, the write below reports a name tag.
    QTest::mouseClick(tool->cbn(), Qt::LeftButton, {}, QPoint(5, 8));
    typeName("JOHN");
    QTest::mouseClick(tool->WriteTagBtn(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(status(), "Write Tag: name tag \"JOHN\" written and read back.");
    EXPECT_TRUE(seen.empty());

    // A failed write: its message, and the status bar says so too.
    typeName("MARY");
    QTest::mouseClick(tool->WriteTagBtn(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(seen, std::vector<std::string>{"Error writing TAG."});
    EXPECT_EQ(status(), "Write Tag: Error writing TAG.");
    // The silenced write left the tag as it was, so the read-back shows the earlier name.
    EXPECT_EQ(tool->TagData()->text(), "JOHN") << "the read-back shows what the tag holds";
}

}  // namespace
}  // namespace tw::tagwriter::test
