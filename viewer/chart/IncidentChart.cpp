/*
 * Lays out and paints the incident chart and drives its on-screen widget. LayoutIncidentChart
 * turns an area, an incident and a font into an IncidentChartGeometry. PaintIncidentChart draws
 * the axis, labels, pressure lines and status bands from that geometry, and PaintIncidentCursor
 * uses IncidentReadOutRects to draw the cursor line, its time box and the per-row read-outs over
 * them. IncidentChartView keeps a copy of the incident and lays the chart out again on every
 * incident change or resize. It caches the lanes in a pixmap that Relayout marks stale, and on
 * mouse or arrow-key moves it repaints only the strips around the old and new cursor.
 */
#include "viewer/chart/ChartAccessible.h"
#include "viewer/chart/IncidentChart.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>

#include "controls/WindowFill.h"
#include "viewer/chart/ChartModel.h"
#include "viewer/chart/ChartPainter.h"
#include "viewer/chart/SessionChart.h"
#include "viewer/core/DateText.h"
#include "viewer/core/SessionSummary.h"

namespace tw::viewer::chart {

namespace {

// Passes the explicit byte count, so the whole std::string is converted as UTF-8 and an embedded
// NUL does not end it.
QString Utf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The status lines in the colours the session chart gives them, so that a band means the same
// colour in both charts.
QColor StatusColour(int line) {
    // Built once, on the first call, from a model that SetupSessionChart fills in; the status
    // series start at kFirstStatusSeries. The caller's line must lie in [0, kStatusLineCount).
    static const std::array<QColor, kStatusLineCount> colours = [] {
        ChartModel model;
        SetupSessionChart(model);
        std::array<QColor, kStatusLineCount> c;
        for (int i = 0; i < kStatusLineCount; ++i) {
            c[static_cast<std::size_t>(i)] =
                ToQColor(model.series[static_cast<std::size_t>(kFirstStatusSeries + i)].colour);
        }
        return c;
    }();
    return colours[static_cast<std::size_t>(line)];
}

const QColor kPressureColour(0, 0, 255);
const QColor kFlagColour(200, 0, 0);
// The hints on the chart's white: a grey that still reads 4.5:1 on it.
const QColor kHintColour = controls::ReadableOn(QColor(Qt::darkGray), QColor(Qt::white));

// A tick step in minutes that keeps the axis labels at least `minPixels` apart.
int64_t TickStep(double pixelsPerMinute, double minPixels) {
    // Example: at 2 pixels per minute with 70 pixels required, 30 minutes gives only 60 px, so 60
    // minutes (120 px) is chosen.
    static constexpr int64_t kSteps[] = {1, 2, 5, 10, 15, 30, 60, 120, 180, 360, 720, 1440};
    for (int64_t s : kSteps) {
        if (static_cast<double>(s) * pixelsPerMinute >= minPixels) return s;
    }
    // Past 12 hours the step is a whole number of days. At 0.01 px per minute and 70 px, 70 / 14.4
    // = 4.86 rounds up to 5 days, which is 7200 minutes; the result is never less than one day.
    const int64_t days = static_cast<int64_t>(std::ceil(minPixels / (1440 * pixelsPerMinute)));
    return std::max<int64_t>(1, days) * 1440;
}

// Rounds towards minus infinity: FloorDiv(-7, 5) is -2, where plain -7 / 5 gives -1.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// A text for a box `width` wide: whole where it fits, else shortened with an ellipsis. Text is
// drawn without clipping: a printer's or a PDF's glyphs may be a little wider than the screen's
// metrics that laid the box out, and a clip would cut the last letter (an "o" into a "c").
QString Whole(const QString& text, const QFontMetricsF& fm, double width) {
    return fm.horizontalAdvance(text) <= width ? text : fm.elidedText(text, Qt::ElideRight, width);
}

}  // namespace

double IncidentChartGeometry::PixelsPerMinute() const {
    // A window of zero or negative length counts as one minute, so the division never divides by
    // zero.
    const int64_t span = std::max<int64_t>(1, window.toMinutes - window.fromMinutes);
    return plot.width() / static_cast<double>(span);
}

double IncidentChartGeometry::XOf(int64_t minute) const {
    return plot.left() + static_cast<double>(minute - window.fromMinutes) * PixelsPerMinute();
}

int64_t IncidentChartGeometry::MinuteAt(double x) const {
    const double ppm = PixelsPerMinute();
    // floor rather than truncation, so an x left of the plot gives an earlier minute before the
    // clamp. The result stays in [fromMinutes, toMinutes - 1], or is fromMinutes for an empty
    // window.
    const int64_t m =
        window.fromMinutes + static_cast<int64_t>(std::floor((x - plot.left()) / ppm));
    return std::clamp(m, window.fromMinutes, std::max(window.fromMinutes, window.toMinutes - 1));
}

QRectF IncidentChartGeometry::Lane(std::size_t row) const {
    // Lanes span the whole area width, label column included, and stack down from the plot's top
    // in steps of laneHeight.
    return {area.left(), plot.top() + laneHeight * static_cast<double>(row), area.width(),
            laneHeight};
}

IncidentChartGeometry LayoutIncidentChart(const QRectF& area, const Incident& incident,
                                          const QFont& font, bool readOutColumn) {
    IncidentChartGeometry g;
    g.area = area;
    g.window = incident.window;
    g.lanes = incident.rows.size();
    const QFontMetricsF fm(font);
    // The labels are drawn in bold.
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF fmBold(bold);
    // Wide enough for every label, offset and clock flag whole (a label wider than a third of
    // the chart is shortened with an ellipsis when it is drawn, never cut).
    double labelWidth = fm.horizontalAdvance(QStringLiteral("clock far from the others"));
    for (const IncidentRow& r : incident.rows) {
        labelWidth = std::max({labelWidth, fmBold.horizontalAdvance(Utf8(IncidentRowLabel(r))),
                               fm.horizontalAdvance(Utf8(ClockFlagText(r))) + 6});
    }
    // Adds one line height of margin and caps the column at a third of the area width.
    labelWidth = std::min(labelWidth + fm.height(), area.width() / 3);
    // The axis band holds the date line above the clock line, with spacing: 2.4 line heights.
    const double axisHeight = fm.height() * 2.4;
    g.labels = QRectF(area.left(), area.top() + axisHeight, labelWidth, area.height() - axisHeight);
    // The axis, and with it the plot, leaves one line height free at the right edge of the area.
    g.axis = QRectF(area.left() + labelWidth, area.top(), area.width() - labelWidth - fm.height(),
                    axisHeight);
    if (readOutColumn) {
        // As wide as the widest read-out of any minute (the pressure and every line that is on
        // at once in a row), at most a quarter of the area.
        double widest = fm.horizontalAdvance(QStringLiteral("0000 psi"));
        for (const IncidentRow& r : incident.rows) {
            for (const ChartPoint& p : r.points) {
                // Read-outs exist only for minutes inside the half-open window [from, to), the
                // same minutes the cursor can take.
                if (p.xMinutes < g.window.fromMinutes || p.xMinutes >= g.window.toMinutes) continue;
                widest =
                    std::max(widest, fm.horizontalAdvance(Utf8(IncidentReadOut(r, p.xMinutes))));
            }
        }
        const double column = std::min(widest + fm.height(), area.width() / 4);
        // The column is taken out of the axis width, which the plot copies below. It starts half a
        // line height right of the axis, and that half is taken off its width.
        g.axis.setWidth(g.axis.width() - column);
        g.readOuts = QRectF(g.axis.right() + fm.height() * 0.5, g.axis.bottom(),
                            column - fm.height() * 0.5, g.labels.height());
    }
    g.plot = QRectF(g.axis.left(), g.axis.bottom(), g.axis.width(), g.labels.height());
    // With no rows the lane height is zero instead of a division by zero.
    g.laneHeight = g.lanes == 0 ? 0 : g.plot.height() / static_cast<double>(g.lanes);
    int32_t maxPsi = 0;
    for (const IncidentRow& r : incident.rows) {
        for (const ChartPoint& p : r.points) maxPsi = std::max(maxPsi, p.pressurePsi);
    }
    // Up to the next 500 psi, so that the scale is a round figure.
    g.maxPsi = std::max(500, (maxPsi + 499) / 500 * 500);
    return g;
}

void PaintIncidentChart(QPainter& p, const IncidentChartGeometry& g, const Incident& incident) {
    p.save();
    // Antialiasing stays off for the grid, ticks and bands and is turned on only for the pressure
    // lines further down.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(g.area, Qt::white);
    const QFontMetricsF fm(p.font());
    const double ppm = g.PixelsPerMinute();

    // The axis: ticks at round minutes, "hh:nn", and the date where a day begins and at the first
    // tick.
    const int64_t step = TickStep(ppm, fm.horizontalAdvance(QStringLiteral("00:00")) * 1.8);
    // The first tick is the first multiple of step at or after fromMinutes: a ceiling built from
    // FloorDiv, which also holds for negative minutes. For example, from 125 with step 60 gives
    // FloorDiv(184, 60) * 60 = 180.
    const int64_t first = FloorDiv(g.window.fromMinutes + step - 1, step) * step;
    p.setPen(QColor(110, 110, 110));
    p.drawLine(QPointF(g.plot.left(), g.axis.bottom()), QPointF(g.plot.right(), g.axis.bottom()));
    bool dated = false;
    // toMinutes is included, so a tick may fall exactly on the plot's right edge.
    for (int64_t m = first; m <= g.window.toMinutes; m += step) {
        const double x = g.XOf(m);
        p.setPen(QColor(225, 225, 225));
        p.drawLine(QPointF(x, g.plot.top()), QPointF(x, g.plot.bottom()));
        p.setPen(Qt::black);
        p.drawLine(QPointF(x, g.axis.bottom() - fm.height() * 0.3), QPointF(x, g.axis.bottom()));
        const LocalDateTime t = InstrumentTime(m);
        const QString clock = Utf8(Clock(t));
        p.drawText(QRectF(x - 40, g.axis.top() + fm.height(), 80, fm.height()),
                   Qt::AlignHCenter | Qt::TextDontClip, clock);
        // The date goes over the first tick and over every tick at local midnight. Its text is
        // ProgramDateTime up to the last space, or the whole string when it has no space.
        if (!dated || (t.hour == 0 && t.minute == 0)) {
            const std::string date = ProgramDateTime(m);
            const QString day = Utf8(date.substr(0, date.rfind(' ')));
            p.drawText(QRectF(x - 60, g.axis.top(), 120, fm.height()),
                       Qt::AlignHCenter | Qt::TextDontClip, day);
            dated = true;
        }
    }

    for (std::size_t i = 0; i < incident.rows.size(); ++i) {
        const IncidentRow& row = incident.rows[i];
        const QRectF lane = g.Lane(i);
        // Every second lane is tinted so neighbouring rows can be told apart.
        if (i % 2 == 1) p.fillRect(lane, QColor(246, 246, 250));
        p.setPen(QColor(200, 200, 200));
        p.drawLine(lane.bottomLeft(), lane.bottomRight());

        // The label: name and serial; the offset and the clock flag under it.
        const QRectF label(lane.left() + 4, lane.top() + 1, g.labels.width() - 8,
                           lane.height() - 2);
        p.save();
        p.setPen(Qt::black);
        QFont bold = p.font();
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(label, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                   Whole(Utf8(IncidentRowLabel(row)), QFontMetricsF(bold), label.width()));
        p.restore();
        double lineY = label.top() + fm.height();
        // The offset line appears only when the row has an offset applied and a whole line still
        // fits below the name, allowing one pixel of slack.
        if (row.OffsetApplied() && lineY + fm.height() <= label.bottom() + 1) {
            p.setPen(QColor(0, 0, 150));
            p.drawText(QRectF(label.left(), lineY, label.width(), fm.height()),
                       Qt::AlignLeft | Qt::TextDontClip,
                       QStringLiteral("offset %1").arg(Utf8(OffsetText(row.offsetMinutes))));
            lineY += fm.height();
        }
        if (row.ClockOff()) {
            // Always visible: where the lane has no room for a line of its own it goes over the
            // name's line on the right.
            const QString flag = Whole(Utf8(ClockFlagText(row)), fm, label.width() - 6);
            // The flag takes the next free line. When that line would overflow the lane, it moves
            // to the lane's last line and is pushed to the right edge. Its width is the text plus
            // 6 px, at most the label width.
            QRectF at(label.left(), std::min(lineY, label.bottom() - fm.height()), label.width(),
                      fm.height());
            const double w = std::min(at.width(), fm.horizontalAdvance(flag) + 6);
            if (lineY + fm.height() > label.bottom() + 1) at.setLeft(at.right() - w);
            at.setWidth(w);
            p.fillRect(at, kFlagColour);
            p.setPen(Qt::white);
            p.drawText(at, Qt::AlignCenter | Qt::TextDontClip, flag);
        }

        // The pressure line over the upper part of the lane, the status bands under it.
        const QRectF plotLane(g.plot.left(), lane.top(), g.plot.width(), lane.height());
        // The bands fill the lower 32% of the lane in one equal stripe per status line. The
        // pressure area is the part above, inset by 2 px at the top and at the bottom.
        const double bandTop = plotLane.top() + plotLane.height() * 0.68;
        const double bandHeight = (plotLane.bottom() - 1 - bandTop) / kStatusLineCount;
        const QRectF pressureArea(plotLane.left(), plotLane.top() + 2, plotLane.width(),
                                  bandTop - plotLane.top() - 4);
        p.save();
        // The clip keeps the bands and the line, including the points one minute past the window,
        // inside this lane's plot part.
        p.setClipRect(plotLane);
        for (const ChartPoint& pt : row.points) {
            if (pt.xMinutes < g.window.fromMinutes || pt.xMinutes >= g.window.toMinutes) continue;
            const double x0 = g.XOf(pt.xMinutes);
            for (int line = 0; line < kStatusLineCount; ++line) {
                if (!pt.status[static_cast<std::size_t>(line)]) continue;
                // Each minute with a line on fills a column one minute wide and at least one
                // pixel, so short statuses stay visible on long windows.
                p.fillRect(QRectF(x0, bandTop + bandHeight * line, std::max(1.0, ppm),
                                  std::max(1.0, bandHeight)),
                           StatusColour(line));
            }
        }
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(kPressureColour, 1.6));
        QPolygonF poly;
        const auto flush = [&] {
            if (poly.size() == 1) {
                p.drawPoint(poly.front());
            } else if (poly.size() > 1) {
                p.drawPolyline(poly);
            }
            poly.clear();
        };
        // previous starts at 0 but is read only once poly holds a point, so the first point never
        // breaks the line.
        int64_t previous = 0;
        for (const ChartPoint& pt : row.points) {
            // A minute missing from the records breaks the line.
            if (!poly.isEmpty() && pt.xMinutes > previous + 1) flush();
            previous = pt.xMinutes;
            // Points one minute beyond each window edge are kept so the line reaches the plot
            // edges, where the clip cuts it. Points farther out end the current stretch.
            if (pt.xMinutes < g.window.fromMinutes - 1 || pt.xMinutes > g.window.toMinutes) {
                flush();
                continue;
            }
            // Each point sits in the middle of its minute's column, and y maps 0..maxPsi onto the
            // pressure area from bottom to top.
            const double x = g.XOf(pt.xMinutes) + ppm / 2;
            const double y =
                pressureArea.bottom() - pressureArea.height() * pt.pressurePsi / g.maxPsi;
            poly << QPointF(x, y);
        }
        // Draws the stretch still open after the last point.
        flush();
        p.restore();
    }

