/*
 * Keeps no text of its own: SetLines stores a line count and a function giving line i, and every
 * other method asks that function for a line only when it paints, copies or returns it. The
 * vertical scroll bar's value is the index of the top line, so scrolling never moves pixels; each
 * paint fills the viewport anew from that value. The horizontal range starts from the widths of
 * the first lines and only widens as wider lines are painted. Selection is a pair of line indices,
 * anchor and current, in either order, and event() paints the frame and focus marks over the
 * widget after the base class has drawn.
 */
#include "controls/LineView.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "controls/ControlPaint.h"
#include "controls/Theme.h"

namespace tw::controls {

namespace {

// Space left of the text, as a text document's margin.
constexpr int kMargin = 4;
// Lines measured for the horizontal range when the lines are set; beyond them the range grows as
// wider lines are painted.
constexpr int kMeasuredUpFront = 256;

}  // namespace

LineView::LineView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // The vertical value counts lines, so one step moves exactly one line.
    verticalScrollBar()->setSingleStep(1);
    UpdateScrollBars();
}

void LineView::SetLines(int count, LineSource lineAt) {
    count_ = std::max(0, count);
    // Without lines the function is not kept; Line also returns an empty text when it is missing.
    lineAt_ = count_ > 0 ? std::move(lineAt) : LineSource();
    anchor_ = current_ = -1;
    dragging_ = false;
    // The ranges are recomputed from the new lines before both values are reset to the start.
    MeasureLines();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

QString LineView::Line(int i) const {
    if (i < 0 || i >= count_ || !lineAt_) return {};
    return lineAt_(i);
}

QString LineView::ToPlainText() const {
    QString text;
    for (int i = 0; i < count_; ++i) {
        if (i > 0) text += QLatin1Char('\n');
        text += Line(i);
    }
    return text;
}

void LineView::SetMemoLook(bool on) {
    memoLook_ = on;
    if (on) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(3);
    } else {
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        setLineWidth(1);
    }
    update();
    viewport()->update();
}

void LineView::SetBackground(const QColor& color) {
    background_ = color;
    viewport()->update();
}

QColor LineView::CurrentBackground() const { return Background().fill; }

TextFill LineView::Background() const {
    // Disabled gives the button face, focus or hover the active colour, anything else the inactive
    // colour.
    if (memoLook_) {
        if (!isEnabled()) return PaletteFill(QPalette(), QPalette::Button);
        return FixedFill((hasFocus() || mouseInside_) ? LibraryTheme().ActiveColor()
                                                      : LibraryTheme().InactiveColor());
    }
    if (background_.isValid()) return FixedFill(background_);
    // The palette's base colour as the state has it, with the text of the enabled state.
    return {palette().color(QPalette::Base), QPalette().color(QPalette::Active, QPalette::Text)};
}

int LineView::LineHeight() const { return std::max(1, QFontMetrics(font()).lineSpacing()); }

int LineView::TopLine() const { return verticalScrollBar()->value(); }

// Integer division counts only whole lines: a 100-pixel viewport with 15-pixel lines shows 6. At
// least 1, so a viewport lower than one line still counts one.
int LineView::VisibleLineCount() const { return std::max(1, viewport()->height() / LineHeight()); }

void LineView::ScrollToLine(int i) {
    if (count_ == 0) return;
    i = std::clamp(i, 0, count_ - 1);
    if (i < TopLine()) {
        verticalScrollBar()->setValue(i);
    } else if (i >= TopLine() + VisibleLineCount()) {
        verticalScrollBar()->setValue(i - VisibleLineCount() + 1);
    }
}

int LineView::LineAt(const QPoint& viewportPos) const {
    if (count_ == 0) return -1;
    // Division truncates toward zero, so y = -5 would give row 0; taking -1 instead means "the
    // line above", and the clamp then keeps it within the lines.
    const int row = viewportPos.y() < 0 ? -1 : viewportPos.y() / LineHeight();
    return std::clamp(TopLine() + row, 0, count_ - 1);
}

// Anchor and current are in either order (a drag upward puts current first), so min and max give
// the range.
int LineView::SelectionFirst() const { return HasSelection() ? std::min(anchor_, current_) : -1; }

int LineView::SelectionLast() const { return HasSelection() ? std::max(anchor_, current_) : -1; }

