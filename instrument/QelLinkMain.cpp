/*
 * Builds the instrument window, connects its buttons, shortcuts and temperature controls to their
 * handlers, and runs its life cycle. Creation applies the access level and reads the page count.
 * Showing the window centres it when it floats and enables the device buttons by the box state.
 * Closing is refused while busy; otherwise it drops the instrument state. The temperature slider
 * and text field update each other, and FTrackActive with a signal blocker keeps the slider from
 * writing back over the text.
 */
#include "instrument/QelLinkMain.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>

#include "controls/Accessibility.h"
#include "controls/CButton.h"
#include "controls/CEdit.h"
#include "controls/CGroupBox.h"
#include "controls/CMsgDlg.h"
#include "controls/cCheckbox.h"
#include "instrument/core/Settings.h"
#include "platform/Settings.h"
#include "shell/FitFormToScreen.h"
#include "shell/Program.h"
#include "shell/WaitPanel.h"

namespace tw::instrument {

// The controls must exist before ConnectHandlers and FormCreate run, since both dereference the
// pointers in ui_.
TQELLinkMainForm::TQELLinkMainForm(shell::Program& program, int accessLevel, QWidget* parent)
    : ToolWindow(parent), program_(program) {
    setObjectName("QELLinkMainForm");
    setWindowTitle("QEL");
    ui_ = BuildQelLinkControls(this);
    ConnectHandlers();
    FormCreate(accessLevel);
}

TQELLinkMainForm::~TQELLinkMainForm() = default;

void TQELLinkMainForm::FormCreate(int accessLevel) {
    FAccessLevel = 0;
    shell::FitFormToScreen(this, {{kQelLinkDesignWidth, kQelLinkDesignHeight}, true, true});
    // Any level is stored, but one outside 0..2 only makes Write Settings visible and leaves the
    // rest as built.
    SetAccessLevel(accessLevel);
    // Read when the window is created, so a changed settings file counts from the next window on.
    FReadPageCount = ReadProgramSettings(program_.settingsPath).readPageCount;
    state_ = std::make_unique<InstrumentState>();
    // Until this point FTrackActive is false, so slider changes made while the window is built
    // leave TempL untouched.
    FTrackActive = true;
}

void TQELLinkMainForm::ConnectHandlers() {
    connect(ui_.ReadQELBtn, &controls::TCButton::clicked, this, &TQELLinkMainForm::ReadQELBtnClick);
    connect(ui_.WriteSettingsBtn, &controls::TCButton::clicked, this,
            &TQELLinkMainForm::WriteSettingsBtnClick);
    connect(ui_.SelfTestBtn, &controls::TCButton::clicked, this,
            &TQELLinkMainForm::SelfTestBtnClick);
    connect(ui_.CalibrationBtn, &controls::TCButton::clicked, this,
            &TQELLinkMainForm::CalibrationBtnClick);
    connect(ui_.ResetBtn, &controls::TCButton::clicked, this, &TQELLinkMainForm::ResetBtnClick);
    connect(ui_.ClearLogBtn, &controls::TCButton::clicked, this,
            &TQELLinkMainForm::ClearLogBtnClick);
    connect(ui_.ShowDataBtn, &controls::TCButton::clicked, this,
            &TQELLinkMainForm::ShowDataBtnClick);
    connect(ui_.tempTrack, &QSlider::valueChanged, this, &TQELLinkMainForm::tempTrackChange);

    // Keyboard shortcuts of the main actions, live wherever the focus is in the main window.
    // They press the button, so what the button allows (shown, enabled, not busy) applies.
    const std::pair<controls::TCButton*, QKeySequence> shortcuts[] = {
        {ui_.ReadQELBtn, QKeySequence(Qt::CTRL | Qt::Key_R)},
        {ui_.WriteSettingsBtn, QKeySequence(Qt::CTRL | Qt::Key_W)},
        {ui_.ShowDataBtn, QKeySequence(Qt::CTRL | Qt::Key_D)},
    };
    for (const auto& [button, keys] : shortcuts) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, button, [button] {
            if (button->isVisible() && button->isEnabled()) button->Click();
        });
        // The tooltip is the caption without its accelerator, followed by the key sequence in the
        // platform's own notation.
        button->setToolTip(QStringLiteral("%1 (%2)").arg(
            controls::WithoutAccelerator(button->Caption()), keys.toString(QKeySequence::NativeText)));
    }
    // TCEdit reports through callback members rather than Qt signals, so these are plain
    // assignments.
    ui_.TempL->OnChanged = [this](controls::TCEdit*) { TempLChanged(); };
    ui_.TempL->OnKeyDown = [this](controls::TCEdit* sender, int& key,
                                  Qt::KeyboardModifiers modifiers) {
        TempLKeyDown(sender, key, modifiers);
    };
}