    // The scale of the pressure lines, once, under the axis.
    p.setPen(QColor(90, 90, 90));
    // Bottom-aligned in the part of the axis band above the label column.
    p.drawText(QRectF(g.area.left() + 4, g.axis.top(), g.labels.width() - 8, g.axis.height()),
               Qt::AlignLeft | Qt::AlignBottom | Qt::TextDontClip,
               QStringLiteral("lanes: 0\u2013%1 psi").arg(g.maxPsi));
    p.setPen(QColor(160, 160, 160));
    // The vertical line that separates the labels from the lanes.
    p.drawLine(QPointF(g.plot.left(), g.plot.top()), QPointF(g.plot.left(), g.plot.bottom()));
    p.restore();
}

void PaintIncidentCursor(QPainter& p, const IncidentChartGeometry& g, const Incident& incident,
                         int64_t minute) {
    // Nothing is drawn without lanes, or for a minute outside [from, to).
    if (g.lanes == 0 || minute < g.window.fromMinutes || minute >= g.window.toMinutes) return;
    p.save();
    const QFontMetricsF fm(p.font());
    const double x = g.XOf(minute) + g.PixelsPerMinute() / 2;
    p.setPen(QPen(QColor(220, 0, 0), 1));
    // The line starts one text line below the axis top; that top line holds the time box.
    p.drawLine(QPointF(x, g.axis.top() + fm.height()), QPointF(x, g.plot.bottom()));
    const QString time = Utf8(ProgramDateTime(minute));
    const double tw = fm.horizontalAdvance(time) + 8;
    // Centred on the line and shifted so that it stays within the area's left and right edges.
    const double tx = std::clamp(x - tw / 2, g.area.left(), g.area.right() - tw);
    const QRectF timeBox(tx, g.axis.top(), tw, fm.height() + 2);
    p.fillRect(timeBox, QColor(255, 255, 225));
    p.setPen(Qt::black);
    p.drawRect(timeBox);
    p.drawText(timeBox, Qt::AlignCenter | Qt::TextDontClip, time);
    // One rect per row, in row order, so index i also selects the row's read-out text.
    const std::vector<QRectF> boxes = IncidentReadOutRects(g, incident, minute, p.font());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const QRectF& box = boxes[i];
        // Elided to the box width, leaving 2 px on each side.
        const QString text = fm.elidedText(Utf8(IncidentReadOut(incident.rows[i], minute)),
                                           Qt::ElideRight, box.width() - 4);
        p.fillRect(box, QColor(255, 255, 225, 235));
        p.setPen(QColor(120, 120, 120));
        p.drawRect(box);
        p.setPen(Qt::black);
        p.drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
    }
    p.restore();
}

