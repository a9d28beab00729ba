// The library's radio button: a circle of 11 (big: 25) pixels on the left or right; checking
// one unchecks the others with the same parent and GroupIndex. A tab stop only while checked.
#pragma once

#include "controls/BoxButton.h"

namespace tw::controls {

enum class TRadioButtonLayout { radioLeft, radioRight };

class TCRadioButton : public BoxButton {
    Q_OBJECT
  public:
    explicit TCRadioButton(QWidget* parent = nullptr);

    // Becoming checked (from code too) unchecks the group's others and fires clicked();
    // setting the same value again does nothing.
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index) { groupIndex_ = index; }
    QColor ColorDot() const { return colorDot_; }
    void SetColorDot(const QColor& c);
    TRadioButtonLayout Layout() const { return layout_; }
    void SetLayout(TRadioButtonLayout layout);
    bool BigRadioButton() const { return big_; }
    void SetBigRadioButton(bool value);

    // Replaces the colours by the library theme, as every radio button gets once its form
    // has been built.
    void ApplyTheme();

    QRect CircleRect() const;

    // The checked dot inside the circle.

    QRect DotRect() const;
    QColor CircleColor() const;
    QColor DotColor() const;

  signals:
    void clicked();

  protected:
    // The arrow keys move to the previous or next radio button of the group (same parent and
    // group index, in their tab order) and check it, as radio groups do.
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool BoxOnRight() const override;
    bool Big() const override { return big_; }
    void Released(const QPoint& pos) override;
    void SpacePressed() override;
    void AcceleratorPressed() override;

  private:
    void UpdateTabStop();

    bool checked_ = false;
    int groupIndex_ = 0;
    QColor colorDot_ = Qt::black;
    TRadioButtonLayout layout_ = TRadioButtonLayout::radioLeft;
    bool big_ = false;
};

HoverTracker& RadioButtonHoverTracker();

}  // namespace tw::controls
