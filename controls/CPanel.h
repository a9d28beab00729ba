// The library's framed panel: the client area is 3 pixels smaller than the panel on every side;
// the frame is 1 pixel in the theme's frame colour outside and 2 pixels of button face inside.
// Its colour is the active colour while it has the focus, button face otherwise.
#pragma once

#include <QWidget>

#include "controls/Theme.h"

namespace tw::controls {

class TCPanel : public QWidget {
    Q_OBJECT
  public:
    explicit TCPanel(QWidget* parent = nullptr);

    // Centred text of the panel (the wait panels show one).
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    int SecondTag() const { return secondTag_; }
    void SetSecondTag(int value) { secondTag_ = value; }
    int ThirdTag() const { return thirdTag_; }
    void SetThirdTag(int value) { thirdTag_ = value; }

    // The panel's colour as the frame painting sets it.
    QColor Color() const;
    // The client area: 3 pixels in from every side.
    QRect ClientRect() const { return rect().adjusted(3, 3, -3, -3); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // The fill of the client area with its text colour.
    TextFill Background() const;

    QString caption_;
    int secondTag_ = 0;
    int thirdTag_ = 0;
};

}  // namespace tw::controls
