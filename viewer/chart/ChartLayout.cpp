/*
 * Computes the geometry of a chart inside a rectangle. LayoutChart places the title block, legend,
 * plot and vertical axes in a fixed order, because axis label widths depend on the plot height and
 * the plot's left edge depends on those widths. The resulting ChartLayout holds the AxisMaps that
 * turn values into pixels. ZoomToRect and PanByPixels run those maps backwards to turn a dragged
 * rectangle or a mouse drag into model ranges. The step helpers choose tick spacing from font
 * heights so labels do not crowd.
 */
#include "viewer/chart/ChartLayout.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace tw::viewer::chart {

namespace {

// Distances are in device units, except the two spacings counted in label heights.
constexpr double kTitlePad = 6;         // around the title lines
constexpr double kTickLength = 4;       // ticks of the vertical axes
constexpr double kLabelGap = 3;         // between a tick and its label
constexpr double kAxisTitleGap = 6;     // between labels and the rotated title
constexpr double kLegendPad = 6;        // inside the legend box
constexpr double kLegendSymbol = 10;    // square symbol
constexpr double kLegendGap = 12;       // between plot and legend
constexpr double kMinLabelSpacing = 2;  // vertical label step, in label heights
constexpr double kMinGridSpacing = 3;   // left axis grid step, in label heights

// The sans-serif hint lets a system without Arial substitute a similar font; pixel sizes keep text
// the same size in device units at any DPI.
QFont MakeFont(int pixelSize, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// With fixed labels, the width is that of the widest label; otherwise it is the widest formatted
// value among the ticks that the step gives in the visible range.
double AxisLabelsWidth(const ChartModel& model, int axis, double step, const QFontMetricsF& fm) {
    const CustomAxis& a = model.customAxes[static_cast<std::size_t>(axis)];
    double w = 0;
    if (!a.labels.empty()) {
        for (const AxisLabel& l : a.labels)
            w = std::max(w, fm.horizontalAdvance(ToQString(l.text)));
        return w;
    }
    for (double v : TicksInRange(model.VisibleAxisRange(axis), step, 200)) {
        w = std::max(w, fm.horizontalAdvance(ToQString(NumberLabel(v))));
    }
    return w;
}

}  // namespace

const ChartFonts& DefaultChartFonts() {
    // Built on first use and kept for the rest of the process, so callers may hold the returned
    // reference.
    static const ChartFonts fonts{MakeFont(16, true), MakeFont(12, false), MakeFont(12, true),
                                  MakeFont(12, false)};
    return fonts;
}

QString ToQString(const std::string& utf8) {
    // The explicit length keeps any embedded NUL characters and needs no terminator.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::vector<QString> FitTitleLines(const std::vector<std::string>& lines, double width,
                                   const QFont& font, TitleFit fit, bool* elided) {
    std::vector<QString> fitted;
    const QFontMetricsF fm(font);
    bool cut = false;
    for (const std::string& utf8 : lines) {
        const QString line = ToQString(utf8);
        // A zero or negative width turns fitting off, and every line passes through whole.
        if (width <= 0 || fm.horizontalAdvance(line) <= width) {
            fitted.push_back(line);
        } else if (fit == TitleFit::Elide) {
            // Eliding keeps one output line per input line. Wrapping can produce several, which
            // makes the title block taller in LayoutChart.
            fitted.push_back(fm.elidedText(line, Qt::ElideRight, width));
            cut = true;
        } else {
            // Broken between words where it can be, inside a word that is wider than the chart.
            QTextLayout layout(line, font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine()) {
                part.setLineWidth(width);
                // Trimmed so the space where the line broke does not start or end a wrapped piece.
                fitted.push_back(line.mid(part.textStart(), part.textLength()).trimmed());
            }
            layout.endLayout();
        }
    }
    if (elided != nullptr) *elided = cut;
    return fitted;
}

const AxisMap& ChartLayout::YMap(int axis) const {
    // An index outside the custom axes falls back to the left axis map.
    if (axis < 0 || axis >= static_cast<int>(customAxes.size())) return left;
    return customAxes[static_cast<std::size_t>(axis)].map;
}

double LeftAxisStep(const ChartModel& model, const ChartLayout& layout, const ChartFonts& fonts) {
    const double h = layout.plot.height();
    const Range r = model.VisibleLeftRange();
    // With no height or no range, the model's increment is used, floored at 1e-9 so the step is
    // never zero.
    if (h <= 0 || r.Span() <= 0) return std::max(model.leftAxis.increment, 1e-9);
    const double minPx = kMinGridSpacing * QFontMetricsF(fonts.axisLabels).height();
    // For example, with a range of 100, a 14 px label height (minPx 42) and a 420 px plot, the raw
    // step is 10 before NiceStep rounds it; the model's increment acts as a minimum.
    return std::max(model.leftAxis.increment, NiceStep(r.Span() * minPx / h));
}

double CustomAxisStep(const ChartModel& model, int axis, const ChartLayout& layout,
                      const ChartFonts& fonts) {
    const Range span = model.AxisSpanFraction(axis);
    // The axis covers only its fraction of the plot: span 0.5 to 1 on a 400 px plot gives 200 px.
    const double h = (span.max - span.min) * layout.plot.height();
    const Range r = model.VisibleAxisRange(axis);
    if (h <= 0 || r.Span() <= 0) return 1;
    const double minPx = kMinLabelSpacing * QFontMetricsF(fonts.axisLabels).height();
    return NiceStep(r.Span() * minPx / h);
}

ChartLayout LayoutChart(const ChartModel& model, const QRectF& rect, const ChartFonts& fonts,
                        TitleFit titleFit) {
    ChartLayout l;
    l.outer = rect;
    // A negative border width counts as zero.
    const double bw = std::max(0, model.frame.borderWidth);
    l.inner = rect.adjusted(bw, bw, -bw, -bw);
    const QFontMetricsF titleFm(fonts.title);
    const QFontMetricsF labelFm(fonts.axisLabels);
    const QFontMetricsF axisTitleFm(fonts.axisTitle);
    const QFontMetricsF legendFm(fonts.legend);

    // Title block across the top, its lines cut or wrapped to the chart's width.
    const double titleWidth = std::max(0.0, l.inner.width() - kTitlePad * 4);
    l.titleText =
        FitTitleLines(model.titleLines, titleWidth, fonts.title, titleFit, &l.titleElided);
    const double titleLines = static_cast<double>(l.titleText.size());
    const double titleHeight = titleLines * titleFm.lineSpacing();
    l.title =
        QRectF(l.inner.left() + kTitlePad * 2, l.inner.top() + kTitlePad, titleWidth, titleHeight);
    // The plot starts below the title block and its padding, plus the top margin as a percentage
    // of the rect height (4 on 500 px is 20 px), plus half a label height so the top tick label is
    // not clipped.
    const double top = l.inner.top() + (titleLines > 0 ? titleHeight + 2 * kTitlePad : 0) +
                       model.frame.marginTop / 100.0 * rect.height() + labelFm.height() / 2;

    // Legend at the right, top-aligned with the plot.
    double right = l.inner.right() - model.frame.marginRight / 100.0 * rect.width();
    if (model.legend.visible) {
        double textWidth = 0;
        int rows = 0;
        for (const Series& s : model.series) {
            if (!s.active) continue;
            textWidth = std::max(textWidth, legendFm.horizontalAdvance(ToQString(s.title)));
            ++rows;
        }
        if (rows > 0) {
            // A row is as tall as the font or the symbol, whichever is larger, plus 5.
            l.legendRowHeight = std::max(legendFm.height(), kLegendSymbol) + 5;
            const double w = kLegendPad * 3 + kLegendSymbol + textWidth;
            const double h = rows * l.legendRowHeight + kLegendPad * 2;
            // The legend sits at the right edge, less the right margin, and the plot's right edge
            // moves left of it by the gap.
            l.legend = QRectF(right - w, top, w, h);
            right = l.legend.left() - kLegendGap;
        }
    }

    const double bottom = l.inner.bottom() - model.frame.marginBottom / 100.0 * rect.height() -
                          model.bottomAxis.tickLength - kLabelGap - labelFm.height();
    // The height is at least 1, so later maps and step divisions never see zero. The width stays 0
    // until the axis widths fix the left edge.
    l.plot = QRectF(l.inner.left(), top, 0, std::max(1.0, bottom - top));

    // Vertical axes: their heights are known now, so their labels and widths are too.
    const int axisCount = static_cast<int>(model.customAxes.size());
    double needLeft = 0;
    l.customAxes.resize(static_cast<std::size_t>(axisCount));
    for (int i = 0; i < axisCount; ++i) {
        const CustomAxis& a = model.customAxes[static_cast<std::size_t>(i)];
        AxisLayout& al = l.customAxes[static_cast<std::size_t>(i)];
        const Range span = model.AxisSpanFraction(i);
        // Span fractions count down from the plot's top, so span.min gives the axis's upper pixel.
        al.top = l.plot.top() + span.min * l.plot.height();
        al.bottom = l.plot.top() + span.max * l.plot.height();
        // The map runs from the bottom pixel to the top pixel, so larger values draw higher.
        al.map = AxisMap{model.VisibleAxisRange(i), al.bottom, al.top};
        al.labelsWidth = AxisLabelsWidth(model, i, CustomAxisStep(model, i, l, fonts), labelFm);
        double need = kTickLength + kLabelGap + al.labelsWidth;
        if (!a.title.empty()) need += kAxisTitleGap + axisTitleFm.height();
        needLeft = std::max(needLeft, need);
    }
    if (model.leftAxis.labelsVisible) {
        const Range r = model.VisibleLeftRange();
        double w = 0;
        for (double v : {r.min, r.max})
            w = std::max(w, labelFm.horizontalAdvance(ToQString(NumberLabel(v))));
        double need = kTickLength + kLabelGap + w;
        if (!model.leftAxis.title.empty()) need += kAxisTitleGap + axisTitleFm.height();
        needLeft = std::max(needLeft, need);
    }
    // The left space is at least the model's margin percentage, and grows to fit the widest axis
    // labels, axis title, padding and wall.
    const double leftSpace =
        std::max(model.frame.marginLeft / 100.0 * rect.width(), needLeft + kTitlePad + l.wallWidth);
    l.plot.setLeft(l.inner.left() + leftSpace);
    // The right edge stays at least 1 px right of the left edge, so the width stays positive when
    // labels and legend fill the chart.
    l.plot.setRight(std::max(l.plot.left() + 1, right));
    for (AxisLayout& al : l.customAxes) al.lineX = l.plot.left() - l.wallWidth;

    l.left = AxisMap{model.VisibleLeftRange(), l.plot.bottom(), l.plot.top()};
    l.x = AxisMap{model.VisibleXRange(), l.plot.left(), l.plot.right()};

    // Bottom labels a label's width apart, at round clock times.
    QString sample = QStringLiteral("00:00:00");
    // The label series' first point sets the sample width; without such a series a clock-time
    // sample is measured.
    if (const Series* s = model.LabelSeries()) sample = ToQString(s->points.front().label);
    const double minPx = labelFm.horizontalAdvance(sample) + 2 * labelFm.averageCharWidth();
    const double minutesPerPx = l.x.values.Span() / std::max(1.0, l.plot.width());
    // For example, a 50 px sample plus two 7 px characters gives 64 px. With 600 minutes across
    // 600 px, TimeStep receives 64 minutes.
    l.bottomLabelStep = TimeStep(minPx * minutesPerPx);
    return l;
}

void ZoomToRect(ChartModel& model, const ChartLayout& layout, const QRectF& rect) {
    // Normalized so a drag in any direction works, then clipped to the plot.
    const QRectF r = rect.normalized().intersected(layout.plot);
    // A rectangle under one pixel, such as a plain click, leaves the zoom unchanged.
    if (r.width() < 1 || r.height() < 1) return;
    const Range x{layout.x.Inverse(r.left()), layout.x.Inverse(r.right())};
    // Minutes are the finest the data hold; a view of a few seconds is as deep as it goes.
    if (x.Span() < kMinimumXSpan) return;
    model.zoom.x = x;
    // The bottom pixel gives the lower value, because the maps run from bottom to top.
    model.zoom.left = Range{layout.left.Inverse(r.bottom()), layout.left.Inverse(r.top())};
    model.zoom.custom.resize(layout.customAxes.size());
    for (std::size_t i = 0; i < layout.customAxes.size(); ++i) {
        const AxisMap& m = layout.customAxes[i].map;
        model.zoom.custom[i] = Range{m.Inverse(r.bottom()), m.Inverse(r.top())};
    }
}

void PanByPixels(ChartModel& model, const ChartLayout& layout, double dx) {
    if (layout.plot.width() <= 0) return;
    // Pixels become minutes at the current scale, and a rightward drag moves the view earlier. For
    // example, a 600 px plot showing 120 minutes and a 60 px drag give PanX(-12).
    model.PanX(-dx * layout.x.values.Span() / layout.plot.width());
}

}  // namespace tw::viewer::chart
