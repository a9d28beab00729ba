// The chart as a file: PNG and SVG pictures of a given size, and PDF as a proportional print on
// an A4 landscape page within the print margins. Files are written through a temporary file and
// renamed, so a failed export never leaves a half-written file under the final name.
#pragma once

#include <QImage>
#include <QPagedPaintDevice>
#include <QSize>
#include <QString>
#include <optional>

#include "viewer/chart/ChartModel.h"

namespace tw::viewer::chart {

enum class ExportFormat { Png, Pdf, Svg };

// The format named by the file's extension (letter case ignored), or nothing.
std::optional<ExportFormat> ExportFormatForPath(const QString& path);

QImage RenderChartImage(const ChartModel& model, const QSize& size);

// Prints the chart onto the current page of `device` proportionally: laid out at `chartSize` (the
// on-screen size), scaled into the page less the chart's print margins. The page is the whole
// sheet; margins of the device itself are not added on top. False when the device cannot be
// painted on.
bool PrintChartProportional(QPagedPaintDevice& device, const ChartModel& model,
                            const QSize& chartSize);

// Whether this build writes SVG drawings (it needs Qt SVG, which a Windows build may lack).
bool SvgExportAvailable();

// Writes the chart to `path` in the format of its extension. `size` is the picture size in
// pixels (for PDF: the on-screen size whose proportions the print keeps). On failure returns
// false with a message in `error`.
bool ExportChart(const ChartModel& model, const QString& path, const QSize& size, QString* error);

}  // namespace tw::viewer::chart
