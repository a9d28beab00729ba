// What the check box and the radio button share: hot, focused and pressed looks with the
// per-class hover tracker, the parent colour, the small and big box on the left or right, and
// the word-wrapped caption beside the box with its accelerator.
#pragma once

#include <QShortcut>
#include <QWidget>

#include "controls/HoverTracker.h"
#include "controls/Theme.h"
#include "controls/Tags.h"

namespace tw::controls {

class BoxButton : public QWidget, protected HoverTarget {
    Q_OBJECT
  public:
    BoxButton(HoverTracker& tracker, QWidget* parent);
    ~BoxButton() override;

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    // Shows the parent's background instead of Color.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    QColor Color() const;
    void SetColor(const QColor& color);  // turns ParentColor off
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool value);
    QColor ColorFocused() const { return colorFocused_; }
    void SetColorFocused(const QColor& c);
    QColor ColorDown() const { return colorDown_; }
    void SetColorDown(const QColor& c);
    QColor ColorBorder() const { return colorBorder_; }
    void SetColorBorder(const QColor& c);
    TCTags& Tags() { return tags_; }

    bool IsHot() const { return hot_; }
    bool IsPressed() const { return pressed_; }
    bool IsFocused() const { return hasFocus(); }

  protected:
    // The box is on the right (right layout or right-to-left reading order).
    virtual bool BoxOnRight() const = 0;
    virtual bool Big() const = 0;
    // Left mouse button came up on the enabled control at that point.
    virtual void Released(const QPoint& pos) = 0;
    virtual void SpacePressed() = 0;
    virtual void AcceleratorPressed() = 0;

    // The caption beside the box: x from `gap` to width - 1 (right layout: 1 to width - gap,
    // right-aligned), y from 1 to height - 1, word-wrapped, embossed when disabled.
    void PaintCaption(QPainter& p, int gap);
    // What the caption is drawn on, with its text colour.
    TextFill Background() const;
    void PaintBackground(QPainter& p);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void changeEvent(QEvent* event) override;

    QWidget* HoverWidget() override { return this; }
    void SetHot(bool hot) override;
    bool KeepsHot() const override { return pressed_; }

    QColor colorFocused_;
    QColor colorDown_;
    QColor colorBorder_;

  private:
    HoverTracker& tracker_;
    QString caption_;
    bool transparent_ = false;
    QColor color_;
    bool parentColor_ = true;
    bool hot_ = false;
    bool pressed_ = false;
    TCTags tags_;
    QShortcut* shortcut_ = nullptr;
};

}  // namespace tw::controls
