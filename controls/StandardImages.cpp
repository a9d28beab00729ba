/*
 * Draws a fixed set of small pictures with QPainter into transparent images. Shared colour
 * constants and helper routines draw recurring parts: pages, folders, windows, arrows and check
 * boxes. A table of captureless lambdas, one per image index, composes these parts, and
 * StandardImage runs the entry for an index on an image sized for the device pixel ratio. Drawing
 * works in 16-pixel logical coordinates, and each helper sets the pen and brush it needs instead
 * of relying on what the previous call left. Antialiasing is switched on only around curves and
 * off again, so the straight lines and fills that follow stay on whole pixels.
 */
#include "controls/StandardImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <array>
#include <cmath>

namespace tw::controls {

namespace {

// The palette of all pictures.
const QColor kInk(48, 48, 48);
const QColor kPaper(255, 255, 255);
const QColor kPaperShade(214, 214, 214);
const QColor kFolder(236, 192, 80);
const QColor kFolderDark(184, 136, 32);
const QColor kBlue(32, 96, 192);
const QColor kLightBlue(150, 190, 235);
const QColor kRed(208, 32, 32);
const QColor kGreen(32, 144, 48);
const QColor kGrey(128, 128, 128);
const QColor kLightGrey(192, 192, 192);
const QColor kWood(150, 96, 48);

// A 1-pixel outline of a QRect is one pixel larger than the rectangle, so shrinking it first makes
// outline and fill cover exactly r; QRect(2, 2, 12, 12) is outlined from x 2 to 13.
void Box(QPainter& p, const QRect& r, const QColor& fill, const QColor& line = kInk) {
    p.setPen(line);
    p.setBrush(fill);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void Line(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c = kInk) {
    p.setPen(c);
    p.drawLine(x1, y1, x2, y2);
}

// A page with a folded top-right corner in the rectangle (inclusive corners).
void Page(QPainter& p, int l, int t, int r, int b, int fold = 3) {
    p.setPen(kInk);
    p.setBrush(kPaper);
    // The outline cuts the top-right corner diagonally, and the shaded triangle fills the cut;
    // Page(p, 3, 1, 12, 14) folds from (9, 1) to (12, 4).
    const QPoint outline[] = {{l, t}, {r - fold, t}, {r, t + fold}, {r, b}, {l, b}};
    p.drawPolygon(outline, 5);
    p.setBrush(kPaperShade);
    const QPoint corner[] = {{r - fold, t}, {r - fold, t + fold}, {r, t + fold}};
    p.drawPolygon(corner, 3);
}

void TextLines(QPainter& p, int l, int t, int r, int count, int step = 2, const QColor& c = kGrey) {
    // Draws count horizontal lines from l to r, starting at row t and step pixels apart; with step
    // 2 they leave one blank row between them.
    for (int i = 0; i < count; ++i) Line(p, l, t + i * step, r, t + i * step, c);
}

void Folder(QPainter& p, bool open) {
    p.setPen(kInk);
    p.setBrush(kFolderDark);
    // The back panel with its tab along the top edge is drawn first. The front then covers its
    // lower part: a slanted quadrilateral reaching x 15 when open, a plain rectangle when closed.
    const QPoint back[] = {{1, 3}, {5, 3}, {6, 4}, {13, 4}, {13, 13}, {1, 13}};
    p.drawPolygon(back, 6);
    p.setBrush(kFolder);
    if (open) {
        const QPoint front[] = {{1, 13}, {3, 7}, {15, 7}, {13, 13}};
        p.drawPolygon(front, 4);
    } else {
        p.drawRect(1, 6, 12, 7);
    }
}

// A filled arrow head pointing along (dx, dy) with its tip at (x, y).
void ArrowHead(QPainter& p, int x, int y, int dx, int dy, int size, const QColor& c) {
    p.setPen(c);
    p.setBrush(c);
    QPolygon head;
    // A non-zero dx makes the head horizontal even when dy is also set. The base lies size pixels
    // back from the tip and size to either side; tip (10, 0) pointing up (dy -1) with size 3 gives
    // (10, 0), (7, 3), (13, 3).
    if (dx != 0) {
        head << QPoint(x, y) << QPoint(x - dx * size, y - size) << QPoint(x - dx * size, y + size);
    } else {
        head << QPoint(x, y) << QPoint(x - size, y - dy * size) << QPoint(x + size, y - dy * size);
    }
    p.drawPolygon(head);
}

// A straight arrow from (x1, y1) to the tip (x2, y2), horizontal or vertical, 2 pixels wide.
void StraightArrow(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c) {
    // Each difference of comparisons becomes -1, 0 or 1, the direction of travel along that axis.
    const int dx = (x2 > x1) - (x2 < x1);
    const int dy = (y2 > y1) - (y2 < y1);
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::FlatCap));
    // The 2-pixel shaft stops 2 pixels short of the tip, so its flat end lies under the head.
    p.drawLine(x1, y1, x2 - dx * 2, y2 - dy * 2);
    p.setPen(c);
    ArrowHead(p, x2, y2, dx, dy, 3, c);
}

void Window(QPainter& p, const QRect& r) {
    Box(p, r, kPaper);
    // A 2-pixel blue title bar inside the top of the frame.
    p.fillRect(QRect(r.left() + 1, r.top() + 1, r.width() - 2, 2), kBlue);
}

void Printer(QPainter& p) {
    // The paper sticks out above the body, which covers its lower edge; the output tray at the
    // bottom is drawn last, in front.
    Page(p, 4, 1, 11, 7, 2);
    Box(p, QRect(1, 6, 14, 6), kLightGrey);
    Line(p, 3, 8, 4, 8, kGreen);
    Box(p, QRect(3, 10, 10, 5), kPaper);
    Line(p, 5, 12, 10, 12, kGrey);
}

void Magnifier(QPainter& p, int cx, int cy, int radius) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kLightBlue);
    // Adding 0.5 centres the antialiased circle on the pixel (cx, cy). The handle starts outside
    // the rim on the diagonal, at radius * 0.75 + 1 (4.75 for radius 5), and runs 4 pixels
    // further.
    p.drawEllipse(QPointF(cx + 0.5, cy + 0.5), radius, radius);
    p.setPen(QPen(kWood, 3, Qt::SolidLine, Qt::RoundCap));
    const double d = radius * 0.75 + 1;
    p.drawLine(QPointF(cx + d, cy + d), QPointF(cx + d + 4, cy + d + 4));
    p.setRenderHint(QPainter::Antialiasing, false);
}

