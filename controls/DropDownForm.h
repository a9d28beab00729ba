// A drop-down window of the edit (date picker, list): borderless, on top, closed with a result.
// It closes with Cancel when it loses activation or when the program stops being the active
// application (checked every 100 ms); an OK result is never turned into Cancel.
#pragma once

#include <QTimer>
#include <QWidget>

class QWindow;

namespace tw::controls {

class TCCustomEdit;

class TCDropDownForm : public QWidget {
    Q_OBJECT
  public:
    enum Result { None = 0, OK = 1, Cancel = 2 };

    explicit TCDropDownForm(QWidget* owner);

    int ModalResult() const { return result_; }
    void SetModalResult(int result);
    // Shows the window at `topLeft`, gives it the keyboard and runs a message loop until a
    // result is set; returns it. The rest of the program keeps running meanwhile.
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

    QTimer* timer1_;

  private:
    void CheckApplicationActive();
    void FocusWindowChanged(QWindow* focusWindow);

    int result_ = None;
    bool wasActive_ = false;
};

// Where a drop-down of `picker` size opens for the edit (below it, or above it near the bottom
// of the screen; shifted left near the right edge).
QPoint DropDownPosition(const TCCustomEdit* edit, QSize picker);

}  // namespace tw::controls
