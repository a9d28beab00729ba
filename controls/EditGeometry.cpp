/*
 * Computes the labelled edit's rectangles and points from sizes and the header's constants,
 * without touching any widget. FrameRect, ClientRect and DropButtonRect divide the widget into
 * frame, text area and button column. HitsDropButton tests presses against a strip wider than the
 * drawn button. MarkerGeometry places the marker bars on the inner ring. PlaceLabel and
 * PickerPosition position the caption and the date picker.
 */
#include "controls/EditGeometry.h"

namespace tw::controls {

QRect PlaceLabel(TCLabelPosition position, const QRect& edit, QSize labelSize, int spacing) {
    int width = labelSize.width();
    const int lh = labelSize.height();
    QPoint corner;
    switch (position) {
        case clpHide:
            corner = edit.topLeft();
            break;
        case clpAbove:
            corner = QPoint(edit.left(), edit.top() - lh - spacing);
            width = edit.width();
            break;
        case clpBelow:
            corner = QPoint(edit.left(), edit.top() + edit.height() + spacing);
            width = edit.width();
            break;
        case clpLeft:
            // Left and right centre the label vertically; e.g. an edit at top 40, height 19, with
            // a label 13 high gives a label top of 40 + (19 - 13) / 2 = 43.
            corner = QPoint(edit.left() - width - spacing, edit.top() + (edit.height() - lh) / 2);
            break;
        case clpRight:
            corner =
                QPoint(edit.left() + edit.width() + spacing, edit.top() + (edit.height() - lh) / 2);
            break;
    }
    // The label always takes the edit's height, whatever labelSize says; clpHide puts it on the
    // edit's top-left corner.
    return QRect(corner, QSize(width, edit.height()));
}

QRect FrameRect(QSize widget, bool showButton) {
    return QRect(0, 0, widget.width() - (showButton ? kDropButtonWidth : 0), widget.height());
}

// e.g. a 100 x 19 widget with the button: adjusted(3, 3, -13, -3) gives columns 3..86 and rows
// 3..15.
QRect ClientRect(QSize widget, bool showButton) {
    return QRect(0, 0, widget.width(), widget.height())
        .adjusted(kEditBorderWidth, kEditBorderWidth,
                  -kEditBorderWidth - (showButton ? kDropButtonWidth : 0), -kEditBorderWidth);
}

QRect DropButtonRect(QSize widget) {
    // The frame of the button begins 11 pixels from the right edge, so its left line is shared
    // with nothing and its right line is the widget's last column.
    return QRect(widget.width() - kDropButtonWidth - 1, 0, kDropButtonWidth + 1, widget.height());
}

QPolygon DropArrow(const QRect& buttonFrame) {
    const int left = buttonFrame.left();
    const int w = buttonFrame.width();
    // m is one row above the vertical centre; the arrow is 5 pixels wide at row m, and its tip is
    // two rows lower.
    const int m = buttonFrame.top() + buttonFrame.height() / 2 - 1;
    QPolygon arrow;
    arrow << QPoint(left + w / 2 - 2, m) << QPoint(left + w / 2 + 2, m)
          << QPoint(left + w / 2, m + 2);
    return arrow;
}

bool HitsDropButton(QPoint pos, QSize widget, bool showButton) {
    if (!showButton) return false;
    // The 15-pixel strip overlaps the client area, which with the button ends 14 pixels from the
    // right edge, so presses there go to the text instead.
    if (ClientRect(widget, showButton).contains(pos)) return false;
    if (pos.y() < 0 || pos.y() >= widget.height()) return false;
    // x may equal widget.width(), one column past the last.
    return pos.x() >= widget.width() - kDropButtonHitWidth && pos.x() <= widget.width();
}

MarkerBars MarkerGeometry(const QRect& inner, int height, bool notNull, bool lookUp) {
    MarkerBars bars;
    // Edges as the frame rectangle gives them: right R and bottom B are exclusive.
    const int r = inner.left() + inner.width();
    const int t = inner.top();
    const int b = inner.top() + inner.height();
    // Each bar covers two columns, r - 1 and r, on both sides of the exclusive right edge.
    const auto bar = [r](int top, int bottom) { return QRect(r - 1, top, 2, bottom - top); };
    if (notNull && lookUp) {
        // With both markers, the split uses the widget height, not the inner height.
        bars.required = bar(t - 1, b - height / 2 + 1);
        bars.lookUp = bar(t + height / 2 - 1, b + 1);
    } else if (notNull) {
        // A single marker runs from one row above the inner top to one row below its exclusive
        // bottom.
        bars.required = bar(t - 1, b + 1);
    } else if (lookUp) {
        bars.lookUp = bar(t - 1, b + 1);
    }
    return bars;
}

QPoint PickerPosition(QPoint clientTopLeft, QPoint clientBottomRight, QSize picker, QSize screen) {
    int left = clientTopLeft.x() + 1;
    // e.g. a screen 1920 wide, field at x 1800, picker 200 wide: 1800 + 1 + 200 > 1920, so left
    // becomes 1719, and the result is 1716 after the final shift.
    if (screen.width() < clientTopLeft.x() + 1 + picker.width()) {
        left = screen.width() - picker.width() - 1;
    }
    int top = clientBottomRight.y() + 1;
    if (screen.height() < clientBottomRight.y() + 1 + picker.height()) {
        // Opening above puts the picker's last row just above the client area's top row.
        top = clientTopLeft.y() - picker.height();
    }
    // The 3-pixel shift to the left applies in every case.
    return QPoint(left - 3, top);
}

}  // namespace tw::controls
