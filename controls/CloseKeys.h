// Escape and Ctrl+W close a free-standing window. Escape only when nothing inside the window takes
// it first: an open pop-up (a combo box's list, a menu, a picker) gets it as its own window, an
// item being edited or a zoomed chart accepts it, and only an Escape that no control used reaches
// the window and closes it.
#pragma once

#include <QObject>

class QShortcut;
class QWidget;

namespace tw::controls {

class CloseKeys final : public QObject {
    Q_OBJECT
  public:
    // Installs both keys on `window` (which owns the object).
    explicit CloseKeys(QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    QShortcut* closeShortcut_;
};

}  // namespace tw::controls
