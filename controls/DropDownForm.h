// A drop-down window of the edit (date picker, list): a Qt pop-up window whose parent is the
// field, so the window system places it relative to the field's window (as Wayland requires)
// and closes it on a click outside. It closes with a result: OK from its content, Cancel on
// Escape, on a click outside, when it loses the keyboard or when the program stops being the
// active application (checked every 100 ms); an OK result is never turned into Cancel.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QWindow;

namespace tw::controls {

class TCCustomEdit;

class TCDropDownForm : public QWidget {
    Q_OBJECT
  public:
    enum Result { None = 0, OK = 1, Cancel = 2 };

    // `field` is the edit the drop-down belongs to: its parent, deleted with it.
    explicit TCDropDownForm(QWidget* field);

    int ModalResult() const { return result_; }
    void SetModalResult(int result);
    // Shows the window at `topLeft` (global), gives it the keyboard and runs a message loop
    // until a result is set; returns it. The rest of the program keeps running meanwhile.
    int RunAt(QPoint topLeft);

    // The drop-down currently open (nullptr when none); tests use it to reach the window.
    static TCDropDownForm* Current();

  signals:
    void Finished(int result);

  protected:
    // The widget that should have the keyboard while open.
    virtual QWidget* KeyboardTarget() { return this; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Qt closes a pop-up on a click outside it: that is a Cancel.
    void hideEvent(QHideEvent* event) override;
    // A press on the field itself closes the drop-down and goes no further.
    void mousePressEvent(QMouseEvent* event) override;

    QTimer* timer1_;

  private:
    void CheckApplicationActive();
    void FocusWindowChanged(QWindow* focusWindow);

    int result_ = None;
    bool wasActive_ = false;
};

// After a pop-up of a field has closed: the window the field is in keeps the keyboard. (Window
// systems leave it active while a pop-up is open; some platforms hand activation to the pop-up
// and do not give it back when it closes.)
void KeepFieldWindowActive(const QPointer<QWidget>& fieldWindow);

// Where a drop-down of `picker` size opens for the edit, in global coordinates: just below the
// field, or above it near the bottom of the screen; shifted left near the right edge and right
// near the left edge, so it stays on the field's screen.
QPoint DropDownPosition(const TCCustomEdit* edit, QSize picker);

}  // namespace tw::controls
