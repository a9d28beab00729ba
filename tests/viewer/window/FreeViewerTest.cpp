// Viewers opened from File → Open DataLog…, the recent list, a drop or the command line: ordinary
// windows, several at once, each titled with its file and showing it; DataLog files dropped onto
// one go to the opener; a closed one is deleted.
#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include "ViewerFixtures.h"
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

}  // namespace
}  // namespace tw::viewer::test
