// Opening a window whole on the screen: its frame (title bar included) inside the screen's
// available area, centred on the window it belongs to or on that area.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

class QString;
class QWidget;

namespace tw::controls {

// The frame a window manager draws around a window that has not been shown yet is not known
// until it is mapped; this is the room kept for it: a title bar of up to 36 pixels and a border
// of up to 8 pixels a side (generous for the desktops the program runs on).
QMargins AssumedFrameMargins();

// The client size a window keeps on an area: `client` cut to what fits inside `available` once
// `frame` is drawn around it (never below 1 x 1).
QSize FitClientSize(QSize client, const QMargins& frame, const QRect& available);

// Where a frame of `frameSize` goes: centred on `centreOn` (the parent's frame, or the area
// itself when none), then moved inside `available` (its top-left corner first, so that a frame
// larger than the area still shows its title bar).
QPoint PlaceFrame(QSize frameSize, const QRect& available, const std::optional<QRect>& centreOn);

// The frame margins of a window as the window system drew them, or AssumedFrameMargins() while
// it has none yet.
QMargins FrameMarginsOf(const QWidget* window);

// The client width a window needs so that the window manager's title bar shows `title` whole
// beside its icon and buttons.
int WidthForTitle(const QString& title);

// Sizes a top-level window so that its frame fits the available area of its screen (the screen
// of `over` when given, else the window's own) and moves it there, centred on `over`'s frame
// (when `over` is visible) or on the area. A minimum size that does not fit is lowered with it.
// Call before show() or after: a maximised window keeps its state and only its normal geometry
// changes.
void PlaceWindowOnScreen(QWidget* window, const QWidget* over = nullptr);

}  // namespace tw::controls
