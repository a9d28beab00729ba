#include "shell/MainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSysInfo>
#include <QTimer>
#include <functional>

#include "controls/CButton.h"
#include "controls/CLabel.h"
#include "controls/CMsgDlg.h"
#include "controls/CPanel.h"
#include "controls/WindowFill.h"
#include "controls/WindowPlacement.h"
#include "platform/DateFormat.h"
#include "platform/ProgramFolder.h"
#include "platform/VersionInfo.h"
#include "shell/DiagnosticLogSave.h"
#include "shell/Glyphs.h"
#include "shell/InfoMain.h"
#include "shell/PwdForm.h"
#include "shell/core/BoxStartup.h"
#include "shell/core/Layout.h"

namespace tw::shell {

namespace {

constexpr int kDebugPanelHeight = 142;
constexpr int kBtnPanelWidth = 643;
constexpr int kBtnPanelHeight = 319;
constexpr int kBigButtonSize = 255;

// Gives a button its picture just before the button is first painted, so building the window
// paints no pictures and the first frame of the window shows them.
class GlyphOnFirstPaint : public QObject {
  public:
    GlyphOnFirstPaint(controls::TCButton* button, std::function<QImage()> picture)
        : QObject(button), button_(button), picture_(std::move(picture)) {
        button->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == button_ && event->type() == QEvent::Paint && picture_) {
            button_->removeEventFilter(this);
            button_->SetGlyph(picture_());
            picture_ = nullptr;
        }
        return false;
    }

  private:
    controls::TCButton* button_;
    std::function<QImage()> picture_;
};

}  // namespace

QString NoPasswordConfiguredText(const std::string& settingsPath) {
    return QStringLiteral(
               "No access password is configured, so the access level stays 0.\n"
               "To set one, run \"tarnwick-cli hash-password --level 2\" (or --level 1) and "
               "add the line it prints to section [Access] of the settings file:\n%1")
        .arg(QString::fromStdString(settingsPath));
}

TMainForm::TMainForm(Program& program, ToolFactory makeInstrumentWindow, ToolFactory makeTagWriter,
                     QWidget* parent)
    : QMainWindow(parent),
      program_(program),
      makeInstrumentWindow_(std::move(makeInstrumentWindow)),
      makeTagWriter_(std::move(makeTagWriter)) {
    setWindowTitle("Vek Orvane.solutions Tarnwick Interface");
    // The icon is painted once the event loop runs, not while the window is built.
    QTimer::singleShot(0, this,
                       [this] { setWindowIcon(QIcon(QPixmap::fromImage(ProgramIcon()))); });
    BuildControls();
    BuildMenu();
    SetNormalGeometry();
    FormCreate();
}

void TMainForm::SetNormalGeometry() {
    // Opened maximised, the window still needs a normal size for when the user un-maximises it:
    // enough for a docked tool window and the status bar, its frame within the screen's free area.
    resize(1024, 720);
    controls::PlaceWindowOnScreen(this);
}

TMainForm::~TMainForm() {
    DestroyTool(QelLinkWindow_);
    DestroyTool(TagWriterWindow_);
}

void TMainForm::BuildControls() {
    client_ = new QWidget(this);
    // A page in the palette's base colour with its text colour: white with black text in a
    // light palette, the dark base with light text in a dark one.
    controls::UsePageFill(client_);
    setCentralWidget(client_);

    DockPanel_ = new controls::TCPanel(client_);
    DockPanel_->setObjectName("DockPanel");

    DebugPanel_ = new controls::TCPanel(client_);
    DebugPanel_->setObjectName("DebugPanel");
    CLabel1_ = new controls::TCLabel(DebugPanel_);
    CLabel1_->setObjectName("CLabel1");
    CLabel1_->SetCaption("Log");
    DebugMemo_ = new QPlainTextEdit(DebugPanel_);
    DebugMemo_->setObjectName("DebugMemo");
    DebugMemo_->setAccessibleName("Log");
    DebugMemo_->setFrameShape(QFrame::NoFrame);
    DebugMemo_->setReadOnly(true);
    DebugMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A long download logs a line per page: the panel drops its oldest lines instead of growing.
    DebugMemo_->setMaximumBlockCount(kLogPanelMaxLines);
    DebugMemo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DebugMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono("DejaVu Sans Mono");
    mono.setStyleHint(QFont::Monospace);
    DebugMemo_->setFont(mono);

    // A plain panel without a frame, so the two buttons stand on the window's page colour.
    BtnPanel_ = new QWidget(client_);
    BtnPanel_->setObjectName("BtnPanel");
    BtnPanel_->resize(kBtnPanelWidth, kBtnPanelHeight);

    QFont big = font();
    big.setBold(true);
    big.setPixelSize(27);
    CButton1_ = new controls::TCButton(BtnPanel_);
    CButton1_->setObjectName("CButton1");
    CButton1_->setGeometry(44, 32, kBigButtonSize, kBigButtonSize);
    CButton1_->setFont(big);
    CButton1_->setToolTip("QelLink: read and set the instrument, download its data memory");
    CButton2_ = new controls::TCButton(BtnPanel_);
    CButton2_->setObjectName("CButton2");
    CButton2_->setGeometry(kBtnPanelWidth - 44 - kBigButtonSize, 32, kBigButtonSize,
                           kBigButtonSize);
    CButton2_->setFont(big);
    CButton2_->setToolTip("Tag Writer: read and write ID tags");
    // Tab stops (Space or Enter opens the tool); a screen reader names them by their tool tip.
    for (controls::TCButton* b : {CButton1_, CButton2_}) b->setFocusPolicy(Qt::StrongFocus);
    connect(CButton1_, &controls::TCButton::clicked, this, &TMainForm::QelLink1Click);
    connect(CButton2_, &controls::TCButton::clicked, this, &TMainForm::agWriter1Click);
}

