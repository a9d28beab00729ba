// The chart on screen. Holds a ChartModel and paints it; the user zooms by dragging a
// rectangle from left to right with the left mouse button (a flat drag zooms the time axis
// only), undoes the zoom by dragging from right to left, and pans the time axis by dragging
// with the right button.
#pragma once

#include <QPoint>
#include <QWidget>

#include "viewer/chart/ChartLayout.h"
#include "viewer/chart/ChartModel.h"

class QPagedPaintDevice;

namespace tw::viewer::chart {

class SessionChartView : public QWidget {
    Q_OBJECT

  public:
    explicit SessionChartView(QWidget* parent = nullptr);

    ChartModel& Model() { return model_; }
    const ChartModel& Model() const { return model_; }
    // Repaints after the model was changed.
    void Refresh() { update(); }

    void UndoZoom();
    // The layout of the chart at the widget's current size.
    ChartLayout CurrentLayout() const;

    // Prints the chart proportionally within the print margins, keeping the widget's aspect
    // ratio. False when the device cannot be painted on.
    bool PrintProportional(QPagedPaintDevice& device) const;

    QSize sizeHint() const override { return {800, 500}; }
    QSize minimumSizeHint() const override { return {320, 240}; }

    // Drags shorter than this (in pixels) neither zoom nor undo.
    static constexpr int kMinimumDrag = 8;

  signals:
    void Zoomed();
    void ZoomUndone();
    void Scrolled();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    enum class Drag { None, Zoom, Pan };

    void FinishZoomDrag(const QPoint& end);

    ChartModel model_;
    Drag drag_ = Drag::None;
    QPoint dragStart_;
    QPoint dragNow_;
};

}  // namespace tw::viewer::chart