std::vector<QRectF> IncidentReadOutRects(const IncidentChartGeometry& g, const Incident& incident,
                                         int64_t minute, const QFont& font) {
    std::vector<QRectF> boxes;
    const QFontMetricsF fm(font);
    const double x = g.XOf(minute) + g.PixelsPerMinute() / 2;
    for (std::size_t i = 0; i < incident.rows.size(); ++i) {
        const QRectF lane = g.Lane(i);
        // One text line plus 2 px high, but never more than the lane height less 2 px.
        const double h = std::min(lane.height() - 2, fm.height() + 2);
        // Column layout: every box fills the column's width and is centred vertically in its lane.
        if (!g.readOuts.isEmpty()) {
            boxes.emplace_back(g.readOuts.left(), lane.top() + (lane.height() - h) / 2,
                               g.readOuts.width(), h);
            continue;
        }
        // Beside the line (left of it near the right edge).
        const double w = fm.horizontalAdvance(Utf8(IncidentReadOut(incident.rows[i], minute))) + 6;
        // Right of the line unless the box would pass the plot's right edge by more than a line
        // height. Example: x 500, width 100, right edge 560 and a line of 16 give 604 > 576, so
        // the box starts at 396.
        const double left = x + 4 + w <= g.plot.right() + fm.height() ? x + 4 : x - 4 - w;
        boxes.emplace_back(left, lane.top() + 1, w, h);
    }
    return boxes;
}