void TMainForm::BuildMenu() {
    File1_ = menuBar()->addMenu("&File");
    File1_->setObjectName("File1");
    QAction* qelLink = File1_->addAction("&QelLink", this, &TMainForm::QelLink1Click);
    qelLink->setObjectName("QelLink1");
    QAction* tagWriter = File1_->addAction("&Tag Writer", this, &TMainForm::agWriter1Click);
    tagWriter->setObjectName("agWriter1");
    File1_->addSeparator()->setObjectName("N1");
    QAction* exit = File1_->addAction("E&xit", this, &TMainForm::Exit1Click);
    exit->setObjectName("Exit1");
    dataLogs_ = new DataLogFiles(this, QString::fromStdString(program_.DataLogFolder()),
                                 RecentDataLogs::UserStore());
    dataLogs_->AddToMenu(File1_, exit);

    Options1_ = menuBar()->addMenu("&Options");
    Options1_->setObjectName("Options1");
    Options1_->addAction("&Change User", this, &TMainForm::ChangeUser1Click)
        ->setObjectName("ChangeUser1");

    Help1_ = menuBar()->addMenu("&Help");
    Help1_->setObjectName("Help1");
    QAction* info = Help1_->addAction("&Info", this, &TMainForm::Info1Click);
    info->setObjectName("Info1");
    info->setShortcut(QKeySequence(Qt::Key_F1));
    QAction* saveLog = Help1_->addAction(QStringLiteral("&Save diagnostic log\u2026"), this,
                                         &TMainForm::SaveDiagnosticLog1Click);
    saveLog->setObjectName("SaveDiagnosticLog1");

    status_ = new MainStatusBar(this);
    setStatusBar(status_);
    connect(status_, &MainStatusBar::retryRequested, this, &TMainForm::RetryBoxSearch);
}

void TMainForm::FormCreate() {
    FAccessLevel = 0;
    program_.settings = ReadProgramSettings(program_.settingsPath);
    DebugPanel_->setVisible(program_.settings.debug);
    program_.VersionSetting = program_.settings.version;
    if (!program_.settings.debug) DebugPanel_->resize(DebugPanel_->width(), 0);

    BoxLink& link = *program_.link;
    link.ReadTimeoutMs = program_.settings.readTimeoutMs;
    link.SetLogSink([this](const std::string& line) { AddLogLine(QString::fromStdString(line)); });
    link.SetEventPump([] { QCoreApplication::processEvents(); });

    const BoxStartupResult started = StartBox(link);
    ShowBoxState(started);
    if (!started.boxReady && !program_.startedWithFiles) ShowBoxNotFound(started);

    QelLinkWindow_ = nullptr;
    TagWriterWindow_ = nullptr;
    ArrangePanels();

    // Failures are of no interest here: writing into the folders reports them later.
    EnsureFolder(program_.WorkFolder());
    EnsureFolder(program_.DataLogFolder());

    new GlyphOnFirstPaint(CButton1_, [] { return InstrumentPicture(kBigButtonSize); });
    new GlyphOnFirstPaint(CButton2_, [] { return IdTagPicture(250); });
}

void TMainForm::AddLogLine(const QString& text) {
    // Kept also while the panel is hidden, so Save diagnostic log has what the link saw.
    keptLog_.Add(LogStamp(program_.clock->LocalNow()), text.toStdString());
    if (DebugPanel_->isHidden()) return;
    DebugMemo_->appendPlainText(text);
}

