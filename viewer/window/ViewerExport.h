// Export from the viewer window: the selected session's minutes as CSV or JSON (the writers the
// command line's `export` uses, restricted to that session) and the chart as it is shown as PNG,
// PDF or SVG (the writer of the command line's `chart`). The save dialog is replaceable, so tests
// and scripted runs choose a file without a modal dialog.
#pragma once

#include <QSize>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>

class QWidget;

namespace tw::viewer {

class SessionModel;

namespace chart {
class ChartModel;
}

// Standard image of the toolbar button: the page with the blue arrow (image 36).
inline constexpr int kExportImage = 36;

enum class ViewerExportKind { SessionCsv, SessionJson, ChartPng, ChartPdf, ChartSvg };

// The kind named by the file's extension (letter case ignored), or nothing.
std::optional<ViewerExportKind> ExportKindForPath(const QString& path);
bool IsSessionExport(ViewerExportKind kind);
// `path` ending in the extension of `kind`: kept when it does, another export format's
// extension replaced, else the extension added ("a.csv" -> "a.png", "run.v2" -> "run.v2.png").
QString WithExportSuffix(const QString& path, ViewerExportKind kind);

// What the save dialog returns.
struct ExportTarget {
    QString path;
    ViewerExportKind kind = ViewerExportKind::SessionCsv;
    // The dialog has already asked whether an existing file of that name may be replaced.
    bool replaceConfirmed = false;
};

// What the save dialog's answer means: the name returned (`chosenPath`) with the extension of an
// export format is written in that format, also when another filter (`filterKind`) is chosen;
// a name without one gets the chosen filter's extension appended ("run.v2" -> "run.v2.pdf") and
// is not counted as asked about, so an existing file of the longer name is asked about again.
ExportTarget ResolveExportChoice(const QString& chosenPath, ViewerExportKind filterKind);

// Asks for the file; nothing when the user cancels. `suggestedPath` has no extension;
// `sessionSelected` tells whether the session formats can be offered.
using ExportDialog = std::function<std::optional<ExportTarget>(
    const QString& suggestedPath, bool sessionSelected, QWidget* parent)>;

// Installs a replacement for the save dialog (an empty one restores the dialog) and returns the
// previous one.
ExportDialog SetExportDialog(ExportDialog dialog);

class ScopedExportDialog {
  public:
    explicit ScopedExportDialog(ExportDialog dialog)
        : previous_(SetExportDialog(std::move(dialog))) {}
    ~ScopedExportDialog() { SetExportDialog(std::move(previous_)); }
    ScopedExportDialog(const ScopedExportDialog&) = delete;
    ScopedExportDialog& operator=(const ScopedExportDialog&) = delete;

  private:
    ExportDialog previous_;
};

// What there is to export.
struct ExportSource {
    const SessionModel* model = nullptr;
    std::optional<std::size_t> session;  // index of the selected session, if any
    const chart::ChartModel* chart = nullptr;
    QSize chartSize;      // the chart's size on the screen
    QString dataLogPath;  // the file shown: the suggestion goes beside it
};

// The file name offered: beside the DataLog, its base name and, with a selected session, the
// session's start "yyyymmddhhmm" (without an extension).
QString SuggestedExportPath(const ExportSource& source);

// Writes one export; on failure returns the reason.
std::optional<QString> WriteExport(const ExportSource& source, ViewerExportKind kind,
                                   const QString& path);

// The whole action: the dialog, the question before replacing an existing file the dialog did
// not ask about, the write, and a message for a failure. True when a file was written.
bool RunViewerExport(const ExportSource& source, QWidget* parent);

}  // namespace tw::viewer
