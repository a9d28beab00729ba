/*
 * Sends a refusal beep either to the desktop or to the innermost live RefusalCounter. Counters
 * form a stack through previous_, so they must be destroyed in the reverse order of their
 * creation.
 */
#include "controls/Beep.h"

#include <QApplication>

namespace tw::controls {

namespace {

RefusalCounter*& Counter() {
    static RefusalCounter* counter = nullptr;
    return counter;
}

}  // namespace

void RefusalBeep() {
    if (RefusalCounter* counter = Counter()) {
        ++counter->count_;
        return;
    }
    QApplication::beep();
}

RefusalCounter::RefusalCounter() : previous_(Counter()) { Counter() = this; }

RefusalCounter::~RefusalCounter() { Counter() = previous_; }

}  // namespace tw::controls
