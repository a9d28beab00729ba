/*
 * Tests the password dialog, the Info window and the accelerators on both. The password dialog
 * checks the typed text against the level 1 and level 2 hashes in the settings it is given. It
 * reports a match in Tag() and accepts. Any other text shows one information message and keeps the
 * dialog open. The Info window asks the started box for its firmware version and shows the answer,
 * or an error, as a message, while the link logs only its raw reply line.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <set>

#include "ShellFixture.h"
#include "controls/CButton.h"
#include "controls/CEdit.h"
#include "shell/InfoMain.h"
#include "shell/PwdForm.h"
#include "shell/core/BoxStartup.h"
#include "shell/core/Password.h"
#include "sim/SimFaults.h"

namespace tw::shell {
namespace {

using test::BoxKind;
using test::ShellFixture;

// Hashes are slow by design: make them once for all password cases.
const ProgramSettings& PasswordSettings() {
    // The function-local static is built once, on first call, so every password test shares the
    // same two hashes.
    static const ProgramSettings settings = [] {
        ProgramSettings s;
        s.passwordLevel1Hash = HashPassword("SERVICE").value();
        s.passwordLevel2Hash = HashPassword("WORKSHOP1").value();
        return s;
    }();
    return settings;
}

TEST(PasswordDialog, TypedPasswords) {
    struct Case {
        const char* typed;
        bool closes;
        int level;
    };
    // Each case gets its own ShellFixture, so `messages` starts empty and counts only that case's
    // dialog.
    const Case cases[] = {
        {"service", true, 1},                              // typing is case-insensitive
        {"Workshop1", true, 2}, {"WORKSHOP1 ", false, 0},  // a trailing blank is no match
        {"", false, 0},         {"wrong", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ShellFixture f;
        TPWDForm form(PasswordSettings());
        EXPECT_EQ(form.windowTitle(), "Password");
        form.show();
        QTest::keyClicks(form.PWD(), c.typed);
        // No button is clicked here: Return alone must close the dialog with the level when the
        // text matches.
        QTest::keyClick(form.PWD(), Qt::Key_Return);  // Enter acts as OK
        EXPECT_EQ(form.Tag(), c.level);
        EXPECT_EQ(form.result() == QDialog::Accepted, c.closes);
        if (c.closes) {
            EXPECT_TRUE(f.messages.empty());
        } else {
            // A failed match gives exactly one information message, the dialog stays open and the
            // typed text is left as it was.
            ASSERT_EQ(f.messages.size(), 1u);
            EXPECT_EQ(f.messages[0].text, "Invalid value for password.");
            EXPECT_EQ(f.messages[0].kind, controls::mtInformation);
            EXPECT_TRUE(form.isVisible()) << "the dialog stays open";
            EXPECT_EQ(form.PWD()->text(), QString(c.typed)) << "with the text as it was";
        }
    }
}

// Cancel gives Rejected and level 0 even though a valid password was typed first.
TEST(PasswordDialog, OkButtonAndCancel) {
    ShellFixture f;
    TPWDForm ok(PasswordSettings());
    ok.show();
    QTest::keyClicks(ok.PWD(), "workshop1");
    QTest::mouseClick(ok.OkButton(), Qt::LeftButton);
    EXPECT_EQ(ok.Tag(), 2);

    TPWDForm cancel(PasswordSettings());
    cancel.show();
    QTest::keyClicks(cancel.PWD(), "workshop1");
    QTest::mouseClick(cancel.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(cancel.result(), QDialog::Rejected);
    EXPECT_EQ(cancel.Tag(), 0);
}

// With no hash configured, any text yields level 0 and the same single invalid-password message.
TEST(PasswordDialog, NoHashConfiguredGrantsNothing) {
    ShellFixture f;
    ProgramSettings none;
    TPWDForm form(none);
    form.show();
    QTest::keyClicks(form.PWD(), "anything");
    QTest::keyClick(form.PWD(), Qt::Key_Return);
    EXPECT_EQ(form.Tag(), 0);
    EXPECT_EQ(f.messages.size(), 1u);
}

// The box is started before the log sink is set, so `log` holds only the lines the Info window's
// own actions cause.
struct InfoFixture : ShellFixture {
    explicit InfoFixture(BoxKind kind = BoxKind::Simulated) : ShellFixture(kind) {
        program.BoxReady = StartBox(*program.link).boxReady;
        program.link->SetLogSink([this](const std::string& l) { log.push_back(l); });
    }
    std::vector<std::string> log;
};

TEST(InfoWindow, CaptionFromTheVersionData) {
    InfoFixture f;
    TInfoMainForm info(f.program);
    const VersionFields v = BuiltInVersionFields();
    // Built from BuiltInVersionFields, so the test follows whatever version data the program
    // carries.
    EXPECT_EQ(info.windowTitle().toStdString(), "Info Version: " + v.MajorVersion1 + "." +
                                                    v.MajorVersion2 + " Build " + v.MinorVersion2);
    EXPECT_EQ(info.DoClose()->toolTip(), "Close window");
}

TEST(InfoWindow, FirmwareVersion) {
    InfoFixture f;
    TInfoMainForm info(f.program);
    info.show();
    QTest::mouseClick(info.VersionBtn(), Qt::LeftButton);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].text, "Interface box firmware: 1.05");
    EXPECT_EQ(f.messages[0].kind, controls::mtInformation);
    // Only the link's raw reply line is logged, no OUT/IN/PL lines.
    ASSERT_EQ(f.log.size(), 1u);
    // rfind at position 0 checks that the one logged line starts with "USB IN --> ".
    EXPECT_EQ(f.log[0].rfind("USB IN --> ", 0), 0u);

    // After the injected box status fault, the same click gives an error message instead of the
    // version.
    f.sim->AddFault(sim::SimFault::BoxStatus(0x07));
    QTest::mouseClick(info.VersionBtn(), Qt::LeftButton);
    ASSERT_EQ(f.messages.size(), 2u);
    EXPECT_EQ(f.messages[1].text, "Error reading Version");
}

// Every button of the password dialog and of the Info window has an accelerator of its own
// (Alt and the marked letter), which presses it.
TEST(DialogAccelerators, EachButtonHasItsOwnAcceleratorWhichPressesIt) {
    InfoFixture f;
    TPWDForm password(PasswordSettings());
    TInfoMainForm info(f.program);
    // The static_casts give the initializer list one element type, QWidget*.
    for (QWidget* window : {static_cast<QWidget*>(&password), static_cast<QWidget*>(&info)}) {
        SCOPED_TRACE(window->metaObject()->className());
        const auto buttons = window->findChildren<controls::TCButton*>();
        EXPECT_FALSE(buttons.isEmpty());
        std::set<QString> letters;
        for (const controls::TCButton* b : buttons) {
            // mnemonic takes the letter marked with & in the caption and gives Alt plus that
            // letter; a caption with no mark gives an empty key.
            const QKeySequence key = QKeySequence::mnemonic(b->Caption());
            EXPECT_FALSE(key.isEmpty()) << b->objectName().toStdString();
            // insert reports false for a letter already taken by another button in the same
            // window.
            EXPECT_TRUE(letters.insert(key.toString()).second)
                << key.toString().toStdString() << " twice";
        }
    }

    // Keyboard shortcuts reach only the active window, so each window is shown, activated and
    // waited for before keys are sent.
    const auto activate = [](QWidget* window) {
        window->show();
        QApplication::setActiveWindow(window);
        return QTest::qWaitForWindowActive(window);
    };
    ASSERT_TRUE(activate(&password));
    QTest::keyClicks(password.PWD(), "workshop1");
    // Alt+O does what the OK button does: accepted, level 2.
    QTest::keyClick(&password, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(password.result(), QDialog::Accepted);
    EXPECT_EQ(password.Tag(), 2);

    // A fresh dialog, because the first one is already closed.
    TPWDForm cancelled(PasswordSettings());
    ASSERT_TRUE(activate(&cancelled));
    QTest::keyClicks(cancelled.PWD(), "workshop1");
    QTest::keyClick(&cancelled, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(cancelled.Tag(), 0);

    ASSERT_TRUE(activate(&info));
    // Alt+F presses the version button and gives the same message as the mouse click.
    QTest::keyClick(&info, Qt::Key_F, Qt::AltModifier);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].text, "Interface box firmware: 1.05");
}

// Without a box the version button does nothing: no message and no link line.
TEST(InfoWindow, NothingWithoutABox) {
    InfoFixture f(BoxKind::NoBox);
    TInfoMainForm info(f.program);
    info.show();
    QTest::mouseClick(info.VersionBtn(), Qt::LeftButton);
    EXPECT_TRUE(f.messages.empty());
    EXPECT_TRUE(f.log.empty());
}

}  // namespace
}  // namespace tw::shell
