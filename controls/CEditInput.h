// The step input: a one-line box laid over a date or time field in which the user types a count
// and a unit letter ("2W" = two weeks) to move the field's value forward or back. It is a Qt
// pop-up window whose parent is the field: a click outside or Escape closes it unchanged.
#pragma once

#include <QDialog>

#include "controls/DateStep.h"

class QLineEdit;

namespace tw::controls {

class TCEdit;

class TInputForm : public QDialog {
    Q_OBJECT
  public:
    enum class Mode { Date, Time, Numeric };

    // `field` is the edit it is laid over: its parent, deleted with it.
    TInputForm(Mode mode, QWidget* field = nullptr);

    // Shows the pop-up, gives the input the keyboard and runs a message loop until it is
    // accepted or rejected (or deleted: Rejected); returns the result.
    int Run();

    QLineEdit* InputEdit() const { return inputEdit_; }
    Mode InputMode() const { return mode_; }
    // The window currently open (nullptr when none); tests use it to reach the window.
    static TInputForm* Current();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // True when the character may go into the input.
    bool Accepts(QChar ch) const;
    bool IsUnitLetter(QChar ch) const;

    Mode mode_;
    QLineEdit* inputEdit_;
};

// Opens the step input over the edit and waits for it. On a count and a unit it sets the edit's
// text to the base (`currentText` when it is a date or time, else today or now) moved by the count,
// forward for sign "+", back for "-".
void ShowDateTimeInput(TCEdit* edit, const QString& currentText, QChar sign, StepMode mode);

}  // namespace tw::controls
