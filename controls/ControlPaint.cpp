/*
 * Paints the shared control visuals: text and glyphs that are embossed when disabled, and frames,
 * bevels and lines snapped to device pixels. The frame routines share one path. When the painter's
 * transform only scales and moves, DeviceRect rounds the logical rectangle to device pixels,
 * RingEdge measures each ring's inner edges from that rounded outline, and FillDeviceRect maps
 * each device rectangle back through the inverted transform to fill it. Any other transform falls
 * back to fillRect strips one logical pixel wide. Glyphs go through TransparentGlyph before
 * DrawEmbossedGlyph, which reads only their alpha.
 */
#include "controls/ControlPaint.h"

#include <QBitmap>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "controls/WindowFill.h"

namespace tw::controls {

void DrawLineTo(QPainter& p, int x1, int y1, int x2, int y2) {
    // dx and dy are the signs of the deltas (-1, 0 or +1), so both axes step by the same amount;
    // that is why only horizontal, vertical and 45-degree lines come out right.
    const int dx = (x2 > x1) - (x2 < x1);
    const int dy = (y2 > y1) - (y2 < y1);
    // steps is the pixel count along the longer axis, and stopping at steps - 1 leaves out the end
    // point: (0,0) to (3,3) gives steps 3 and draws (0,0)-(2,2).
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    // Equal start and end points draw nothing at all.
    if (steps == 0) return;
    p.drawLine(x1, y1, x1 + dx * (steps - 1), y1 + dy * (steps - 1));
}

void DrawControlText(QPainter& p, const QRect& rect, int flags, const QString& text,
                     const TextFill& on, bool enabled) {
    if (text.isEmpty()) return;
    p.save();
    // A dark fill takes the single dimmed draw even when disabled, because the shadow copy would
    // not show on it.
    if (enabled || IsDarkFill(on.fill)) {
        p.setPen(enabled ? on.text : DimmedText(on));
        p.drawText(rect, flags, text);
    } else {
        p.setPen(ButtonHighlightColor());
        // The highlight copy goes first, so the shadow copy drawn in place covers all of it except
        // a one-pixel rim at the lower right.
        p.drawText(rect.translated(1, 1), flags, text);
        p.setPen(ButtonShadowColor());
        p.drawText(rect, flags, text);
    }
    p.restore();
}

QImage TransparentGlyph(const QImage& glyph) {
    if (glyph.isNull()) return {};
    QImage img = glyph.convertToFormat(QImage::Format_ARGB32);
    // The bottom-left pixel is the key colour; OR-ing both sides with 0xFF000000 compares RGB
    // only, whatever alpha the pixels had.
    const QRgb key = img.pixel(0, img.height() - 1);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Matching pixels become 0, fully transparent black.
            if ((line[x] | 0xFF000000u) == (key | 0xFF000000u)) line[x] = 0;
        }
    }
    return img;
}

