/*
 * A widget around a ChartModel that paints the session chart and turns the mouse, wheel and keys
 * into zoom, pan and a cursor on one minute. A left drag picks a stretch of time, a right drag
 * pans, and the wheel zooms about the pointer. Hovering or the arrow keys move the cursor, whose
 * read-out is drawn beside a cross-hair. Every hit test rebuilds the layout with the paint's own
 * arguments, so positions match the screen, and ReportZoom signals only a change in whether a zoom
 * is active.
 */
#include "viewer/chart/SessionChartView.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStringList>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "controls/Theme.h"
#include "viewer/chart/ChartAccessible.h"
#include "viewer/chart/ChartExport.h"
#include "viewer/chart/ChartPainter.h"
#include "viewer/chart/SessionChart.h"

namespace tw::viewer::chart {

SessionChartView::SessionChartView(QWidget* parent) : QWidget(parent) {
    InstallChartAccessibility();
    // Tells Qt not to erase the background first, so the paint must cover every pixel of the
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The read-out follows the mouse; the keys move it and undo the zoom.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void SessionChartView::SetCursor(std::optional<std::size_t> index) {
    // An unchanged index causes no repaint, which matters because every mouse move calls this.
    if (index == cursor_) return;
    cursor_ = index;
    update();
}

std::vector<std::string> SessionChartView::CursorReadOut() const {
    return cursor_ ? ReadOutLines(model_, *cursor_) : std::vector<std::string>{};
}

void SessionChartView::UndoZoom() {
    // ZoomUndone is sent only when a zoom was active; ReportZoom then reports the change of state
    // once.
    const bool was = model_.zoom.Active();
    model_.UndoZoom();
    update();
    if (was) emit ZoomUndone();
    ReportZoom();
}

void SessionChartView::ReportZoom() {
    const bool active = model_.zoom.Active();
    if (active == zoomReported_) return;
    zoomReported_ = active;
    emit ZoomActiveChanged(active);
}

ChartLayout SessionChartView::CurrentLayout() const {
    // Built afresh from the current size on each call, with the same fonts and title fit as
    // paintEvent.
    return LayoutChart(model_, QRectF(rect()), DefaultChartFonts(), TitleFit::Elide);
}

QString SessionChartView::TitleToolTip() const {
    const ChartLayout layout = CurrentLayout();
    // Returns empty when the title fits, and event then shows no tooltip.
    if (!layout.titleElided) return {};
    QStringList lines;
    for (const std::string& line : model_.titleLines) lines.append(ToQString(line));
    return lines.join(QLatin1Char('\n'));
}

bool SessionChartView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // Over a title cut to the chart's width, the whole title.
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString whole = TitleToolTip();
        // The tooltip shows only over the title's rectangle; elsewhere an open one is hidden.
        // Either way the event counts as handled, so the base class shows nothing.
        if (!whole.isEmpty() && CurrentLayout().title.contains(help->pos())) {
            QToolTip::showText(help->globalPos(), whole, this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

bool SessionChartView::PrintProportional(QPagedPaintDevice& device) const {
    return PrintChartProportional(device, model_, size());
}

void SessionChartView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintChart(p, QRectF(rect()), model_, DefaultChartFonts(), TitleFit::Elide);
    // No cross-hair during a drag, so it neither covers the zoom rectangle nor lags behind a pan.
    if (cursor_ && drag_ == Drag::None) PaintCursor(p, CurrentLayout());
    if (hasFocus()) {
        // The focus mark: a ring on the edge, in the ink of the chart's own fill.
        const QColor ink = controls::TextOnFixedFill(ToQColor(model_.frame.background));
        p.setPen(QPen(ink, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (drag_ == Drag::Zoom) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(dragStart_, dragNow_).normalized());
    }
}

void SessionChartView::mousePressEvent(QMouseEvent* event) {
    // A second button pressed during a drag is ignored, so a drag ends only with its own button.
    if (drag_ != Drag::None) return;
    if (event->button() == Qt::LeftButton) {
        drag_ = Drag::Zoom;
    } else if (event->button() == Qt::RightButton) {
        drag_ = Drag::Pan;
    } else {
        QWidget::mousePressEvent(event);
        return;
    }
    dragStart_ = dragNow_ = event->position().toPoint();
    event->accept();
}

void SessionChartView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (drag_ == Drag::Zoom) {
        dragNow_ = pos;
        update();
    } else if (drag_ == Drag::Pan) {
        // The step is measured from the last move, not from the press, so each move pans only by
        // the new distance.
        const int dx = pos.x() - dragNow_.x();
        dragNow_ = pos;
        if (dx != 0) {
            PanByPixels(model_, CurrentLayout(), dx);
            update();
            emit Scrolled();
        }
    } else {
        // The cross-hair follows the mouse over the plot and leaves with it.
        const ChartLayout layout = CurrentLayout();
        // Outside the plot the cursor is cleared. Inside it, the pixel is mapped back to a minute
        // and snapped to the nearest point.
        SetCursor(layout.plot.contains(event->position())
                      ? NearestMinute(model_, layout.x.Inverse(event->position().x()))
                      : std::nullopt);
        QWidget::mouseMoveEvent(event);
    }
}

void SessionChartView::leaveEvent(QEvent* event) {
    // With focus, the cursor stays when the mouse leaves, so the arrow keys can go on from it.
    if (drag_ == Drag::None && !hasFocus()) SetCursor(std::nullopt);
    QWidget::leaveEvent(event);
}

void SessionChartView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        UndoZoom();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void SessionChartView::wheelEvent(QWheelEvent* event) {
    const ChartLayout layout = CurrentLayout();
    // One wheel notch is 120: two notches closer (240) show 0.8² = 0.64 of the time.
    const int steps = event->angleDelta().y();
    if (steps == 0 || !layout.plot.contains(event->position())) {
        QWidget::wheelEvent(event);
        return;
    }
    const bool was = model_.zoom.x.has_value();
    const Range before = model_.VisibleXRange();
    // One notch (120) closer shows 80 % of the time; away, 125 %.
    model_.ZoomX(layout.x.Inverse(event->position().x()), std::pow(0.8, steps / 120.0));
    update();
    if (model_.zoom.x.has_value()) {
        // Zoomed only when the visible range really changed; if the time zoom is gone but existed
        // before, ZoomUndone.
        if (model_.VisibleXRange() != before) emit Zoomed();
    } else if (was) {
        emit ZoomUndone();
    }
    ReportZoom();
    event->accept();
}

void SessionChartView::keyPressEvent(QKeyEvent* event) {
    const auto& points = model_.series.empty() ? std::vector<DataPoint>{}
                                               : model_.series[kPressureSeries].points;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            if (points.empty()) break;
            const bool right = event->key() == Qt::Key_Right;
            // With no cursor, Right starts at the first minute and Left at the last. After that
            // each press moves one minute and stops at the ends.
            std::size_t i = cursor_.value_or(right ? 0 : points.size() - 1);
            if (cursor_) {
                if (right && i + 1 < points.size()) ++i;
                if (!right && i > 0) --i;
            }
            SetCursor(i);
            // Keep the cross-hair in view while zoomed.
            const Range r = model_.VisibleXRange();
            // The pan is just the distance past the visible edge, so the point lands on that edge.
            if (points[i].x < r.min) model_.PanX(points[i].x - r.min);
            if (points[i].x > r.max) model_.PanX(points[i].x - r.max);
            event->accept();
            return;
        }
        case Qt::Key_Escape:
            // Undoes a zoom; without one, Escape goes on to the window (which closes).
            if (model_.zoom.Active()) {
                UndoZoom();
                event->accept();
                return;
            }
            break;
        default:
            break;
    }
    QWidget::keyPressEvent(event);
}

void SessionChartView::PaintCursor(QPainter& p, const ChartLayout& layout) const {
    const std::vector<std::string> lines = CursorReadOut();
    if (lines.empty()) return;
    // CursorReadOut is empty unless cursor_ indexes a pressure point of a nine-series model, so
    // this index lies within the points.
    const DataPoint& point = model_.series[kPressureSeries].points[*cursor_];
    const Range visible = model_.VisibleXRange();
    if (point.x < visible.min || point.x > visible.max) return;
    const QRectF plot = layout.plot;
    const double x = layout.x(point.x);
    const double y = layout.YMap(model_.series[kPressureSeries].axis)(point.y);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(64, 64, 64), 1, Qt::DashLine));
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    // The horizontal line is drawn only when the pressure maps inside the plot.
    if (y >= plot.top() && y <= plot.bottom()) {
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    // The read-out box beside the cross-hair, on the side with room, inside the plot.
    const QFontMetrics fm(font());
    int width = 0;
    for (const std::string& line : lines) {
        width = std::max(width, fm.horizontalAdvance(QString::fromStdString(line)));
    }
    const int pad = 6;
    const QSizeF box(width + 2 * pad, static_cast<double>(lines.size()) * fm.height() + 2 * pad);
    // Near the right edge the box goes to the cross-hair's left, and it is never placed left of
    // the plot.
    double left = x + 12;
    if (left + box.width() > plot.right()) left = x - 12 - box.width();
    left = std::max(left, plot.left());
    const double top = std::clamp(plot.top() + 8, plot.top(), plot.bottom() - box.height());
    const QRectF r(QPointF(left, top), box);
    p.setPen(QPen(palette().color(QPalette::ToolTipText), 1));
    p.setBrush(palette().color(QPalette::ToolTipBase));
    p.drawRect(r);
    double baseline = r.top() + pad + fm.ascent();
    for (const std::string& line : lines) {
        p.drawText(QPointF(r.left() + pad, baseline), QString::fromStdString(line));
        baseline += fm.height();
    }
    p.restore();
}

