// What the chart component shows, with no drawing in it: line series of labelled points
// (null points break the line), custom vertical axes stacked by percentages of the plot height,
// the left axis with its grid and grid bands, the bottom axis labelled by point texts, a
// multi-line title, the legend, the frame, and the zoom and pan state. The painter draws this
// model into any paint device; the widget edits only the zoom and pan state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tw::viewer::chart {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;  // opacity

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The named colours of the chart set-up.
namespace colours {
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kNavy{0, 0, 128};
inline constexpr Rgb kMaroon{128, 0, 0};
inline constexpr Rgb kPurple{128, 0, 128};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGreen{0, 128, 0};
inline constexpr Rgb kLime{0, 255, 0};
inline constexpr Rgb kSilver{192, 192, 192};
inline constexpr Rgb kGray{128, 128, 128};
inline constexpr Rgb kInfoBackground{255, 255, 225};  // the tool-tip background
}  // namespace colours

// One point of a series. A null point is not drawn and breaks the line; its label still
// counts as a point text.
struct DataPoint {
    double x = 0;  // minutes since 2000-01-01 00:00
    double y = 0;
    std::string label;
    bool isNull = false;
};

inline constexpr int kLeftAxis = -1;  // Series::axis for the chart's own left axis

struct Series {
    std::string name;   // the component's name ("Series1")
    std::string title;  // legend text
    Rgb colour;
    int lineWidth = 1;
    bool active = true;
    bool pointerVisible = true;     // rectangular pointer on every (non-null) point
    int axis = kLeftAxis;           // index into ChartModel::customAxes, or kLeftAxis
    std::vector<DataPoint> points;  // x ascending; equal x keep the order they were added in

    void Clear() { points.clear(); }
    void Add(double x, double y, std::string label);
    void AddNull(double x, double y, std::string label);

  private:
    void Insert(DataPoint p);
};

struct AxisLabel {
    double value = 0;
    std::string text;
};

// A vertical axis at the left of the plot covering startPercent..endPercent of the plot height,
// measured from its top, with a fixed range.
struct CustomAxis {
    double startPercent = 0;
    double endPercent = 100;
    double minimum = 0;
    double maximum = 1;
    Rgb lineColour = colours::kBlack;
    std::string title;              // drawn beside the labels
    int titleAngle = 90;            // 90: read from bottom to top
    std::vector<AxisLabel> labels;  // empty: numbers at a readable step
};

// The chart's own left axis: spans the whole plot height and carries the grid and its bands.
struct LeftAxis {
    double minimum = 1;
    double maximum = 300;
    double increment = 1;  // the smallest label step; wider when labels would crowd
    bool gridVisible = true;
    Rgb gridColour = colours::kLime;
    std::string title;
    // An axis that carries no series draws no labels or title: the custom axes give the scales
    // and the left axis only its grid.
    bool labelsVisible = false;
};

// Alternate bands between the grid lines of the left axis, starting at its minimum.
struct GridBand {
    bool active = true;
    Rgb band1{0, 255, 0, 20};  // 92 % transparent
    Rgb band2{255, 255, 255, 0};
};

struct BottomAxis {
    int tickLength = 5;
    bool gridVisible = true;
    Rgb gridColour{200, 200, 200};
};

struct Legend {
    bool visible = true;
    Rgb background = colours::kInfoBackground;
};

// The panel and the walls. Margins are percentages of the chart's width (left, right) and
// height (top, bottom); space the axis labels need comes on top of that.
struct Frame {
    Rgb background = colours::kWhite;
    Rgb leftWall = colours::kBlue;
    Rgb border{2, 204, 143};
    int borderWidth = 7;
    double marginLeft = 15;
    double marginTop = 5;
    double marginRight = 3;
    double marginBottom = 4;
};

// Page margins of a print, in percent of the page (left, top, right, bottom).
struct PrintMargins {
    double left = 15;
    double top = 26;
    double right = 15;
    double bottom = 26;
};

struct Range {
    double min = 0;
    double max = 1;
    double Span() const { return max - min; }
    friend bool operator==(const Range&, const Range&) = default;
};

// Visible ranges while zoomed or panned; an absent range is the axis's own.
struct ZoomState {
    std::optional<Range> x;
    std::optional<Range> left;
    std::vector<std::optional<Range>> custom;  // per custom axis (shorter means absent)

    bool Active() const;
};

class ChartModel {
  public:
    std::vector<std::string> titleLines;
    std::vector<Series> series;
    std::vector<CustomAxis> customAxes;
    LeftAxis leftAxis;
    BottomAxis bottomAxis;
    GridBand gridBand;
    Legend legend;
    Frame frame;
    PrintMargins printMargins;
    ZoomState zoom;

    // Removes all custom axes; series attached to them fall back to the left axis.
    void ClearCustomAxes();
    int AddCustomAxis(CustomAxis axis);  // returns its index
    void ClearAllSeries();

    // x extent of the points of the active series (null points included, as they hold the
    // place of a minute); {0, 1} without points, and widened by half a minute each side when
    // all points share one x.
    Range DataXRange() const;
    // The visible ranges: the zoomed or panned ones, else the full ones.
    Range VisibleXRange() const;
    Range VisibleLeftRange() const;
    Range VisibleAxisRange(int customAxis) const;
    // Range of the axis a series is attached to.
    Range SeriesAxisRange(const Series& s) const;
    // Vertical span of an axis as fractions of the plot height from its top.
    Range AxisSpanFraction(int axis) const;

    void UndoZoom() { zoom = {}; }
    // Moves the visible x range by `deltaX` minutes, kept inside the data extent.
    void PanX(double deltaX);
    // Zooms the time axis alone by `factor` (below 1: closer) around `centre`, which stays
    // where it is on the screen; the view stays inside the data extent and shows at least
    // kMinimumZoomMinutes. Zoomed out to the whole extent, the zoom ends. The vertical axes
    // keep their ranges.
    void ZoomX(double centre, double factor);
    static constexpr double kMinimumZoomMinutes = 2;
    // The series whose point texts label the bottom axis: the first active one with points.
    const Series* LabelSeries() const;
};

// Index of the first point with x >= value (points sorted by x).
std::size_t LowerBoundX(const std::vector<DataPoint>& points, double value);

}  // namespace tw::viewer::chart
