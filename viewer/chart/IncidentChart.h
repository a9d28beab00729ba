// The incident chart: one lane per row of an incident on a shared wall-clock axis, each with the
// apparatus' label ("NAME (serial)", its clock offset and a flag when its clock looks off), its
// pressure line and its status lines as coloured bands under it. One paint path for the screen,
// the printer and the PDF report; the widget keeps the lanes in a pixmap and paints only the
// cursor and its read-out over it while the mouse moves.
#pragma once

#include <QPixmap>
#include <QRectF>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "viewer/core/Incident.h"
#include "viewer/core/IncidentNotes.h"

class QFont;
class QPainter;

namespace tw::viewer::chart {

// Where everything of the chart lies inside the area it is given.
struct IncidentChartGeometry {
    QRectF area;
    QRectF labels;  // the label column, left of the lanes
    QRectF axis;    // the time axis above the lanes
    QRectF plot;    // the lanes' drawing area (below the axis, right of the labels)
    // The cursor's read-outs, one per lane, in a column right of the lanes (the report: nothing
    // of a lane is covered); empty: beside the cursor line, over the lanes (the screen).
    QRectF readOuts;
    double laneHeight = 0;
    std::size_t lanes = 0;
    IncidentWindow window;
    int32_t maxPsi = 1;  // the top of every lane's pressure scale

    double PixelsPerMinute() const;
    // The left edge of `minute` on the shared axis.
    double XOf(int64_t minute) const;
    // The minute under x, held inside the window.
    int64_t MinuteAt(double x) const;
    QRectF Lane(std::size_t row) const;
};

// Lays the chart out in `area` for `incident`; `font` is the one the labels are drawn with. With
// `readOutColumn` the lanes leave room on the right for the read-outs at any minute.
IncidentChartGeometry LayoutIncidentChart(const QRectF& area, const Incident& incident,
                                          const QFont& font, bool readOutColumn = false);
// The lanes, the axis and the labels.
void PaintIncidentChart(QPainter& p, const IncidentChartGeometry& g, const Incident& incident);
// The cursor at `minute`: a vertical line over every lane, the time above it and each row's
// read-out beside the line in its lane.
void PaintIncidentCursor(QPainter& p, const IncidentChartGeometry& g, const Incident& incident,
                         int64_t minute);
// Where PaintIncidentCursor puts each row's read-out at `minute`, measured with `font`: in the
// read-out column when the layout has one, else beside the line.
std::vector<QRectF> IncidentReadOutRects(const IncidentChartGeometry& g, const Incident& incident,
                                         int64_t minute, const QFont& font);

// The legend of the lanes: a colour for every band (each status line), the pressure line and the
// clock flag, each with its name.
struct IncidentLegendEntry {
    QColor colour;
    QString text;
    bool line = false;  // drawn as a line (the pressure), else as a filled swatch
};
std::vector<IncidentLegendEntry> IncidentLegend();
// Lays the legend out in rows across `width` from `topLeft`, painting it unless `paint` is
// false; returns the height it takes.
// false; returns the height it takes. The names are drawn in `text` (the colour of the fill the
// legend stands on), each beside its colour.
double PaintIncidentLegend(QPainter& p, const QPointF& topLeft, double width, const QFont& font,
                           bool paint = true, const QColor& text = Qt::black);

// A row's read-out at `minute`: "1850 psi" and the status lines on (", " between them), or "-"
// where the row has no minute record.
std::string IncidentReadOut(const IncidentRow& row, int64_t minute);

// The chart on screen.
class IncidentChartView final : public QWidget {
    Q_OBJECT
  public:
    explicit IncidentChartView(QWidget* parent = nullptr);

    // The incident drawn (null: none yet, and the view says how to choose one instead of drawing
    // an empty axis); the view keeps a copy.
    void SetIncident(const Incident* incident);
    bool HasIncident() const { return hasIncident_; }
    // What the view says while it has no incident.
    static QString EmptyHint();
    const Incident& Shown() const { return incident_; }
    // The cursor's minute (nullopt: none shown); a minute outside the window is held inside it.
    void SetCursorMinute(std::optional<int64_t> minute);
    std::optional<int64_t> CursorMinute() const { return cursor_; }
    // The read-out at the cursor: the time, then one line per row ("NAME (serial): ...").
    std::vector<std::string> ReadOutLines() const;
    const IncidentChartGeometry& Geometry() const { return geometry_; }
    // How many times the lanes were drawn into the pixmap (the cursor alone does not).
    int LaneRenders() const { return laneRenders_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    void cursorMoved(qint64 minute);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void PaintFocusMark(QPainter& p) const;
    void Relayout();
    void RenderLanes();
    QRect CursorRect(int64_t minute) const;

    Incident incident_;
    bool hasIncident_ = false;
    IncidentChartGeometry geometry_;
    QPixmap lanes_;
    bool lanesStale_ = true;
    int laneRenders_ = 0;
    std::optional<int64_t> cursor_;
};

}  // namespace tw::viewer::chart
