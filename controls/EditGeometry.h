// Pixel arithmetic of the labelled edit and its date picker: where the caption box goes, the
// frame rings, the drop-down button and its hit area, and where the picker opens.
#pragma once

#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>

#include "controls/EditStyle.h"

namespace tw::controls {

inline constexpr int kEditBorderWidth = 3;   // frame on every side
inline constexpr int kDropButtonWidth = 10;  // extra width of the right side with a button
inline constexpr int kDropButtonHitWidth = 15;
inline constexpr int kDefaultEditHeight = 19;

// The caption box for an edit at `edit` (parent coordinates) whose label currently measures
// labelSize: its new geometry. The label takes the edit's height; above and below it also takes
// the edit's width.
QRect PlaceLabel(TCLabelPosition position, const QRect& edit, QSize labelSize, int spacing);

// The rectangle the frame rings are drawn on (widget coordinates): the whole widget, minus the
// button column when there is one.
QRect FrameRect(QSize widget, bool showButton);
// The client (text) area inside the frame.
QRect ClientRect(QSize widget, bool showButton);
// The button column and its triangle (a small downward arrow).
QRect DropButtonRect(QSize widget);
QPolygon DropArrow(const QRect& buttonFrame);
// True when a press at `pos` hits the drop-down button: outside the client area and no more than
// 15 pixels from the right edge.
bool HitsDropButton(QPoint pos, QSize widget, bool showButton);

// Required-field and look-up markers: bars 2 pixels wide centred on the right edge of the inner
// frame ring (inner = twice-inset frame rectangle, height = widget height).
struct MarkerBars {
    QRect required;  // empty when not drawn
    QRect lookUp;
};
MarkerBars MarkerGeometry(const QRect& inner, int height, bool notNull, bool lookUp);

// Where the date picker opens for a field whose client area spans screen points topLeft..
// bottomRight: below the field, or above it when it would leave the screen at the bottom;
// shifted left when it would leave the screen at the right. Returns the window's top-left.
QPoint PickerPosition(QPoint clientTopLeft, QPoint clientBottomRight, QSize picker, QSize screen);

}  // namespace tw::controls