void Book(QPainter& p, const QString& letter) {
    Box(p, QRect(2, 1, 12, 14), kBlue);
    // The darker line marks the spine, and one white row near the bottom shows the page edges.
    Line(p, 4, 1, 4, 14, QColor(16, 56, 128));
    p.fillRect(QRect(5, 13, 8, 1), kPaper);
    QFont f;
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kPaper);
    // The letter uses the default font family at 10 pixels, bold, centred in the area right of the
    // spine.
    p.drawText(QRect(5, 1, 9, 12), Qt::AlignCenter, letter);
}

void CheckBoxFrame(QPainter& p) { Box(p, QRect(2, 2, 12, 12), kPaper); }

void Triangle(QPainter& p, int tipX, int baseX, int cy, int half) {
    p.setPen(kInk);
    p.setBrush(kInk);
    // The tip is at tipX and the base at baseX, so the triangle points left when tipX is the
    // smaller one; (4, 11, 7, 5) points left and spans rows 2 to 12.
    const QPoint tri[] = {{tipX, cy}, {baseX, cy - half}, {baseX, cy + half}};
    p.drawPolygon(tri, 3);
}

void CurvedArrow(QPainter& p, bool left) {
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    // A hook: from the bottom up and over, ending in a head that points sideways.
    if (left) {
        path.moveTo(12, 13);
        path.cubicTo(14, 6, 10, 4, 5, 5);
    } else {
        path.moveTo(4, 13);
        path.cubicTo(2, 6, 6, 4, 11, 5);
    }
    p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The head sits where the curve ends: the left arrow's curve ends at (5, 5), and its head,
    // tipped at (1, 5), has its base at x 4.
    ArrowHead(p, left ? 1 : 14, 5, left ? -1 : 1, 0, 3, kBlue);
}

void SmallN(QPainter& p, int x, int y, const QColor& c) {
    // A lower-case n, 4 wide and 4 high, top-left at (x, y).
    p.setPen(c);
    p.drawLine(x, y, x, y + 3);
    p.drawLine(x + 1, y, x + 2, y);
    p.drawLine(x + 3, y + 1, x + 3, y + 3);
}