std::vector<IncidentLegendEntry> IncidentLegend() {
    std::vector<IncidentLegendEntry> entries;
    // The pressure line comes first, then the status lines by index, then the clock flag. The band
    // colours come from StatusColour, so they match the lanes.
    entries.push_back({kPressureColour, QStringLiteral("Pressure"), true});
    for (int line = 0; line < kStatusLineCount; ++line) {
        // The Radio Link band shows the minutes without the link.
        QString text = Utf8(std::string(StatusLineTitle(line)));
        if (line == 0) text += QStringLiteral(" lost");
        entries.push_back({StatusColour(line), text, false});
    }
    entries.push_back({kFlagColour, QStringLiteral("Clock looks off"), false});
    return entries;
}

double PaintIncidentLegend(QPainter& p, const QPointF& topLeft, double width, const QFont& font,
                           bool paint, const QColor& text) {
    // Measured for the painter's device, so a printer's metrics lay the legend out as it will be
    // drawn.
    const QFontMetricsF fm(font, p.device());
    const double swatch = fm.height() * 1.2, gap = fm.height() * 0.4, rowHeight = fm.height() * 1.3;
    double x = topLeft.x(), y = topLeft.y();
    if (paint) {
        p.save();
        p.setFont(font);
    }
    for (const IncidentLegendEntry& e : IncidentLegend()) {
        // Entry width: the swatch, a gap, the text and two more gaps of room after it.
        const double w = swatch + gap + fm.horizontalAdvance(e.text) + 2 * gap;
        // Wraps to a new row when the entry would pass the width, but never at the start of a row,
        // so an entry wider than the whole width still gets a row of its own.
        if (x > topLeft.x() && x + w > topLeft.x() + width) {
            x = topLeft.x();
            y += rowHeight;
        }
        if (paint) {
            // A swatch 0.6 line heights tall, centred on the text line within the row.
            const QRectF box(x, y + (rowHeight - fm.height()) / 2 + fm.height() * 0.2, swatch,
                             fm.height() * 0.6);
            if (e.line) {
                p.setPen(QPen(e.colour, fm.height() * 0.15));
                p.drawLine(QPointF(box.left(), box.center().y()),
                           QPointF(box.right(), box.center().y()));
            } else {
                p.fillRect(box, e.colour);
            }
            p.setPen(text);
            // No clipping and room to spare: the text is never cut.
            p.drawText(QRectF(x + swatch + gap, y, w, rowHeight),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, e.text);
        }
        x += w;
    }
    if (paint) p.restore();
    // The height of all rows, the last one included. With paint false the same layout runs and
    // only measures.
    return y + rowHeight - topLeft.y();
}

