// The control library's theme colours, set once when the library initialises and never changed
// by this program. Colour numbers are 24-bit values with red in the low byte, as forms store them.
#pragma once

#include <QColor>
#include <QPalette>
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

// The process-wide theme.
inline const Theme& LibraryTheme() {
    static const Theme theme;
    return theme;
}

}  // namespace tw::controls
