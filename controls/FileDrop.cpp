/*
 * Lets a window accept dragged local files with a given suffix. The target installs itself as an
 * event filter on the window. On each drag enter, drag move and drop it asks LocalFilesIn for
 * matching files. It accepts the proposed action only when there are some, and only a drop hands
 * them to the callback.
 */
#include "controls/FileDrop.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace tw::controls {

QStringList LocalFilesIn(const QMimeData* data, const QString& suffix) {
    QStringList files;
    if (data == nullptr || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        // An empty suffix matches every local file.
        if (url.isLocalFile() && url.fileName().endsWith(suffix, Qt::CaseInsensitive)) {
            files << url.toLocalFile();
        }
    }
    return files;
}

FileDropTarget::FileDropTarget(QWidget* window, QString suffix,
                               std::function<void(const QStringList&)> take)
    : QObject(window), suffix_(std::move(suffix)), take_(std::move(take)) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
        // QDragEnterEvent derives from QDragMoveEvent, which derives from QDropEvent.
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = LocalFilesIn(drop->mimeData(), suffix_);
        if (!files.isEmpty()) {
            drop->acceptProposedAction();
            if (type == QEvent::Drop) take_(files);
            // Returning true consumes the event, so the window's own handlers do not see a drag
            // that was taken.
            return true;
        }
    }
    // Drags with no matching file, and all other events, go on unchanged.
    return QObject::eventFilter(watched, event);
}

}  // namespace tw::controls
