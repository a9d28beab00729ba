// The control library's theme colours, set once when the library initialises and never changed
// by this program. Colour numbers are 24-bit values with red in the low byte, as forms store them.
#pragma once

#include <QColor>
#include <QPalette>
#include <cmath>
#include <cstdint>

namespace tw::controls {

// A colour number with red in the low byte, as a QColor.
inline QColor ColorFromNumber(uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

struct Theme {
    uint32_t frame = 3755341;      // red 77, green 77, blue 57
    uint32_t active = 11794687;    // focused or hovered: red 255, green 248, blue 179
    uint32_t inactive = 14739951;  // red 239, green 233, blue 224
    uint32_t required = 255;       // required-field marker (red)
    uint32_t lookUp = 0xFF0000;    // look-up marker (blue)

    QColor FrameColor() const { return ColorFromNumber(frame); }
    QColor ActiveColor() const { return ColorFromNumber(active); }
    QColor InactiveColor() const { return ColorFromNumber(inactive); }
    // Disabled controls use the system's button-face colour.
    static QColor DisabledColor() { return QPalette().color(QPalette::Button); }
    QColor RequiredColor() const { return ColorFromNumber(required); }
    QColor LookUpColor() const { return ColorFromNumber(lookUp); }
};

// ---- The colour policy ----
// Every text is drawn in the colour that belongs to the fill behind it, so the library reads the
// same under a light or a dark system palette:
// - a fill the library fixes (the edits' cream and beige, the button's hot and pressed colours,
//   a colour an application sets) comes with a fixed text colour: black, or white on a dark fill;
// - a fill taken from the palette (button face, window, base) comes with that palette's text
//   colour for it (button text, window text, text).
// A palette's text colour is never drawn on a fixed fill, nor a fixed one on a palette's fill: a
// dark palette's near-white text on a cream edit and black captions on its dark button face were
// unreadable. In the light palette both ways give black, the look it always had.

// WCAG 2 relative luminance of a colour (0 black to 1 white).
inline double RelativeLuminance(const QColor& c) {
    const auto linear = [](double s) {
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// Below this luminance white text contrasts more than black.
inline bool IsDarkFill(const QColor& fill) { return RelativeLuminance(fill) < 0.179; }

inline QColor TextOnFixedFill(const QColor& fill) {
    return IsDarkFill(fill) ? QColor(Qt::white) : QColor(Qt::black);
}

// A fill and the text colour that goes with it.
struct TextFill {
    QColor fill;
    QColor text;
};

inline TextFill FixedFill(const QColor& fill) { return {fill, TextOnFixedFill(fill)}; }

// The palette's colour of `role` with its text colour, in the palette's current colour group.
inline TextFill PaletteFill(const QPalette& palette, QPalette::ColorRole role) {
    QPalette::ColorRole text = QPalette::WindowText;
    if (role == QPalette::Button) text = QPalette::ButtonText;
    if (role == QPalette::Base || role == QPalette::AlternateBase) text = QPalette::Text;
    return {palette.color(role), palette.color(text)};
}

// Text drawn dimmed on a fill (disabled text, hints): most of the way from the fill to the text.
// Disabled text in the edits, memo, lists and line view is drawn so, and disabled captions on a
// dark fill; disabled captions on a light fill keep their embossed look.
inline QColor DimmedText(const TextFill& on) {
    const auto mix = [](double text, double fill) { return 0.6 * text + 0.4 * fill; };
    return QColor::fromRgbF(static_cast<float>(mix(on.text.redF(), on.fill.redF())),
                            static_cast<float>(mix(on.text.greenF(), on.fill.greenF())),
                            static_cast<float>(mix(on.text.blueF(), on.fill.blueF())));
}

// The process-wide theme.
inline const Theme& LibraryTheme() {
    static const Theme theme;
    return theme;
}

}  // namespace tw::controls