std::string IncidentReadOut(const IncidentRow& row, int64_t minute) {
    const ChartPoint* point = PointAt(row, minute);
    if (point == nullptr) return "-";
    std::string text = std::to_string(point->pressurePsi) + " psi";
    for (int line = 0; line < kStatusLineCount; ++line) {
        if (point->status[static_cast<std::size_t>(line)]) {
            text += ", ";
            text += StatusLineTitle(line);
        }
    }
    return text;
}

IncidentChartView::IncidentChartView(QWidget* parent) : QWidget(parent) {
    InstallChartAccessibility();
    // Mouse tracking delivers moves without a pressed button, so the cursor follows the pointer.
    // Strong focus lets the arrow keys reach keyPressEvent. The opaque flag holds because every
    // paint covers its rect, by filling it or copying it from the pixmap.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QString IncidentChartView::EmptyHint() {
    return QStringLiteral(
        "Choose a date, a time window and the sources above, then press Show to see the "
        "apparatus in use in that window.");
}

void IncidentChartView::SetIncident(const Incident* incident) {
    // A null incident resets to an empty Incident. An existing cursor is clamped into the new
    // window.
    incident_ = incident != nullptr ? *incident : Incident{};
    hasIncident_ = incident != nullptr;
    if (cursor_) {
        cursor_ =
            std::clamp(*cursor_, incident_.window.fromMinutes,
                       std::max(incident_.window.fromMinutes, incident_.window.toMinutes - 1));
    }
    // updateGeometry because both size hints depend on the row count. Relayout recomputes the
    // geometry and marks the pixmap stale.
    updateGeometry();
    Relayout();
}

