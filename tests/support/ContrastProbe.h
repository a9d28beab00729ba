// The focus mark found between a grab of a control without and with the focus, measured by
// WCAG 2's contrast ratio of its pixels (tests/support/TextContrast.h).
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <string>
#include <vector>
#include <algorithm>
#include <cmath>

#include "tests/support/TextContrast.h"

namespace tw::test {

constexpr double kMinimumContrast = 3.0;
constexpr double kSideCoverage = 0.8;

struct MarkMeasure {
    QRect frame;                // bounding box of the strongly changed pixels
    double sideCover[4] = {};   // top, bottom, left, right: share of the side that changed
    double innerContrast = 0;   // the weakest side's median contrast against the pixel inside it
    int changed = 0;
};

// The frame drawn by the focus of a control grabbed without and with it: where `focused`
// differs from `unfocused` by at least 3:1.
inline MarkMeasure MeasureMark(const QImage& unfocused, const QImage& focused) {
    MarkMeasure m;
    const QImage a = unfocused.convertToFormat(QImage::Format_RGB32);
    const QImage b = focused.convertToFormat(QImage::Format_RGB32);
    const auto strong = [&](int x, int y) {
        return Contrast(a.pixel(x, y), b.pixel(x, y)) >= kMinimumContrast;
    };
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            if (!strong(x, y)) continue;
            ++m.changed;
            m.frame = m.frame.united(QRect(x, y, 1, 1));
        }
    }
    if (m.frame.width() < 3 || m.frame.height() < 3) return m;
    const QRect f = m.frame;
    // Each side: its pixels, and the pixel one step inward.
    struct SideWalk {
        QPoint start, step, inward;
        int length;
    };
    const SideWalk sides[4] = {
        {f.topLeft(), {1, 0}, {0, 1}, f.width()},
        {f.bottomLeft(), {1, 0}, {0, -1}, f.width()},
        {f.topLeft(), {0, 1}, {1, 0}, f.height()},
        {f.topRight(), {0, 1}, {-1, 0}, f.height()},
    };
    m.innerContrast = 21.0;
    for (int s = 0; s < 4; ++s) {
        int covered = 0;
        std::vector<double> inner;
        QPoint at = sides[s].start;
        for (int i = 0; i < sides[s].length; ++i, at += sides[s].step) {
            if (!strong(at.x(), at.y())) continue;
            ++covered;
            const QPoint in = at + sides[s].inward;
            inner.push_back(Contrast(b.pixel(at), b.pixel(in)));
        }
        m.sideCover[s] = static_cast<double>(covered) / sides[s].length;
        if (inner.empty()) {
            m.innerContrast = 0;
            continue;
        }
        std::nth_element(inner.begin(), inner.begin() + inner.size() / 2, inner.end());
        m.innerContrast = std::min(m.innerContrast, inner[inner.size() / 2]);
    }
    return m;
}

// What keeps a measured mark from being a visible focus frame ("" when nothing does): it must
// be a frame of at least `minimum` pixels each way, each side 80 % covered, standing out by 3:1
// from the pixels inside it (or be a fill that changed as a whole by 3:1).
inline std::string MarkProblems(const MarkMeasure& m, int minimum = 10) {
    if (m.frame.width() < minimum || m.frame.height() < minimum) {
        return "no focus mark: " + std::to_string(m.changed) + " pixels changed by 3:1";
    }
    std::string problems;
    const char* names[4] = {"top", "bottom", "left", "right"};
    for (int s = 0; s < 4; ++s) {
        if (m.sideCover[s] < kSideCoverage) problems += std::string(names[s]) + " side open; ";
    }
    const double solid = static_cast<double>(m.changed) / (m.frame.width() * m.frame.height());
    if (solid < 0.9 && m.innerContrast < kMinimumContrast) {
        problems += "the ring reaches only " + std::to_string(m.innerContrast) +
                    ":1 against the pixels inside it";
    }
    return problems;
}

}  // namespace tw::test
