// What the main window's status bar says about the instrument window's actions, and the keyboard
// shortcuts of the main actions.
#include <QApplication>
#include <set>

#include "QelWindowFixture.h"
#include "controls/CEdit.h"
#include "shell/StatusBar.h"
#include "sim/SimFaults.h"

namespace tw::instrument::test {
namespace {

using sim::FaultTarget;
using sim::SimFault;

class StatusAndKeys : public QelWindowTest {
  protected:
    shell::MainStatusBar& Status() const { return *main_->StatusBar(); }
    // The last action without its time stamp.
    QString Action() const { return Status().ActionText().mid(10); }
    void Press(int key) {
        QApplication::setActiveWindow(main_.get());
        QTest::keyClick(main_.get(), static_cast<Qt::Key>(key), Qt::ControlModifier);
    }
};

TEST_F(StatusAndKeys, TheStatusBarFollowsTheReads) {
    Start();
    EXPECT_EQ(Status().BoxStateText(), "Interface box: simulator");
    EXPECT_EQ(Status().InstrumentText(), "Instrument: none read");
    EXPECT_EQ(Status().AccessLevelText(), "Access level 0");
    EXPECT_TRUE(Status().isVisible());

    ClickReadSettings();
    EXPECT_EQ(Status().InstrumentText(), "Instrument: 100000");
    EXPECT_EQ(Action(), "Read Settings: instrument 100000 read.");

    Click(ui().WriteSettingsBtn);
    // The status line names the clock that was set; the read-back shows the same minute.
    EXPECT_EQ(Action().toStdString(), QStringLiteral("Write Settings: settings written to instrument 100000 "
                                       "(clock set to %1 %2) and read back.")
                            .arg(ui().iDate->text(), ui().iTime->text()).toStdString());

    box_->AddFault(SimFault::Silence().For(FaultTarget::Instrument(kIdentity)));
    Click(ui().ReadQELBtn);
    EXPECT_EQ(Action(), "Read Settings: Communication Error.");
    // The instrument read last stays named.
    EXPECT_EQ(Status().InstrumentText(), "Instrument: 100000");
}

TEST_F(StatusAndKeys, ShortcutsPressTheButtons) {
    Start();
    // Ctrl+R reads, Ctrl+W writes, Ctrl+D asks "Load new Data?".
    size_t mark = Mark();
    Press(Qt::Key_R);
    ASSERT_FALSE(Commands(mark).empty());
    EXPECT_EQ(Commands(mark).front(), kIdentity);
    mark = Mark();
    Press(Qt::Key_W);
    ASSERT_FALSE(Commands(mark).empty());
    EXPECT_EQ(Commands(mark).front(), kDate);
    messages_.clear();
    answers_ = {controls::mrNo};
    Press(Qt::Key_D);
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{"Load new Data?"}));
    EXPECT_EQ(messages_[0].options.defaultButton, controls::mbYes);
    EXPECT_EQ(ui().ReadQELBtn->toolTip(), "Read Settings (Ctrl+R)");
}

// On the keyboard alone: Tab reaches every enabled button of the window (at access level 2 all
// of them), and Space on a reached button runs it.
TEST_F(StatusAndKeys, TabReachesEveryButtonAndSpacePressesIt) {
    Start(2);
    ClickReadSettings();
    QApplication::setActiveWindow(main_.get());
    ui().iID->setFocus(Qt::TabFocusReason);
    std::set<QWidget*> reached;
    for (int i = 0; i < 80; ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        reached.insert(focused);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    for (controls::TCButton* button :
         {ui().ReadQELBtn, ui().WriteSettingsBtn, ui().SelfTestBtn, ui().CalibrationBtn,
          ui().ResetBtn, ui().ClearLogBtn, ui().ShowDataBtn}) {
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        EXPECT_TRUE(reached.count(button)) << button->objectName().toStdString();
    }
    const size_t mark = Mark();
    ui().ReadQELBtn->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ui().ReadQELBtn, Qt::Key_Space);
    ASSERT_FALSE(Commands(mark).empty());
    EXPECT_EQ(Commands(mark).front(), kIdentity);
}

// Every button has an accelerator of its own (Alt and the marked letter), which presses it.
TEST_F(StatusAndKeys, EachButtonHasItsOwnAccelerator) {
    Start(2);
    ClickReadSettings();
    std::set<QString> letters;
    for (controls::TCButton* b : window_->findChildren<controls::TCButton*>()) {
        // The wait panel's Cancel answers Escape.
        if (b == ui().WaitPanel->CancelButton()) continue;
        const QKeySequence key = QKeySequence::mnemonic(b->Caption());
        EXPECT_FALSE(key.isEmpty()) << b->objectName().toStdString();
        EXPECT_TRUE(letters.insert(key.toString()).second)
            << key.toString().toStdString() << " twice";
    }
    const struct {
        Qt::Key key;
        uint8_t command;
    } cases[] = {{Qt::Key_R, kIdentity}, {Qt::Key_W, kDate}, {Qt::Key_T, kSelfTest},
                 {Qt::Key_C, kCalibration}};
    QApplication::setActiveWindow(main_.get());
    for (const auto& c : cases) {
        const size_t mark = Mark();
        QTest::keyClick(main_.get(), c.key, Qt::AltModifier);
        ASSERT_FALSE(Commands(mark).empty()) << c.key;
        EXPECT_EQ(Commands(mark).front(), c.command) << c.key;
    }
}

TEST_F(StatusAndKeys, ShortcutsOfDisabledButtonsDoNothing) {
    ProgramSetup noBox;
    noBox.withBox = false;
    Start(0, noBox);
    EXPECT_TRUE(Status().BoxStateText().startsWith("Interface box: not found"));
    messages_.clear();
    Press(Qt::Key_R);
    Press(Qt::Key_W);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(Status().InstrumentText(), "Instrument: none read");
}

}  // namespace
}  // namespace tw::instrument::test
