// Where the parts of a chart go inside a rectangle: title, plot, legend, the axes' label
// columns, and the mappings from values to coordinates. The painter draws with it and the
// widget uses it to turn mouse positions into values for zooming and panning.
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <vector>

#include "viewer/chart/ChartModel.h"
#include "viewer/chart/ChartScale.h"

namespace tw::viewer::chart {

// The fonts of the chart; all sizes in pixels so a chart looks the same on every device.
struct ChartFonts {
    QFont title;       // bold 16 px black, left-aligned
    QFont axisLabels;  // axis labels and legend entries
    QFont axisTitle;
    QFont legend;
};
const ChartFonts& DefaultChartFonts();

QString ToQString(const std::string& utf8);

// One custom axis as laid out.
struct AxisLayout {
    double top = 0;  // device y of its end (the maximum)
    double bottom = 0;
    double lineX = 0;  // device x of the axis line
    double labelsWidth = 0;
    AxisMap map;  // value -> device y
};

// How title lines wider than the chart are fitted: on screen each is cut with "…" (the whole
// title is the tool tip); a picture, a PDF or a sheet of paper has no tool tip, so there they are
// wrapped onto as many lines as they need.
enum class TitleFit { Wrap, Elide };

// The title's lines as drawn within `width`; `elided` tells whether any was cut.
std::vector<QString> FitTitleLines(const std::vector<std::string>& lines, double width,
                                   const QFont& font, TitleFit fit, bool* elided = nullptr);

struct ChartLayout {
    QRectF outer;  // the whole chart
    QRectF inner;  // inside the border
    QRectF title;
    std::vector<QString> titleText;  // the title's lines as drawn in `title`
    bool titleElided = false;        // a title line was cut to fit
    QRectF plot;
    QRectF legend;  // empty without a legend
    double wallWidth = 4;
    double legendRowHeight = 0;
    AxisMap x;     // minutes -> device x
    AxisMap left;  // left axis value -> device y
    std::vector<AxisLayout> customAxes;
    double bottomLabelStep = 1;  // minutes between bottom labels

    // The y mapping of the axis a series is attached to (kLeftAxis or a custom axis).
    const AxisMap& YMap(int axis) const;
};

ChartLayout LayoutChart(const ChartModel& model, const QRectF& rect,
                        const ChartFonts& fonts = DefaultChartFonts(),
                        TitleFit titleFit = TitleFit::Wrap);

// Label step of the left axis for a plot of the given height: at least the axis's increment,
// and wide enough that grid lines stay apart.
double LeftAxisStep(const ChartModel& model, const ChartLayout& layout, const ChartFonts& fonts);
// Label step of an automatic custom axis.
double CustomAxisStep(const ChartModel& model, int axis, const ChartLayout& layout,
                      const ChartFonts& fonts);

// Zoom to a rectangle of device coordinates inside the plot: every axis shows the values the
// rectangle covers on it. Rectangles outside the plot are cut to it; an empty one, or one
// narrower than kMinimumXSpan minutes, does nothing.
inline constexpr double kMinimumXSpan = 0.05;
void ZoomToRect(ChartModel& model, const ChartLayout& layout, const QRectF& rect);
// Pan horizontally by a mouse movement of dx device units (the data follow the mouse).
void PanByPixels(ChartModel& model, const ChartLayout& layout, double dx);

}  // namespace tw::viewer::chart
