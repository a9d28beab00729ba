#include "controls/DropDownForm.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "controls/CCustomEdit.h"
#include "controls/DropDownClock.h"
#include "controls/EditGeometry.h"

namespace tw::controls {
namespace {
TCDropDownForm* g_current = nullptr;
}

TCDropDownForm::TCDropDownForm(QWidget* field)
    : QWidget(field, Qt::Popup | Qt::FramelessWindowHint), timer1_(new QTimer(this)) {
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
    hide();  // closed at once; the caller reads the result (and the content) afterwards
    emit Finished(result);
}

int TCDropDownForm::RunAt(QPoint topLeft) {
    move(topLeft);
    // A pop-up takes the keyboard when shown and hands it to its focus widget.
    if (QWidget* target = KeyboardTarget()) target->setFocus(Qt::PopupFocusReason);
    show();
    timer1_->start();
    TCDropDownForm* outer = g_current;
    g_current = this;
    const QPointer<QWidget> fieldWindow(parentWidget() ? parentWidget()->window() : nullptr);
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
    if (!self) {
        KeepFieldWindowActive(fieldWindow);
        return Cancel;
    }
    timer1_->stop();
    hide();
    KeepFieldWindowActive(fieldWindow);
    return result_;
}

void KeepFieldWindowActive(const QPointer<QWidget>& fieldWindow) {
    if (fieldWindow && fieldWindow->isVisible() && !fieldWindow->isActiveWindow()) {
        fieldWindow->activateWindow();
    }
}

void TCDropDownForm::hideEvent(QHideEvent* event) {
    SetModalResult(Cancel);
    QWidget::hideEvent(event);
}

void TCDropDownForm::mousePressEvent(QMouseEvent* event) {
    // Qt closes the pop-up on a press outside it. Where the window system then hands the press
    // on to the widget under the mouse (Windows does), a press on the field's drop button would
    // open the drop-down again at once: a press on the field is not handed on.
    QWidget* field = parentWidget();
    if (field != nullptr && !rect().contains(event->position().toPoint()) &&
        field->rect().contains(field->mapFromGlobal(event->globalPosition().toPoint()))) {
        setAttribute(Qt::WA_NoMouseReplay);
    }
    QWidget::mousePressEvent(event);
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
    QPoint at = PickerPosition(topLeft, bottomRight, picker, area.size());
    at.setX(std::max(at.x(), 0));
    at.setY(std::max(at.y(), 0));
    return at + area.topLeft();
}

}  // namespace tw::controls
