#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <algorithm>
#include <functional>
#include <set>

#include "ShellFixture.h"
#include "controls/CButton.h"
#include "controls/CPanel.h"
#include "controls/WindowPlacement.h"
#include "shell/MainForm.h"
#include "shell/ElidedLabel.h"
#include "shell/PlaceholderTool.h"
#include "shell/StatusBar.h"

namespace tw::shell {
namespace {

using test::BoxKind;
using test::ShellFixture;

// A tool window whose busy state the test sets.
class TestTool : public ToolWindow {
  public:
    explicit TestTool(QSize size) { resize(size); }
    void Busy(bool busy) { SetBusy(busy); }
    void SetAccessLevel(int level) override { level_ = level; }
    int level_ = -1;
};

struct MainFixture : ShellFixture {
    int instrumentCreated = 0;
    int tagWriterCreated = 0;
    std::unique_ptr<TMainForm> main;

    explicit MainFixture(BoxKind kind = BoxKind::Simulated, const std::string& ini = "")
        : ShellFixture(kind, ini) {
        main = std::make_unique<TMainForm>(
            program,
            [this](TMainForm&) -> ToolWindow* {
                ++instrumentCreated;
                return new TestTool(QSize(620, 409));
            },
            [this](TMainForm&) -> ToolWindow* {
                ++tagWriterCreated;
                return new TestTool(QSize(625, 169));
            });
        main->resize(1200, 900);
    }
    TestTool* Instrument() const { return static_cast<TestTool*>(main->QelLinkWindow()); }
};

constexpr const char* kSimulator = "Interface box: simulator";

TEST(MainFormStartup, SettingsAndBox) {
    struct Case {
        const char* name;
        BoxKind box;
        const char* ini;
        const char* message;   // nullptr: none
        const char* boxState;  // the status bar's box text
        bool boxReady;
        bool logShown;
        int32_t readTimeoutMs;
        int32_t version;
    };
    const Case cases[] = {
        {"simulated box, no settings file", BoxKind::Simulated, "", nullptr, kSimulator, true,
         false, 10000, 2},
        {"no driver", BoxKind::NoDriver, "", "Error loading FTD2XX.DLL!",
         "Interface box: not found \u2014 no box driver could be loaded", false, false, 10000, 2},
        {"no box", BoxKind::NoBox, "", "Interface Box not found!",
         "Interface box: not found \u2014 no device \"QEL(R) Tx Reader / ID Tag Writer\" is "
         "connected",
         false, false, 10000, 2},
        {"settings", BoxKind::Simulated, "[Settings]\nDebug=true\nReadTimeout=3\nVersion=3\n",
         nullptr, kSimulator, true, true, 3000, 3},
        {"settings in other letter case", BoxKind::Simulated, "[settings]\nDEBUG=1\n", nullptr,
         kSimulator, true, true, 10000, 2},
        {"unconvertible values", BoxKind::Simulated,
         "[Settings]\nDebug=yes\nReadTimeout=abc\nVersion=x\n", nullptr, kSimulator, true, false,
         10000, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainFixture f(c.box, c.ini);
        if (c.message) {
            ASSERT_EQ(f.messages.size(), 1u);
            EXPECT_EQ(f.messages[0].text, c.message);
            EXPECT_EQ(f.messages[0].kind, controls::mtInformation);
            EXPECT_EQ(f.messages[0].buttons, controls::kMbOKOnly);
        } else {
            EXPECT_TRUE(f.messages.empty());
        }
        EXPECT_EQ(f.program.BoxReady, c.boxReady);
        EXPECT_EQ(f.main->StatusBar()->BoxStateText(), c.boxState);
        EXPECT_EQ(!f.main->DebugPanel()->isHidden(), c.logShown);
        if (!c.logShown) {
            EXPECT_EQ(f.main->DebugPanel()->height(), 0);
        }
        EXPECT_EQ(f.program.link->ReadTimeoutMs, c.readTimeoutMs);
        EXPECT_EQ(f.program.VersionSetting, c.version);
        EXPECT_EQ(f.main->windowTitle(), "Vek Orvane.solutions Tarnwick Interface");
        EXPECT_TRUE(QDir(f.dir.path() + "/Work").exists());
        EXPECT_TRUE(QDir(f.dir.path() + "/DataLog").exists());
    }
}

TEST(MainFormLog, LinesReachTheLogOnlyWhenItIsShown) {
    MainFixture shown(BoxKind::Simulated, "[Settings]\nDebug=1\n");
    shown.main->AddLogLine("first");
    shown.main->AddLogLine("");
    // The link's own lines arrive through the same log.
    std::string hex;
    shown.program.link->Log("USB IN --> $10$03");
    EXPECT_EQ(shown.main->DebugMemo()->toPlainText(), "first\n\nUSB IN --> $10$03");

    MainFixture hidden;
    hidden.main->AddLogLine("dropped");
    hidden.program.link->Log("dropped too");
    EXPECT_EQ(hidden.main->DebugMemo()->toPlainText(), "");
}

TEST(MainFormTools, OneToolAtATime) {
    MainFixture f(BoxKind::Simulated, "[Settings]\nDebug=1\n");
    f.main->show();
    EXPECT_FALSE(f.main->DockPanel()->isVisibleTo(f.main.get()));
    EXPECT_TRUE(f.main->BtnPanel()->isVisibleTo(f.main.get()));

    QTest::mouseClick(f.main->CButton1(), Qt::LeftButton);
    ASSERT_NE(f.main->QelLinkWindow(), nullptr);
    EXPECT_EQ(f.instrumentCreated, 1);
    EXPECT_TRUE(f.main->DockPanel()->isVisibleTo(f.main.get()));
    EXPECT_FALSE(f.main->BtnPanel()->isVisibleTo(f.main.get()));
    EXPECT_EQ(f.main->DockPanel()->size(), QSize(625, 414));
    EXPECT_EQ(f.main->QelLinkWindow()->parentWidget(), f.main->DockPanel());

    // A second click (from the menu) docks no second window.
    f.main->QelLink1Click();
    EXPECT_EQ(f.instrumentCreated, 1);

    // Switching destroys the other window and clears the log.
    f.main->AddLogLine("old line");
    QPointer<ToolWindow> instrument = f.main->QelLinkWindow();
    f.main->agWriter1Click();
    EXPECT_TRUE(instrument.isNull());
    EXPECT_EQ(f.main->QelLinkWindow(), nullptr);
    ASSERT_NE(f.main->TagWriterWindow(), nullptr);
    EXPECT_EQ(f.main->DockPanel()->size(), QSize(630, 174));
    EXPECT_EQ(f.main->DebugMemo()->toPlainText(), "");
}

TEST(MainFormTools, DockedWindowStaysCentredAboveTheLog) {
    MainFixture f(BoxKind::Simulated, "[Settings]\nDebug=1\n");
    f.main->show();
    f.main->QelLink1Click();
    for (QSize size : {QSize(1200, 900), QSize(800, 600), QSize(500, 400)}) {
        f.main->resize(size);
        QCoreApplication::processEvents();
        const QWidget* client = f.main->centralWidget();
        const QRect dock = f.main->DockPanel()->geometry();
        // The docked window fills the panel (its size plus 5); centring adds 10.
        EXPECT_EQ(f.main->QelLinkWindow()->size(), QSize(625, 414));
        EXPECT_EQ(dock.left(), (client->width() - 635) / 2);
        EXPECT_EQ(dock.top(), (client->height() - 424 - 142) / 2);
        EXPECT_EQ(f.main->DebugPanel()->geometry().bottom(), client->height() - 1);
    }
}

TEST(MainFormAccess, ChangeUserReachesTheDockedInstrumentWindow) {
    MainFixture f;
    int next = 2;
    f.main->AskAccessLevelHook = [&next] { return next; };
    f.main->ChangeUser1Click();
    EXPECT_EQ(f.main->AccessLevel(), 2);
    f.main->QelLink1Click();
    // A new instrument window reads the level itself; a docked one gets each change.
    next = 0;
    f.main->ChangeUser1Click();
    EXPECT_EQ(f.Instrument()->level_, 0);
    // With the tag writer docked, nothing is handed on, but the level changes.
    f.main->agWriter1Click();
    next = 1;
    f.main->ChangeUser1Click();
    EXPECT_EQ(f.main->AccessLevel(), 1);
}

// Change User says what it did in the status bar; without any password configured it says how to
// configure one instead of asking for a password that cannot exist.
TEST(MainFormAccess, ChangeUserShowsTheLevel) {
    MainFixture f;
    f.main->AskAccessLevelHook = [] { return 2; };
    f.main->ChangeUser1Click();
    EXPECT_EQ(f.main->StatusBar()->AccessLevelText(), "Access level 2");
    EXPECT_EQ(f.main->StatusBar()->ActionText(), "14:07:00  Change User: access level 2.");
    f.main->AskAccessLevelHook = [] { return 0; };
    f.main->ChangeUser1Click();
    EXPECT_EQ(f.main->StatusBar()->AccessLevelText(), "Access level 0");
    EXPECT_EQ(f.main->StatusBar()->ActionText(),
              "14:07:00  Change User cancelled: access level 0.");

    f.main->AskAccessLevelHook = nullptr;
    f.messages.clear();
    f.main->ChangeUser1Click();
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].text, NoPasswordConfiguredText(f.program.settingsPath));
    EXPECT_TRUE(f.messages[0].text.contains("tarnwick-cli hash-password"));
    EXPECT_TRUE(f.messages[0].text.contains(QString::fromStdString(f.program.settingsPath)));
    EXPECT_EQ(f.main->AccessLevel(), 0);
}

// Opened maximised, the window has a normal size to return to that holds a docked tool window.
TEST(MainFormGeometry, UnmaximisedTheWindowKeepsARealSize) {
    ShellFixture base;
    TMainForm main(base.program, nullptr, nullptr);
    const QRect normal = main.normalGeometry();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // As large as the design asks, less the room its frame takes on a small screen; the frame,
    // title bar included, inside the screen's free area.
    const QMargins frame = controls::AssumedFrameMargins();
    EXPECT_GE(normal.width(), std::min(800, screen.width() - frame.left() - frame.right()));
    EXPECT_GE(normal.height(), std::min(600, screen.height() - frame.top() - frame.bottom()));
    const QRect framed(main.pos(), normal.size().grownBy(frame));
    EXPECT_TRUE(screen.contains(framed)) << framed.x() << "," << framed.y();
}

TEST(MainFormBusy, MenuDisabledAndCloseWaitsForTheExchange) {
    MainFixture f;
    f.main->show();
    f.main->QelLink1Click();
    TestTool* tool = f.Instrument();
    tool->Busy(true);
    EXPECT_FALSE(f.main->File1()->menuAction()->isEnabled());
    EXPECT_FALSE(f.main->Options1()->menuAction()->isEnabled());
    EXPECT_FALSE(f.main->Help1()->menuAction()->isEnabled());

    // Closing while the exchange runs is held back: the box stays open, the window stays and
    // says why in its status bar, and the running action is told not to open anything more.
    const QStatusBar* status = f.main->findChild<QStatusBar*>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->currentMessage().isEmpty());
    EXPECT_FALSE(tool->ClosePending());
    EXPECT_FALSE(f.main->close());
    EXPECT_TRUE(f.program.link->IsOpen());
    EXPECT_NE(f.main->QelLinkWindow(), nullptr);
    EXPECT_TRUE(tool->ClosePending());
    EXPECT_EQ(status->currentMessage(), kClosePendingText);
    EXPECT_TRUE(status->isVisibleTo(f.main.get()));
    // The log panel still ends at the bottom of the client area above it.
    EXPECT_EQ(f.main->DebugPanel()->geometry().bottom(), f.main->centralWidget()->height() - 1);
    EXPECT_LE(f.main->centralWidget()->geometry().bottom(), status->geometry().top());

