/*
 * Keeps a status bar label on one line by cutting its plain text with an ellipsis to the width
 * left after an optional rich-text tail, while the tool tip still holds the whole text. SetContent
 * stores the parts and then Render rebuilds the shown HTML; resize and font changes rerun Render.
 * WidthFor and AfterWidth feed both size hints, so layout and Render count the same slack pixel.
 * LinkLabel draws a focus frame over the normal label painting.
 */
#include "shell/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace tw::shell {

namespace {

// Rich text folds blanks: runs of them are kept with non-breaking spaces.
QString EscapeKeepingBlanks(const QString& text) {
    // Escaping runs first so the inserted entities are not escaped themselves; only pairs are
    // replaced, so three spaces become two non-breaking spaces and one plain space.
    return text.toHtmlEscaped().replace(QStringLiteral("  "), QStringLiteral("&nbsp;&nbsp;"));
}

}  // namespace

void LinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QPainter p(this);
    p.setPen(QPen(palette().color(foregroundRole()), 1));
    // The adjusted rectangle keeps the one-pixel frame inside the widget, since drawRect with a
    // pen reaches one pixel further right and down.
    p.drawRect(rect().adjusted(1, 1, -2, -2));
}

ElidedLabel::ElidedLabel(QWidget* parent) : LinkLabel(parent) {
    setTextFormat(Qt::RichText);
    setWordWrap(false);
}

void ElidedLabel::SetContent(const QString& text, bool bold, const QString& afterHtml,
                             const QString& toolTipDetail) {
    text_ = text;
    bold_ = bold;
    after_ = afterHtml;
    detail_ = toolTipDetail;
    QString tip = text_;
    if (!detail_.isEmpty() && detail_ != text_) {
        // The detail joins on a new line, or stands alone when the text is empty; a detail equal
        // to the text is not repeated.
        tip += tip.isEmpty() ? detail_ : QStringLiteral("\n") + detail_;
    }
    setToolTip(tip);
    // A label that reads links by keyboard is a Tab stop only while it holds one.
    if (textInteractionFlags() & Qt::LinksAccessibleByKeyboard) {
        setFocusPolicy(after_.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    }
    Render();
    updateGeometry();
}

QFont ElidedLabel::TextFont() const {
    QFont f = font();
    f.setBold(bold_);
    return f;
}

int ElidedLabel::AfterWidth() const {
    if (after_.isEmpty()) return 0;
    // The tail is laid out as HTML in the widget's own font, not the bold text font, and rounded
    // up so a fraction of a pixel is never lost.
    QTextDocument doc;
    doc.setDefaultFont(font());
    doc.setDocumentMargin(0);
    doc.setHtml(after_);
    return static_cast<int>(std::ceil(doc.idealWidth()));
}

int ElidedLabel::WidthFor(int textWidth) const {
    const QMargins m = contentsMargins();
    // One pixel of slack so that rounding in the text layout never breaks the line.
    return m.left() + textWidth + AfterWidth() + m.right() + 1;
}

QSize ElidedLabel::sizeHint() const {
    return {WidthFor(QFontMetrics(TextFont()).horizontalAdvance(text_)),
            QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetrics fm(TextFont());
    // Room for the ellipsis alone; what comes after the text stays whole.
    const int least = text_.isEmpty() ? 0 : fm.horizontalAdvance(QChar(0x2026));
    return {WidthFor(least), QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Render();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        Render();
        updateGeometry();
    }
}

void ElidedLabel::Render() {
    const QFontMetrics fm(TextFont());
    // Same budget as WidthFor, less the slack pixel: contents 200 and tail 60 give room 139, so a
    // text 150 wide is elided to at most 139 pixels; a negative room is clamped to 0.
    const int room = contentsRect().width() - AfterWidth() - 1;
    QString shown = text_;
    elided_ = fm.horizontalAdvance(text_) > room;
    if (elided_) shown = fm.elidedText(text_, Qt::ElideRight, std::max(0, room));
    QString html = EscapeKeepingBlanks(shown);
    // Empty text gets no bold tags, so nothing empty precedes the tail.
    if (bold_ && !html.isEmpty()) html = QStringLiteral("<b>") + html + QStringLiteral("</b>");
    QLabel::setText(html + after_);
}

}  // namespace tw::shell
