// Draws a ChartModel with QPainter into any paint device: the screen widget, an image, a PDF
// writer, an SVG generator or a printer all go through PaintChart, so every output shows the
// same chart.
#pragma once

#include <QPainter>
#include <QRectF>
#include <QSizeF>

#include "viewer/chart/ChartLayout.h"
#include "viewer/chart/ChartModel.h"

namespace tw::viewer::chart {

// Paints the chart into `rect` (in the painter's current coordinates). Title lines wider than
// the chart are wrapped (pictures, PDF, paper) or, for the screen, cut (TitleFit).
void PaintChart(QPainter& painter, const QRectF& rect, const ChartModel& model,
                const ChartFonts& fonts = DefaultChartFonts(), TitleFit titleFit = TitleFit::Wrap);

// Lays the chart out for `logicalSize` (as on screen) and paints it scaled into `target`, so a
// page or a large image shows the on-screen chart, fonts and lines scaled alike.
void PaintChartScaled(QPainter& painter, const QRectF& target, const ChartModel& model,
                      const QSizeF& logicalSize);

// The part of `page` a proportional print uses: the page less the print margins (percent of the
// page), narrowed in width or height to the aspect ratio of `chartSize` and centred in it.
QRectF ProportionalPrintRect(const QRectF& page, const PrintMargins& margins,
                             const QSizeF& chartSize);

// Colour conversion for the painters of the chart.
QColor ToQColor(const Rgb& c);

}  // namespace tw::viewer::chart
