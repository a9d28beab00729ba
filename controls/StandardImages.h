// The library's 48 standard 16 x 16 images, drawn with QPainter in one flat style: dark
// outlines, white paper, yellow folders, blue and red accents, transparent background.
// Index 3 is the close-window picture, 21 the printer.
#pragma once

#include <QImage>

namespace tw::controls {

inline constexpr int kStandardImageCount = 48;
inline constexpr int kStandardImageSize = 16;

// The picture with that index (0 to 47); a null image outside that range. Drawn for a device
// pixel ratio: the image is 16 x dpr device pixels square and carries the ratio, so it still
// covers 16 x 16 logical pixels.
QImage StandardImage(int index, qreal devicePixelRatio = 1.0);

}  // namespace tw::controls
