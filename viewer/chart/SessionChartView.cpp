#include "viewer/chart/SessionChartView.h"

#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <cstdlib>

#include "viewer/chart/ChartExport.h"
#include "viewer/chart/ChartPainter.h"

namespace tw::viewer::chart {

SessionChartView::SessionChartView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

void SessionChartView::UndoZoom() {
    const bool was = model_.zoom.Active();
    model_.UndoZoom();
    update();
    if (was) emit ZoomUndone();
}

ChartLayout SessionChartView::CurrentLayout() const { return LayoutChart(model_, QRectF(rect())); }

bool SessionChartView::PrintProportional(QPagedPaintDevice& device) const {
    return PrintChartProportional(device, model_, size());
}

void SessionChartView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintChart(p, QRectF(rect()), model_);
    if (drag_ == Drag::Zoom) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(dragStart_, dragNow_).normalized());
    }
}

void SessionChartView::mousePressEvent(QMouseEvent* event) {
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
        const int dx = pos.x() - dragNow_.x();
        dragNow_ = pos;
        if (dx != 0) {
            PanByPixels(model_, CurrentLayout(), dx);
            update();
            emit Scrolled();
        }
    } else {
        QWidget::mouseMoveEvent(event);
    }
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
    const int dy = end.y() - dragStart_.y();
    if (dx <= -kMinimumDrag) {
        UndoZoom();
        return;
    }
    if (dx < kMinimumDrag) return;
    const ChartLayout layout = CurrentLayout();
    const ZoomState before = model_.zoom;
    if (std::abs(dy) < kMinimumDrag) {
        // A flat drag picks a stretch of time and leaves the vertical scales alone.
        ZoomToRect(model_, layout,
                   QRectF(QPointF(dragStart_.x(), layout.plot.top()),
                          QPointF(end.x(), layout.plot.bottom())));
        const std::optional<Range> x = model_.zoom.x;
        model_.zoom = before;
        model_.zoom.x = x;
    } else {
        ZoomToRect(model_, layout, QRectF(dragStart_, end));
    }
    if (model_.zoom.x != before.x) emit Zoomed();
}

}  // namespace tw::viewer::chart
