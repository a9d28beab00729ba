#include "shell/Glyphs.h"

#include <QGuiApplication>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include "controls/WindowFill.h"

namespace tw::shell {

namespace {

QImage Canvas(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Bold text in the application's font family: the font the windows' texts load anyway, so the
// pictures need no font of their own.
QFont LetteringFont(int pointSize) {
    QFont font = QGuiApplication::font();
    font.setPointSize(pointSize);
    font.setWeight(QFont::Bold);
    return font;
}

QImage PaintInstrumentPicture(int size);
QImage PaintIdTagPicture(int size, const QColor& ring);

// Each picture is painted once per size and then handed out from the cache (the images share
// their pixels). Pictures are asked for by the windows only, on the GUI thread.
QImage Cached(QHash<int, QImage>& cache, int size, QImage (*paint)(int)) {
    auto it = cache.constFind(size);
    if (it == cache.constEnd()) it = cache.insert(size, paint(size));
    return *it;
}

}  // namespace

QImage InstrumentPicture(int size) {
    static QHash<int, QImage> cache;
    return Cached(cache, size, PaintInstrumentPicture);
}

QImage IdTagPicture(int size) {
    // The key ring stands bare on the button's face: its grey, lightened on a dark face until it
    // shows 3:1 against it (a graphic's contrast). One picture per size and ring colour.
    const QColor ring = controls::ReadableOn(QColor(120, 120, 130),
                                             QPalette().color(QPalette::Button), 3.0);
    static QHash<QPair<int, QRgb>, QImage> cache;
    const QPair<int, QRgb> key(size, ring.rgb());
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) it = cache.insert(key, PaintIdTagPicture(size, ring));
    return *it;
}

namespace {

QImage PaintInstrumentPicture(int size) {
    QImage image = Canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 255.0, size / 255.0);

    // Hose stub at the top.
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(70, 70, 70));
    p.drawRoundedRect(QRectF(108, 14, 40, 34), 6, 6);

    // Housing: a rugged yellow case with a dark bumper.
    QLinearGradient body(0, 40, 0, 240);
    body.setColorAt(0, QColor(255, 214, 64));
    body.setColorAt(1, QColor(224, 164, 0));
    p.setPen(QPen(QColor(60, 60, 60), 6));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(46, 40, 164, 200), 28, 28);

    // Display with a pressure read-out.
    p.setPen(QPen(QColor(30, 30, 30), 3));
    p.setBrush(QColor(196, 222, 196));
    p.drawRoundedRect(QRectF(70, 62, 116, 58), 8, 8);
    p.setFont(LetteringFont(26));
    p.setPen(QColor(20, 50, 20));
    p.drawText(QRectF(70, 62, 110, 44), Qt::AlignRight | Qt::AlignVCenter, "4500");
    p.setFont(LetteringFont(10));
    p.drawText(QRectF(70, 98, 110, 20), Qt::AlignRight | Qt::AlignVCenter, "PSI");

    // Gauge.
    p.setPen(QPen(QColor(30, 30, 30), 4));
    p.setBrush(Qt::white);
    const QRectF gauge(84, 134, 88, 88);
    p.drawEllipse(gauge);
    p.setPen(QPen(QColor(200, 30, 30), 8, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(gauge.adjusted(10, 10, -10, -10), 200 * 16, 50 * 16);
    p.setPen(QPen(QColor(40, 160, 40), 8, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(gauge.adjusted(10, 10, -10, -10), -20 * 16, 150 * 16);
    p.setPen(QPen(QColor(20, 20, 20), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(gauge.center(), gauge.center() + QPointF(24, -22));

    // Alarm lamps.
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(230, 40, 40));
    p.drawEllipse(QRectF(56, 134, 18, 18));
    p.setBrush(QColor(40, 200, 60));
    p.drawEllipse(QRectF(182, 134, 18, 18));
    return image;
}

QImage PaintIdTagPicture(int size, const QColor& ring) {
    QImage image = Canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 250.0, size / 250.0);

    // Key ring.
    p.setPen(QPen(ring, 8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(24, 16, 70, 70));

    // Tag body, turned a little.
    p.translate(135, 140);
    p.rotate(-18);
    QPainterPath tag;
    tag.addRoundedRect(QRectF(-80, -70, 160, 150), 36, 36);
    QLinearGradient fill(0, -70, 0, 80);
    fill.setColorAt(0, QColor(70, 130, 220));
    fill.setColorAt(1, QColor(30, 80, 170));
    p.setPen(QPen(QColor(20, 40, 90), 6));
    p.setBrush(fill);
    p.drawPath(tag);
    // Eyelet.
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(-62, -58, 26, 26));
    // Radio symbol.
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int r = 16; r <= 48; r += 16) {
        p.drawArc(QRectF(18 - r, -34 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(12, -40, 12, 12));
    // "ID" lettering.
    p.setFont(LetteringFont(34));
    p.setPen(Qt::white);
    p.drawText(QRectF(-70, 0, 140, 64), Qt::AlignCenter, "ID");
    return image;
}

}  // namespace

QImage ProgramIcon(int size) { return InstrumentPicture(size); }

}  // namespace tw::shell
