/*
 * Computes the arithmetic behind chart axes: rounded label steps, the multiples of a step inside a
 * range, short number labels, minute steps that fit the clock, and which data points label the
 * bottom axis. A caller first picks a step with NiceStep or TimeStep and then passes it to
 * TicksInRange or BottomLabelPoints. NumberLabel takes its decimal separator from the process-wide
 * format settings.
 */
#include "viewer/chart/ChartScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/DateFormat.h"

namespace tw::viewer::chart {

double NiceStep(double minStep) {
    if (!std::isfinite(minStep) || minStep <= 0) return 1;
    minStep = std::max(minStep, 1e-9);
    // Example: minStep 7 gives a power of 1. Since 1, 2, 2.5 and 5 are all below 7, the power
    // becomes 10 and 10 is returned.
    double power = std::pow(10.0, std::floor(std::log10(minStep)));
    for (;;) {
        for (double m : {1.0, 2.0, 2.5, 5.0}) {
            // A relative tolerance keeps 0.3 from becoming 0.5 through rounding.
            if (m * power >= minStep * (1 - 1e-12)) return m * power;
        }
        power *= 10;
    }
}

std::vector<double> TicksInRange(Range r, double step, std::size_t limit) {
    std::vector<double> ticks;
    if (!(step > 0) || !std::isfinite(r.min) || !std::isfinite(r.max) || r.max < r.min) {
        return ticks;
    }
    const double eps = step * 1e-9;
    // The tolerance lets a tick lie just below r.min. With r.min = 1.0000000001 and step 1, the
    // ceiling of (min - eps) / step is still 1, so tick 1 is kept.
    double k = std::ceil((r.min - eps) / step);
    for (; ticks.size() < limit; k += 1) {
        const double v = k * step;
        if (v > r.max + eps) break;
        // -0 prints as "-0"; keep zero plain.
        ticks.push_back(v == 0 ? 0.0 : v);
    }
    return ticks;
}

std::string NumberLabel(double value) {
    if (!std::isfinite(value)) return "";
    const double rounded = std::round(value);
    // A value counts as whole when it lies within a billionth of an integer, taken relative to the
    // value once it is above 1.
    if (std::fabs(value - rounded) < 1e-9 * std::max(1.0, std::fabs(value))) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", rounded == 0 ? 0.0 : rounded);
        return buf;
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.3f", value);
    // The text is printed with three decimals, and then trailing zeros and a bare dot are
    // stripped. For example, 2.500 becomes 2.5 and 3.000 would become 3.
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    const std::size_t dot = s.find('.');
    if (dot != std::string::npos) s[dot] = GlobalFormatSettings().decimalSeparator;
    return s;
}

double TimeStep(double minMinutes) {
    static const double kSteps[] = {1, 2, 5, 10, 15, 30, 60, 120, 180, 240, 360, 720, 1440};
    for (double s : kSteps) {
        if (s >= minMinutes) return s;
    }
    // NaN fails every comparison above and gets one day, as does infinity. Finite values above
    // 1440 round up to whole days, so 2000 gives 2880.
    if (!std::isfinite(minMinutes)) return 1440;
    return std::ceil(minMinutes / 1440) * 1440;
}

std::vector<std::size_t> BottomLabelPoints(const std::vector<DataPoint>& points, Range visible,
                                           double stepMinutes, std::size_t limit) {
    std::vector<std::size_t> out;
    if (points.empty() || !(stepMinutes > 0) || !(visible.max >= visible.min)) return out;
    // m is the first multiple of the step at or after visible.min. Each pass labels m with the
    // point LowerBoundX gives for it, when that point lies before the next multiple.
    double m = std::ceil(visible.min / stepMinutes) * stepMinutes;
    while (out.size() < limit) {
        const std::size_t i = LowerBoundX(points, m);
        // The loop stops at the end of the points, at the first point past the visible range, or
        // at limit.
        if (i >= points.size() || points[i].x > visible.max) break;
        if (points[i].x < m + stepMinutes) {
            out.push_back(i);
            m += stepMinutes;
        } else {
            // A gap in the data: go straight to the step that holds the next point.
            m = std::floor(points[i].x / stepMinutes) * stepMinutes;
        }
    }
    return out;
}

}  // namespace tw::viewer::chart