void TQELLinkMainForm::showEvent(QShowEvent* event) {
    ToolWindow::showEvent(event);
    // Spontaneous shows, such as restoring from minimized, skip the centring and the button
    // update. This keeps a window the user has moved where it is.
    if (event->spontaneous()) return;
    if (isWindow() && screen() != nullptr) {
        // On its own (not docked in the main window) the window opens in the screen's centre.
        const QRect area = screen()->availableGeometry();
        // For example, an available area of 1920 x 1040 at the origin with a 628 x 436 window
        // gives a centre of (960, 520) and a position of (646, 302).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    FormShow();
}

void TQELLinkMainForm::FormShow() { EnableDeviceButtons(program_.BoxReady); }

void TQELLinkMainForm::EnableDeviceButtons(bool box) {
    for (controls::TCButton* b : {ui_.ReadQELBtn, ui_.WriteSettingsBtn, ui_.SelfTestBtn,
                                  ui_.CalibrationBtn, ui_.ResetBtn, ui_.ClearLogBtn}) {
        b->setEnabled(box);
    }
    // Show Data stays enabled with no box because it opens stored files.
    ui_.ShowDataBtn->setEnabled(true);
}

void TQELLinkMainForm::closeEvent(QCloseEvent* event) {
    // An exchange is still running under this window: it must end first.
    if (IsBusy()) {
        // Ignoring the event keeps the window open and state_ intact.
        event->ignore();
        return;
    }
    FormClose();
    ToolWindow::closeEvent(event);
}

// After this, State() returns null.
void TQELLinkMainForm::FormClose() { state_.reset(); }

void TQELLinkMainForm::SetAccessLevel(int level) {
    FAccessLevel = level;
    ui_.WriteSettingsBtn->setVisible(true);
    if (level < 0 || level > 2) return;

    const bool service = level == 2;
    ui_.TemperatureGroup->setVisible(true);
    ui_.taBox->setEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(ui_.tempTrack), static_cast<QWidget*>(ui_.TempL),
                       static_cast<QWidget*>(ui_.TempUnit)}) {
        // Level 0 hides and disables the slider, field and unit. Level 1 enables them but keeps
        // them hidden. Only level 2 shows them.
        w->setEnabled(level >= 1);
        w->setVisible(level == 2);
    }
    ui_.CylinderGroup->setVisible(true);
    ui_.CylinderGroup->setEnabled(level == 2);
    for (controls::TCButton* b :
         {ui_.SelfTestBtn, ui_.CalibrationBtn, ui_.ResetBtn, ui_.ClearLogBtn}) {
        // The service buttons appear only at level 2; reading and writing are visible at every
        // level.
        b->setVisible(service);
    }
}

void TQELLinkMainForm::ShowWait(const QString& text, bool show) {
    ui_.WaitPanel->ShowWait(text, show);
}

void TQELLinkMainForm::tempTrackChange(int position) {
    if (!FTrackActive) return;
    ui_.TempL->setText(QString::fromStdString(TempLForTrackPosition(position)));
}

void TQELLinkMainForm::TempLChanged() {
    std::string text = ui_.TempL->text().toStdString();
    // The core function may rewrite the text, since it takes it by reference, and it returns the
    // matching slider position. Both results are shown.
    const int position = instrument::TempLChanged(text);
    ShowTemperature(QString::fromStdString(text), position);
}

void TQELLinkMainForm::TempLKeyDown(controls::TCEdit*, int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Clearing the key marks Enter as handled, so it goes no further than this field.
        key = 0;
        TempLChanged();
    }
}

void TQELLinkMainForm::ShowTemperature(const QString& text, int trackPosition) {
    ui_.TempL->setText(text);
    // Moving the bar here must not write its step value back over the text.
    FTrackActive = false;
    {
        // The blocker keeps valueChanged from reaching tempTrackChange; the flag guards the same
        // path if the handler still runs.
        const QSignalBlocker detached(ui_.tempTrack);
        ui_.tempTrack->setValue(trackPosition);
    }
    FTrackActive = true;
}

InstrumentContext TQELLinkMainForm::Context() const {
    // This dereferences program_.link, so the program must have a link whenever an operation
    // builds its context.
    return InstrumentContext{*program_.link, program_.WorkFolder(), program_.DataLogFolder(),
                             FReadPageCount};
}

void TQELLinkMainForm::ShowOutcome(const Outcome& outcome) {
    // An outcome without a message shows nothing. An Information outcome gets an information
    // dialog and any other kind an error dialog.
    if (!outcome.HasMessage()) return;
    const controls::MsgDlgKind kind =
        outcome.kind == MessageKind::Information ? controls::mtInformation : controls::mtError;
    controls::ShowMsgDlg(QString::fromStdString(outcome.message), kind, controls::kMbOKOnly, 0);
}

}  // namespace tw::instrument
