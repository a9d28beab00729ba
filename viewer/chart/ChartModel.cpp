#include "viewer/chart/ChartModel.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tw::viewer::chart {

void Series::Add(double x, double y, std::string label) {
    Insert(DataPoint{x, y, std::move(label), false});
}

void Series::AddNull(double x, double y, std::string label) {
    Insert(DataPoint{x, y, std::move(label), true});
}

void Series::Insert(DataPoint p) {
    // Points nearly always arrive in order; a late one goes behind the points of equal x.
    if (points.empty() || points.back().x <= p.x) {
        points.push_back(std::move(p));
        return;
    }
    const auto at = std::upper_bound(points.begin(), points.end(), p.x,
                                     [](double x, const DataPoint& q) { return x < q.x; });
    points.insert(at, std::move(p));
}

bool ZoomState::Active() const {
    if (x || left) return true;
    return std::any_of(custom.begin(), custom.end(),
                       [](const std::optional<Range>& r) { return r.has_value(); });
}

void ChartModel::ClearCustomAxes() {
    customAxes.clear();
    zoom.custom.clear();
    for (Series& s : series) s.axis = kLeftAxis;
}

int ChartModel::AddCustomAxis(CustomAxis axis) {
    customAxes.push_back(std::move(axis));
    return static_cast<int>(customAxes.size()) - 1;
}

void ChartModel::ClearAllSeries() {
    for (Series& s : series) s.Clear();
}

Range ChartModel::DataXRange() const {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (const Series& s : series) {
        if (!s.active || s.points.empty()) continue;
        lo = std::min(lo, s.points.front().x);
        hi = std::max(hi, s.points.back().x);
    }
    if (lo > hi) return {0, 1};
    if (lo == hi) return {lo - 0.5, hi + 0.5};
    return {lo, hi};
}

Range ChartModel::VisibleXRange() const { return zoom.x ? *zoom.x : DataXRange(); }

Range ChartModel::VisibleLeftRange() const {
    return zoom.left ? *zoom.left : Range{leftAxis.minimum, leftAxis.maximum};
}

Range ChartModel::VisibleAxisRange(int customAxis) const {
    if (customAxis < 0 || customAxis >= static_cast<int>(customAxes.size())) {
        return VisibleLeftRange();
    }
    const auto i = static_cast<std::size_t>(customAxis);
    if (i < zoom.custom.size() && zoom.custom[i]) return *zoom.custom[i];
    return {customAxes[i].minimum, customAxes[i].maximum};
}

Range ChartModel::SeriesAxisRange(const Series& s) const { return VisibleAxisRange(s.axis); }

Range ChartModel::AxisSpanFraction(int axis) const {
    if (axis < 0 || axis >= static_cast<int>(customAxes.size())) return {0, 1};
    const CustomAxis& a = customAxes[static_cast<std::size_t>(axis)];
    return {a.startPercent / 100.0, a.endPercent / 100.0};
}

void ChartModel::PanX(double deltaX) {
    const Range full = DataXRange();
    Range r = VisibleXRange();
    const double span = r.Span();
    // With everything in view a pan would only move the data out of sight.
    if (span >= full.Span()) return;
    r.min += deltaX;
    r.max += deltaX;
    // Keep the view inside the data: panning past either end stops there.
    if (r.min < full.min) r = {full.min, full.min + span};
    if (r.max > full.max) r = {full.max - span, full.max};
    zoom.x = r;
}

void ChartModel::ZoomX(double centre, double factor) {
    const Range full = DataXRange();
    const Range r = VisibleXRange();
    if (factor <= 0 || r.Span() <= 0) return;
    const double span = std::max(r.Span() * factor, std::min(kMinimumZoomMinutes, full.Span()));
    // Zoomed out as far as it was zoomed in ends the zoom, whatever the last bit of rounding
    // (the C libraries' pow() differ in it).
    if (span >= full.Span() * (1 - 1e-9)) {
        zoom.x.reset();
        return;
    }
    // The centre keeps its place: the same share of the view lies left of it before and after.
    const double share = std::clamp((centre - r.min) / r.Span(), 0.0, 1.0);
    Range next{centre - share * span, centre + (1 - share) * span};
    if (next.min < full.min) next = {full.min, full.min + span};
    if (next.max > full.max) next = {full.max - span, full.max};
    zoom.x = next;
}

const Series* ChartModel::LabelSeries() const {
    for (const Series& s : series) {
        if (s.active && !s.points.empty()) return &s;
    }
    return nullptr;
}

std::size_t LowerBoundX(const std::vector<DataPoint>& points, double value) {
    const auto it = std::lower_bound(points.begin(), points.end(), value,
                                     [](const DataPoint& p, double x) { return p.x < x; });
    return static_cast<std::size_t>(it - points.begin());
}

}  // namespace tw::viewer::chart
