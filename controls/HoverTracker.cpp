/*
 * Tracks which hover target is hot and clears it once the cursor leaves. MouseMoved makes a target
 * current and starts a polling timer. On each timeout, Tick checks whether the widget under the
 * cursor is the target's widget or lies inside it. Stop and Detach end tracking. The timer exists
 * only while count_ is above zero. Providers can replace the cursor and active-window lookups;
 * without them, QApplication answers.
 */
#include "controls/HoverTracker.h"

#include <QApplication>
#include <QCursor>

namespace tw::controls {

namespace {

std::function<QWidget*()>& UnderCursorProvider() {
    static std::function<QWidget*()> provider;
    return provider;
}

std::function<bool()>& ActiveWindowProvider() {
    static std::function<bool()> provider;
    return provider;
}

QWidget* WidgetUnderCursor() {
    if (UnderCursorProvider()) return UnderCursorProvider()();
    return QApplication::widgetAt(QCursor::pos());
}

bool HasActiveWindow() {
    if (ActiveWindowProvider()) return ActiveWindowProvider()();
    return QApplication::activeWindow() != nullptr;
}

}  // namespace

void HoverTracker::SetWidgetUnderCursor(std::function<QWidget*()> provider) {
    UnderCursorProvider() = std::move(provider);
}

void HoverTracker::SetHasActiveWindow(std::function<bool()> provider) {
    ActiveWindowProvider() = std::move(provider);
}

HoverTracker::~HoverTracker() = default;

void HoverTracker::Attach(HoverTarget*) {
    // The first Attach creates the timer, and later ones only count; the target itself is not
    // stored.
    if (count_++ == 0) {
        timer_ = std::make_unique<QTimer>();
        timer_->setInterval(kIntervalMs);
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { Tick(); });
    }
}

void HoverTracker::Detach(HoverTarget* target) {
    Stop(target);
    // Clamping at zero keeps an extra Detach from leaving the count negative.
    if (--count_ <= 0) {
        count_ = 0;
        timer_.reset();
    }
}

void HoverTracker::MouseMoved(HoverTarget* target) {
    // A move over the current target, or while the application has no active window, changes
    // nothing.
    if (target == current_ || !HasActiveWindow()) return;
    if (current_) current_->SetHot(false);
    current_ = target;
    if (timer_) timer_->start();
    target->SetHot(true);
}

void HoverTracker::Stop(HoverTarget* target) {
    if (target != current_) return;
    current_ = nullptr;
    if (timer_) timer_->stop();
}

void HoverTracker::Tick() {
    if (!current_) {
        if (timer_) timer_->stop();
        return;
    }
    QWidget* under = WidgetUnderCursor();
    QWidget* own = current_->HoverWidget();
    // No widget under the cursor counts as leaving.
    if (under && (under == own || own->isAncestorOf(under))) return;
    HoverTarget* leaving = current_;
    current_ = nullptr;
    if (timer_) timer_->stop();
    // A target that KeepsHot stays hot but is no longer current.
    if (!leaving->KeepsHot()) leaving->SetHot(false);
}

}  // namespace tw::controls