void LineView::SelectLines(int anchor, int current) {
    // With no lines the range 0..-1 would be empty, so the selection is cleared instead of
    // clamped.
    if (count_ == 0) return ClearSelection();
    anchor_ = std::clamp(anchor, 0, count_ - 1);
    current_ = std::clamp(current, 0, count_ - 1);
    viewport()->update();
}

void LineView::SelectAll() { SelectLines(0, count_ - 1); }

void LineView::ClearSelection() {
    anchor_ = current_ = -1;
    viewport()->update();
}

QString LineView::SelectedText() const {
    QString text;
    // Testing HasSelection in the condition keeps the -1 bounds from reading any line.
    for (int i = SelectionFirst(); HasSelection() && i <= SelectionLast(); ++i) {
        if (i > SelectionFirst()) text += QLatin1Char('\n');
        text += Line(i);
    }
    return text;
}

void LineView::Copy() const {
    if (!HasSelection()) return;
    QApplication::clipboard()->setText(SelectedText());
}

void LineView::UpdateScrollBars() {
    const int visible = VisibleLineCount();
    QScrollBar* v = verticalScrollBar();
    v->setPageStep(visible);
    // The top line can go as far as leaves the last page full: 100 lines with 6 shown give 0..94.
    v->setRange(0, std::max(0, count_ - visible));
    QScrollBar* h = horizontalScrollBar();
    const int width = viewport()->width();
    // One step moves two average characters, at least one pixel.
    h->setSingleStep(std::max(1, QFontMetrics(font()).averageCharWidth() * 2));
    h->setPageStep(width);
    // Widest line plus both margins beyond the viewport: 800 pixels wide in a 600-pixel viewport
    // gives 0..208.
    h->setRange(0, std::max(0, widest_ + 2 * kMargin - width));
}

void LineView::MeasureLines() {
    const QFontMetrics fm(font());
    widest_ = 0;
    // Only the first lines are asked for, so a very long source is not read in full when it is
    // set.
    for (int i = 0; i < std::min(count_, kMeasuredUpFront); ++i) {
        widest_ = std::max(widest_, fm.horizontalAdvance(Line(i)));
    }
    UpdateScrollBars();
}

void LineView::NoteLineWidth(int width) {
    if (width <= widest_) return;
    widest_ = width;
    UpdateScrollBars();
}

void LineView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const TextFill background = Background();
    p.fillRect(viewport()->rect(), background.fill);
    p.setFont(font());
    const QFontMetrics fm(font());
    const int height = LineHeight();
    // The text moves left by the horizontal value, after the left margin.
    const int x = kMargin - horizontalScrollBar()->value();
    const int top = TopLine();
    // Includes the row cut off at the bottom: a 100-pixel viewport with 15-pixel lines paints rows
    // top..top+6.
    const int last = std::min(count_ - 1, top + viewport()->height() / height);
    int widest = 0;
    for (int i = top; i <= last; ++i) {
        const QRect row(0, (i - top) * height, viewport()->width(), height);
        const bool selected = HasSelection() && i >= SelectionFirst() && i <= SelectionLast();
        if (selected) p.fillRect(row, palette().color(QPalette::Highlight));
        const QColor ink = isEnabled() ? background.text : DimmedText(background);
        p.setPen(selected ? palette().color(QPalette::HighlightedText) : ink);
        const QString text = Line(i);
        p.drawText(x, row.top() + fm.ascent(), text);
        widest = std::max(widest, fm.horizontalAdvance(text));
    }
    p.end();
    // Only rows just painted are measured; the range grows here and shrinks only when MeasureLines
    // runs again.
    NoteLineWidth(widest);
}

bool LineView::event(QEvent* event) {
    // The base class paints the viewport and frame first; the marks below are drawn on the widget
    // itself, over the frame.
    const bool result = QAbstractScrollArea::event(event);
    if (!memoLook_ && event->type() == QEvent::Paint && isEnabled() && hasFocus()) {
        // Without the memo's frame the mark takes the place of the style's frame, all of its
        // width, so the lines themselves stay clear.
        QPainter p(this);
        // One mark per pixel ring of the frame width: a frame of 2 gets marks at insets 0 and 1.
        for (int ring = 0; ring < std::max(1, frameWidth()); ++ring) {
            PaintFocusMark(p, rect().adjusted(ring, ring, -ring, -ring), Background());
        }
    }
    if (memoLook_ && event->type() == QEvent::Paint) {
        QPainter p(this);
        // The frame takes the active colour on focus or hover, as the background does.
        const bool active = isEnabled() && (hasFocus() || mouseInside_);
        const Theme& theme = LibraryTheme();
        PaintFlatFrame(p, rect(), theme.FrameColor(),
                       active ? theme.ActiveColor() : theme.InactiveColor());
        if (isEnabled() && hasFocus()) {
            PaintFocusMark(p, rect().adjusted(1, 1, -1, -1), Background());
        }
    }
    return result;
}

