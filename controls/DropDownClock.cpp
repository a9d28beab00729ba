/*
 * Holds drop-down timing state shared across the library: a millisecond tick source and an
 * application-active check, each replaceable through a stored function and falling back to the
 * steady clock or Qt's application state when that function is empty, plus the tick of the last
 * cancelled drop-down that WithinDropDownReopenDelay compares with the current tick.
 */
#include "controls/DropDownClock.h"

#include <QGuiApplication>
#include <chrono>

namespace tw::controls {
namespace {

std::function<int64_t()>& TickSource() {
    static std::function<int64_t()> source;
    return source;
}

std::function<bool()>& ActiveSource() {
    static std::function<bool()> source;
    return source;
}

int64_t& LastCancelled() {
    static int64_t tick = 0;
    return tick;
}

}  // namespace

void SetTickSource(std::function<int64_t()> source) { TickSource() = std::move(source); }

int64_t TickCount() {
    if (TickSource()) return TickSource()();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SetLastCancelledDropDown(int64_t tick) { LastCancelled() = tick; }
int64_t LastCancelledDropDown() { return LastCancelled(); }

bool WithinDropDownReopenDelay() {
    // A stored tick of 0 means no cancel has been recorded, so the delay does not apply.
    return LastCancelled() != 0 && TickCount() - LastCancelled() < kDropDownReopenDelayMs;
}

void SetApplicationActiveSource(std::function<bool()> source) {
    ActiveSource() = std::move(source);
}

bool ApplicationIsActive() {
    if (ActiveSource()) return ActiveSource()();
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

}  // namespace tw::controls
