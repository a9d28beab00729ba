/*
 * Reduces a series to device-space polylines. VisibleSpan picks the index range around the visible
 * x range. DecimatedPolylines maps each point in that range to device coordinates, starts a new
 * run at every null or non-finite point, and feeds each run through ColumnReducer, which keeps at
 * most four vertices per pixel column.
 */
#include "viewer/chart/ChartDecimate.h"

#include <algorithm>
#include <cmath>

namespace tw::viewer::chart {

IndexSpan VisibleSpan(const std::vector<DataPoint>& points, Range visibleX) {
    std::size_t first = LowerBoundX(points, visibleX.min);
    std::size_t last = first;
    while (last < points.size() && points[last].x <= visibleX.max) ++last;
    // The loop leaves last one past the final point with x at most max; widening both ends by one,
    // clamped to the series, keeps the segments that cross the plot's edges.
    if (first > 0) --first;
    if (last < points.size()) ++last;
    return {first, last};
}

namespace {

// Collects one pixel column of a run and writes its vertices when the column is left.
class ColumnReducer {
  public:
    explicit ColumnReducer(std::vector<DevicePoint>& out) : out_(out) {}

    void Add(long long column, DevicePoint p) {
        // A point in a different column first writes out the column collected so far.
        if (count_ > 0 && column != column_) Flush();
        if (count_ == 0) {
            column_ = column;
            first_ = minP_ = maxP_ = p;
            minAt_ = maxAt_ = 0;
        } else {
            // minAt_ and maxAt_ record arrival order within the column, so Flush can emit the
            // extremes in time order.
            if (p.y < minP_.y) minP_ = p, minAt_ = count_;
            if (p.y > maxP_.y) maxP_ = p, maxAt_ = count_;
        }
        last_ = p;
        ++count_;
    }

    void Flush() {
        if (count_ == 0) return;
        // A one-point column emits just that point. For example, ys 5, 9, 1, 4 in one column have
        // their maximum at 1 and minimum at 2, so the output is 5, 9, 1, 4.
        Emit(first_);
        if (count_ > 1) {
            // The extremes in the order they occurred, so the line keeps its shape.
            if (minAt_ <= maxAt_) {
                Emit(minP_);
                Emit(maxP_);
            } else {
                Emit(maxP_);
                Emit(minP_);
            }
            Emit(last_);
        }
        count_ = 0;
    }

  private:
    void Emit(DevicePoint p) {
        // Skips a vertex equal to the one before it, as when the first point is also the minimum.
        if (out_.empty() || !(out_.back() == p)) out_.push_back(p);
    }

    std::vector<DevicePoint>& out_;
    long long column_ = 0;
    std::size_t count_ = 0;
    DevicePoint first_, last_, minP_, maxP_;
    std::size_t minAt_ = 0, maxAt_ = 0;
};

}  // namespace

std::vector<std::vector<DevicePoint>> DecimatedPolylines(const std::vector<DataPoint>& points,
                                                         IndexSpan span, const AxisMap& xMap,
                                                         const AxisMap& yMap, double columnWidth) {
    std::vector<std::vector<DevicePoint>> lines;
    // A zero, negative or NaN width falls back to one unit; the negated test catches NaN too.
    if (!(columnWidth > 0)) columnWidth = 1;
    // Clamped so a span taken from a longer series cannot read past the end.
    const std::size_t last = std::min(span.last, points.size());
    std::vector<DevicePoint> current;
    ColumnReducer reducer(current);
    auto endRun = [&] {
        reducer.Flush();
        // The reducer holds a reference to current, so the same vector is cleared and reused after
        // its contents are moved out.
        if (!current.empty()) lines.push_back(std::move(current));
        current.clear();
    };
    for (std::size_t i = span.first; i < last; ++i) {
        const DataPoint& p = points[i];
        if (p.isNull) {
            endRun();
            continue;
        }
        const DevicePoint d{xMap(p.x), yMap(p.y)};
        if (!std::isfinite(d.x) || !std::isfinite(d.y)) {
            endRun();
            continue;
        }
        // Far-off neighbours of a deeply zoomed view stay far off without overflowing.
        const double column = std::clamp(std::floor(d.x / columnWidth), -1e15, 1e15);
        reducer.Add(static_cast<long long>(column), d);
    }
    endRun();
    return lines;
}

}  // namespace tw::viewer::chart
