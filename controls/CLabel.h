// The caption box: the stand-alone TCLabel and the caption drawing it shares with the edit's
// bound label.
#pragma once

#include <QColor>
#include <QWidget>

#include "controls/EditStyle.h"
#include "controls/Theme.h"

namespace tw::controls {

// Fills `rect` with `fill`, frames it 1 pixel in `frame` and draws `caption` in the fill's text
// colour inside it:
// 5 pixels in from left and right, vertically centred on the height of the letter "W", word
// wrapped with tabs expanded, aligned by `alignment` (left, right or centre).
void PaintCaptionBox(QPainter& painter, const QRect& rect, const TextFill& fill,
                     const QColor& frame, const QString& caption, const QFont& font,
                     Qt::Alignment alignment);

// A caption label with a frame in the library's frame colour ("Log" above the log panel).
class TCLabel : public QWidget {
    Q_OBJECT
  public:
    explicit TCLabel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    // The palette's window colour until SetColor gives one.
    QColor Color() const { return Background().fill; }
    void SetColor(const QColor& color);
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment alignment);

    TCTags Tags;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    TextFill Background() const;

    QString caption_;
    QColor color_;  // invalid: the palette's window colour
    Qt::Alignment alignment_ = Qt::AlignLeft;
};

}  // namespace tw::controls
