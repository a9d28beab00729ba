// Windows open whole on the screen: the client size cut to what fits with its frame, the frame
// centred on its parent or the free area and moved inside it title bar first; the message dialog
// wide enough for its title and placed that way.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "TestSupport.h"
#include "controls/CMsgDlg.h"
#include "controls/WindowPlacement.h"

namespace tw::controls {
namespace {

// A laptop's free area: 1366 x 768 less a 32-pixel panel at the top.
const QRect kLaptop(0, 32, 1366, 736);
const QMargins kFrame(4, 30, 4, 4);

TEST(WindowPlacement, ClientSizeFitsTheFreeAreaWithItsFrame) {
    struct Case {
        const char* name;
        QSize client;
        QSize expected;
    };
    const Case cases[] = {
        {"fits as it is", {628, 436}, {628, 436}},
        {"the viewer's design, too high", {1000, 780}, {1000, 736 - 34}},
        {"too wide and too high", {1600, 900}, {1366 - 8, 736 - 34}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitClientSize(c.client, kFrame, kLaptop), c.expected);
    }
}

TEST(WindowPlacement, FrameCentredAndKeptInsideTitleBarFirst) {
    struct Case {
        const char* name;
        QSize frame;
        std::optional<QRect> centreOn;
        QPoint expected;
    };
    const Case cases[] = {
        {"centred on the free area", {400, 300}, std::nullopt, {483, 250}},
        {"centred on its parent", {200, 100}, QRect(100, 100, 400, 300), {200, 200}},
        {"parent near the right edge", {400, 300}, QRect(1200, 600, 300, 200), {966, 468}},
        {"parent above the free area", {400, 300}, QRect(0, -400, 400, 300), {0, 32}},
        {"larger than the free area: title bar on screen", {1500, 900}, std::nullopt, {0, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = PlaceFrame(c.frame, kLaptop, c.centreOn);
        EXPECT_EQ(at, c.expected);
        EXPECT_GE(at.y(), kLaptop.top());
        EXPECT_GE(at.x(), kLaptop.left());
    }
}

TEST(WindowPlacement, WindowTooLargeForTheScreenIsCutAndPlacedOnIt) {
    test::EnsureApp();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setMinimumSize(available.size() + QSize(50, 50));
    window.resize(available.size() + QSize(200, 200));
    PlaceWindowOnScreen(&window);
    // A top-level window's position is that of its frame.
    const QRect frame(window.pos(), window.size().grownBy(AssumedFrameMargins()));
    EXPECT_TRUE(available.contains(frame)) << frame.width() << "x" << frame.height();
    EXPECT_LE(window.minimumWidth(), window.width());
    EXPECT_LE(window.minimumHeight(), window.height());
}

// "Version: 1.05" under a title cut to "In… on": the dialog is now as wide as its title needs,
// its button centred, and it opens centred on the window that shows it.
TEST(WindowPlacement, MessageDialogIsWideEnoughForItsTitleAndCentredOnItsParent) {
    test::EnsureApp();
    QWidget parent;
    parent.setGeometry(100, 100, 700, 500);
    parent.show();
    TCMsgDlgWin dialog(QStringLiteral("Interface box firmware: 1.05"), mtInformation, kMbOKOnly, 0,
                       &parent);
    EXPECT_GE(dialog.width(), WidthForTitle(dialog.windowTitle()));
    const QRect ok = dialog.Button(mbOK)->geometry();
    EXPECT_NEAR(ok.center().x(), dialog.width() / 2, 16);
    // Centred as a frame: the client lies off the parent's centre by at most half the frame.
    const QMargins frame = AssumedFrameMargins();
    EXPECT_NEAR(dialog.geometry().center().x(), parent.geometry().center().x(),
                (frame.left() + frame.right()) / 2 + 1);
    EXPECT_NEAR(dialog.geometry().center().y(), parent.geometry().center().y(),
                (frame.top() + frame.bottom()) / 2 + 1);
}

}  // namespace
}  // namespace tw::controls
