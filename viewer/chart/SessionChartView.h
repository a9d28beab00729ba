// The chart on screen. Holds a ChartModel and paints it. Zoom works on the time axis alone, so
// every vertical scale and the status rows stay as they are: drag a rectangle from left to right
// with the left mouse button or turn the wheel; drag from right to left, double-click or press
// Escape to undo it; drag with the right button to pan. The minute under the mouse (or moved to
// with the Left and Right keys) gets a cross-hair and a read-out of its time and values.
#pragma once

#include <QPoint>
#include <QWidget>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "viewer/chart/ChartLayout.h"
#include "viewer/chart/ChartModel.h"

class QPagedPaintDevice;
class QPainter;

namespace tw::viewer::chart {

class SessionChartView : public QWidget {
    Q_OBJECT

  public:
    explicit SessionChartView(QWidget* parent = nullptr);

    ChartModel& Model() { return model_; }
    const ChartModel& Model() const { return model_; }
    // Repaints after the model was changed; the cross-hair goes until the mouse or a key sets it
    // on the new points.
    void Refresh() {
        cursor_.reset();
        update();
        ReportZoom();
    }

    void UndoZoom();
    // The minute the cross-hair is on (an index into the session's points), if any.
    std::optional<std::size_t> Cursor() const { return cursor_; }
    // Puts the cross-hair on a minute; none hides it.
    void SetCursor(std::optional<std::size_t> index);
    // The read-out of the cross-hair's minute (empty without one).
    std::vector<std::string> CursorReadOut() const;
    // The layout of the chart at the widget's current size; a title wider than the widget is cut
    // with "…".
    ChartLayout CurrentLayout() const;
    // The whole title while the one on screen is cut (shown as the title's tool tip), else empty.
    QString TitleToolTip() const;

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
    // The chart became zoomed or shows everything again, by any way (a reset button follows it).
    void ZoomActiveChanged(bool active);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    enum class Drag { None, Zoom, Pan };

    void FinishZoomDrag(const QPoint& end);
    void PaintCursor(QPainter& p, const ChartLayout& layout) const;
    // Emits ZoomActiveChanged when the zoom state differs from the last one reported.
    void ReportZoom();

    ChartModel model_;
    Drag drag_ = Drag::None;
    QPoint dragStart_;
    QPoint dragNow_;
    std::optional<std::size_t> cursor_;
    bool zoomReported_ = false;
};

}  // namespace tw::viewer::chart
