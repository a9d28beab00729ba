#include "controls/CloseKeys.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace tw::controls {

CloseKeys::CloseKeys(QWidget* window)
    : QObject(window), window_(window), closeShortcut_(new QShortcut(window)) {
    closeShortcut_->setKey(QKeySequence(Qt::CTRL | Qt::Key_W));
    closeShortcut_->setContext(Qt::WindowShortcut);
    connect(closeShortcut_, &QShortcut::activated, window_, &QWidget::close);
    window_->installEventFilter(this);
}

bool CloseKeys::eventFilter(QObject* watched, QEvent* event) {
    // A key event reaches the window itself only when the focused control and every parent on
    // the way up left it unused.
    if (watched == window_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            window_->close();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tw::controls