    // When the exchange ends, the menu comes back and the held-back close happens.
    tool->Busy(false);
    EXPECT_TRUE(f.main->File1()->menuAction()->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.main->isVisible());
    EXPECT_FALSE(f.program.link->IsOpen());
}

TEST(MainFormClose, ClosingWithoutABoxIsHarmless) {
    MainFixture f(BoxKind::NoBox);
    f.main->show();
    EXPECT_TRUE(f.main->close());
    EXPECT_FALSE(f.program.link->IsOpen());
}

TEST(MainFormPicture, WhiteWindowWithTheTwoButtons) {
    MainFixture f(BoxKind::Simulated, "[Settings]\nDebug=1\n");
    f.main->show();
    QCoreApplication::processEvents();
    const QImage image = f.main->grab().toImage();
    image.save(QDir::tempPath() + "/tarnwick-main-window.png");
    const QWidget* client = f.main->centralWidget();
    const QPoint origin = client->mapTo(f.main.get(), QPoint(0, 0));
    // The window's background is white, the big buttons carry their pictures.
    EXPECT_EQ(image.pixelColor(origin + QPoint(5, 5)), QColor(Qt::white));
    const QRect button = f.main->CButton1()->geometry().translated(
        f.main->BtnPanel()->mapTo(f.main.get(), QPoint(0, 0)));
    bool coloured = false;
    for (int x = button.left(); x < button.right() && !coloured; x += 3) {
        const QColor c = image.pixelColor(x, button.center().y());
        coloured = c.saturation() > 100;
    }
    EXPECT_TRUE(coloured) << "the instrument picture is drawn on the button";
}

}  // namespace
}  // namespace tw::shell

