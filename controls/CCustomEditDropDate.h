// The date picker that drops down under a date field: a calendar with buttons for the previous
// and next month and year.
#pragma once

#include <QAbstractButton>

#include "controls/CCalendar.h"
#include "controls/DropDownForm.h"
#include "controls/EditPictures.h"

namespace tw::controls {

class TCEdit;

// A small flat button with arrow heads (one for a month step, two for a year step). It never
// takes the keyboard, so the calendar keeps it.
class StepArrowButton : public QAbstractButton {
    Q_OBJECT
  public:
    StepArrowButton(ArrowDirection direction, bool twice, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    ArrowDirection direction_;
    bool twice_;
};

class TCEditDateSelectForm : public TCDropDownForm {
    Q_OBJECT
  public:
    explicit TCEditDateSelectForm(QWidget* owner);

    TCCalendar* HCalendar1() const { return calendar_; }
    StepArrowButton* CButton1() const { return buttons_[0]; }  // previous year
    StepArrowButton* CButton2() const { return buttons_[1]; }  // next year
    StepArrowButton* CButton3() const { return buttons_[2]; }  // previous month
    StepArrowButton* CButton4() const { return buttons_[3]; }  // next month

  protected:
    QWidget* KeyboardTarget() override;

  private:
    TCCalendar* calendar_;
    StepArrowButton* buttons_[4];
};

// Opens the picker under the edit on the edit's date (today when the text is no date) and waits
// until it closes. On a confirmed day the edit's text becomes that day in the short date format
// and true is returned; otherwise the text is unchanged, the time of the cancelled drop-down is
// recorded, and false is returned.
bool DropDownDate(TCEdit* edit);

}  // namespace tw::controls
