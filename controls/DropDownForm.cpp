#include "controls/DropDownForm.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include "controls/CCustomEdit.h"
#include "controls/DropDownClock.h"
#include "controls/EditGeometry.h"

namespace tw::controls {
namespace {
TCDropDownForm* g_current = nullptr;
}

TCDropDownForm::TCDropDownForm(QWidget* owner)
    : QWidget(owner ? owner->window() : nullptr,
              Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      timer1_(new QTimer(this)) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(100);
    connect(timer1_, &QTimer::timeout, this, &TCDropDownForm::CheckApplicationActive);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            &TCDropDownForm::FocusWindowChanged);
}

TCDropDownForm* TCDropDownForm::Current() { return g_current; }

void TCDropDownForm::SetModalResult(int result) {
    if (result_ != None) return;
    result_ = result;
    timer1_->stop();
    emit Finished(result);
}

int TCDropDownForm::RunAt(QPoint topLeft) {
    move(topLeft);
    show();
    raise();
    activateWindow();
    if (QWidget* target = KeyboardTarget()) target->setFocus(Qt::PopupFocusReason);
    timer1_->start();
    TCDropDownForm* outer = g_current;
    g_current = this;
    // The window the drop-down belongs to may close while it is open, and take the drop-down
    // with it: the loop then ends as well, and nothing of this object is touched after it.
    const QPointer<TCDropDownForm> self(this);
    if (result_ == None) {
        QEventLoop loop;
        connect(this, &TCDropDownForm::Finished, &loop, &QEventLoop::quit);
        connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    g_current = outer;
    if (!self) return Cancel;
    timer1_->stop();
    hide();
    // Hand the keyboard back to the window the drop-down belongs to.
    if (QWidget* owner = parentWidget()) owner->activateWindow();
    return result_;
}

void TCDropDownForm::CheckApplicationActive() {
    if (!ApplicationIsActive()) {
        timer1_->stop();
        SetModalResult(Cancel);
    }
}

void TCDropDownForm::FocusWindowChanged(QWindow* focusWindow) {
    // A transient window counts as "active" while its owner is, so the keyboard focus tells
    // whether this window itself was left.
    if (focusWindow && focusWindow == windowHandle()) {
        wasActive_ = true;
    } else if (wasActive_ && isVisible()) {
        SetModalResult(Cancel);  // a click anywhere outside closes the drop-down
    }
}

bool TCDropDownForm::eventFilter(QObject* watched, QEvent* event) {
    // The window sees the keys of its children first: Enter and Escape close it on release.
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat()) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                SetModalResult(OK);
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                SetModalResult(Cancel);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TCDropDownForm::keyReleaseEvent(QKeyEvent* event) {
    if (!eventFilter(this, event)) QWidget::keyReleaseEvent(event);
}

QPoint DropDownPosition(const TCCustomEdit* edit, QSize picker) {
    const QRect client = ClientRect(edit->size(), edit->ShowDropButton());
    const QScreen* screen = edit->screen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QPoint topLeft = edit->mapToGlobal(client.topLeft()) - area.topLeft();
    const QPoint bottomRight =
        edit->mapToGlobal(client.topLeft() + QPoint(client.width(), client.height())) -
        area.topLeft();
    return PickerPosition(topLeft, bottomRight, picker, area.size()) + area.topLeft();
}

}  // namespace tw::controls
