// Text contrast measured from a window's pixels. A text's pixels are those that change when the
// text is taken away; the fill is what most of them show without it; the text's colour is the
// one its strongest few pixels reach (the others are anti-aliased edges). The ratio is WCAG 2's
// (relative luminance). Also the light and the dark system palette the window tests run under.
#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace tw::test {

// WCAG 2: the relative luminance of an sRGB colour and the contrast ratio of two colours.
inline double Luminance(QRgb c) {
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}

inline double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The glyphs' cores: the text colour is the one the strongest few changed pixels reach.
inline constexpr int kCorePixels = 8;

struct TextMeasure {
    int changed = 0;  // pixels that differ with and without the text
    double ratio = 0.0;
    QRgb text = 0;
    QRgb fill = 0;
};

inline TextMeasure MeasureText(const QImage& with, const QImage& without, const QRect& area) {
    TextMeasure m;
    std::map<QRgb, int> behind;
    std::vector<QPoint> changed;
    const QRect inside = area & with.rect() & without.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y)) continue;
            changed.emplace_back(x, y);
            ++behind[without.pixel(x, y)];
        }
    }
    m.changed = static_cast<int>(changed.size());
    if (m.changed < kCorePixels) return m;
    m.fill = std::max_element(behind.begin(), behind.end(), [](const auto& a, const auto& b) {
                 return a.second < b.second;
             })->first;
    std::vector<std::pair<double, QRgb>> strongest;
    for (const QPoint& p : changed) {
        strongest.emplace_back(Contrast(with.pixel(p), m.fill), with.pixel(p));
    }
    std::sort(strongest.begin(), strongest.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    m.ratio = strongest[kCorePixels - 1].first;
    m.text = strongest[kCorePixels - 1].second;
    return m;
}

inline QString Hex(QRgb c) { return QColor(c).name(); }

// A dark system palette as a desktop's dark theme gives it (Fusion with a "darker" colour
// scheme): light text on dark grey, window and button #353535, base #2a2a2a.
inline QPalette DarkPalette() {
    QPalette dark(QColor(53, 53, 53), QColor(53, 53, 53));
    dark.setColor(QPalette::Base, QColor(42, 42, 42));
    dark.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    return dark;
}

// Fusion's own light palette.
inline QPalette FusionLightPalette() {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion ? fusion->standardPalette() : QApplication::palette();
}

// The application palette for the lifetime of the object.
class ScopedPalette {
  public:
    explicit ScopedPalette(const QPalette& palette) : saved_(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~ScopedPalette() { QApplication::setPalette(saved_); }
    ScopedPalette(const ScopedPalette&) = delete;
    ScopedPalette& operator=(const ScopedPalette&) = delete;

  private:
    QPalette saved_;
};

}  // namespace tw::test
