// The hot look of buttons, check boxes and radio buttons. Each control class has one tracker
// with one 100 ms timer, created with the first control of the class and freed with the last,
// and one current hot control. The timer checks whether the mouse is still over the control
// and drops its hot look when it is not.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace tw::controls {

// What a tracked control offers the tracker.
class HoverTarget {
  public:
    virtual ~HoverTarget() = default;
    virtual QWidget* HoverWidget() = 0;
    // Sets or drops the hot look (repaints on change).
    virtual void SetHot(bool hot) = 0;
    // While pressed the hot look stays even when the mouse has left.
    virtual bool KeepsHot() const = 0;
};

class HoverTracker {
  public:
    static constexpr int kIntervalMs = 100;

    HoverTracker() = default;
    HoverTracker(const HoverTracker&) = delete;
    HoverTracker& operator=(const HoverTracker&) = delete;
    ~HoverTracker();

    // A control of the class was created / is being destroyed.
    void Attach(HoverTarget* target);
    void Detach(HoverTarget* target);

    // The mouse moved over the target: it becomes the hot control (when the program has an
    // active window) and the timer restarts with it.
    void MouseMoved(HoverTarget* target);
    // The target was disabled: its tracking stops.
    void Stop(HoverTarget* target);
    // One timer tick: drops the hot look when the mouse is no longer over the current control.
    void Tick();

    HoverTarget* Current() const { return current_; }
    bool TimerExists() const { return timer_ != nullptr; }
    bool TimerActive() const { return timer_ && timer_->isActive(); }
    int Count() const { return count_; }

    // Where the mouse is: the widget under the cursor. Tests replace it.
    static void SetWidgetUnderCursor(std::function<QWidget*()> provider);
    // Whether the program has an active window. Tests replace it.
    static void SetHasActiveWindow(std::function<bool()> provider);

  private:
    std::unique_ptr<QTimer> timer_;
    HoverTarget* current_ = nullptr;
    int count_ = 0;
};

}  // namespace tw::controls