void TMainForm::ArrangePanels() {
    const int debugHeight = DebugPanel_->isHidden() ? 0 : kDebugPanelHeight;
    const QSize client = client_->size();
    DebugPanel_->setGeometry(0, client.height() - debugHeight, client.width(), debugHeight);
    CLabel1_->setGeometry(5, 5, std::max(0, client.width() - 10), 20);
    DebugMemo_->setGeometry(5, 25, std::max(0, client.width() - 10), std::max(0, debugHeight - 30));

    std::optional<Size> tool;
    if (QelLinkWindow_) {
        tool = Size{QelLinkWindow_->width(), QelLinkWindow_->height()};
    } else if (TagWriterWindow_) {
        tool = Size{TagWriterWindow_->width(), TagWriterWindow_->height()};
    }
    const PanelArrangement a =
        shell::ArrangePanels({client.width(), client.height()}, debugHeight, tool,
                             {BtnPanel_->width(), BtnPanel_->height()});
    DockPanel_->setVisible(a.dockVisible);
    if (a.dockVisible) DockPanel_->move(a.dockPos.x, a.dockPos.y);
    BtnPanel_->setVisible(a.buttonsVisible);
    BtnPanel_->move(a.buttonsPos.x, a.buttonsPos.y);
}

void TMainForm::SetMenuEnabled(bool enabled) {
    File1_->menuAction()->setEnabled(enabled);
    Options1_->menuAction()->setEnabled(enabled);
    Help1_->menuAction()->setEnabled(enabled);
}

void TMainForm::QelLink1Click() {
    OpenTool(makeInstrumentWindow_, QelLinkWindow_, TagWriterWindow_);
}

void TMainForm::agWriter1Click() { OpenTool(makeTagWriter_, TagWriterWindow_, QelLinkWindow_); }

void TMainForm::OpenTool(ToolFactory& factory, QPointer<ToolWindow>& slot,
                         QPointer<ToolWindow>& other) {
    if (slot || !factory) return;
    DebugMemo_->clear();
    DestroyTool(other);
    ToolWindow* window = factory(*this);
    slot = window;
    connect(window, &ToolWindow::busyChanged, this, &TMainForm::OnToolBusyChanged);
    connect(window, &ToolWindow::logLine, this, &TMainForm::AddLogLine);
    connect(window, &ToolWindow::actionReported, this, &TMainForm::ReportAction);
    connect(window, &ToolWindow::instrumentRead, status_, &MainStatusBar::SetInstrument);
    window->EnsureBoxHook = [this] { return EnsureBoxForAction(); };
    DockPanel_->resize(window->width() + 5, window->height() + 5);
    ArrangePanels();
    window->setParent(DockPanel_);
    window->setWindowFlags(Qt::Widget);
    // Aligned to fill the panel, as a docked form fills its dock site.
    window->setGeometry(DockPanel_->rect());
    window->show();
    // Centre again with the docked size, so a later resize does not shift the panel.
    ArrangePanels();
}

void TMainForm::DestroyTool(QPointer<ToolWindow>& slot) {
    if (!slot) return;
    ToolWindow* window = slot;
    slot = nullptr;
    window->close();
    delete window;
}

void TMainForm::Exit1Click() { close(); }

void TMainForm::ChangeUser1Click() {
    const int level = AskAccessLevelHook ? AskAccessLevelHook() : AskAccessLevelWithDialog();
    if (level < 0) return;  // nothing was asked: the level stays
    FAccessLevel = level;
    program_.accessLevel = level;
    if (QelLinkWindow_) QelLinkWindow_->SetAccessLevel(FAccessLevel);
    status_->SetAccessLevel(FAccessLevel);
    // The dialog gives 0 only when it was cancelled or closed: a wrong password keeps it open.
    ReportAction(FAccessLevel == 0
                     ? QStringLiteral("Change User cancelled: access level 0.")
                     : QStringLiteral("Change User: access level %1.").arg(FAccessLevel));
}

int TMainForm::AskAccessLevelWithDialog() {
    const ProgramSettings& s = program_.settings;
    if (s.passwordLevel1Hash.empty() && s.passwordLevel2Hash.empty()) {
        controls::ShowMsgDlg(NoPasswordConfiguredText(program_.settingsPath),
                             controls::mtInformation, controls::kMbOKOnly, 0);
        return -1;
    }
    return AskAccessLevel(s, this);
}

void TMainForm::ReportAction(const QString& text, const QString& filePath) {
    const QString time =
        QString::fromStdString(FormatDateTime("hh:nn:ss", program_.clock->LocalNow()));
    status_->ReportAction(time, text, filePath);
}

void TMainForm::Info1Click() {
    if (ShowInfoHook) {
        ShowInfoHook();
        return;
    }
    TInfoMainForm info(program_, this);
    info.exec();
}