void IncidentChartView::SetCursorMinute(std::optional<int64_t> minute) {
    if (minute) {
        minute = std::clamp(*minute, incident_.window.fromMinutes,
                            std::max(incident_.window.fromMinutes, incident_.window.toMinutes - 1));
    }
    // Compared after the clamp, so a move past an edge that clamps to the current minute does
    // nothing and emits nothing. Clearing the cursor repaints the old strip but emits no signal.
    if (minute == cursor_) return;
    // Only the strips of the old and the new cursor are painted again; the lanes come from the
    // pixmap.
    if (cursor_) update(CursorRect(*cursor_));
    cursor_ = minute;
    if (cursor_) {
        update(CursorRect(*cursor_));
        emit cursorMoved(*cursor_);
    }
}

std::vector<std::string> IncidentChartView::ReadOutLines() const {
    std::vector<std::string> lines;
    if (!cursor_) return lines;
    lines.push_back(ProgramDateTime(*cursor_));
    for (const IncidentRow& row : incident_.rows) {
        lines.push_back(IncidentRowLabel(row) + ": " + IncidentReadOut(row, *cursor_));
    }
    return lines;
}

QSize IncidentChartView::sizeHint() const {
    const int line = fontMetrics().height();
    // Three lines for the axis and three per row; the minimum hint below gives two lines plus 4 px
    // per row.
    return {900, line * 3 + static_cast<int>(incident_.rows.size()) * line * 3};
}