namespace tw::shell {
namespace {

// The whole menu works from the keyboard: every menu and every command in it has an accelerator
// of its own (Alt and the menu's letter, then the command's letter).
TEST(MainFormKeyboard, EveryMenuAndCommandHasItsOwnAccelerator) {
    MainFixture f;
    std::set<QString> menuKeys;
    for (QAction* menuAction : f.main->menuBar()->actions()) {
        const QKeySequence key = QKeySequence::mnemonic(menuAction->text());
        EXPECT_FALSE(key.isEmpty()) << menuAction->text().toStdString();
        EXPECT_TRUE(menuKeys.insert(key.toString()).second) << menuAction->text().toStdString();
        std::set<QString> itemKeys;
        for (QAction* item : menuAction->menu()->actions()) {
            if (item->isSeparator()) continue;
            const QKeySequence itemKey = QKeySequence::mnemonic(item->text());
            EXPECT_FALSE(itemKey.isEmpty()) << item->text().toStdString();
            EXPECT_TRUE(itemKeys.insert(itemKey.toString()).second)
                << item->text().toStdString() << " in " << menuAction->text().toStdString();
        }
    }
}

}  // namespace
}  // namespace tw::shell

namespace tw::shell {
namespace {

// Long texts in the status bar never make the window wider: they are cut short with "…", the
// tool tip holds the whole text, links after them stay whole, and the access level keeps its
// whole text.
TEST(MainFormStatusBar, LongTextsAreElidedAndNeverWidenTheWindow) {
    MainFixture f;
    f.main->resize(900, 600);
    f.main->show();
    QApplication::processEvents();
    const int width = f.main->width();
    MainStatusBar& bar = *f.main->StatusBar();
    const QString longPath =
        "/home/technician/service/" + QString(40, 'x') + "/100000_20240305_1407_partial.DataLog";
    const QString longText =
        "Show Data Memory: Communication Error. The download broke off after 56 of 256 pages. "
        "What came was saved as " +
        longPath;
    const struct {
        const char* what;
        std::function<void()> set;
        ElidedLabel* label;
        QString whole;     // the label's whole text
        const char* link;  // a link that stays in the label, or nullptr
    } cases[] = {
        {"last action with its folder link", [&] { f.main->ReportAction(longText, longPath); },
         bar.ActionLabel(), "14:07:00  " + longText, "Open folder"},
        {"box state", [&] { bar.SetBoxState("Interface box: " + longPath); }, bar.BoxLabel(),
         "Interface box: " + longPath, nullptr},
        {"archive warning with Retry",
         [&] { bar.SetArchiveState("Archive: not reachable at " + longPath, "why", true); },
         bar.ArchiveLabel(), QString::fromUtf8("\u26A0 Archive: not reachable at ") + longPath,
         "Retry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        QApplication::processEvents();
        EXPECT_EQ(f.main->width(), width);
        EXPECT_LE(f.main->minimumSizeHint().width(), width);
        EXPECT_TRUE(c.label->IsElided());
        EXPECT_LE(c.label->geometry().right(), bar.width());
        EXPECT_EQ(c.label->PlainText(), c.whole);
        EXPECT_TRUE(c.label->toolTip().startsWith(c.whole)) << c.label->toolTip().toStdString();
        EXPECT_TRUE(c.label->text().contains(QChar(0x2026)));
        if (c.link != nullptr) {
            EXPECT_TRUE(c.label->text().contains(QStringLiteral(">%1</a>").arg(c.link)))
                << c.label->text().toStdString();
        }
        // The short texts beside it keep their whole width.
        const auto* level = bar.findChild<QLabel*>("StatusAccessLevel");
        ASSERT_NE(level, nullptr);
        EXPECT_GE(level->width(), level->sizeHint().width());
    }
    // A text that fits is shown whole.
    bar.SetBoxState("Interface box: simulator");
    bar.SetArchiveState("Archive: up to date", {}, false);
    f.main->ReportAction("Read Settings: instrument 100000 read.");
    QApplication::processEvents();
    EXPECT_FALSE(bar.ActionLabel()->IsElided());
    EXPECT_EQ(bar.ActionLabel()->text(),
              "14:07:00&nbsp;&nbsp;Read Settings: instrument 100000 read.");
}

}  // namespace
}  // namespace tw::shell
