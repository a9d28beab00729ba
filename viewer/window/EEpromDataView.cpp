#include "viewer/window/EEpromDataView.h"

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTabBar>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "controls/CImageList.h"
#include "controls/CListview.h"
#include "controls/CMsgDlg.h"
#include "controls/CPageControl.h"
#include "controls/CToolBar.h"
#include "controls/LineView.h"
#include "platform/Settings.h"
#include "shell/FitFormToScreen.h"
#include "viewer/chart/SessionChart.h"
#include "viewer/chart/SessionChartView.h"
#include "viewer/window/SessionSummaryPanel.h"
#include "viewer/core/DateText.h"
#include "viewer/core/EventLog.h"
#include "viewer/core/FileCheck.h"
#include "viewer/core/HexDump.h"
#include "viewer/core/MinuteData.h"
#include "viewer/core/SessionModel.h"
#include "viewer/core/SessionSummary.h"
#include "viewer/window/ChartPrinting.h"
#include "viewer/window/SessionList.h"
#include "viewer/window/SessionSummaryPanel.h"
#include "viewer/window/ViewerExport.h"

namespace tw::viewer {

namespace {

// The standard image of an arrow curving left: back to the whole session.
constexpr int kResetZoomImage = 15;

// Item data of a session list or session table row: the session's index in the model.
constexpr int kSessionIndexRole = Qt::UserRole;

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TEEpromDataViewForm::TEEpromDataViewForm(int versionSetting, std::string settingsPath,
                                         QWidget* parent)
    : QDialog(parent),
      versionSetting_(versionSetting),
      settingsPath_(std::move(settingsPath)),
      model_(std::make_shared<SessionModel>()),
      printer_(QPrinter::HighResolution) {
    setObjectName(QStringLiteral("EEpromDataViewForm"));
    // The chart is wider than high: across the sheet it prints larger.
    printer_.setPageOrientation(QPageLayout::Landscape);
    setWindowTitle(QStringLiteral("Data Memory"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    BuildControls();
    FormCreate();
}

TEEpromDataViewForm::~TEEpromDataViewForm() = default;

void TEEpromDataViewForm::SetFileName(const QString& fileName) {
    fileName_ = fileName;
    const QString name = QFileInfo(fileName).fileName();
    setWindowTitle(name.isEmpty() ? QStringLiteral("Data Memory")
                                  : QStringLiteral("Data Memory - %1").arg(name));
}

void TEEpromDataViewForm::BuildControls() {
    CImageList1_ = new controls::TCImageList(this);

    CToolBar1_ = new controls::TCToolBar(this);
    CToolBar1_->setObjectName(QStringLiteral("CToolBar1"));
    CToolBar1_->addSeparator();
    DoClose_ = CToolBar1_->addAction(CImageList1_->Icon(controls::TCImageList::kCloseImage),
                                     QStringLiteral("Close"));
    DoClose_->setObjectName(QStringLiteral("DoClose"));
    DoClose_->setToolTip(QStringLiteral("Close"));
    DoClose_->setShortcut(QKeySequence::Close);
    CToolBar1_->addSeparator();
    DoPrint_ = CToolBar1_->addAction(CImageList1_->Icon(controls::TCImageList::kPrintImage),
                                     QStringLiteral("Print"));
    DoPrint_->setObjectName(QStringLiteral("DoPrint"));
    DoPrint_->setToolTip(QStringLiteral("Print"));
    DoPrint_->setShortcut(QKeySequence::Print);
    DoExport_ =
        CToolBar1_->addAction(CImageList1_->Icon(kExportImage), QStringLiteral("Export\u2026"));
    DoExport_->setObjectName(QStringLiteral("DoExport"));
    DoExport_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    DoExport_->setToolTip(
        QStringLiteral("Export the session (CSV, JSON) or the chart (PNG, PDF, SVG) (Ctrl+E)"));
    connect(DoExport_, &QAction::triggered, this, &TEEpromDataViewForm::DoExportExecute);
    connect(DoClose_, &QAction::triggered, this, &TEEpromDataViewForm::DoCloseExecute);
    connect(DoPrint_, &QAction::triggered, this, &TEEpromDataViewForm::DoPrintExecute);

    CPageControl1_ = new controls::TCPageControl(this);
    CPageControl1_->setObjectName(QStringLiteral("CPageControl1"));
    // Flat-button tabs: no page frame around the pages.
    CPageControl1_->setDocumentMode(true);
    TabSheet1_ = new QWidget();
    TabSheet1_->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2_ = new DebugSheet();
    TabSheet2_->setObjectName(QStringLiteral("TabSheet2"));
    CPageControl1_->addTab(TabSheet1_, QStringLiteral("Diagram"));
    CPageControl1_->addTab(TabSheet2_, QStringLiteral("Debug"));
    diagram_ = BuildDiagramPage(TabSheet1_);
    debugPage_ = BuildDebugPage(TabSheet2_);

    // Reset zoom, while the chart is zoomed; Escape and a double-click on the chart do the same.
    QAction* resetZoom = CToolBar1_->addAction(CImageList1_->Icon(kResetZoomImage),
                                               QStringLiteral("Reset zoom"));
    resetZoom->setObjectName(QStringLiteral("DoResetZoom"));
    resetZoom->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    resetZoom->setToolTip(QStringLiteral("Reset zoom: show the whole session (Ctrl+0, Esc or a "
                                         "double-click on the chart)"));
    resetZoom->setEnabled(false);
    connect(resetZoom, &QAction::triggered, Chart1(), &chart::SessionChartView::UndoZoom);
    connect(Chart1(), &chart::SessionChartView::ZoomActiveChanged, resetZoom,
            &QAction::setEnabled);

    // The file warning line goes between the header panel and the chart. It never widens the
    // window: a text longer than the line wraps onto more lines at the window's width.
    lFileWarning_ = new QLabel(TabSheet1_);
    lFileWarning_->setObjectName(QStringLiteral("lFileWarning"));
    lFileWarning_->setTextFormat(Qt::PlainText);
    lFileWarning_->setWordWrap(true);
    QSizePolicy wrapping(QSizePolicy::Ignored, QSizePolicy::Minimum);
    wrapping.setHeightForWidth(true);
    lFileWarning_->setSizePolicy(wrapping);
    lFileWarning_->setContentsMargins(8, 3, 8, 3);
    lFileWarning_->setAutoFillBackground(true);
    QPalette warningLook = lFileWarning_->palette();
    warningLook.setColor(QPalette::Window, QColor(255, 236, 179));
    warningLook.setColor(QPalette::WindowText, QColor(122, 58, 0));
    lFileWarning_->setPalette(warningLook);
    QFont warningFont = lFileWarning_->font();
    warningFont.setBold(true);
    lFileWarning_->setFont(warningFont);
    lFileWarning_->hide();
    if (auto* page = qobject_cast<QVBoxLayout*>(TabSheet1_->layout())) {
        page->insertWidget(page->indexOf(diagram_.Panel1) + 1, lFileWarning_);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CToolBar1_);
    layout->addWidget(CPageControl1_, 1);

    connect(diagram_.glist, &QTreeWidget::itemSelectionChanged, this,
            &TEEpromDataViewForm::OnSessionListSelectionChanged);
    connect(CPageControl1_, &QTabWidget::currentChanged, this, [this](int index) {
        if (CPageControl1_->widget(index) == TabSheet2_) FillDebugTexts();
    });
    connect(debugPage_.cl, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem*, int) { clDblClick(); });
}

void TEEpromDataViewForm::FormCreate() {
    debug_ = ReadProgramSettings(settingsPath_).debug;
    // The "Diagram" tab is offered exactly when the "Debug" tab is; without them the page
    // control shows no tab row at all and only the "Diagram" page. (Hiding the "Diagram" tab
    // itself would hide its page too, so the whole tab row goes instead.)
    // A hidden tab can still be reached with Ctrl+Tab unless it is disabled as well.
    const int debugIndex = CPageControl1_->indexOf(TabSheet2_);
    CPageControl1_->setTabVisible(debugIndex, debug_);
    CPageControl1_->setTabEnabled(debugIndex, debug_);
    CPageControl1_->tabBar()->setVisible(debug_);
    CPageControl1_->setCurrentWidget(TabSheet1_);
    // Without its tab row the page control takes no focus: its focus would go to the hidden
    // row, from which Tab never moved on.
    const Qt::FocusPolicy tabs = debug_ ? Qt::TabFocus : Qt::NoFocus;
    CPageControl1_->setFocusPolicy(tabs);
    CPageControl1_->tabBar()->setFocusPolicy(tabs);
    // Tab walks the session list, its name filter, the chart, then the tab row.
    QWidget::setTabOrder(diagram_.glist, diagram_.sessionFilter);
    QWidget::setTabOrder(diagram_.sessionFilter, diagram_.Chart1);
    if (debug_) QWidget::setTabOrder(diagram_.Chart1, CPageControl1_->tabBar());
    diagram_.glist->setFocus(Qt::OtherFocusReason);
    shell::FitFormToScreen(this, {{kDesignWidth, kDesignHeight}, true, true});
}

void TEEpromDataViewForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_ || event->spontaneous()) return;
    shown_ = true;
    FormShow();
}

void TEEpromDataViewForm::FormShow() {
    chart::PrepareSessionChart(Chart1()->Model(), versionSetting_);
    Chart1()->Refresh();
    debugPage_.da->Clear();
    if (!LoadFile()) return;
    FillHeaderLabels();
    ShowFileWarnings();
    debugTextsFilled_ = false;
    DecodeDataMemory();
    // The hex dump and the event log are large texts for a large data memory; they are written
    // when the Debug page can be shown, and otherwise only if it ever is.
    if (debug_) FillDebugTexts();
    if (diagram_.glist->topLevelItemCount() == 0) {
        diagram_.Label7->show();
        diagram_.lTag->show();
        diagram_.lTag->setText(FindFirstNameTag());
        FitHeaderValues(diagram_);
    }
    SetupAxes();
}

bool TEEpromDataViewForm::LoadFile() {
    std::shared_ptr<SessionModel> model = std::move(preloaded_);
    if (model == nullptr) {
        model = std::make_shared<SessionModel>();
        std::string error;
        if (!model->Load(fileName_.toStdString(), error)) {
            controls::ShowMsgDlg(Utf8(error), controls::mtError, controls::kMbOKOnly, 0);
            return false;
        }
    }
    model_ = std::move(model);
    loaded_ = true;
    headerSize_ = static_cast<int>(model_->Log().headerSize);
    return true;
}

void TEEpromDataViewForm::FillHeaderLabels() {
    const DataLog& log = model_->Log();
    diagram_.lSerial->setText(Utf8(SerialText(log)));
    diagram_.lUploadTime->setText(Utf8(UploadTimeText(log)));
    diagram_.LCumTime->setText(Utf8(CumulativeTimeText(model_->Settings())));
    diagram_.lCumPressure->setText(Utf8(CumulativePressurizationsText(model_->Settings())));
    FitHeaderValues(diagram_);
}

void TEEpromDataViewForm::ShowFileWarnings() {
    QString text;
    for (const FileWarning& w : CheckDataLog(model_->Log())) {
        if (!text.isEmpty()) text += QLatin1Char(' ');
        text += Utf8(w.text);
    }
    lFileWarning_->setText(text.isEmpty() ? text : QStringLiteral("Warning: ") + text);
    lFileWarning_->setToolTip(text);
    lFileWarning_->setVisible(!text.isEmpty());
}

void TEEpromDataViewForm::FillDebugTexts() {
    if (debugTextsFilled_ || !loaded_) return;
    debugTextsFilled_ = true;
    // The views ask for the lines they show, made from the file and its decoded events each time.
    const std::shared_ptr<const SessionModel> model = model_;
    const std::size_t dumpLines = HexDumpLineCount(model->Log().ImageSize());
    debugPage_.da->SetLines(
        static_cast<int>(std::min<std::size_t>(dumpLines, INT_MAX)),
        [model](int i) { return Utf8(HexDumpLine(model->Log(), static_cast<std::size_t>(i))); });
    // The event log has a separator line before each session start and one line per event:
    // an index from line to event (-1 for a separator) is all that is kept.
    auto eventOfLine = std::make_shared<std::vector<int32_t>>();
    const std::vector<DecodedEvent>& events = model->Decoded().events;
    eventOfLine->reserve(events.size() + model->SessionCount());
    for (std::size_t e = 0; e < events.size() && eventOfLine->size() < INT_MAX - 1; ++e) {
        if (events[e].kind == RecordKind::SessionStart) eventOfLine->push_back(-1);
        eventOfLine->push_back(static_cast<int32_t>(e));
    }
    debugPage_.Memo1->SetLines(static_cast<int>(eventOfLine->size()), [model, eventOfLine](int i) {
        const int32_t e = (*eventOfLine)[static_cast<std::size_t>(i)];
        if (e < 0) return QString::fromLatin1(kEventSeparator);
        return Utf8(EventLine(model->Decoded().events[static_cast<std::size_t>(e)], model->Log(),
                              EventDates::Program));
    });
}

void TEEpromDataViewForm::DecodeDataMemory() {
    FillSessionTable();
    FillSessionList();
}

void TEEpromDataViewForm::FillSessionTable() {
    controls::TCListView* cl = debugPage_.cl;
    cl->clear();
    // The table is sorted by its start keys "yyyymmddhhmm", ascending: the header's next click on
    // that column sorts descending. The model's sessions are already in that order (the start
    // minute count orders like the key, ties in model order as a stable sort leaves them), so the
    // sort is set while the table is empty and the rows go in as they come.
    cl->SortByColumn(0, true);
    const DataLog& log = model_->Log();
    for (std::size_t i = 0; i < model_->SessionCount(); ++i) {
        const Session& s = model_->SessionAt(i);
        QTreeWidgetItem* item = cl->AddRow(
            {Utf8(SessionSortKeyText(s)), Utf8(ProgramDateTime(s.startMinutes)),
             Utf8(SessionStartEventLine(s, log, EventDates::Program)), QString::number(s.duration),
             QString::number(s.startMinutes), Utf8(s.hasName ? DisplayName(s.name) : "")});
        item->setData(0, kSessionIndexRole, QVariant::fromValue<qulonglong>(i));
    }
}

void TEEpromDataViewForm::FillSessionList() {
    controls::TCListView* glist = diagram_.glist;
    selectedSession_ = nullptr;
    glist->clear();
    const controls::TCListView* cl = debugPage_.cl;
    for (int row = 0; row < cl->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* source = cl->topLevelItem(row);
        const Session* s = SessionOfItem(source);
        if (s == nullptr) continue;
        const QString caption = Utf8(SessionCaptionShown(*s));
        QTreeWidgetItem* item = glist->AddRow({caption});
        item->setToolTip(0, caption);
        item->setData(0, kSessionIndexRole, source->data(0, kSessionIndexRole));
        SetSessionRowSummary(item, Summarise(*s));
    }
    FilterSessionList(glist, diagram_.sessionFilter->text());
}

const Session* TEEpromDataViewForm::SessionOfItem(const QTreeWidgetItem* item) const {
    if (item == nullptr) return nullptr;
    bool ok = false;
    const qulonglong index = item->data(0, kSessionIndexRole).toULongLong(&ok);
    if (!ok || index >= model_->SessionCount()) return nullptr;
    return &model_->SessionAt(static_cast<std::size_t>(index));
}

QString TEEpromDataViewForm::FindFirstNameTag() const {
    return Utf8(DisplayName(model_->FirstNameTag()));
}

void TEEpromDataViewForm::SetupAxes() {
    chart::SetupAxes(Chart1()->Model(), versionSetting_);
    Chart1()->Refresh();
}

void TEEpromDataViewForm::OnSessionListSelectionChanged() {
    const QList<QTreeWidgetItem*> selected = diagram_.glist->selectedItems();
    QTreeWidgetItem* now = selected.isEmpty() ? nullptr : selected.first();
    if (now == selectedSession_) return;
    // Selecting another entry first deselects the previous one.
    if (selectedSession_ != nullptr) glistSelectItem(diagram_.glist, selectedSession_, false);
    selectedSession_ = now;
    if (now != nullptr) glistSelectItem(diagram_.glist, now, true);
}

void TEEpromDataViewForm::glistSelectItem(QObject*, QTreeWidgetItem* Item, bool Selected) {
    Chart1()->UndoZoom();
    const Session* session = Selected ? SessionOfItem(Item) : nullptr;
    chart::SelectSession(Chart1()->Model(), session);
    Chart1()->Refresh();
    if (session != nullptr)
        diagram_.summary->ShowSummary(Summarise(*session), versionSetting_ != 2);
    else
        diagram_.summary->Clear();
    // A screen reader describes the chart by its session line and this summary.
    QStringList summary;
    for (const SummaryRow& row : diagram_.summary->Rows()) {
        summary.append(row.caption + QLatin1Char(' ') + row.value);
    }
    Chart1()->setAccessibleDescription(summary.join(QLatin1Char('\n')));
}

void TEEpromDataViewForm::clDblClick() {
    const QList<QTreeWidgetItem*> selected = debugPage_.cl->selectedItems();
    if (selected.isEmpty()) return;
    const Session* s = SessionOfItem(selected.first());
    if (s == nullptr) return;
    QString text;
    for (const std::string& line : MinuteDataLines(*s)) {
        text += Utf8(line);
        text += QLatin1Char('\n');
    }
    controls::ShowMsgDlg(text, controls::mtCustom, controls::kMbOKOnly, 0);
}

void TEEpromDataViewForm::DoCloseExecute() { close(); }

void TEEpromDataViewForm::DoExportExecute() {
    ExportSource source;
    source.model = loaded_ ? model_.get() : nullptr;
    if (SessionOfItem(selectedSession_) != nullptr) {
        source.session =
            static_cast<std::size_t>(selectedSession_->data(0, kSessionIndexRole).toULongLong());
    }
    source.chart = &Chart1()->Model();
    source.chartSize = Chart1()->size();
    source.dataLogPath = fileName_;
    RunViewerExport(source, this);
}

void TEEpromDataViewForm::DoPrintExecute() {
    if (!RunPrinterSetupDialog(printer_, this)) return;
    const chart::PrintIdentification id{diagram_.lSerial->text().toStdString(),
                                        diagram_.lCumPressure->text().toStdString(),
                                        diagram_.LCumTime->text().toStdString()};
    if (!PrintSessionChart(*Chart1(), printer_, id)) {
        controls::ShowMsgDlg(
            QStringLiteral("The chart could not be printed on \"%1\".")
                .arg(printer_.outputFileName().isEmpty() ? printer_.printerName()
                                                         : printer_.outputFileName()),
            controls::mtError, controls::kMbOKOnly, 0);
    }
}

}  // namespace tw::viewer
