// A screen reader meets the session chart and the incident chart as charts: named "Chart" (or the
// name the window gives it) and described in words, as a picture cannot be read aloud.
#pragma once

namespace tw::viewer::chart {

// Installs the charts' accessibility factory (once; the charts' constructors call it).
void InstallChartAccessibility();

}  // namespace tw::viewer::chart