void Cross(QPainter& p, int l, int t, int r, int b, const QColor& c) {
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(l, t, r, b);
    p.drawLine(l, b, r, t);
}

using Painter = void (*)(QPainter&);

// Captureless lambdas convert to the Painter function pointer. The entry at position i draws image
// i, so the entry order is the numbering callers use.
const std::array<Painter, kStandardImageCount> kPainters = {
    // 0 blank document
    [](QPainter& p) { Page(p, 3, 1, 12, 14); },
    // 1 open folder with arrow
    [](QPainter& p) {
        Folder(p, true);
        // The green arrow rises from the open folder's front to the top edge.
        StraightArrow(p, 10, 5, 10, 0, kGreen);
    },
    // 2 diskette
    [](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(kBlue);
        const QPoint body[] = {{1, 1}, {13, 1}, {14, 2}, {14, 14}, {1, 14}};
        p.drawPolygon(body, 5);
        Box(p, QRect(4, 1, 8, 5), kPaper);
        p.fillRect(QRect(9, 2, 2, 3), kInk);
        Box(p, QRect(3, 9, 10, 6), kLightGrey);
    },
    // 3 closed folder with arrow: closing a window
    [](QPainter& p) {
        Folder(p, false);
        // The red arrow runs from the right edge leftward toward the folder.
        StraightArrow(p, 15, 2, 8, 2, kRed);
    },
    // 4 door with red arrow
    [](QPainter& p) {
        Box(p, QRect(6, 1, 9, 14), kWood);
        // The lighter panel covers the whole inside of the frame, and the knob is a 2 x 2 dot; the
        // arrow crosses the door to the left edge.
        p.fillRect(QRect(7, 2, 7, 12), QColor(196, 140, 80));
        p.fillRect(QRect(8, 8, 2, 2), kInk);
        StraightArrow(p, 9, 5, 0, 5, kRed);
    },
    // 5 black cross
    [](QPainter& p) { Cross(p, 3, 3, 12, 12, kInk); },
    // 6 two documents
    [](QPainter& p) {
        Page(p, 1, 1, 9, 11, 2);
        Page(p, 6, 4, 14, 14, 2);
        // The second page overlaps the first, and only the second gets text lines.
        TextLines(p, 8, 8, 12, 3);
    },
    // 7 cascaded windows
    [](QPainter& p) {
        // Each window is offset 3 pixels down and right, and later windows are drawn over earlier
        // ones.
        Window(p, QRect(0, 0, 10, 9));
        Window(p, QRect(3, 3, 10, 9));
        Window(p, QRect(6, 6, 10, 10));
    },
    // 8 two columns
    [](QPainter& p) {
        Window(p, QRect(0, 1, 16, 14));
        // Two adjacent 1-pixel lines make a 2-pixel divider.
        Line(p, 7, 4, 7, 13);
        Line(p, 8, 4, 8, 13);
    },
    // 9 two rows
    [](QPainter& p) {
        Window(p, QRect(0, 1, 16, 14));
        Line(p, 1, 8, 14, 8);
        Line(p, 1, 9, 14, 9);
    },
    // 10 binoculars
    [](QPainter& p) {
        Box(p, QRect(2, 3, 4, 5), kInk);
        Box(p, QRect(10, 3, 4, 5), kInk);
        Box(p, QRect(6, 6, 4, 3), kGrey);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kLightBlue);
        // The lenses sit on half-pixel positions, so their antialiased outlines fall on pixel
        // centres.
        p.drawEllipse(QRectF(0.5, 7.5, 7, 7));
        p.drawEllipse(QRectF(8.5, 7.5, 7, 7));
        p.setRenderHint(QPainter::Antialiasing, false);
    },
    // 11 book with question mark
    [](QPainter& p) { Book(p, QStringLiteral("?")); },
    // 12 book with "i"
    [](QPainter& p) { Book(p, QStringLiteral("i")); },
    // 13 scissors
    [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(kGrey, 1.5));
        p.drawLine(QPointF(4, 1), QPointF(10, 10));
        p.drawLine(QPointF(12, 1), QPointF(6, 10));
        p.setPen(QPen(kRed, 1.5));
        p.setBrush(Qt::NoBrush);
        // The blades are drawn first, so the red finger rings cover their lower ends.
        p.drawEllipse(QRectF(2, 10, 4.5, 4.5));
        p.drawEllipse(QRectF(9.5, 10, 4.5, 4.5));
        p.setRenderHint(QPainter::Antialiasing, false);
    },
    // 14 clipboard
    [](QPainter& p) {
        Box(p, QRect(2, 2, 12, 13), kWood);
        Box(p, QRect(4, 4, 8, 10), kPaper);
        Box(p, QRect(5, 1, 6, 3), kLightGrey);
        // The clip at the top is drawn after the paper, so it overlaps both board and paper.
        TextLines(p, 5, 7, 10, 3);
    },
    // 15 arrow curving left
    [](QPainter& p) { CurvedArrow(p, true); },
    // 16 arrow curving right
    [](QPainter& p) { CurvedArrow(p, false); },
    // 17 form with pointing hand
    [](QPainter& p) {
        Window(p, QRect(0, 0, 13, 12));
        TextLines(p, 2, 5, 9, 3);
        p.setPen(kInk);
        p.setBrush(QColor(255, 220, 180));
        const QPoint hand[] = {{8, 9},   {11, 9},  {11, 7}, {12, 7}, {12, 9},
                               {15, 10}, {15, 15}, {9, 15}, {7, 12}};
        p.drawPolygon(hand, 9);
    },
    // 18 arrow with question mark
    [](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(kPaper);
        const QPoint arrow[] = {{1, 1}, {1, 12}, {4, 9}, {6, 13}, {8, 12}, {6, 8}, {10, 8}};
        p.drawPolygon(arrow, 7);
        QFont f;
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kBlue);
        // The question mark uses the default font family at 10 pixels, bold, to the right of the
        // pointer.
        p.drawText(QRect(9, 4, 7, 11), Qt::AlignCenter, QStringLiteral("?"));
    },
    // 19 magnifier
    [](QPainter& p) { Magnifier(p, 6, 6, 5); },
    // 20 magnifier with circular arrows
    [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(kGreen, 1.5));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree. Two 150-degree arcs from 30 and 210 degrees leave
        // 30-degree gaps at the right and left, where the arrow heads are drawn; the smaller
        // magnifier goes on top.
        p.drawArc(QRectF(0.5, 0.5, 15, 15), 30 * 16, 150 * 16);
        p.drawArc(QRectF(0.5, 0.5, 15, 15), 210 * 16, 150 * 16);
        p.setRenderHint(QPainter::Antialiasing, false);
        ArrowHead(p, 2, 8, 0, 1, 2, kGreen);
        ArrowHead(p, 13, 7, 0, -1, 2, kGreen);
        Magnifier(p, 6, 6, 3);
    },
    // 21 printer
    [](QPainter& p) { Printer(p); },
    // 22 blue letter n
    [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath n;
        n.moveTo(4, 4);
        n.lineTo(4, 14);
        n.moveTo(4, 8);
        // The stem is one subpath; moveTo starts a second one for the arch, which curves from the
        // stem's middle over to the right leg.
        n.cubicTo(5, 5, 7, 5, 8.5, 5);
        n.cubicTo(10.5, 5, 11.5, 6, 11.5, 8.5);
        n.lineTo(11.5, 14);
        p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(n);
        p.setRenderHint(QPainter::Antialiasing, false);
    },
    // 23 two small documents
    [](QPainter& p) {
        Page(p, 0, 2, 6, 10, 2);
        Page(p, 8, 5, 14, 13, 2);
    },
    // 24 tree of three levels
    [](QPainter& p) {
        // Root, child and leaf boxes step down and to the right, joined by grey connector lines.
        Box(p, QRect(1, 1, 4, 4), kFolder);
        Line(p, 3, 5, 3, 12, kGrey);
        Line(p, 3, 7, 6, 7, kGrey);
        Box(p, QRect(6, 5, 4, 4), kFolder);
        Line(p, 8, 9, 8, 12, kGrey);
        Line(p, 8, 12, 10, 12, kGrey);
        Line(p, 3, 12, 6, 12, kGrey);
        Box(p, QRect(11, 10, 4, 4), kPaper);
    },
    // 25 list with bullets
    [](QPainter& p) {
        for (int i = 0; i < 4; ++i) {
            // Each row lies 3 pixels below the previous one: a 2 x 2 bullet, and a line level with
            // the bullet's lower row.
            p.fillRect(QRect(2, 2 + i * 3, 2, 2), kBlue);
            Line(p, 6, 3 + i * 3, 14, 3 + i * 3);
        }
    },
    // 26 table
    [](QPainter& p) {
        Box(p, QRect(1, 2, 14, 12), kPaper);
        // A light-blue header band, then rows and columns ruled in ink across the frame.
        p.fillRect(QRect(2, 3, 12, 2), kLightBlue);
        for (int y : {5, 8, 11}) Line(p, 1, y, 14, y);
        Line(p, 6, 2, 6, 13);
        Line(p, 10, 2, 10, 13);
    },
    // 27 triangle left
    [](QPainter& p) { Triangle(p, 4, 11, 7, 5); },
    // 28 triangle right
    [](QPainter& p) { Triangle(p, 11, 4, 7, 5); },
    // 29 black square
    [](QPainter& p) { p.fillRect(QRect(3, 3, 10, 10), kInk); },
    // 30 ticked check box
    [](QPainter& p) {
        CheckBoxFrame(p);
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::SquareCap));
        // The tick is two 2-pixel strokes meeting at (7, 10).
        p.drawLine(5, 8, 7, 10);
        p.drawLine(7, 10, 11, 5);
    },
    // 31 empty check box
    [](QPainter& p) { CheckBoxFrame(p); },
    // 32 double triangle left
    [](QPainter& p) {
        // Two triangles side by side, each 6 pixels wide, each with its tip at the left end of its
        // half.
        Triangle(p, 1, 7, 7, 5);
        Triangle(p, 8, 14, 7, 5);
    },
    // 33 double triangle right
    [](QPainter& p) {
        Triangle(p, 7, 1, 7, 5);
        Triangle(p, 14, 8, 7, 5);
    },
    // 34 cross with small n
    [](QPainter& p) {
        Cross(p, 2, 2, 9, 9, kRed);
        // The small n sits in the lower-right quarter that the cross leaves free.
        SmallN(p, 10, 10, kInk);
    },
    // 35 coloured picture
    [](QPainter& p) {
        Box(p, QRect(1, 2, 14, 12), QColor(170, 210, 250));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 210, 40));
        // Without a pen, the sun and hills are plain fills over the sky-blue box.
        p.drawEllipse(QRect(9, 4, 3, 3));
        p.setBrush(kGreen);
        const QPoint hills[] = {{2, 12}, {6, 6}, {9, 10}, {11, 8}, {13, 12}};
        p.drawPolygon(hills, 5);
    },
    // 36 document with blue arrow
    [](QPainter& p) {
        Page(p, 1, 1, 10, 14);
        TextLines(p, 3, 6, 7, 3);
        StraightArrow(p, 8, 11, 15, 11, kBlue);
    },
    // 37 report page
    [](QPainter& p) {
        Page(p, 2, 1, 13, 14);
        p.fillRect(QRect(4, 3, 5, 2), kBlue);
        TextLines(p, 4, 7, 10, 4);
    },
    // 38 calendar
    [](QPainter& p) {
        Box(p, QRect(1, 2, 14, 13), kPaper);
        p.fillRect(QRect(2, 3, 12, 3), kRed);
        // Rows 7, 9 and 11 each get four 2-pixel day marks at x 3, 6, 9 and 12; the two short ink
        // lines come after them and reach into the red band.
        for (int y = 7; y <= 12; y += 2) {
            for (int x = 3; x <= 12; x += 3) p.fillRect(QRect(x, y, 2, 1), kInk);
        }
        Line(p, 4, 1, 4, 3);
        Line(p, 11, 1, 11, 3);
    },
    // 39 printer with blue arrow
    [](QPainter& p) {
        Printer(p);
        // The arrow points down from the top edge into the printer's right side.
        StraightArrow(p, 13, 0, 13, 6, kBlue);
    },
    // 40 window with chart
    [](QPainter& p) {
        Window(p, QRect(0, 1, 16, 14));
        // The four bars stand on a common baseline at row 12, since each ends at y + height - 1.
        p.fillRect(QRect(3, 10, 2, 3), kBlue);
        p.fillRect(QRect(6, 7, 2, 6), kRed);
        p.fillRect(QRect(9, 9, 2, 4), kGreen);
        p.fillRect(QRect(12, 5, 2, 8), kBlue);
    },
    // 41 sigma
    [](QPainter& p) {
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        const QPoint sigma[] = {{12, 3}, {3, 3}, {8, 8}, {3, 13}, {12, 13}};
        // An open polyline with miter joins keeps the sigma's corners sharp.
        p.drawPolyline(sigma, 5);
    },
    // 42 handheld device
    [](QPainter& p) {
        Box(p, QRect(4, 0, 8, 16), kGrey);
        Box(p, QRect(5, 2, 6, 5), QColor(170, 220, 170));
        // Three rows of keys, at y 9, 11 and 13, with two keys each.
        for (int y = 9; y <= 13; y += 2) {
            p.fillRect(QRect(5, y, 2, 1), kInk);
            p.fillRect(QRect(9, y, 2, 1), kInk);
        }
    },
    // 43 papers with pencil
    [](QPainter& p) {
        Page(p, 0, 2, 7, 13, 2);
        Page(p, 3, 0, 10, 11, 2);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(230, 170, 30), 3, Qt::SolidLine, Qt::FlatCap));
        // The pencil runs diagonally across the front page, with a thinner dark tip at its lower
        // end.
        p.drawLine(QPointF(14.5, 4.5), QPointF(7.5, 12.5));
        p.setPen(QPen(kInk, 1.5));
        p.drawLine(QPointF(8, 12), QPointF(6, 15));
        p.setRenderHint(QPainter::Antialiasing, false);
    },
    // 44 two pages
    [](QPainter& p) {
        Box(p, QRect(0, 2, 8, 12), kPaper);
        Box(p, QRect(8, 2, 8, 12), kPaper);
        TextLines(p, 2, 5, 5, 4);
        TextLines(p, 10, 5, 13, 4);
    },
    // 45 gear wheel
    [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        QPolygonF gear;
        for (int i = 0; i < 16; ++i) {
            // Each of the 16 steps of 22.5 degrees adds two points half a step apart at one
            // radius, alternating 7.3 (tooth top) and 5.2 (gap). The outline thus has 32 corners
            // and 8 flat-topped teeth, and the pi/16 offset turns the gear off the axes.
            const double a = i * M_PI / 8 + M_PI / 16;
            const double r = (i % 2 == 0) ? 7.3 : 5.2;
            gear << QPointF(8 + r * std::cos(a), 8 + r * std::sin(a));
            const double a2 = a + M_PI / 8 * 0.5;
            gear << QPointF(8 + r * std::cos(a2), 8 + r * std::sin(a2));
        }
        p.setPen(QPen(kInk, 1));
        p.setBrush(kLightGrey);
        p.drawPolygon(gear);
        p.setBrush(kPaper);
        // The white circle of radius 2.2 is the hub hole.
        p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
        p.setRenderHint(QPainter::Antialiasing, false);
    },
    // 46 white arrow right
    [](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(kPaper);
        const QPoint arrow[] = {{1, 5}, {8, 5}, {8, 1}, {14, 7}, {8, 13}, {8, 9}, {1, 9}};
        p.drawPolygon(arrow, 7);
    },
    // 47 envelope
    [](QPainter& p) {
        Box(p, QRect(0, 3, 16, 11), kPaper);
        p.setPen(kInk);
        // The flap lines meet below the middle at x 7 and 8, and the grey lines mark the lower
        // folds.
        p.drawLine(0, 3, 7, 9);
        p.drawLine(8, 9, 15, 3);
        p.setPen(kGrey);
        p.drawLine(0, 13, 5, 8);
        p.drawLine(15, 13, 10, 8);
    },
};

}  // namespace

QImage StandardImage(int index, qreal devicePixelRatio) {
    // An index outside the table, or a ratio that is zero, negative or NaN, gives a null QImage;
    // the negated comparison is what catches NaN.
    if (index < 0 || index >= kStandardImageCount || !(devicePixelRatio > 0)) return {};
    // The same drawing at the device's resolution: the painter scales the 16 x 16 coordinates,
    // so lines, curves and edges get the detail of the finer pixels instead of being blown up.
    const int side = qRound(kStandardImageSize * devicePixelRatio);
    // The pixel side is the logical side times the ratio, rounded; a 16-pixel side at ratio 1.25
    // gives 20.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in logical coordinates and the image reports its
    // logical size to whoever draws it.
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage's memory is uninitialised, so the transparent fill keeps every pixel the
    // painter does not touch see-through.
    image.fill(Qt::transparent);
    QPainter p(&image);
    kPainters[static_cast<size_t>(index)](p);
    // Painting ends before the image is returned, so the returned image holds the finished
    // drawing.
    p.end();
    return image;
}

}  // namespace tw::controls
