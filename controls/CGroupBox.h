// The library's group box: a container with a caption in a gap of its border, which is either
// the full frame or only the top line.
#pragma once

#include <QShortcut>
#include <QWidget>

#include "controls/Theme.h"

namespace tw::controls {

enum class TGroupBoxBorder { brFull, brOnlyTopLine };

class TCGroupBox : public QWidget {
    Q_OBJECT
  public:
    explicit TCGroupBox(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    QColor Color() const;
    void SetColor(const QColor& color);  // turns ParentColor off
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool value);
    QColor ColorBorder() const { return colorBorder_; }
    void SetColorBorder(const QColor& c);
    TGroupBoxBorder Border() const { return border_; }
    void SetBorder(TGroupBoxBorder border);

    // y of the border's top line: half the caption's text height.
    int BorderTop() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void FocusFirstChild();

    QString caption_;
    bool transparent_ = false;
    // What the caption is drawn on, with its text colour.
    TextFill Background() const;

    QColor color_;  // invalid: the palette's base colour
    bool parentColor_ = true;
    QColor colorBorder_;
    TGroupBoxBorder border_ = TGroupBoxBorder::brFull;
    QShortcut* shortcut_ = nullptr;
};

}  // namespace tw::controls
