// Ends the event loop right after a window has been painted for the first time, so a
// whole-process timing covers start-up up to the first finished frame and the exit after it.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tw::bench {

class QuitAfterFirstPaint final : public QObject {
  public:
    // Watches every widget of `window`'s top-level window, or of any window when it is null (a
    // window that is created later); the application must outlive it.
    explicit QuitAfterFirstPaint(QWidget* window = nullptr)
        : window_(window), any_(window == nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool painted() const { return painted_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!painted_ && event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr &&
                (any_ || (window_ != nullptr && widget->window() == window_))) {
                painted_ = true;
                // Queued: the paint pass that sent this event finishes (children and flush) first.
                // exit() ends every running event loop, a modal dialog's included.
                QTimer::singleShot(0, QCoreApplication::instance(),
                                   [] { QCoreApplication::exit(0); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QPointer<QWidget> window_;
    bool any_;
    bool painted_ = false;
};

// The platform plugin for the benchmarks: offscreen unless the caller chose one.
inline void UseOffscreenUnlessSet() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace tw::bench
