#include "viewer/window/ChartPrinting.h"

#include <QPrintDialog>
#include <QPrinter>
#include <string>
#include <vector>

#include "viewer/chart/SessionChartView.h"

namespace tw::viewer {

namespace {

PrinterSetupDialog& InstalledDialog() {
    static PrinterSetupDialog dialog;
    return dialog;
}

}  // namespace

PrinterSetupDialog SetPrinterSetupDialog(PrinterSetupDialog dialog) {
    PrinterSetupDialog previous = std::move(InstalledDialog());
    InstalledDialog() = std::move(dialog);
    return previous;
}

bool RunPrinterSetupDialog(QPrinter& printer, QWidget* parent) {
    if (const PrinterSetupDialog& dialog = InstalledDialog()) return dialog(printer, parent);
    QPrintDialog dialog(&printer, parent);
    // One chart page: page ranges and copies of single pages mean nothing here.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

bool PrintSessionChart(chart::SessionChartView& view, QPrinter& printer,
                       const chart::PrintIdentification& id) {
    // The identification belongs to the paper only: the screen keeps its own title (the session
    // line), so a second print of the same session carries it again.
    std::vector<std::string>& title = view.Model().titleLines;
    const std::vector<std::string> onScreen = title;
    for (std::string& line : chart::PrintTitleLines(id)) title.push_back(std::move(line));
    const bool printed = view.PrintProportional(printer);
    title = onScreen;
    view.Refresh();
    return printed;
}

}  // namespace tw::viewer