void SessionChartView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (drag_ == Drag::Zoom && event->button() == Qt::LeftButton) {
        drag_ = Drag::None;
        FinishZoomDrag(pos);
        update();
    } else if (drag_ == Drag::Pan && event->button() == Qt::RightButton) {
        drag_ = Drag::None;
    } else {
        QWidget::mouseReleaseEvent(event);
    }
}

void SessionChartView::FinishZoomDrag(const QPoint& end) {
    const int dx = end.x() - dragStart_.x();
    // A leftward drag of at least kMinimumDrag undoes the zoom. Shorter drags either way count as
    // clicks and change nothing.
    if (dx <= -kMinimumDrag) {
        UndoZoom();
        return;
    }
    if (dx < kMinimumDrag) return;
    // Whatever its height, the rectangle picks a stretch of time.
    const ChartLayout layout = CurrentLayout();
    const ZoomState before = model_.zoom;
    // Only the time axis zooms: the vertical scales keep their fixed ranges, so pressures and
    // the status rows stay where they are.
    ZoomToRect(model_, layout,
               QRectF(QPointF(dragStart_.x(), layout.plot.top()),
                      QPointF(end.x(), layout.plot.bottom())));
    // Only the time range of ZoomToRect's result is kept; every other part of the zoom returns to
    // its earlier state.
    const std::optional<Range> x = model_.zoom.x;
    model_.zoom = before;
    model_.zoom.x = x;
    // Zoomed only when the time range actually changed.
    if (model_.zoom.x != before.x) emit Zoomed();
    ReportZoom();
}

}  // namespace tw::viewer::chart
