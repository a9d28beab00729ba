// Checks that a window lies whole on the screen and that none of its texts is cut: its frame
// (title bar included) inside the screen's available area, every label and button at least as
// wide as its text (a wrapping label as high as its lines), inside its window, and, from a grab
// of its pixels, no text running into its right edge.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <string>
#include <vector>

#include "controls/CButton.h"

namespace tw::test {

// Waits until the window is on the screen and, with a window manager, framed. False without a
// frame (no window manager: the offscreen platform).
inline bool WaitUntilFramed(QWidget* window) {
    if (!QTest::qWaitForWindowExposed(window)) return false;
    return QTest::qWaitFor([window] { return window->frameGeometry() != window->geometry(); },
                           5000);
}

inline QRect AvailableArea(const QWidget* window) {
    const QScreen* screen = window->screen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

inline std::string Describe(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" +
           std::to_string(r.x()) + "+" + std::to_string(r.y());
}

// The name a failure gives a widget: its object name, or its class and text.
inline std::string NameOf(const QWidget* w, const QString& text) {
    const QString name = w->objectName().isEmpty()
                             ? QString::fromLatin1(w->metaObject()->className())
                             : w->objectName();
    return name.toStdString() + " \"" + text.toStdString() + "\"";
}

// A grab of the widget whose right-most column of device pixels is all one colour: no glyph
// reaches the edge, where a cut text would run through it.
inline bool RightEdgeClear(QWidget* w) {
    const QImage image = w->grab().toImage();
    if (image.width() < 2 || image.height() < 1) return true;
    const int x = image.width() - 1;
    const QRgb first = image.pixel(x, 0);
    for (int y = 1; y < image.height(); ++y) {
        if (image.pixel(x, y) != first) return false;
    }
    return true;
}

// The texts of `window` that do not show whole; empty when all do.
inline std::vector<std::string> CutTexts(QWidget* window) {
    std::vector<std::string> cut;
    const QRect inside = window->rect();
    const auto check = [&](QWidget* w, const QString& text, int need, int needHeight) {
        if (!w->isVisibleTo(window) || text.trimmed().isEmpty()) return;
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!inside.contains(at)) {
            cut.push_back(NameOf(w, text) + " lies outside its window at " + Describe(at));
        } else if (need > w->width()) {
            cut.push_back(NameOf(w, text) + " needs " + std::to_string(need) + " px, has " +
                          std::to_string(w->width()));
        } else if (needHeight > w->height()) {
            cut.push_back(NameOf(w, text) + " needs " + std::to_string(needHeight) +
                          " px of height, has " + std::to_string(w->height()));
        }
    };
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText) continue;
        if (label->wordWrap()) {
            check(label, label->text(), 0, label->heightForWidth(label->width()));
        } else {
            check(label, label->text(), label->sizeHint().width(), 0);
        }
        // Where the label has room to spare (a wrapping one, or one wider than its text), no
        // glyph may reach its right edge.
        const bool roomToSpare = label->wordWrap() || label->sizeHint().width() < label->width() - 2;
        if (roomToSpare && label->isVisibleTo(window) && !label->text().trimmed().isEmpty() &&
            !RightEdgeClear(label)) {
            cut.push_back(NameOf(label, label->text()) + " runs into its right edge");
        }
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // A tool bar's buttons show their picture; their text is the tool tip.
        const auto* tool = qobject_cast<QToolButton*>(button);
        if (tool != nullptr && tool->toolButtonStyle() == Qt::ToolButtonIconOnly) continue;
        const QString text = QString(button->text()).remove(QLatin1Char('&'));
        check(button, text, button->fontMetrics().horizontalAdvance(text) + 8, 0);
    }
    for (controls::TCButton* button : window->findChildren<controls::TCButton*>()) {
        const QString text = button->Caption().remove(QLatin1Char('&'));
        check(button, text, button->fontMetrics().horizontalAdvance(text) + 4, 0);
    }
    return cut;
}

// The window's frame inside the available area of its screen (when a window manager framed it)
// and every text whole.
inline void ExpectWhole(QWidget* window, const std::string& what) {
    SCOPED_TRACE(what);
    const bool framed = WaitUntilFramed(window);
    // On a scaled screen the frame's device pixels are turned into logical ones rounding
    // outward: a maximised window's frame may reach one logical pixel past the area.
    const int slack = window->devicePixelRatioF() > 1 ? 1 : 0;
    const QRect available = AvailableArea(window).adjusted(-slack, -slack, slack, slack);
    const QRect frame = framed ? window->frameGeometry() : window->geometry();
    EXPECT_TRUE(available.contains(frame)) << what << ": frame " << Describe(frame)
                                           << " outside the available area " << Describe(available);
    for (const std::string& text : CutTexts(window)) ADD_FAILURE() << what << ": " << text;
}

}  // namespace tw::test