namespace {

QImage Silhouette(const QImage& transparentGlyph, const QColor& color) {
    QImage out(transparentGlyph.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    for (int y = 0; y < transparentGlyph.height(); ++y) {
        for (int x = 0; x < transparentGlyph.width(); ++x) {
            // Alpha of 128 or more counts as opaque, so half-transparent edge pixels go into the
            // mask either fully or not at all.
            if (qAlpha(transparentGlyph.pixel(x, y)) >= 128) out.setPixel(x, y, color.rgb());
        }
    }
    return out;
}

}  // namespace

void DrawEmbossedGlyph(QPainter& p, const QPoint& at, const QImage& transparentGlyph) {
    if (transparentGlyph.isNull()) return;
    // Same order as the disabled text: the highlight copy is offset by (1, 1) and the shadow copy
    // lies on top of it.
    p.drawImage(at + QPoint(1, 1), Silhouette(transparentGlyph, ButtonHighlightColor()));
    p.drawImage(at, Silhouette(transparentGlyph, ButtonShadowColor()));
}

namespace {

// The painter's logical-to-device transform, when it only scales and moves (anything else is
// painted in logical coordinates as it comes).
bool AxisAligned(const QPainter& p) { return p.deviceTransform().type() <= QTransform::TxScale; }

// The scale is rounded to whole device pixels with a minimum of 1, so 1.25 gives 1 and 1.5 gives 2
// (qRound rounds halves away from zero).
int RingWidth(qreal scale) { return std::max(1, qRound(scale)); }

// Device inset of the edge between ring k - 1 and ring k, counted from the outer edge.
int RingEdge(qreal scale, int k) {
    int edge = 0;
    // Each edge lies at least one device pixel inside the previous one, so no ring collapses. At
    // scale 1.25, k=1 gives max(1, 1)=1 and k=2 gives max(2, qRound(2.5)=3)=3, so ring 0 is 1 px
    // thick and ring 1 is 2 px.
    for (int i = 1; i <= k; ++i) edge = std::max(edge + 1, qRound(i * scale));
    return edge;
}

}  // namespace

QRect DeviceRect(const QPainter& p, const QRectF& logical) {
    const QRectF d = p.deviceTransform().mapRect(logical);
    const int left = qRound(d.left());
    const int top = qRound(d.top());
    // Right and bottom are rounded separately and the size is the difference, so logical
    // rectangles that touch also touch in device pixels, with no gap or overlap.
    return QRect(left, top, qRound(d.right()) - left, qRound(d.bottom()) - top);
}

void FillDeviceRect(QPainter& p, const QRect& device, const QColor& color) {
    // Empty or inverted rectangles are skipped before the inverse mapping.
    if (device.width() <= 0 || device.height() <= 0) return;
    // Mapped back to logical coordinates: its edges land on device pixel edges again.
    p.fillRect(p.deviceTransform().inverted().mapRect(QRectF(device)), color);
}

int DeviceLineWidth(const QPainter& p) {
    // Only the vertical scale m22 is read; any transform that is not axis-aligned counts as 1.
    return AxisAligned(p) ? RingWidth(std::abs(p.deviceTransform().m22())) : 1;
}

void PaintFrameRings(QPainter& p, const QRect& outer, std::initializer_list<QColor> rings) {
    // Other transforms draw each ring as four one-logical-pixel strips, shrink r by one per ring,
    // and stop once r is empty.
    if (!AxisAligned(p)) {
        QRect r = outer;
        for (const QColor& c : rings) {
            if (r.width() <= 0 || r.height() <= 0) break;
            p.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
            p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
            p.fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
            p.fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
            r.adjust(1, 1, -1, -1);
        }
        return;
    }
    // The outline is rounded once and every ring is measured from it, with each axis done
    // separately because sx and sy may differ.
    const QRect d = DeviceRect(p, outer);
    const qreal sx = std::abs(p.deviceTransform().m11());
    const qreal sy = std::abs(p.deviceTransform().m22());
    int k = 0;
    for (const QColor& c : rings) {
        const int ax = RingEdge(sx, k), bx = RingEdge(sx, k + 1);
        const int ay = RingEdge(sy, k), by = RingEdge(sy, k + 1);
        ++k;
        const QRect band = d.adjusted(ax, ay, -ax, -ay);
        // band is what is left inside the earlier rings; once it is empty, the remaining colours
        // are dropped.
        if (band.width() <= 0 || band.height() <= 0) break;
        const QRect hole = d.adjusted(bx, by, -bx, -by);
        // A ring that would leave no hole fills the whole remaining band, and the loop ends.
        if (hole.width() <= 0 || hole.height() <= 0) {
            FillDeviceRect(p, band, c);
            break;
        }
        const int t = by - ay;  // top and bottom thickness
        const int s = bx - ax;  // left and right thickness
        // The top and bottom strips span the full band width, while the side strips span only the
        // hole's height, so each corner is filled once.
        FillDeviceRect(p, QRect(band.left(), band.top(), band.width(), t), c);
        FillDeviceRect(p, QRect(band.left(), hole.bottom() + 1, band.width(), t), c);
        FillDeviceRect(p, QRect(band.left(), hole.top(), s, hole.height()), c);
        FillDeviceRect(p, QRect(hole.right() + 1, hole.top(), s, hole.height()), c);
    }
}

void PaintBevel(QPainter& p, const QRect& outer, const QColor& topLeft, const QColor& bottomRight) {
    if (outer.width() <= 0 || outer.height() <= 0) return;
    if (!AxisAligned(p)) {
        p.fillRect(QRect(outer.left(), outer.top(), outer.width(), 1), topLeft);
        p.fillRect(QRect(outer.left(), outer.top(), 1, outer.height()), topLeft);
        p.fillRect(QRect(outer.left(), outer.bottom(), outer.width(), 1), bottomRight);
        p.fillRect(QRect(outer.right(), outer.top(), 1, outer.height()), bottomRight);
        return;
    }
    const QRect d = DeviceRect(p, outer);
    // The thickness is the first ring edge of each axis, clamped to the rectangle, so a narrow
    // rectangle is not painted past its edges.
    const int s = std::min(RingEdge(std::abs(p.deviceTransform().m11()), 1), d.width());
    const int t = std::min(RingEdge(std::abs(p.deviceTransform().m22()), 1), d.height());
    FillDeviceRect(p, QRect(d.left(), d.top(), d.width(), t), topLeft);
    FillDeviceRect(p, QRect(d.left(), d.top(), s, d.height()), topLeft);
    // The bottomRight strips are filled after the topLeft ones, so they cover the top-right and
    // bottom-left corners.
    FillDeviceRect(p, QRect(d.left(), d.bottom() + 1 - t, d.width(), t), bottomRight);
    FillDeviceRect(p, QRect(d.right() + 1 - s, d.top(), s, d.height()), bottomRight);
}

void PaintHLine(QPainter& p, int x1, int x2, int y, const QColor& color) {
    // Swapping makes reversed ends draw the same line.
    if (x2 < x1) std::swap(x1, x2);
    if (!AxisAligned(p)) {
        p.fillRect(QRect(x1, y, x2 - x1 + 1, 1), color);
        return;
    }
    const QRect d = DeviceRect(p, QRectF(x1, y, x2 - x1 + 1, 1));
    // The thickness comes from DeviceLineWidth, not the mapped height, so the line is as thick as
    // one frame ring.
    FillDeviceRect(p, QRect(d.left(), d.top(), d.width(), DeviceLineWidth(p)), color);
}

void PaintVLine(QPainter& p, int x, int y1, int y2, const QColor& color) {
    if (y2 < y1) std::swap(y1, y2);
    if (!AxisAligned(p)) {
        p.fillRect(QRect(x, y1, 1, y2 - y1 + 1), color);
        return;
    }
    const QRect d = DeviceRect(p, QRectF(x, y1, 1, y2 - y1 + 1));
    // Uses the horizontal scale m11, the counterpart of the m22 that DeviceLineWidth reads for
    // horizontal lines.
    const int w = RingWidth(std::abs(p.deviceTransform().m11()));
    FillDeviceRect(p, QRect(d.left(), d.top(), w, d.height()), color);
}

void PaintFlatFrame(QPainter& p, const QRect& outer, const QColor& border, const QColor& inner) {
    // Three rings, one logical pixel each, with rings[0] outermost.
    PaintFrameRings(p, outer, {border, inner, inner});
}

QColor FocusMarkColor(const TextFill& on) {
    const QColor frame = LibraryTheme().FrameColor();
    return ContrastRatio(frame, on.fill) >= kTextContrast ? frame : on.text;
}

void PaintFocusMark(QPainter& p, const QRect& outer, const TextFill& on) {
    PaintFrame(p, outer, FocusMarkColor(on));
}

QColor ParentColorOf(const QWidget* w) { return ParentFillOf(w).fill; }

TextFill ParentFillOf(const QWidget* w) {
    // A null widget is treated like one without a parent and gets the default palette's Button
    // fill.
    const QWidget* parent = w ? w->parentWidget() : nullptr;
    return parent ? PaletteFill(parent->palette(), QPalette::Window)
                  : PaletteFill(QPalette(), QPalette::Button);
}

}  // namespace tw::controls
