/*
 * Paints framed captions. PaintCaptionBox does the fill, the frame and the wrapped text, and
 * TCLabel calls it from paintEvent with its caption, alignment and fill.
 */
#include "controls/CLabel.h"

#include <QPainter>

#include "controls/ControlPaint.h"
#include "controls/EditGeometry.h"
#include "controls/Theme.h"

namespace tw::controls {

void PaintCaptionBox(QPainter& painter, const QRect& rect, const TextFill& fill,
                     const QColor& frame, const QString& caption, const QFont& font,
                     Qt::Alignment alignment) {
    painter.save();
    painter.fillRect(rect, fill.fill);
    PaintFrame(painter, rect, frame);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // The height of a "W" sets the box that the first line is centred in.
    const int letterHeight = metrics.boundingRect(QChar(u'W')).height();
    const QRect inner = rect.adjusted(5, 0, -5, 0);
    // The text box is as high as a "W" and centred vertically; wrapped lines run on below it.
    const QRect textBox(inner.left(), inner.top() + (inner.height() - letterHeight) / 2,
                        inner.width(), letterHeight);
    // Vertical flags are dropped, because layoutBox places the text's top instead.
    const Qt::Alignment horizontal =
        alignment & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter);
    painter.setPen(fill.text);
    // layoutBox starts half a font height above the middle of the "W" box, so the first line
    // centres there. It reaches a line past the rect's bottom, so wrapped lines are cut by the
    // clip below and not by the layout.
    const QRect layoutBox(textBox.left(), textBox.top() + letterHeight / 2 - metrics.height() / 2,
                          textBox.width(), rect.bottom() - textBox.top() + metrics.height());
    // The clip keeps the text inside the 1-pixel frame.
    painter.setClipRect(rect.adjusted(1, 1, -1, -1));
    painter.drawText(
        layoutBox,
        static_cast<int>(horizontal | Qt::AlignTop) | Qt::TextWordWrap | Qt::TextExpandTabs,
        caption);
    painter.restore();
}

TCLabel::TCLabel(QWidget* parent) : QWidget(parent) { resize(width(), kDefaultEditHeight); }

void TCLabel::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void TCLabel::SetColor(const QColor& color) {
    color_ = color;
    update();
}

void TCLabel::SetAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

TextFill TCLabel::Background() const {
    if (color_.isValid()) return FixedFill(color_);
    // A caption reads the same enabled or not.
    QPalette active = palette();
    // With the active group forced, a disabled label takes the same window and text colours as an
    // enabled one.
    active.setCurrentColorGroup(QPalette::Active);
    return PaletteFill(active, QPalette::Window);
}

void TCLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintCaptionBox(painter, rect(), Background(), LibraryTheme().FrameColor(), caption_, font(),
                    alignment_);
}

}  // namespace tw::controls
