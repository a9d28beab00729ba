// The hourglass for the length of an exchange: set on construction, back to the default cursor on
// Restore() or at the end of the scope, whichever comes first. Pending user-interface events run
// after each change so that the cursor shows at once.
#pragma once

#include <QApplication>
#include <QCursor>

namespace tw::instrument {

class WaitCursor {
  public:
    WaitCursor() {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        QCoreApplication::processEvents();
    }
    ~WaitCursor() { Restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // Back to the default cursor (before a message is shown); later calls do nothing.
    void Restore() {
        if (!active_) return;
        active_ = false;
        QApplication::restoreOverrideCursor();
        QCoreApplication::processEvents();
    }

  private:
    bool active_ = true;
};

}  // namespace tw::instrument
