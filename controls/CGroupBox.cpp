/*
 * Draws a captioned container whose border runs at half the caption's text height, either as a
 * full frame with a gap for the caption or as a top line on both sides of it. Each setter stores
 * its value and calls update(), and paintEvent works out the whole look from the stored fields.
 * Background() picks the fill from the parent, a fixed colour or the palette. A mnemonic in the
 * caption gets a shortcut that moves the focus to the first focusable child.
 */
#include "controls/CGroupBox.h"

#include <QEvent>
#include <QPainter>

#include "controls/Accessibility.h"
#include "controls/ControlPaint.h"
#include "controls/Theme.h"

namespace tw::controls {

TCGroupBox::TCGroupBox(QWidget* parent)
    : QWidget(parent), colorBorder_(LibraryTheme().FrameColor()) {
    InstallControlAccessibility();
    resize(185, 105);
}

void TCGroupBox::SetCaption(const QString& caption) {
    caption_ = caption;
    // QKeySequence::mnemonic gives the sequence of the '&' letter in the caption, or an empty one
    // when there is none. The shortcut is created once, reused across caption changes and deleted
    // when the mnemonic goes away.
    const QKeySequence key = QKeySequence::mnemonic(caption_);
    if (key.isEmpty()) {
        delete shortcut_;
        shortcut_ = nullptr;
    } else {
        if (!shortcut_) {
            shortcut_ = new QShortcut(this);
            connect(shortcut_, &QShortcut::activated, this, &TCGroupBox::FocusFirstChild);
        }
        shortcut_->setKey(key);
    }
    update();
}

void TCGroupBox::FocusFirstChild() {
    // The accelerator moves the focus into the group: its first control in tab order.
    QWidget* w = nextInFocusChain();
    // Walks the focus chain from this box and stops on coming back to it, so a box with no
    // enabled, visible, tab-focusable child ends with the focus on itself.
    while (w && w != this) {
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::ShortcutFocusReason);
            return;
        }
        w = w->nextInFocusChain();
    }
    setFocus(Qt::ShortcutFocusReason);
}

void TCGroupBox::SetTransparent(bool value) {
    transparent_ = value;
    update();
}

QColor TCGroupBox::Color() const { return Background().fill; }

TextFill TCGroupBox::Background() const {
    // ParentColor and Transparent both take the parent's fill, so a transparent box still draws
    // its caption on the colour behind it.
    if (parentColor_ || transparent_) return ParentFillOf(this);
    // Without a colour of its own: the palette's base colour.
    return color_.isValid() ? FixedFill(color_) : PaletteFill(palette(), QPalette::Base);
}

void TCGroupBox::SetColor(const QColor& color) {
    color_ = color;
    parentColor_ = false;
    update();
}

void TCGroupBox::SetParentColor(bool value) {
    parentColor_ = value;
    update();
}

void TCGroupBox::SetColorBorder(const QColor& c) {
    colorBorder_ = c;
    update();
}

void TCGroupBox::SetBorder(TGroupBoxBorder border) {
    border_ = border;
    update();
}

int TCGroupBox::BorderTop() const { return fontMetrics().height() / 2; }

void TCGroupBox::paintEvent(QPaintEvent*) {
    // Painted off-screen first (Qt's backing store), then shown in one step.
    QPainter p(this);
    const TextFill background = Background();
    // A transparent box paints no background, but it keeps its border and caption.
    if (!transparent_) p.fillRect(rect(), background.fill);

    const QFontMetrics fm = fontMetrics();
    const int h = fm.height();
    const int w = caption_.isEmpty() ? 0 : fm.size(Qt::TextShowMnemonic, caption_).width();
    const int y = h / 2;
    const int right = width() - 1;
    const int bottom = height() - 1;
    if (border_ == TGroupBoxBorder::brFull) {
        // One ring from the caption line down, with the caption's gap left out of its top edge.
        p.save();
        QRegion outside(rect());
        // Example: a caption 40 pixels wide clips out x 6..51 above y + 1, so the top edge is left
        // out where the caption, drawn from x 10, sits.
        outside -= QRect(QPoint(6, 0), QPoint(w + 11, y + 1));
        p.setClipRegion(outside);
        PaintFrame(p, QRect(QPoint(0, y), QPoint(right, bottom)), colorBorder_);
        p.restore();
    } else {
        // With the top line only, two segments run from x 0 to 5 and from w + 12 to the right
        // edge, leaving the same gap as the full frame.
        PaintHLine(p, 0, 5, y, colorBorder_);
        PaintHLine(p, w + 12, right, y, colorBorder_);
    }
    if (!caption_.isEmpty()) {
        const QRect r(QPoint(10, 0), QPoint(width() - 11, h - 1));
        DrawControlText(p, r,
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic,
                        caption_, background, isEnabled());
    }
}

void TCGroupBox::changeEvent(QEvent* event) {
    // Being disabled changes the caption's colour, and a new font changes the gap's width and the
    // border's height, so both need a repaint.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) update();
    QWidget::changeEvent(event);
}

}  // namespace tw::controls
