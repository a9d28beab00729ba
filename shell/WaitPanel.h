// The wait panel the tool windows show over their controls during a long action: a framed panel
// on a shadow, with a text and a copy animation that runs while the panel is active.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

namespace tw::controls {
class TCButton;
class TCPanel;
}  // namespace tw::controls

namespace tw::shell {

// Documents flying from one folder to another, drawn by the program. 35 frames; stopped, it
// shows frame 34.
class CopyAnimation : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kFrameCount = 35;
    static constexpr int kStoppedFrame = 34;

    explicit CopyAnimation(QWidget* parent = nullptr);
    void SetActive(bool active);
    bool IsActive() const;
    int Frame() const { return frame_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QTimer* timer_;
    int frame_ = kStoppedFrame;
};

class WaitPanel : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 373;
    static constexpr int kHeight = 98;

    explicit WaitPanel(QWidget* parent = nullptr);

    QString Text() const;
    // ShowWait: shows or hides the panel with the text, brings it to the front and runs or stops
    // the animation, letting pending events run so that it paints at once.
    void ShowWait(const QString& text, bool show);
    // Centres the panel in its parent, above the controls.
    void CentreInParent();

    // For a long action that can be stopped: a progress bar, a line of figures and a Cancel
    // button (Escape presses it) under the animation, until the panel is hidden.
    // Without `cancellable` (an action that must not stop half-way) there is no Cancel button.
    void ShowProgress(int percent, const QString& figures, bool cancellable = true);
    // Whether Cancel was pressed since the panel was shown.
    bool CancelRequested() const { return cancelRequested_; }

    QLabel* Waitlabel() const { return waitlabel_; }
    CopyAnimation* Animate1() const { return animate1_; }
    QProgressBar* ProgressBar() const { return progress_; }
    QLabel* Figures() const { return figures_; }
    controls::TCButton* CancelButton() const { return cancel_; }

  signals:
    void cancelled();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void SetProgressShown(bool shown, bool cancellable = true);
    void Cancel();

    controls::TCPanel* panel_;
    QLabel* waitlabel_;
    CopyAnimation* animate1_;
    QProgressBar* progress_;
    QLabel* figures_;
    controls::TCButton* cancel_;
    bool cancelRequested_ = false;
};

}  // namespace tw::shell
