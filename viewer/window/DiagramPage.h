// The "Diagram" page of the data memory viewer: the white header panel with the instrument's
// identification labels across the top, on the right the session list (with its name filter)
// above the selected session's summary, and the session chart filling the rest. Building only;
// what the controls show is decided by the viewer window.
#pragma once

#include <QFont>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace tw::controls {
class TCListView;
}

namespace tw::viewer::chart {
class SessionChartView;
}

namespace tw::viewer {

class SessionSummaryPanel;

// Sizes of the page's panels at 96 dots per inch.
inline constexpr int kHeaderPanelHeight = 73;
// The session panel is wider than the caption alone needs: it holds the name column and the
// summary.
inline constexpr int kSessionPanelWidth = 300;
inline constexpr int kSessionHeadingHeight = 19;
inline constexpr int kCumulativeTimeWidth = 139;

// Bold 15-pixel Arial of the header labels.
QFont HeaderLabelFont();

// The controls of the page, owned by it.
struct DiagramPageControls {
    QWidget* Panel1 = nullptr;
    QLabel* serialCaption = nullptr;  // "Serial #:"
    QLabel* lSerial = nullptr;
    QLabel* Label7 = nullptr;  // "TAG:"
    QLabel* lTag = nullptr;
    QLabel* uploadTimeCaption = nullptr;  // "Instrument Upload Time:"
    QLabel* lUploadTime = nullptr;
    QLabel* cumPressureCaption = nullptr;  // "Cumulative pressurizations:"
    QLabel* lCumPressure = nullptr;
    QLabel* cumTimeCaption = nullptr;  // "Cumulative Time:"
    QLabel* LCumTime = nullptr;
    QLabel* identifierCaption = nullptr;  // "Identifier:"
    QLabel* lIdentifier = nullptr;

    QWidget* Panel2 = nullptr;
    QLabel* sessionHeading = nullptr;    // "Session"
    QLineEdit* sessionFilter = nullptr;  // shows only the sessions whose name contains its text
    controls::TCListView* glist = nullptr;
    SessionSummaryPanel* summary = nullptr;

    chart::SessionChartView* Chart1 = nullptr;
};

// Fills `page` with the panels, labels, session list and chart.
DiagramPageControls BuildDiagramPage(QWidget* page);

// Widens the header's value labels to their texts (never narrower than designed), so that no
// value is cut off ("16777215 minutes" in a bold substitute font).
void FitHeaderValues(const DiagramPageControls& c);

}  // namespace tw::viewer
