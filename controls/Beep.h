// The beep with which a field refuses what it cannot take: a character beyond its maximum length,
// a paste or drop its rules refuse. One place, so that tests can count the refusals.
#pragma once

namespace tw::controls {

// Sounds the desktop's beep, or counts it while a RefusalCounter lives.
void RefusalBeep();

// While it lives, refusals are counted instead of sounded (tests).
class RefusalCounter {
  public:
    RefusalCounter();
    ~RefusalCounter();
    RefusalCounter(const RefusalCounter&) = delete;
    RefusalCounter& operator=(const RefusalCounter&) = delete;

    int Count() const { return count_; }

  private:
    friend void RefusalBeep();
    int count_ = 0;
    RefusalCounter* previous_;
};

}  // namespace tw::controls
