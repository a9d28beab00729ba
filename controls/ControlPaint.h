// Painting routines shared by the buttons, boxes, list view, toolbar and memo: the button
// colours, embossed (disabled) text and glyphs, and the flat three-pixel frame.
#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QString>
#include <initializer_list>

#include "controls/Theme.h"

class QPainter;
class QWidget;

namespace tw::controls {

// Colours of the push button and the boxes beyond the theme's.
inline QColor ButtonHotColor() { return QColor(239, 233, 224); }      // 14739951
inline QColor ButtonPressedColor() { return QColor(215, 215, 200); }  // 13162455
inline QColor BoxDownColor() { return QColor(217, 215, 197); }        // 12965593
inline QColor ButtonDefaultColor() { return QColor(235, 235, 225); }  // 14805739
inline QColor ButtonFaceColor() { return QPalette().color(QPalette::Button); }
inline QColor ButtonHighlightColor() { return QPalette().color(QPalette::Light); }
inline QColor ButtonShadowColor() { return QPalette().color(QPalette::Dark); }

// Draws a 1-pixel line from (x1, y1) towards (x2, y2), leaving out the end point (lines of the
// marks are given that way). Horizontal, vertical and 45-degree lines.
void DrawLineTo(QPainter& p, int x1, int y1, int x2, int y2);

// Text in a rectangle with the given alignment flags, in the text colour of the fill it is drawn
// on. Disabled text on a light fill is embossed: once offset by (1, 1) in the button-highlight
// colour and once in place in the button-shadow colour; on a dark fill, where the shadow would
// vanish, it is drawn once, dimmed.
void DrawControlText(QPainter& p, const QRect& rect, int flags, const QString& text,
                     const TextFill& on, bool enabled);

// The glyph's bottom-left pixel colour made transparent.
QImage TransparentGlyph(const QImage& glyph);
// A disabled single-image glyph: the mask of its opaque pixels drawn once offset by (1, 1) in
// the button-highlight colour and once in place in the button-shadow colour.
void DrawEmbossedGlyph(QPainter& p, const QPoint& at, const QImage& transparentGlyph);

// Frames and lines on device pixels. A 1-pixel pen is as wide as one logical pixel and centred
// on the pixel's edge, so at a device pixel ratio of 1.25, 1.5 or 2 a drawRect() frame comes out
// one device pixel at the top and left, two at the bottom and right, with a strip of the fill
// outside it. Every frame of the library is drawn by the routines below instead: filled
// rectangles whose edges are rounded to device pixels, measured inward from the rounded outer
// edge, so each ring is equally thick on all four sides and reaches the last device pixel.

// The device pixels a logical rectangle covers on the painter's device (edges rounded).
QRect DeviceRect(const QPainter& p, const QRectF& logical);
// Fills a rectangle given in device pixels.
void FillDeviceRect(QPainter& p, const QRect& device, const QColor& color);
// How many device pixels a frame ring (one logical pixel) is thick on the painter's device:
// 1 at 1x and 1.25x, 2 at 1.5x and 2x.
int DeviceLineWidth(const QPainter& p);

// Frames `outer` inward with one ring per colour, each one logical pixel (`rings[0]` outermost).
void PaintFrameRings(QPainter& p, const QRect& outer, std::initializer_list<QColor> rings);
inline void PaintFrame(QPainter& p, const QRect& outer, const QColor& color) {
    PaintFrameRings(p, outer, {color});
}
// One ring with the top and left edges in `topLeft`, the bottom and right edges (and the
// top-right and bottom-left corners) in `bottomRight`.
void PaintBevel(QPainter& p, const QRect& outer, const QColor& topLeft, const QColor& bottomRight);
// A horizontal line over logical columns x1..x2 (inclusive) of row y, one ring thick; and a
// vertical line over rows y1..y2 of column x.
void PaintHLine(QPainter& p, int x1, int x2, int y, const QColor& color);
void PaintVLine(QPainter& p, int x, int y1, int y2, const QColor& color);

// The flat frame: the rectangle framed 1 pixel in `border`, then twice 1 pixel in `inner`.
void PaintFlatFrame(QPainter& p, const QRect& outer, const QColor& border, const QColor& inner);

// The focus mark: one ring, one logical pixel, around `outer` (inward), in the library's frame
// colour where that stands out from the fill by 4.5:1 (the light fills), else in the text colour
// of the fill (black on a light fill, white on a dark one, the palette's text colour on a
// palette fill). Either way the mark stands out from what is next to it by at least 4.5:1
// however the fill was tinted for focus or hover.
QColor FocusMarkColor(const TextFill& on);
void PaintFocusMark(QPainter& p, const QRect& outer, const TextFill& on);

// The colour of a widget's parent (for "parent colour" on): the parent's window colour, or the
// button face without a parent.
QColor ParentColorOf(const QWidget* w);
// The same with its text colour (also for text drawn on the parent's background).
TextFill ParentFillOf(const QWidget* w);

}  // namespace tw::controls
