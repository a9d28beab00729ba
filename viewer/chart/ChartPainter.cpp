/*
 * PaintChart computes the layout once with LayoutChart and passes it, with the model and fonts, to
 * the helpers below, which draw in a fixed order: background, grid bands and lines, left wall,
 * plot frame, bottom axis, custom axes, left axis labels, series, legend, title and border. Later
 * layers cover earlier ones, so series lie over the grid and the legend over the series. Each
 * helper sets its own pen, brush and font before drawing. PaintChartScaled reuses PaintChart under
 * a scaling transform, and ProportionalPrintRect only computes the page area a print uses.
 */
#include "viewer/chart/ChartPainter.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/Theme.h"
#include "viewer/chart/ChartDecimate.h"

namespace tw::viewer::chart {

namespace {

constexpr double kTickLength = 4;
constexpr double kLabelGap = 3;
constexpr double kAxisTitleGap = 6;
constexpr double kLegendPad = 6;
constexpr double kLegendSymbol = 10;
// Pointers are drawn while points are at least this many device pixels apart.
constexpr double kMinPointerSpacing = 3;
// Wide antialiased lines are stroked in pieces of this many vertices on raster devices: the
// rasteriser's cost grows much faster than the length of one long zigzag outline (a
// 10,000-point polyline takes about a second in one piece, some 30 ms in pieces).
constexpr qsizetype kRasterChunk = 16;

// Size of one device pixel in the painter's coordinates.
double DevicePixel(const QPainter& painter) {
    // The square root of the transform's determinant is its area scale factor, which rotation
    // leaves unchanged; under scale(2, 2) the determinant is 4, so one device pixel is 0.5 painter
    // units. A degenerate transform falls back to 1.
    const QTransform t = painter.worldTransform();
    const double scale = std::sqrt(std::fabs(t.m11() * t.m22() - t.m12() * t.m21()));
    return scale > 1e-9 ? 1.0 / scale : 1.0;
}

void DrawGridAndBands(QPainter& p, const ChartModel& model, const ChartLayout& l,
                      const ChartFonts& fonts) {
    // One tick list feeds both the bands and the grid lines, so band edges fall exactly on grid
    // lines.
    const std::vector<double> ticks =
        TicksInRange(model.VisibleLeftRange(), LeftAxisStep(model, l, fonts), 2000);
    if (model.gridBand.active && ticks.size() > 1) {
        for (std::size_t i = 0; i + 1 < ticks.size(); ++i) {
            // Bands alternate from the first tick, band1 first; a fully transparent colour (the
            // default band2) is skipped, so by default every other interval is tinted.
            const Rgb& c = i % 2 == 0 ? model.gridBand.band1 : model.gridBand.band2;
            if (c.a == 0) continue;
            const double y0 = l.left(ticks[i]);
            const double y1 = l.left(ticks[i + 1]);
            // The map sends larger values to smaller y, so min and max order the corners whatever
            // the direction.
            p.fillRect(QRectF(QPointF(l.plot.left(), std::min(y0, y1)),
                              QPointF(l.plot.right(), std::max(y0, y1))),
                       ToQColor(c));
        }
    }
    if (model.leftAxis.gridVisible) {
        p.setPen(QPen(ToQColor(model.leftAxis.gridColour), 1));
        for (double v : ticks) {
            const double y = l.left(v);
            p.drawLine(QPointF(l.plot.left(), y), QPointF(l.plot.right(), y));
        }
    }
}

void DrawVerticalTitle(QPainter& p, const QString& text, double centreX, double centreY,
                       int angle) {
    p.save();
    p.translate(centreX, centreY);
    // Rotating by minus the angle makes 90 read from bottom to top; the text is then centred on
    // the origin horizontally by half its advance and vertically by placing the baseline at ascent
    // minus half the height.
    p.rotate(-angle);
    const QFontMetricsF fm(p.font());
    const double w = fm.horizontalAdvance(text);
    p.drawText(QPointF(-w / 2, fm.ascent() - fm.height() / 2), text);
    p.restore();
}

void DrawCustomAxes(QPainter& p, const ChartModel& model, const ChartLayout& l,
                    const ChartFonts& fonts) {
    const QFontMetricsF fm(fonts.axisLabels);
    const QFontMetricsF titleFm(fonts.axisTitle);
    for (std::size_t i = 0; i < model.customAxes.size(); ++i) {
        const CustomAxis& a = model.customAxes[i];
        const AxisLayout& al = l.customAxes[i];
        const QColor lineColour = ToQColor(a.lineColour);
        p.setPen(QPen(lineColour, 2, Qt::SolidLine, Qt::FlatCap));
        // A 2-unit flat-capped pen centred one unit left of lineX covers lineX - 2 to lineX, where
        // the ticks below begin.
        p.drawLine(QPointF(al.lineX - 1, al.top), QPointF(al.lineX - 1, al.bottom));

        std::vector<std::pair<double, QString>> labels;
        // Explicit labels are used exactly as given; otherwise numbers are placed at
        // CustomAxisStep across the axis's visible range.
        if (!a.labels.empty()) {
            for (const AxisLabel& lab : a.labels)
                labels.emplace_back(lab.value, ToQString(lab.text));
        } else {
            const double step = CustomAxisStep(model, static_cast<int>(i), l, fonts);
            for (double v : TicksInRange(model.VisibleAxisRange(static_cast<int>(i)), step, 200)) {
                labels.emplace_back(v, ToQString(NumberLabel(v)));
            }
        }
        // Named levels (the status lines) must all stay readable: when the axis is too short
        // for the label font, the font shrinks to the spacing of the levels instead of labels
        // being left out.
        QFont labelFont = fonts.axisLabels;
        if (!a.labels.empty() && labels.size() > 1) {
            // Spacing is the smallest pixel distance between consecutive named levels. The loop
            // tests the current font before each shrink, so a font that already fits is kept;
            // otherwise the pixel size drops one at a time until the height is within half a pixel
            // of the spacing or size 6 is reached.
            double spacing = std::numeric_limits<double>::infinity();
            for (std::size_t k = 1; k < labels.size(); ++k) {
                spacing = std::min(spacing, std::abs(al.map(labels[k].first) -
                                                     al.map(labels[k - 1].first)));
            }
            for (int size = static_cast<int>(fm.height()) - 1;
                 size >= 6 && QFontMetricsF(labelFont).height() > spacing + 0.5; --size) {
                labelFont.setPixelSize(size);
            }
        }
        const QFontMetricsF labelFm(labelFont);
        p.setFont(labelFont);
        // Top of the last label drawn; labels come in ascending value, so each one lies above the
        // previous and must end above its top.
        double lastTop = std::numeric_limits<double>::infinity();
        for (const auto& [value, text] : labels) {
            const double y = al.map(value);
            // Half a pixel of slack keeps the labels at the ends of the axis.
            if (y < al.top - 0.5 || y > al.bottom + 0.5) continue;
            p.setPen(QPen(lineColour, 1));
            p.drawLine(QPointF(al.lineX - 2 - kTickLength, y), QPointF(al.lineX - 2, y));
            const double top = y - labelFm.height() / 2;
            // The tick is already drawn, so a crowded level keeps its tick and loses only its
            // text.
            if (top + labelFm.height() > lastTop + 0.5) continue;  // would overlap the one below
            lastTop = top;
            p.setPen(Qt::black);
            const double w = labelFm.horizontalAdvance(text);
            p.drawText(
                QPointF(al.lineX - 2 - kTickLength - kLabelGap - w, top + labelFm.ascent()),
                text);
        }
        if (!a.title.empty()) {
            p.setFont(fonts.axisTitle);
            p.setPen(Qt::black);
            // The rotated title's height becomes its width, so its centre is half a title-font
            // height left of the gap beyond the widest labels.
            const double x = al.lineX - 2 - kTickLength - kLabelGap - al.labelsWidth -
                             kAxisTitleGap - titleFm.height() / 2;
            DrawVerticalTitle(p, ToQString(a.title), x, (al.top + al.bottom) / 2, a.titleAngle);
        }
    }
}

void DrawLeftAxisLabels(QPainter& p, const ChartModel& model, const ChartLayout& l,
                        const ChartFonts& fonts) {
    // A hidden left axis also draws no title, and it puts no ticks on the left side.
    if (!model.leftAxis.labelsVisible) return;
    const QFontMetricsF fm(fonts.axisLabels);
    p.setFont(fonts.axisLabels);
    p.setPen(Qt::black);
    // Ticks end two units left of the wall, so they do not touch its strip.
    const double x = l.plot.left() - l.wallWidth - 2;
    double widest = 0;
    for (double v : TicksInRange(model.VisibleLeftRange(), LeftAxisStep(model, l, fonts), 2000)) {
        const double y = l.left(v);
        const QString text = ToQString(NumberLabel(v));
        const double w = fm.horizontalAdvance(text);
        widest = std::max(widest, w);
        p.drawLine(QPointF(x - kTickLength, y), QPointF(x, y));
        p.drawText(QPointF(x - kTickLength - kLabelGap - w, y - fm.height() / 2 + fm.ascent()),
                   text);
    }
    if (!model.leftAxis.title.empty()) {
        p.setFont(fonts.axisTitle);
        const QFontMetricsF tfm(fonts.axisTitle);
        // The title is placed left of the widest label measured in the loop above, since this
        // axis's label width is not stored in the layout.
        DrawVerticalTitle(p, ToQString(model.leftAxis.title),
                          x - kTickLength - kLabelGap - widest - kAxisTitleGap - tfm.height() / 2,
                          l.plot.center().y(), 90);
    }
}

void DrawBottomAxis(QPainter& p, const ChartModel& model, const ChartLayout& l,
                    const ChartFonts& fonts) {
    p.setPen(QPen(Qt::black, 1));
    // The axis line starts under the wall so it also closes the wall's bottom edge.
    p.drawLine(QPointF(l.plot.left() - l.wallWidth, l.plot.bottom()),
               QPointF(l.plot.right(), l.plot.bottom()));
    const Series* s = model.LabelSeries();
    if (s == nullptr) return;
    const QFontMetricsF fm(fonts.axisLabels);
    p.setFont(fonts.axisLabels);
    const Range visible = model.VisibleXRange();
    double lastRight = -std::numeric_limits<double>::infinity();
    QPen grid(ToQColor(model.bottomAxis.gridColour), 1, Qt::DotLine);
    // A non-cosmetic pen scales with the painter's transform, so a scaled print keeps the dotted
    // grid in proportion.
    grid.setCosmetic(false);
    for (std::size_t i : BottomLabelPoints(s->points, visible, l.bottomLabelStep)) {
        const DataPoint& pt = s->points[i];
        const double x = l.x(pt.x);
        const QString text = ToQString(pt.label);
        const double w = fm.horizontalAdvance(text);
        double left = x - w / 2;
        // Labels are centred on their point but kept 2 units inside the inner rectangle; the max
        // keeps the upper bound from falling below the lower one when a label is wider than the
        // chart.
        left = std::clamp(left, l.inner.left() + 2,
                          std::max(l.inner.left() + 2, l.inner.right() - w - 2));
        // A label starting within one average character width of the previous label's right edge
        // is skipped, and so are its grid line and tick.
        if (left < lastRight + fm.averageCharWidth()) continue;
        lastRight = left + w;
        if (model.bottomAxis.gridVisible) {
            p.setPen(grid);
            p.drawLine(QPointF(x, l.plot.top()), QPointF(x, l.plot.bottom()));
        }
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(QPointF(x, l.plot.bottom()),
                   QPointF(x, l.plot.bottom() + model.bottomAxis.tickLength));
        p.drawText(
            QPointF(left, l.plot.bottom() + model.bottomAxis.tickLength + kLabelGap + fm.ascent()),
            text);
    }
}

// Draws a polyline; on raster devices in overlapping pieces whose round caps hide the seams.
void DrawPolyline(QPainter& p, const QPolygonF& poly, bool chunked) {
    if (!chunked || poly.size() <= kRasterChunk) {
        p.drawPolyline(poly);
        return;
    }
    // Pieces step by one less than their size, so each starts on the last vertex of the previous
    // one. For 40 vertices the pieces start at 0, 15 and 30, the last having 10 vertices; the loop
    // condition keeps every piece at least two vertices long.
    for (qsizetype i = 0; i + 1 < poly.size(); i += kRasterChunk - 1) {
        p.drawPolyline(poly.constData() + i,
                       static_cast<int>(std::min(kRasterChunk, poly.size() - i)));
    }
}

void DrawSeries(QPainter& p, const ChartModel& model, const ChartLayout& l, double devicePixel) {
    // Only the raster engine gets chunked lines; other engines such as PDF or printer ones draw
    // each line in one piece.
    const bool raster =
        p.paintEngine() != nullptr && p.paintEngine()->type() == QPaintEngine::Raster;
    const Range visible = model.VisibleXRange();
    const double pxPerMinute = l.plot.width() / std::max(1e-12, visible.Span());
    const bool pointers = pxPerMinute >= kMinPointerSpacing;
    // Pointer half-size follows the spacing, clamped to 1.5–4: at 6 px per minute it is 2.5, a
    // 5-unit square. The clip is widened by that much plus one so pointers on the plot's edge show
    // whole.
    const double half = std::clamp((pxPerMinute - 1) / 2, 1.5, 4.0);
    p.save();
    p.setClipRect(l.plot.adjusted(-half - 1, -half - 1, half + 1, half + 1));
    for (const Series& s : model.series) {
        if (!s.active || s.points.empty()) continue;
        const AxisMap& yMap = l.YMap(s.axis);
        const IndexSpan span = VisibleSpan(s.points, visible);
        // Each returned line is drawn on its own; one QPolygonF is reused for all of them.
        const auto lines = DecimatedPolylines(s.points, span, l.x, yMap, devicePixel);
        const QColor colour = ToQColor(s.colour);
        QPen pen(colour, s.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        QPolygonF poly;
        for (const auto& line : lines) {
            if (line.size() < 2) {
                // A lone point between two gaps: without a pointer it still shows as a dot.
                if (!pointers && !line.empty()) {
                    // The dot is at least 2 units wide, so a 1-unit line width still leaves a
                    // visible mark.
                    const double w = std::max(2.0, static_cast<double>(s.lineWidth));
                    p.fillRect(QRectF(line[0].x - w / 2, line[0].y - w / 2, w, w), colour);
                }
                continue;
            }
            poly.resize(static_cast<qsizetype>(line.size()));
            for (std::size_t i = 0; i < line.size(); ++i) {
                poly[static_cast<qsizetype>(i)] = QPointF(line[i].x, line[i].y);
            }
            DrawPolyline(p, poly, raster);
        }
        if (!pointers || !s.pointerVisible) continue;
        p.setPen(QPen(colour.darker(160), 1));
        p.setBrush(colour);
        // Pointers cover the visible span of the raw points, not the decimated lines, and null
        // points get none.
        for (std::size_t i = span.first; i < span.last && i < s.points.size(); ++i) {
            const DataPoint& pt = s.points[i];
            if (pt.isNull) continue;
            p.drawRect(QRectF(l.x(pt.x) - half, yMap(pt.y) - half, 2 * half, 2 * half));
        }
    }
    p.restore();
}

void DrawLegend(QPainter& p, const ChartModel& model, const ChartLayout& l,
                const ChartFonts& fonts) {
    // Rows follow model order; an inactive series takes no row, matching the layout's row count.
    if (l.legend.isEmpty()) return;
    p.setPen(QPen(QColor(128, 128, 128), 1));
    const QColor background = ToQColor(model.legend.background);
    p.setBrush(background);
    p.drawRect(l.legend);
    // The series' colour is its swatch; the name is in the text colour of the legend's fill (a
    // light series colour as text did not read on it).
    const QColor text = controls::TextOnFixedFill(background);
    const QFontMetricsF fm(fonts.legend);
    p.setFont(fonts.legend);
    double y = l.legend.top() + kLegendPad;
    for (const Series& s : model.series) {
        if (!s.active) continue;
        const QColor c = ToQColor(s.colour);
        const double mid = y + l.legendRowHeight / 2;
        p.setPen(QPen(c.darker(160), 1));
        p.setBrush(c);
        p.drawRect(QRectF(l.legend.left() + kLegendPad, mid - kLegendSymbol / 2, kLegendSymbol,
                          kLegendSymbol));
        p.setPen(text);
        p.drawText(QPointF(l.legend.left() + 2 * kLegendPad + kLegendSymbol,
                           mid - fm.height() / 2 + fm.ascent()),
                   ToQString(s.title));
        y += l.legendRowHeight;
    }
}

void DrawTitle(QPainter& p, const ChartLayout& l, const ChartFonts& fonts) {
    // The lines were already wrapped or cut by the layout, so they are drawn as they are, one line
    // spacing apart.
    if (l.titleText.empty()) return;
    const QFontMetricsF fm(fonts.title);
    p.setFont(fonts.title);
    p.setPen(Qt::black);
    double y = l.title.top();
    for (const QString& line : l.titleText) {
        p.drawText(QPointF(l.title.left(), y + fm.ascent()), line);
        y += fm.lineSpacing();
    }
}

}  // namespace

QColor ToQColor(const Rgb& c) { return QColor(c.r, c.g, c.b, c.a); }

void PaintChart(QPainter& p, const QRectF& rect, const ChartModel& model, const ChartFonts& fonts,
                TitleFit titleFit) {
    const ChartLayout l = LayoutChart(model, rect, fonts, titleFit);
    // Read before any transform is added here, so it reflects the caller's scaling, as set up by
    // PaintChartScaled.
    const double devicePixel = DevicePixel(p);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Intersecting keeps any clip the caller already set.
    p.setClipRect(rect, Qt::IntersectClip);
    p.fillRect(rect, ToQColor(model.frame.background));

    DrawGridAndBands(p, model, l, fonts);
    // The left wall: a strip along the left side of the plot.
    p.fillRect(QRectF(l.plot.left() - l.wallWidth, l.plot.top(), l.wallWidth, l.plot.height()),
               ToQColor(model.frame.leftWall));
    p.setPen(QPen(ToQColor(colours::kSilver), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(l.plot);
    DrawBottomAxis(p, model, l, fonts);
    DrawCustomAxes(p, model, l, fonts);
    DrawLeftAxisLabels(p, model, l, fonts);
    DrawSeries(p, model, l, devicePixel);
    DrawLegend(p, model, l, fonts);
    DrawTitle(p, l, fonts);

    if (model.frame.borderWidth > 0) {
        const double bw = model.frame.borderWidth;
        QPen border(ToQColor(model.frame.border), bw);
        border.setJoinStyle(Qt::MiterJoin);
        p.setPen(border);
        p.setBrush(Qt::NoBrush);
        // The pen is centred on the path, so insetting by half its width keeps the whole border
        // inside rect; the miter join gives square corners.
        p.drawRect(rect.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2));
    }
    p.restore();
}

void PaintChartScaled(QPainter& painter, const QRectF& target, const ChartModel& model,
                      const QSizeF& logicalSize) {
    // Empty sizes return early, so the scale factors below never divide by zero.
    if (logicalSize.isEmpty() || target.isEmpty()) return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / logicalSize.width(), target.height() / logicalSize.height());
    // Layout and fonts work at the logical size and the transform stretches the result,
    // independently in x and y when the aspects differ.
    PaintChart(painter, QRectF(QPointF(0, 0), logicalSize), model);
    painter.restore();
}

QRectF ProportionalPrintRect(const QRectF& page, const PrintMargins& m, const QSizeF& chartSize) {
    QRectF r(page.left() + page.width() * m.left / 100.0,
             page.top() + page.height() * m.top / 100.0,
             page.width() * (100.0 - m.left - m.right) / 100.0,
             page.height() * (100.0 - m.top - m.bottom) / 100.0);
    // Example: a 1000×800 page with the default margins gives 700×384; a 800×600 chart has aspect
    // 1.33, narrower than 1.82, so the width becomes 384 × 1.33 = 512, centred horizontally.
    if (r.width() <= 0 || r.height() <= 0 || chartSize.isEmpty()) return r;
    const double aspect = chartSize.width() / chartSize.height();
    if (r.width() / r.height() > aspect) {
        const double w = r.height() * aspect;
        r = QRectF(r.center().x() - w / 2, r.top(), w, r.height());
    } else {
        const double h = r.width() / aspect;
        r = QRectF(r.left(), r.center().y() - h / 2, r.width(), h);
    }
    return r;
}

}  // namespace tw::viewer::chart
