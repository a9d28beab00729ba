// Both pages rendered as a user sees them. With TW_SCREENSHOT_DIR set the pictures are written
// there as PNG files for a look by eye.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>

#include "controls/LineView.h"
#include "controls/CPageControl.h"
#include "tests/viewer/window/ViewerFixtures.h"
#include "viewer/core/SessionModel.h"

namespace tw::viewer::test {
namespace {

// Pixels of the image within `area` that have exactly the colour.
int CountColour(const QImage& image, const QRect& area, QRgb colour) {
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    }
    return n;
}

void Save(const QImage& image, const char* name) {
    const QByteArray dir = qgetenv("TW_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

TEST_F(ViewerTest, BothPagesRender) {
    sim::DataMemoryConfig config;
    config.seed = 3;
    const Bytes bytes = SimulatedDataLog(sim::GenerateDataMemory(config));
    auto form =
        Open(WriteFile(QStringLiteral("sim.DataLog"), bytes), 3, WriteSettings("Debug=True"));
    ASSERT_GT(form->glist()->topLevelItemCount(), 0);
    // The longest session shows the most of the chart.
    int longest = 0;
    for (int i = 1; i < form->glist()->topLevelItemCount(); ++i) {
        if (form->Model().SessionAt(static_cast<std::size_t>(i)).duration >
            form->Model().SessionAt(static_cast<std::size_t>(longest)).duration) {
            longest = i;
        }
    }
    SelectRow(form->glist(), longest);

    const QImage diagram = form->grab().toImage();
    Save(diagram, "viewer-diagram.png");
    // The pressure line (blue) is drawn inside the chart.
    const QRect chartArea(form->Chart1()->mapTo(form.get(), QPoint(0, 0)), form->Chart1()->size());
    EXPECT_GT(CountColour(diagram, chartArea, qRgb(0, 0, 255)), 200);
    // The header panel is white.
    const QRect header(form->Diagram().Panel1->mapTo(form.get(), QPoint(0, 0)),
                       form->Diagram().Panel1->size());
    EXPECT_GT(CountColour(diagram, header, qRgb(255, 255, 255)),
              header.width() * header.height() / 2);

    // Without "Debug", with the layout without temperature, on a small screen.
    auto plain = Open(WriteFile(QStringLiteral("sim.DataLog"), bytes), 2);
    plain->resize(1024, 700);
    SelectRow(plain->glist(), longest);
    const QImage small = plain->grab().toImage();
    Save(small, "viewer-diagram-small.png");
    const QRect smallChart(plain->Chart1()->mapTo(plain.get(), QPoint(0, 0)),
                           plain->Chart1()->size());
    EXPECT_GT(CountColour(small, smallChart, qRgb(0, 0, 255)), 200);

    form->CPageControl1()->setCurrentWidget(form->TabSheet2());
    const QImage debug = form->grab().toImage();
    Save(debug, "viewer-debug.png");
    // The hex dump's background is the library's inactive colour.
    const QRect dump(form->da()->mapTo(form.get(), QPoint(0, 0)), form->da()->size());
    EXPECT_GT(CountColour(debug, dump, qRgb(239, 233, 224)), dump.width() * dump.height() / 3);
}

}  // namespace
}  // namespace tw::viewer::test