void TMainForm::SaveDiagnosticLog1Click() {
    const QString suggested = DiagnosticLogSuggestedPath(program_);
    // Qt's dialog asks before it returns a file that exists; the hook asks nothing, so a file it
    // names is never replaced.
    const bool replaceConfirmed = !SaveDiagnosticLogHook;
    const QString path = SaveDiagnosticLogHook ? SaveDiagnosticLogHook(suggested)
                                               : AskDiagnosticLogPath(this, suggested);
    if (path.isEmpty()) return;

    const VersionInfo version = BuiltInVersionInfo();
    DiagnosticReport report;
    report.programName = version.productName;
    report.programVersion = version.fileVersion;
    report.now = program_.clock->LocalNow();
    report.operatingSystem = QSysInfo::prettyProductName().toStdString();
    report.boxState = status_->BoxStateText().toStdString();
    report.boxDescription = kBoxDescription;
    report.settings = program_.settings;
    report.settingsPath = program_.settingsPath;
    report.logLines = keptLog_.Lines();
    report.droppedLines = keptLog_.Dropped();

    const QString shown = QDir::toNativeSeparators(path);
    const std::optional<QString> error =
        WriteDiagnosticLog(path, DiagnosticLogText(report), replaceConfirmed);
    if (!error) {
        ReportAction(QStringLiteral("Diagnostic log saved as %1").arg(shown), path);
        return;
    }
    ReportAction(QStringLiteral("Diagnostic log not saved: %1").arg(*error));
    controls::ShowMsgDlg(
        QStringLiteral("The diagnostic log could not be saved as %1.\n%2").arg(shown, *error),
        controls::mtError, controls::kMbOKOnly, 0);
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    ArrangePanels();
}

bool TMainForm::AnyToolBusy() const {
    return (QelLinkWindow_ && QelLinkWindow_->IsBusy()) ||
           (TagWriterWindow_ && TagWriterWindow_->IsBusy());
}

void TMainForm::ShowBoxState(const BoxStartupResult& state) {
    const bool becameReady = state.boxReady && !program_.BoxReady;
    program_.BoxReady = state.boxReady;
    status_->SetBoxState(QString::fromStdString(BoxStateText(state)));
    status_->SetRetryVisible(!state.boxReady);
    // A lost box leaves the buttons as they are: the next action searches for it again.
    if (!becameReady) return;
    for (ToolWindow* tool : {QelLinkWindow_.data(), TagWriterWindow_.data()}) {
        if (tool) tool->BoxStateChanged(true);
    }
}

void TMainForm::ShowBoxNotFound(const BoxStartupResult& state) {
    QString text = QString::fromStdString(state.message);
    if (!state.detail.empty()) text += "\n" + QString::fromStdString(state.detail);
    controls::ShowMsgDlg(text, controls::mtInformation, controls::kMbOKOnly, 0);
}

bool TMainForm::EnsureBoxForAction() {
    BoxLink& link = *program_.link;
    if (program_.BoxReady && link.IsOpen() && !link.IsLost()) return true;
    const BoxStartupResult found = EnsureBox(link);
    ShowBoxState(found);
    if (!found.boxReady) ShowBoxNotFound(found);
    return found.boxReady;
}

void TMainForm::RetryBoxSearch() {
    // A running exchange holds the box: searching now would close it under that exchange.
    if (AnyToolBusy()) return;
    EnsureBoxForAction();
}

void TMainForm::OnToolBusyChanged(bool busy) {
    SetMenuEnabled(!busy);
    // The link found the box gone during the action: say so, and offer Retry.
    if (!busy && program_.BoxReady && program_.link->IsLost()) ShowBoxState(LostBoxResult());
    if (!busy && closePending_) {
        // The exchange that held the close back has ended: close once its handler returned.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // An exchange with the box is running (it lets events through while it waits): freeing the
    // driver or the window under it would crash or lose the data, so the close waits for it.
    if (AnyToolBusy()) {
        if (!closePending_) {
            closePending_ = true;
            // The running action opens nothing further (no viewer after a download).
            for (ToolWindow* tool : {QelLinkWindow_.data(), TagWriterWindow_.data()}) {
                if (tool) tool->SetClosePending(true);
            }
            // Says why the window stays: it closes by itself when the action has ended.
            status_->showMessage(kClosePendingText);
        }
        event->ignore();
        return;
    }
    closePending_ = false;
    dataLogs_->CloseViewers();
    DestroyTool(QelLinkWindow_);
    DestroyTool(TagWriterWindow_);
    if (!boxClosed_) {
        boxClosed_ = true;
        program_.link->CloseInterfaceBox();
        program_.link->FreeBoxDriver();
    }
    event->accept();
}

}  // namespace tw::shell
