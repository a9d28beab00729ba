// The library's toolbar: flat buttons with hints, sized to its buttons, in the flat
// three-pixel frame (outer ring in the frame colour, inner rings button face).
#pragma once

#include <QToolBar>

namespace tw::controls {

class TCToolBar : public QToolBar {
    Q_OBJECT
  public:
    explicit TCToolBar(QWidget* parent = nullptr);

    // Background: the active colour while the toolbar has the focus, else button face.
    QColor Background() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
};

}  // namespace tw::controls
