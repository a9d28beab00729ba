// Painting routines shared by the buttons, boxes, list view, toolbar and memo: the button
// colours, embossed (disabled) text and glyphs, and the flat three-pixel frame.
#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QString>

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

// The flat frame: the rectangle framed 1 pixel in `border`, then twice 1 pixel in `inner`.
void PaintFlatFrame(QPainter& p, const QRect& outer, const QColor& border, const QColor& inner);

// The colour of a widget's parent (for "parent colour" on): the parent's window colour, or the
// button face without a parent.
QColor ParentColorOf(const QWidget* w);
// The same with its text colour (also for text drawn on the parent's background).
TextFill ParentFillOf(const QWidget* w);

}  // namespace tw::controls
