// The incident report: the window, who made it where and when, the combined chart (drawn by the
// incident chart's painter), the table, the offsets applied, the clocks flagged and the sources
// (DataLog files or archive downloads) with the SHA-256 of their bytes. One paint path for the
// PDF and the printer; it needs no window, so the command line writes the same PDF.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "viewer/chart/IncidentChart.h"
#include "viewer/core/Incident.h"

class QPagedPaintDevice;
class QPainter;

namespace tw::viewer::chart {

struct IncidentReportSource {
    std::string label;   // the file's path, or the archived download's file name
    std::string sha256;  // 64 hexadecimal digits
};

struct IncidentReportInfo {
    // Where the sessions came from: "DataLog files", or "Archive: <location>".
    std::string origin;
    std::vector<IncidentReportSource> sources;
    // Made when (the program's date format), on which computer, by which user.
    std::string madeAt;
    std::string workstation;
    std::string user;
    // The cursor's minute when the report was made (its read-out is printed), if one was set.
    std::optional<int64_t> cursorMinute;
};

// The report's pages on `device` (a QPdfWriter or a QPrinter), painted with `painter` (active on
// it): landscape pages, a page break where the table or the lists need one, "page N of M" at the
// foot of every page, the legend of the lanes' colours under the chart.
void PaintIncidentReport(QPainter& painter, QPagedPaintDevice& device, const Incident& incident,
                         const IncidentReportInfo& info);

// Writes the report as a PDF file at `path`, under a temporary name renamed when complete
// (replacing a file there: the caller asks first).
// False with `error` set when it cannot be written. Needs a QGuiApplication.
bool WriteIncidentReportPdf(const QString& path, const Incident& incident,
                            const IncidentReportInfo& info, std::string& error);

// The chart as the report lays it out: in logical units, kIncidentReportChartWidth wide (scaled
// to the page) and `height` high, in IncidentReportChartFont, with the column of the cursor's
// read-outs right of the lanes when `cursor` (so that no read-out covers a lane).
inline constexpr double kIncidentReportChartWidth = 1400;
QFont IncidentReportChartFont();
// The logical height the chart asks for: three text lines a lane.
double IncidentReportChartHeight(const Incident& incident);
IncidentChartGeometry LayoutIncidentReportChart(const Incident& incident, double height,
                                                bool cursor);

// The report's text lines of the table, one per row (what the PDF's table shows, TAB between the
// cells), with the header first.
std::vector<std::vector<std::string>> IncidentReportTable(const Incident& incident);

}  // namespace tw::viewer::chart
