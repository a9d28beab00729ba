// Turning a series into what the painter draws, with no more vertices than the device can show:
// within one device pixel column a run of points keeps only its first, lowest, highest and last
// point, so a session of thousands of minutes draws as fast as a few hundred points and looks the
// same. Null points break the line.
#pragma once

#include <cstddef>
#include <vector>

#include "viewer/chart/ChartModel.h"
#include "viewer/chart/ChartScale.h"

namespace tw::viewer::chart {

struct DevicePoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const DevicePoint&, const DevicePoint&) = default;
};

// The visible part of a series: indexes [first, last) of the points inside the x range, widened
// by one point each side so lines run to the plot's edges.
struct IndexSpan {
    std::size_t first = 0;
    std::size_t last = 0;
};
IndexSpan VisibleSpan(const std::vector<DataPoint>& points, Range visibleX);

// The polylines of points[span] in device coordinates. `columnWidth` is the width of one
// device pixel in device units (1 for images and screens; the device's resolution decides it
// for printers). Each polyline holds at least one point; a lone point between two nulls is a
// polyline of one point (drawn only as a pointer).
std::vector<std::vector<DevicePoint>> DecimatedPolylines(const std::vector<DataPoint>& points,
                                                         IndexSpan span, const AxisMap& xMap,
                                                         const AxisMap& yMap,
                                                         double columnWidth = 1);

}  // namespace tw::viewer::chart
