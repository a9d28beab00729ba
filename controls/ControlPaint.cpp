#include "controls/ControlPaint.h"

#include <QBitmap>
#include <QPainter>
#include <QWidget>
#include <cstdlib>

namespace tw::controls {

void DrawLineTo(QPainter& p, int x1, int y1, int x2, int y2) {
    const int dx = (x2 > x1) - (x2 < x1);
    const int dy = (y2 > y1) - (y2 < y1);
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    if (steps == 0) return;
    p.drawLine(x1, y1, x1 + dx * (steps - 1), y1 + dy * (steps - 1));
}

void DrawControlText(QPainter& p, const QRect& rect, int flags, const QString& text,
                     const TextFill& on, bool enabled) {
    if (text.isEmpty()) return;
    p.save();
    if (enabled || IsDarkFill(on.fill)) {
        p.setPen(enabled ? on.text : DimmedText(on));
        p.drawText(rect, flags, text);
    } else {
        p.setPen(ButtonHighlightColor());
        p.drawText(rect.translated(1, 1), flags, text);
        p.setPen(ButtonShadowColor());
        p.drawText(rect, flags, text);
    }
    p.restore();
}

QImage TransparentGlyph(const QImage& glyph) {
    if (glyph.isNull()) return {};
    QImage img = glyph.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = img.pixel(0, img.height() - 1);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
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
            if (qAlpha(transparentGlyph.pixel(x, y)) >= 128) out.setPixel(x, y, color.rgb());
        }
    }
    return out;
}

}  // namespace

void DrawEmbossedGlyph(QPainter& p, const QPoint& at, const QImage& transparentGlyph) {
    if (transparentGlyph.isNull()) return;
    p.drawImage(at + QPoint(1, 1), Silhouette(transparentGlyph, ButtonHighlightColor()));
    p.drawImage(at, Silhouette(transparentGlyph, ButtonShadowColor()));
}

void PaintFlatFrame(QPainter& p, const QRect& outer, const QColor& border, const QColor& inner) {
    p.save();
    p.setBrush(Qt::NoBrush);
    QRect r = outer;
    const QColor colors[3] = {border, inner, inner};
    for (const QColor& c : colors) {
        if (r.width() <= 0 || r.height() <= 0) break;
        p.setPen(c);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    p.restore();
}

QColor ParentColorOf(const QWidget* w) { return ParentFillOf(w).fill; }

TextFill ParentFillOf(const QWidget* w) {
    const QWidget* parent = w ? w->parentWidget() : nullptr;
    return parent ? PaletteFill(parent->palette(), QPalette::Window)
                  : PaletteFill(QPalette(), QPalette::Button);
}

}  // namespace tw::controls
