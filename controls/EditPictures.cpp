/*
 * Draws the message-kind pictures and the picker's step arrows with QPainter at fixed coordinates.
 * MsgKindPicture fills a transparent pixmap of kMsgPictureSize and hands it to one drawing helper
 * per kind. The helpers draw inside 2..30 of a 32-unit square, so they depend on that size.
 * DrawStepArrow paints one or two filled triangles centred in a rectangle and restores the
 * painter's state afterwards.
 */
#include "controls/EditPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace tw::controls {
namespace {

void DrawWarning(QPainter& p) {
    QPainterPath triangle;
    triangle.moveTo(16, 2.5);
    triangle.lineTo(30, 28.5);
    triangle.lineTo(2, 28.5);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(120, 90, 0), 1.5));
    p.setBrush(QColor(255, 204, 0));
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(14.5, 10, 3, 11), 1.2, 1.2);
    p.drawEllipse(QRectF(14.3, 22.5, 3.4, 3.4));
}

void DrawError(QPainter& p) {
    p.setPen(QPen(QColor(120, 0, 0), 1.5));
    p.setBrush(QColor(210, 30, 30));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
    p.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
}

void DrawInformation(QPainter& p) {
    p.setPen(QPen(QColor(0, 40, 120), 1.5));
    p.setBrush(QColor(30, 90, 200));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(14, 7, 4, 4));
    p.drawRoundedRect(QRectF(14.2, 13, 3.6, 12), 1, 1);
}

}  // namespace

QPixmap MsgKindPicture(MsgDlgKind kind) {
    // Kinds without a picture return a null pixmap before any painting.
    if (!KindHasPicture(kind)) return {};
    QPixmap pixmap(kMsgPictureSize, kMsgPictureSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
        case mtWarning:
        // Confirmation shares the warning triangle.
        case mtConfirmation:
            DrawWarning(p);
            break;
        case mtError:
            DrawError(p);
            break;
        case mtInformation:
            DrawInformation(p);
            break;
        case mtCustom:
            break;
    }
    return pixmap;
}

void DrawStepArrow(QPainter& painter, const QRect& rect, ArrowDirection direction, bool twice) {
    painter.save();
    // Antialiasing is switched off so the 3-pixel heads fill whole pixels; save and restore keep
    // the caller's hints, pen and brush.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    const int h = 3;  // half height of an arrow head
    const int w = 3;  // its width
    const int count = twice ? 2 : 1;
    // Total width: one head is 3 pixels; two are 2 * 3 + 1 = 7, with one blank column between
    // them.
    const int total = count * w + (count - 1);
    const int cy = rect.top() + rect.height() / 2;
    // e.g. a rect at left 0, 15 wide, twice: x starts at (15 - 7) / 2 = 4, and the heads span 4..7
    // and 8..11.
    int x = rect.left() + (rect.width() - total) / 2;
    for (int i = 0; i < count; ++i) {
        QPolygon head;
        if (direction == ArrowDirection::Left) {
            // Left puts the tip at x and the base at x + w; Right mirrors this.
            head << QPoint(x, cy) << QPoint(x + w, cy - h) << QPoint(x + w, cy + h);
        } else {
            head << QPoint(x + w, cy) << QPoint(x, cy - h) << QPoint(x, cy + h);
        }
        painter.drawPolygon(head);
        x += w + 1;
    }
    painter.restore();
}

}  // namespace tw::controls
