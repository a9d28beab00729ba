/*
 * A plain-text edit whose fill shows its state: disabled, focused or under the mouse, or idle.
 * Every event that changes one of these calls UpdateColors. It puts the fill into the viewport's
 * palette and the matching text colours into the edit's own palette. event() then paints the flat
 * frame and focus mark over the base painting. F4 asks for a pick list through a signal.
 */
#include "controls/CMemo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include "controls/ControlPaint.h"
#include "controls/Theme.h"

namespace tw::controls {

TCMemo::TCMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    // The 3-pixel frame line reserves the room around the viewport that event() paints its frame
    // and focus mark into.
    setLineWidth(3);
    viewport()->setAutoFillBackground(true);
    UpdateColors();
}

QColor TCMemo::CurrentBackground() const { return Background().fill; }

TextFill TCMemo::Background() const {
    // A disabled memo takes the default palette's button colour and ignores any palette set on the
    // edit.
    if (!isEnabled()) return PaletteFill(QPalette(), QPalette::Button);
    return FixedFill((hasFocus() || mouseInside_) ? LibraryTheme().ActiveColor()
                                                  : LibraryTheme().InactiveColor());
}

void TCMemo::UpdateColors() {
    const TextFill fill = Background();
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, fill.fill);
    viewport()->setPalette(pal);
    // The text is drawn in the edit's own text colour: the one of the fill.
    QPalette own = palette();
    own.setColor(QPalette::Active, QPalette::Text, fill.text);
    own.setColor(QPalette::Inactive, QPalette::Text, fill.text);
    // Disabled text is the fill's text colour dimmed by DimmedText.
    own.setColor(QPalette::Disabled, QPalette::Text, DimmedText(fill));
    setPalette(own);
    update();
    viewport()->update();
}

bool TCMemo::event(QEvent* event) {
    // The frame is painted after the base class has drawn, so it lies on top. The painter is
    // opened on the widget itself, not on its viewport.
    const bool result = QPlainTextEdit::event(event);
    if (event->type() == QEvent::Paint) {
        QPainter p(this);
        const bool active = isEnabled() && (hasFocus() || mouseInside_);
        const Theme& theme = LibraryTheme();
        PaintFlatFrame(p, rect(), theme.FrameColor(),
                       active ? theme.ActiveColor() : theme.InactiveColor());
        if (isEnabled() && hasFocus()) {
            PaintFocusMark(p, rect().adjusted(1, 1, -1, -1), Background());
        }
    }
    return result;
}

void TCMemo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F4) {
        event->accept();
        // F4 is swallowed even when no menu name is set. With one, the cursor moves to the end
        // after the signal is handled and the focus returns to the memo.
        if (menuname_.isEmpty()) return;
        emit pickListRequested(menuname_, menutext_);
        moveCursor(QTextCursor::End);
        setFocus(Qt::OtherFocusReason);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TCMemo::enterEvent(QEnterEvent* event) {
    // The hover colour is taken only while some application window is active; leaving always
    // resets it.
    if (QApplication::activeWindow()) {
        mouseInside_ = true;
        UpdateColors();
    }
    QPlainTextEdit::enterEvent(event);
}

void TCMemo::leaveEvent(QEvent* event) {
    mouseInside_ = false;
    UpdateColors();
    QPlainTextEdit::leaveEvent(event);
}

void TCMemo::focusInEvent(QFocusEvent* event) {
    // The base handler runs first, so hasFocus() already holds the new state when the colours are
    // chosen.
    QPlainTextEdit::focusInEvent(event);
    UpdateColors();
}

void TCMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    UpdateColors();
}

void TCMemo::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) UpdateColors();
}

}  // namespace tw::controls
