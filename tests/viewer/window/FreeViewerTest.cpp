// Viewers opened from File → Open DataLog…, the recent list, a drop or the command line: ordinary
// windows, several at once, each titled with its file and showing it; DataLog files dropped onto
// one go to the opener; a closed one is deleted.
#include <QApplication>
#include <QCoreApplication>
#include <QAction>
#include <QDropEvent>
#include <QWheelEvent>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include "ViewerFixtures.h"
#include "controls/CToolBar.h"
#include "viewer/chart/SessionChartView.h"
#include "viewer/core/SessionModel.h"
#include "viewer/window/DataMemoryViewer.h"

namespace tw::viewer::test {
namespace {

class FreeViewer : public ViewerTest {};

TEST_F(FreeViewer, SeveralAtOnceEachWithItsFileAndDropsGoToTheOpener) {
    const QString first = WriteFile("100000_20100316_0800.DataLog", TwoSessionFile());
    const QString second = WriteFile("bare.DataLog", TwoSessionFile(/*withHeader=*/false));
    QStringList dropped;
    const auto opener = [&dropped](const QString& path) { dropped << path; };
    QPointer<QWidget> a = OpenDataLogWindow(first, 2, MissingSettings(), opener);
    QPointer<QWidget> b = OpenDataLogWindow(second, 2, MissingSettings(), opener);
    ASSERT_TRUE(a && b);
    for (QWidget* w : {a.data(), b.data()}) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->isWindow());
        EXPECT_EQ(w->windowModality(), Qt::NonModal);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_EQ(a->windowTitle(), "Data Memory - 100000_20100316_0800.DataLog");
    EXPECT_EQ(b->windowTitle(), "Data Memory - bare.DataLog");
    // Each shows its own file: two sessions in both.
    auto* formA = static_cast<TEEpromDataViewForm*>(a.data());
    auto* formB = static_cast<TEEpromDataViewForm*>(b.data());
    EXPECT_EQ(formA->HeaderSize(), 84);
    EXPECT_EQ(formB->HeaderSize(), 0);
    EXPECT_EQ(formA->Model().SessionCount(), 2u);
    EXPECT_EQ(formB->Model().SessionCount(), 2u);

    // A DataLog dropped onto a viewer goes to the opener; other files are not taken.
    const QString other = WriteFile("notes.txt", {0x41});
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(other)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(b.data(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(b.data(), &drop);
    EXPECT_EQ(dropped, QStringList{first});

    // Closed, a viewer is gone; the other stays.
    a->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());
    ASSERT_FALSE(b.isNull());
    EXPECT_TRUE(b->isVisible());
    b->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull());
}

// The toolbar's Reset zoom is enabled exactly while the chart is zoomed, whichever way the zoom
// came or went, and shows the whole session again.
TEST_F(FreeViewer, ResetZoomFollowsTheChart) {
    // Two sessions of an hour each.
    FileBuilder b = FileBuilder::WithHeader();
    for (const uint32_t start : {kMarch15, kMarch16}) {
        b.Start(start);
        for (uint8_t minute = 0; minute < 60; ++minute) b.Minute(minute, 0x5A, 0x01, 0x20);
    }
    auto form = Open(WriteFile("two.DataLog", b.Build()));
    auto* reset = form->findChild<QAction*>(QStringLiteral("DoResetZoom"));
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(form->CToolBar1()->actions().contains(reset));
    EXPECT_FALSE(reset->icon().isNull());
    EXPECT_FALSE(reset->isEnabled());
    chart::SessionChartView* view = form->Chart1();
    SelectRow(form->glist(), 0);
    const chart::Range full = view->Model().VisibleXRange();
    const auto zoomIn = [view] {
        const chart::ChartLayout layout = view->CurrentLayout();
        QWheelEvent e(layout.plot.center(), view->mapToGlobal(layout.plot.center()), {},
                      QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &e);
    };
    zoomIn();
    EXPECT_TRUE(reset->isEnabled());
    reset->trigger();
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_EQ(view->Model().VisibleXRange(), full);
    // And from the keyboard.
    zoomIn();
    ASSERT_TRUE(reset->isEnabled());
    QApplication::setActiveWindow(form.get());
    QTest::keyClick(form.get(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_FALSE(reset->isEnabled());
    // Another session shows unzoomed: the button follows.
    zoomIn();
    ASSERT_TRUE(reset->isEnabled());
    SelectRow(form->glist(), 1);
    EXPECT_FALSE(view->Model().zoom.Active());
    EXPECT_FALSE(reset->isEnabled());
}

}  // namespace
}  // namespace tw::viewer::test
