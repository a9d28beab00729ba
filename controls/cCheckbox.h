// The library's check box: small (11 x 11) or big (25 x 25) box on the left or right, optional
// grayed state, colour change on check.
#pragma once

#include "controls/BoxButton.h"
#include "controls/ButtonLogic.h"

namespace tw::controls {

enum class TCheckBoxLayout { checkboxLeft, checkboxRight };

class TCCheckBox : public BoxButton {
    Q_OBJECT
  public:
    explicit TCCheckBox(QWidget* parent = nullptr);

    // Setting it behaves like a user change: clicked() fires when the state changes.
    bool Checked() const { return state_ == CheckBoxState::Checked; }
    void SetChecked(bool checked);
    CheckBoxState State() const { return state_; }
    void SetState(CheckBoxState state);
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool value) { allowGrayed_ = value; }
    // Green box when checked, red when unchecked.
    bool ChangeColorOnCheck() const { return changeColorOnCheck_; }
    void SetChangeColorOnCheck(bool value);
    QColor ColorCheck() const { return colorCheck_; }
    void SetColorCheck(const QColor& c);
    TCheckBoxLayout Layout() const { return layout_; }
    void SetLayout(TCheckBoxLayout layout);
    bool BigCheckbox() const { return big_; }
    void SetBigCheckbox(bool value);
    int SecondTag() const { return secondTag_; }
    void SetSecondTag(int value) { secondTag_ = value; }

    // The toggle of a click or Space: unchecked -> grayed (AllowGrayed) or checked, etc.
    void Toggle();

    // The box rectangle in the client area.
    QRect BoxRect() const;
    // The fill colour of the box in the current state.
    QColor BoxFillColor() const;

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool BoxOnRight() const override;
    bool Big() const override { return big_; }
    void Released(const QPoint& pos) override;
    void SpacePressed() override { Toggle(); }
    void AcceleratorPressed() override;

  private:
    CheckBoxState state_ = CheckBoxState::Unchecked;
    bool allowGrayed_ = false;
    bool changeColorOnCheck_ = false;
    QColor colorCheck_ = Qt::black;
    TCheckBoxLayout layout_ = TCheckBoxLayout::checkboxLeft;
    bool big_ = false;
    int secondTag_ = 0;
};

HoverTracker& CheckBoxHoverTracker();

}  // namespace tw::controls
