// The colours a window of the program gives itself, under the same policy as the controls
// (Theme.h): a fill always comes with the text colour that goes with it, and a text colour the
// window picks (a warning's red, a hint's grey) is made to read on the fill it stands on. The
// palette-taken pairs follow the application palette when it changes (a desktop switching to a
// dark theme while the program runs).
#pragma once

#include <QColor>
#include <QPalette>
#include <functional>

#include "controls/Theme.h"

class QLineEdit;
class QWidget;

namespace tw::controls {

// Runs `apply` on the widget now and again whenever the palette it inherits changes (the
// application's, when the desktop switches themes, or its parent's); the widget's own
// setPalette in `apply` does not start it again.
void OnPaletteChange(QWidget* w, std::function<void(QWidget*)> apply);

// The contrast ratio of two colours (WCAG 2): 1 for equal colours, 21 for black on white.
double ContrastRatio(const QColor& a, const QColor& b);

// The smallest ratio body text must reach on its fill.
inline constexpr double kTextContrast = 4.5;
inline constexpr double kHintContrast = 7.0;

// `wanted` as near as it can stay to itself while reaching `ratio` on `fill`: unchanged when it
// already does, else mixed towards black on a light fill or towards white on a dark one. A
// translucent colour is first laid over the fill.
QColor ReadableOn(const QColor& wanted, const QColor& fill, double ratio = kTextContrast);

// The widget's window colour and window text from `fill`, in every colour group (disabled text
// dimmed), so the controls on it, which take their parent's window colours, get a pair that goes
// together.
void SetWindowFill(QWidget* w, const TextFill& fill);

// The page look: the palette's base colour (white in a light palette, dark grey in a dark one)
// as the widget's window colour, with the palette's text colour for it; filled.
void UsePageFill(QWidget* w);

// The widget's window text in `colour` (a warning's red), made readable on the window colour
// behind it (ReadableOn); it follows palette changes.
void SetWindowTextColour(QWidget* w, const QColor& colour);

// The text colour of a selected row on the palette's highlight: the palette's highlighted text
// where it reads 4.5:1 on it, else black or white, whichever reads better (Fusion's light
// palette puts white on a mid blue, 3.7:1).
QColor ReadableHighlightedText(const QPalette& palette, QPalette::ColorGroup group);

// The view's selected rows in ReadableHighlightedText; follows palette changes.
void UseReadableSelection(QWidget* view);

// The edit's hint text (placeholder) readable on its base colour: the palette's placeholder
// colour (Fusion's reads 3.3 to 4:1) mixed toward the text until it reaches kHintContrast.
// Hints are short and thin ("all"): aiming higher than 4.5 keeps their anti-aliased strokes at
// 4.5:1 or more, while they stay lighter than the text.
void UseReadablePlaceholder(QLineEdit* edit);

}  // namespace tw::controls