void LineView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// Painting reads the scroll values itself, so a scroll just repaints the viewport.
void LineView::scrollContentsBy(int, int) { viewport()->update(); }

void LineView::keyPressEvent(QKeyEvent* event) {
    // Copy and Select All are tested before the plain keys, whatever keys the platform binds to
    // them.
    if (event->matches(QKeySequence::Copy)) return Copy();
    if (event->matches(QKeySequence::SelectAll)) return SelectAll();
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    switch (event->key()) {
        case Qt::Key_Up:
            v->triggerAction(QAbstractSlider::SliderSingleStepSub);
            break;
        case Qt::Key_Down:
            v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            break;
        case Qt::Key_PageUp:
            v->triggerAction(QAbstractSlider::SliderPageStepSub);
            break;
        case Qt::Key_PageDown:
            v->triggerAction(QAbstractSlider::SliderPageStepAdd);
            break;
        case Qt::Key_Left:
            h->triggerAction(QAbstractSlider::SliderSingleStepSub);
            break;
        case Qt::Key_Right:
            h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            break;
        // Home and End scroll sideways; with Ctrl they go to the first or last line.
        case Qt::Key_Home:
            (ctrl ? v : h)->triggerAction(QAbstractSlider::SliderToMinimum);
            break;
        case Qt::Key_End:
            (ctrl ? v : h)->triggerAction(QAbstractSlider::SliderToMaximum);
            break;
        default:
            // Other keys stay with the base class and are not accepted here.
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    event->accept();
}

void LineView::mousePressEvent(QMouseEvent* event) {
    // Other buttons, or a view without lines, get the base class's handling.
    if (event->button() != Qt::LeftButton || count_ == 0) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const int line = LineAt(event->position().toPoint());
    // Shift keeps the existing anchor; without a selection Shift+click starts a new one.
    const bool extend = event->modifiers().testFlag(Qt::ShiftModifier) && HasSelection();
    SelectLines(extend ? anchor_ : line, line);
    dragging_ = true;
    event->accept();
}

void LineView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || count_ == 0) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // Dragging beyond the top or bottom scrolls a line at a time.
    const int y = event->position().toPoint().y();
    // Each move outside the viewport scrolls one line, so scrolling goes on only while the mouse
    // keeps moving.
    if (y < 0) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    } else if (y >= viewport()->height()) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    // Above the view the top line is taken after the scroll; otherwise the line is kept within the
    // last whole line shown, so the selection's end stays visible.
    const int line =
        y < 0 ? TopLine()
              : std::min(LineAt(event->position().toPoint()), TopLine() + VisibleLineCount() - 1);
    SelectLines(anchor_, std::min(line, count_ - 1));
    event->accept();
}

void LineView::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button ends a drag, matching the button that began it.
    if (event->button() == Qt::LeftButton) dragging_ = false;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void LineView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The measured widths were in the old font.
        MeasureLines();
    }
    // The frame and focus marks live on the widget, the lines on the viewport, so both are
    // repainted.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) {
        update();
        viewport()->update();
    }
}

void LineView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Focus changes the focus mark and, with the memo look, the frame and background colours.
    update();
    viewport()->update();
}

void LineView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    update();
    viewport()->update();
}

void LineView::enterEvent(QEnterEvent* event) {
    // Only the active window's controls light up, as the memo does.
    mouseInside_ = QApplication::activeWindow() != nullptr;
    // Hover changes only the memo look's colours.
    if (memoLook_) {
        update();
        viewport()->update();
    }
    QAbstractScrollArea::enterEvent(event);
}

void LineView::leaveEvent(QEvent* event) {
    mouseInside_ = false;
    if (memoLook_) {
        update();
        viewport()->update();
    }
    QAbstractScrollArea::leaveEvent(event);
}

}  // namespace tw::controls
