// The session chart's legend as the viewer, the PNG export and the printout draw it: every name
// beside its series' colour, the name legible on the legend's fill (4.5:1) under a light and a
// dark system palette, the swatch in the series' own colour. The legend's fill without the text
// stands for the picture without it.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/TextContrast.h"
#include "tests/viewer/chart/ChartFixtures.h"
#include "viewer/chart/ChartExport.h"
#include "viewer/chart/ChartLayout.h"
#include "viewer/chart/ChartPainter.h"
#include "viewer/core/SessionModel.h"

namespace tw::test {
namespace {

using viewer::chart::ChartModel;

TEST(LegendContrast, EveryNameReadsBesideItsColour) {
    const viewer::SessionModel session{viewer::chart::test::SessionFile(60)};
    const ChartModel chart = viewer::chart::test::SessionChartOf(session, 3);
    const QSize size(1000, 700);
    const viewer::chart::ChartLayout l =
        viewer::chart::LayoutChart(chart, QRectF(QPointF(0, 0), QSizeF(size)));
    ASSERT_FALSE(l.legend.isEmpty());
    for (const auto& [name, palette] :
         {std::pair{"light", &FusionLightPalette}, std::pair{"dark", &DarkPalette}}) {
        const ScopedPalette system(palette());
        const QImage with = viewer::chart::RenderChartImage(chart, size);
        QImage without(with.size(), with.format());
        without.fill(viewer::chart::ToQColor(chart.legend.background));
        // Rows as the painter lays them out: 6 pixels inside the box, a 10-pixel swatch, the
        // name 6 pixels after it.
        double top = l.legend.top() + 6;
        int rows = 0;
        for (const viewer::chart::Series& s : chart.series) {
            if (!s.active) continue;
            SCOPED_TRACE(std::string(name) + " palette, " + s.title);
            const QRectF row(l.legend.left(), top, l.legend.width(), l.legendRowHeight);
            top += l.legendRowHeight;
            ++rows;
            const QPoint swatch(static_cast<int>(row.left() + 6 + 5),
                                static_cast<int>(row.center().y()));
            EXPECT_EQ(QColor(with.pixel(swatch)), viewer::chart::ToQColor(s.colour).toRgb())
                << "the swatch is in the series' colour";
            const QRect text =
                QRectF(row.left() + 20, row.top(), row.width() - 22, row.height()).toAlignedRect();
            const TextMeasure m = MeasureText(with, without, text);
            ASSERT_GE(m.changed, kCorePixels) << "no name found";
            EXPECT_GE(m.ratio, 4.5)
                << "name " << Hex(m.text).toStdString() << " on " << Hex(m.fill).toStdString();
        }
        EXPECT_GE(rows, 3) << "the legend lists the series";
    }
}

}  // namespace
}  // namespace tw::test
