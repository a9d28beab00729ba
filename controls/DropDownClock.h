// The library-wide time of the last drop-down that closed without a choice, on an injectable
// millisecond tick counter, and the message loop a drop-down window runs in.
#pragma once

#include <cstdint>
#include <functional>

class QWidget;

namespace tw::controls {

// Milliseconds of a steady clock. An empty function restores the system clock.
void SetTickSource(std::function<int64_t()> source);
int64_t TickCount();

// A drop-down closed without a choice at TickCount(); 0 = none (reset when a picker opens).
void SetLastCancelledDropDown(int64_t tick);
int64_t LastCancelledDropDown();
// True while less than 200 milliseconds have passed since the last cancelled drop-down.
bool WithinDropDownReopenDelay();

inline constexpr int64_t kDropDownReopenDelayMs = 200;

// Whether this program is the active application; injectable for tests.
void SetApplicationActiveSource(std::function<bool()> source);
bool ApplicationIsActive();

}  // namespace tw::controls
