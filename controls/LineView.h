// A read-only view of a long list of text lines that asks for and paints only the lines it
// shows: the text is never copied into a document, so a view of a million lines opens at once.
// The lines come from a function giving line i. Scrolling with the scroll bars, the mouse wheel
// and the keys (arrows, PageUp/PageDown, Home/End, Ctrl+Home/End); whole lines are selected with
// a click, Shift+click or a drag, Ctrl+A selects all and Ctrl+C copies the selected lines.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QString>
#include <functional>

#include "controls/Theme.h"

namespace tw::controls {

class LineView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    using LineSource = std::function<QString(int)>;

    // The system's fixed-pitch font until setFont gives another.
    explicit LineView(QWidget* parent = nullptr);

    // Shows `count` lines, line i being lineAt(i) (asked only while the line is shown, copied or
    // read through Line). Clears the selection and scrolls to the top.
    void SetLines(int count, LineSource lineAt);
    void Clear() { SetLines(0, {}); }
    int LineCount() const { return count_; }
    // Line i, or an empty text outside 0..LineCount()-1.
    QString Line(int i) const;
    // All lines joined by "\n" (no break after the last).
    QString ToPlainText() const;

    // The library memo's look: the flat three-pixel frame and its background colours (active
    // while focused or hovered, inactive otherwise, button face when disabled). Off: a plain
    // frame on the palette's base colour.
    void SetMemoLook(bool on);
    bool MemoLook() const { return memoLook_; }
    // The background while the memo look is off (default: the palette's base colour).
    void SetBackground(const QColor& color);
    QColor CurrentBackground() const;
    // The same with the colour of the text on it.
    TextFill Background() const;

    // The first shown line, the number of whole lines the view shows and the line height.
    int TopLine() const;
    int VisibleLineCount() const;
    int LineHeight() const;
    // Scrolls so that line i is shown (at the top when it was above, at the bottom when below).
    void ScrollToLine(int i);
    // The line at a viewport position, clamped to the lines (-1 without lines).
    int LineAt(const QPoint& viewportPos) const;

    // Selection of whole lines from the anchor to the current line; -1 when nothing is selected.
    bool HasSelection() const { return anchor_ >= 0; }
    int SelectionFirst() const;
    int SelectionLast() const;
    void SelectLines(int anchor, int current);
    void SelectAll();
    void ClearSelection();
    QString SelectedText() const;
    // Puts the selected lines on the clipboard (nothing without a selection).
    void Copy() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void UpdateScrollBars();
    // Sets the horizontal range from the widths of the first lines.
    void MeasureLines();
    // Widens the horizontal range to a line painted wider than any before.
    void NoteLineWidth(int width);

    int count_ = 0;
    LineSource lineAt_;
    int anchor_ = -1;
    int current_ = -1;
    bool dragging_ = false;
    int widest_ = 0;
    bool memoLook_ = false;
    bool mouseInside_ = false;
    QColor background_;
};

}  // namespace tw::controls
