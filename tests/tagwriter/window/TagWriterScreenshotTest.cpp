// The window's layout at 96 dots per inch, and pictures of it for a look by eye.
#include <QFrame>
#include <QImage>

#include "TagWriterWindowTest.h"
#include "controls/CGroupBox.h"
#include "shell/FitFormToScreen.h"

namespace tw::tagwriter::test {
namespace {

// Saves a picture of the window; the picture must show the window's whole client area.
void Save(QWidget* window, const QString& name) {
    const QImage image = window->grab().toImage();
    ASSERT_EQ(image.size() / image.devicePixelRatio(), window->size());
    ASSERT_TRUE(image.save(ScreenshotPath(name))) << ScreenshotPath(name).toStdString();
}

TEST_F(TagWindowFixture, LayoutFitsTheDesignedClientArea) {
    Start();
    if (shell::ScreenDpi(window_.get()) != 96) GTEST_SKIP() << "layout is checked at 96 dpi";
    // 633 x 196 outer: less 4 pixels of frame a side and the 19-pixel caption.
    EXPECT_EQ(window_->size(), QSize(625, 169));
    EXPECT_EQ(window_->ReadTagBtn()->size(), QSize(151, 25));
    EXPECT_EQ(window_->WriteTagBtn()->size(), QSize(151, 25));

    // Every control lies inside its parent, the groups keep the window's border of 5 pixels
    // and no two controls of one parent overlap.
    const QRect inner = window_->rect().adjusted(5, 5, -5, -5);
    EXPECT_TRUE(inner.contains(window_->DataGroup()->geometry()));
    EXPECT_TRUE(inner.contains(window_->FunctionsGroup()->geometry()));
    for (QWidget* parent :
         std::initializer_list<QWidget*>{window_.get(), window_->DataGroup(), window_->TypeGroup(),
                                         window_->FunctionsGroup()}) {
        std::vector<QWidget*> children;
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w == nullptr || w->isHidden() || w == window_->WaitPanel()) continue;
            children.push_back(w);
            EXPECT_TRUE(parent->rect().contains(w->geometry()))
                << w->objectName().toStdString() << " leaves "
                << parent->objectName().toStdString();
        }
        for (size_t i = 0; i < children.size(); ++i) {
            for (size_t j = i + 1; j < children.size(); ++j) {
                EXPECT_FALSE(children[i]->geometry().intersects(children[j]->geometry()))
                    << children[i]->objectName().toStdString() << " overlaps "
                    << children[j]->objectName().toStdString();
            }
        }
    }
    // The field's caption sits to its left, on the same row.
    const QRect label = window_->TagData()->cLabel()->geometry();
    const QRect field = window_->TagData()->geometry();
    EXPECT_LE(label.right(), field.left());
    EXPECT_EQ(label.center().y(), field.center().y());
    // Below the type group, not over it.
    EXPECT_GT(field.top(), window_->TypeGroup()->geometry().bottom());
}

TEST_F(TagWindowFixture, Screenshots) {
    StartWithTag("P:ENGINE 7");
    ClickRead();
    Save(window_.get(), "team");

    ChooseKind(TagKind::BaseStation);
    Type("00012345");
    duringExchange_ = [this] { Save(window_.get(), "writing"); };
    ClickWrite();
    Save(window_.get(), "base");

    StartWithoutBox();
    Save(window_.get(), "nobox");
}

}  // namespace
}  // namespace tw::tagwriter::test
