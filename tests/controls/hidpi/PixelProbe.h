// Reading controls from their pixels: frame sides walked from the inside outward, a picture
// looked for in a rendering, pictures kept for a look (TW_SHOT_DIR).
#pragma once

#include <QDir>
#include <QImage>
#include <QPoint>
#include <QString>

namespace tw::controls::test {

inline const QRgb kOutside = qRgb(255, 0, 255);  // no control paints magenta

// With TW_SHOT_DIR set, the image is written there as <name>.png.
inline void SaveShot(const QImage& image, const QString& name) {
    const QByteArray dir = qgetenv("TW_SHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    image.save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}

// One side of a frame, walked from a point inside the control outward: skips everything that is
// not the border colour, then counts the border colour.
struct Side {
    int run = 0;        // device pixels of the border colour
    QRgb beyond = 0;    // the first pixel after them
    int beyondAt = -1;  // where that is (x for left and right, y for top and bottom)
};

inline Side Walk(const QImage& image, QPoint from, QPoint step, QRgb border) {
    Side side;
    QPoint at = from;
    const auto inside = [&] { return image.rect().contains(at); };
    while (inside() && image.pixel(at) != border) at += step;
    while (inside() && image.pixel(at) == border) {
        ++side.run;
        at += step;
    }
    side.beyond = inside() ? image.pixel(at) : kOutside;
    side.beyondAt = step.x() != 0 ? at.x() : at.y();
    return side;
}

// Where `picture`'s fully opaque pixels appear unchanged in `image` (device pixels); (-1, -1)
// when nowhere.
inline QPoint Find(const QImage& image, const QImage& picture) {
    const QImage pic = picture.convertToFormat(QImage::Format_ARGB32);
    for (int oy = 0; oy + pic.height() <= image.height(); ++oy) {
        for (int ox = 0; ox + pic.width() <= image.width(); ++ox) {
            bool all = true;
            int opaque = 0;
            for (int y = 0; y < pic.height() && all; ++y) {
                for (int x = 0; x < pic.width() && all; ++x) {
                    const QRgb c = pic.pixel(x, y);
                    if (qAlpha(c) != 255) continue;
                    ++opaque;
                    all = (image.pixel(ox + x, oy + y) & 0xFFFFFFu) == (c & 0xFFFFFFu);
                }
            }
            if (all && opaque > 0) return {ox, oy};
        }
    }
    return {-1, -1};
}

}  // namespace tw::controls::test
