// Printing of the session chart: the printer set-up dialog (replaceable, so tests and scripted
// runs can pick a printer without a modal dialog) and the print itself with the instrument's
// identification below the session line of the title.
#pragma once

#include <QString>
#include <functional>

#include "viewer/chart/SessionChart.h"

class QPrinter;
class QWidget;

namespace tw::viewer {

namespace chart {
class SessionChartView;
}

// Lets the user choose and set up the printer; true when confirmed. The chosen printer becomes
// `printer`'s set-up.
using PrinterSetupDialog = std::function<bool(QPrinter& printer, QWidget* parent)>;

// Installs a replacement for the platform's printer set-up dialog (an empty one restores the
// dialog) and returns the previous one.
PrinterSetupDialog SetPrinterSetupDialog(PrinterSetupDialog dialog);

// Shows the installed dialog, or the platform's printer dialog.
bool RunPrinterSetupDialog(QPrinter& printer, QWidget* parent);

class ScopedPrinterSetupDialog {
  public:
    explicit ScopedPrinterSetupDialog(PrinterSetupDialog dialog)
        : previous_(SetPrinterSetupDialog(std::move(dialog))) {}
    ~ScopedPrinterSetupDialog() { SetPrinterSetupDialog(std::move(previous_)); }
    ScopedPrinterSetupDialog(const ScopedPrinterSetupDialog&) = delete;
    ScopedPrinterSetupDialog& operator=(const ScopedPrinterSetupDialog&) = delete;

  private:
    PrinterSetupDialog previous_;
};

// Prints the chart proportionally on `printer` with the three identification lines below the
// title's session line. The lines are added for the print only: afterwards the title is what it
// was before, whether or not the print succeeded. False when the printer could not be painted on.
bool PrintSessionChart(chart::SessionChartView& view, QPrinter& printer,
                       const chart::PrintIdentification& id);

}  // namespace tw::viewer
