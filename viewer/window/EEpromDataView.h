// The data memory viewer "Data Memory": one DataLog file shown as the instrument's
// identification, the list of its sessions and the chart of the selected one ("Diagram"), and
// for service staff the hex dump, the event log and the session table ("Debug"). The file is
// decoded by viewer/core when the window is first shown; the window only shows the result.
#pragma once

#include <QDialog>
#include <QPrinter>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "viewer/window/DebugPage.h"
#include "viewer/window/DiagramPage.h"

class QAction;
class QLabel;
class QTreeWidgetItem;

namespace tw::controls {
class LineView;
class TCImageList;
class TCListView;
class TCPageControl;
class TCToolBar;
}  // namespace tw::controls

namespace tw::viewer {

class SessionModel;
struct Session;

namespace chart {
class SessionChartView;
}

class TEEpromDataViewForm : public QDialog {
    Q_OBJECT
  public:
    // Outer size of the design at 96 dots per inch; the window opens maximised.
    static constexpr int kDesignWidth = 1000;
    static constexpr int kDesignHeight = 780;

    // `versionSetting`: the program's "Version" setting (the chart's data layout);
    // `settingsPath`: the settings file, read for "Debug" when the window is created.
    TEEpromDataViewForm(int versionSetting, std::string settingsPath, QWidget* parent = nullptr);
    ~TEEpromDataViewForm() override;

    // The DataLog file to show; set before the window is shown. The window title names the file
    // (without its folder), so that several viewers on the task bar can be told apart.
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& fileName);
    // The file as already read and decoded (OpenDataLogWindow checks a file before it opens a
    // window for it): shown instead of reading the file again.
    void SetLoadedModel(std::shared_ptr<SessionModel> model) { preloaded_ = std::move(model); }
    // 84 when the file has a DataLog header, else 0; set when the window is shown.
    int HeaderSize() const { return headerSize_; }
    int VersionSetting() const { return versionSetting_; }
    // The "Debug" setting as read when the window was created.
    bool DebugSetting() const { return debug_; }
    // The decoded file (empty before the window is shown or when the file could not be read).
    const SessionModel& Model() const { return *model_; }

    // Handlers.
    // Reads "Debug" and offers the page tabs only when it is true; shows "Diagram".
    void FormCreate();
    // The show sequence: empties the chart, reads the file, fills the labels, the hex dump, the
    // event log, the session table and list, and sets up the chart's axes. Runs once, when the
    // window is first shown.
    void FormShow();
    void FormResize() {}
    void SetupAxes();
    // Fills the session table and the session list from the decoded file.
    void DecodeDataMemory();
    // Hands the hex dump to `da` and the event log to `Memo1`, each line made from the file when
    // it is shown (once; when the Debug page is offered this happens in the show sequence,
    // otherwise when the page is first shown).
    void FillDebugTexts();
    bool DebugTextsFilled() const { return debugTextsFilled_; }
    QString FindFirstNameTag() const;
    // The session list's selection of `Item` changed to `Selected`.
    void glistSelectItem(QObject* Sender, QTreeWidgetItem* Item, bool Selected);
    // Shows the minute data lines of the selected session table row.
    void clDblClick();
    void DoCloseExecute();
    void DoPrintExecute();
    // Exports the selected session (CSV, JSON) or the chart as shown (PNG, PDF, SVG).
    void DoExportExecute();

    // The printer the print goes to (the set-up dialog changes it).
    QPrinter& Printer() { return printer_; }

    // Controls, for the hand-over and tests.
    controls::TCToolBar* CToolBar1() const { return CToolBar1_; }
    QAction* DoClose() const { return DoClose_; }
    QAction* DoPrint() const { return DoPrint_; }
    QAction* DoExport() const { return DoExport_; }
    controls::TCPageControl* CPageControl1() const { return CPageControl1_; }
    QWidget* TabSheet1() const { return TabSheet1_; }
    QWidget* TabSheet2() const { return TabSheet2_; }
    const DiagramPageControls& Diagram() const { return diagram_; }
    const DebugPageControls& Debug() const { return debugPage_; }
    QLabel* lSerial() const { return diagram_.lSerial; }
    QLabel* Label7() const { return diagram_.Label7; }
    QLabel* lTag() const { return diagram_.lTag; }
    QLabel* lUploadTime() const { return diagram_.lUploadTime; }
    QLabel* lCumPressure() const { return diagram_.lCumPressure; }
    QLabel* LCumTime() const { return diagram_.LCumTime; }
    QLabel* lIdentifier() const { return diagram_.lIdentifier; }
    // One line above the chart saying what looks wrong with the file (viewer/core/FileCheck.h);
    // hidden for a sound file.
    QLabel* lFileWarning() const { return lFileWarning_; }
    controls::TCListView* glist() const { return diagram_.glist; }
    chart::SessionChartView* Chart1() const { return diagram_.Chart1; }
    controls::LineView* da() const { return debugPage_.da; }
    controls::LineView* Memo1() const { return debugPage_.Memo1; }
    controls::TCListView* cl() const { return debugPage_.cl; }
    controls::TCListView* dList() const { return debugPage_.dList; }
    controls::TCListView* eList() const { return debugPage_.eList; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void BuildControls();
    bool LoadFile();
    void FillHeaderLabels();
    void ShowFileWarnings();
    void FillSessionTable();
    void FillSessionList();
    void OnSessionListSelectionChanged();
    // The session of a session list or session table row (item data), or nullptr.
    const Session* SessionOfItem(const QTreeWidgetItem* item) const;

    int versionSetting_;
    std::string settingsPath_;
    bool debug_ = false;
    QString fileName_;
    int headerSize_ = 0;
    bool shown_ = false;
    bool loaded_ = false;
    bool debugTextsFilled_ = false;
    // Shared with the views' line sources, which outlive a reload.
    std::shared_ptr<SessionModel> model_;
    std::shared_ptr<SessionModel> preloaded_;
    QTreeWidgetItem* selectedSession_ = nullptr;
    QPrinter printer_;

    controls::TCImageList* CImageList1_ = nullptr;
    controls::TCToolBar* CToolBar1_ = nullptr;
    QAction* DoClose_ = nullptr;
    QAction* DoPrint_ = nullptr;
    QAction* DoExport_ = nullptr;
    controls::TCPageControl* CPageControl1_ = nullptr;
    QWidget* TabSheet1_ = nullptr;
    DebugSheet* TabSheet2_ = nullptr;
    DiagramPageControls diagram_;
    DebugPageControls debugPage_;
    QLabel* lFileWarning_ = nullptr;
};

}  // namespace tw::viewer