QSize IncidentChartView::minimumSizeHint() const {
    const int line = fontMetrics().height();
    // Every lane keeps room for its label and its read-out.
    return {400, line * 3 + static_cast<int>(incident_.rows.size()) * (line * 2 + 4)};
}

QRect IncidentChartView::CursorRect(int64_t minute) const {
    // The read-outs stand beside the line on either side; their widest text bounds the strip.
    int widest = fontMetrics().horizontalAdvance(Utf8(ProgramDateTime(minute)));
    for (const IncidentRow& row : incident_.rows) {
        widest =
            std::max(widest, fontMetrics().horizontalAdvance(Utf8(IncidentReadOut(row, minute))));
    }
    const double x = geometry_.XOf(minute) + geometry_.PixelsPerMinute() / 2;
    const int reach = widest + 16;
    return QRect(static_cast<int>(x) - reach, 0, 2 * reach, height());
}

void IncidentChartView::Relayout() {
    // Without a read-out column, so on screen the read-outs stand beside the cursor line.
    geometry_ = LayoutIncidentChart(QRectF(rect()), incident_, font());
    lanesStale_ = true;
    update();
}

void IncidentChartView::RenderLanes() {
    const qreal dpr = devicePixelRatioF();
    // The pixmap is sized in device pixels at the widget's ratio. paintEvent renders again when
    // the size or the ratio no longer matches.
    lanes_ = QPixmap(size() * dpr);
    lanes_.setDevicePixelRatio(dpr);
    QPainter p(&lanes_);
    p.setFont(font());
    PaintIncidentChart(p, geometry_, incident_);
    lanesStale_ = false;
    ++laneRenders_;
}

void IncidentChartView::paintEvent(QPaintEvent* event) {
    if (!hasIncident_) {
        // No window chosen yet: no axis of a day nobody asked for, no scale of no lanes.
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(kHintColour);
        p.drawText(rect().adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap,
                   EmptyHint());
        PaintFocusMark(p);
        return;
    }
    // Renders the lanes again when Relayout marked them stale or when the widget's size or device
    // ratio no longer matches the pixmap.
    if (lanesStale_ || lanes_.size() != size() * devicePixelRatioF()) RenderLanes();
    QPainter p(this);
    const QRect r = event->rect();
    // Copies only the damaged rect, with the source rect scaled to the pixmap's device pixels. The
    // cursor strips repaint this way without drawing the lanes again.
    p.drawPixmap(
        r, lanes_,
        QRectF(QPointF(r.topLeft()) * devicePixelRatioF(), QSizeF(r.size()) * devicePixelRatioF()));
    if (incident_.rows.empty()) {
        p.setPen(kHintColour);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("No session overlaps the window."));
    }
    if (cursor_) PaintIncidentCursor(p, geometry_, incident_, *cursor_);
    PaintFocusMark(p);
}

void IncidentChartView::PaintFocusMark(QPainter& p) const {
    if (!hasFocus()) return;
    // On the edge, in black on the chart's white.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void IncidentChartView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // Only over the plot and only with rows; elsewhere the cursor stays where it was.
    if (at.x() >= geometry_.plot.left() && at.x() <= geometry_.plot.right() &&
        !incident_.rows.empty()) {
        SetCursorMinute(geometry_.MinuteAt(at.x()));
    }
    QWidget::mouseMoveEvent(event);
}

void IncidentChartView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

void IncidentChartView::keyPressEvent(QKeyEvent* event) {
    if (!incident_.rows.empty() &&
        (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        // Shift moves ten minutes. Without a cursor the step starts from the window start, so the
        // first Right lands on from + 1 and Left clamps to from.
        const int64_t step = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
        const int64_t base = cursor_.value_or(incident_.window.fromMinutes);
        SetCursorMinute(event->key() == Qt::Key_Left ? base - step : base + step);
        return;
    }
    // Other keys, and arrows with no rows, go on to QWidget.
    QWidget::keyPressEvent(event);
}

}  // namespace tw::viewer::chart
