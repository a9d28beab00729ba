// Axis arithmetic of the chart: readable label steps, tick values, label texts, the points that
// label the bottom axis, and the mapping of values to device coordinates. No drawing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "viewer/chart/ChartModel.h"

namespace tw::viewer::chart {

// The smallest step of the form 1, 2, 2.5 or 5 times a power of ten that is >= minStep (and
// >= 1e-9). A non-finite or non-positive minStep gives 1.
double NiceStep(double minStep);
// The multiples of `step` inside [r.min, r.max] (a tiny tolerance keeps the ends), at most
// `limit` of them.
std::vector<double> TicksInRange(Range r, double step, std::size_t limit = 1000);
// A value as an axis label: no decimals for whole numbers, else up to three significant
// decimals with the process-wide decimal separator.
std::string NumberLabel(double value);

// The smallest minute step from 1, 2, 5, 10, 15, 30 minutes, 1, 2, 3, 4, 6, 12 hours and whole
// days that is >= minMinutes.
double TimeStep(double minMinutes);
// Indexes of the points whose texts label the bottom axis: for each multiple of `stepMinutes`
// inside the visible range, the first point at or after it and before the next multiple. So
// the labels sit at round clock times and never crowd, whatever the density of the points.
std::vector<std::size_t> BottomLabelPoints(const std::vector<DataPoint>& points, Range visible,
                                           double stepMinutes, std::size_t limit = 1000);

// Linear mapping of a value range onto a device interval (pixels grow downwards for y).
struct AxisMap {
    Range values;
    double from = 0;  // device coordinate of values.min
    double to = 1;    // device coordinate of values.max

    double operator()(double v) const {
        const double span = values.Span();
        return span == 0 ? from : from + (v - values.min) / span * (to - from);
    }
    double Inverse(double d) const {
        const double len = to - from;
        return len == 0 ? values.min : values.min + (d - from) / len * values.Span();
    }
};

}  // namespace tw::viewer::chart
