// Files dropped onto a window: a target that takes the local files whose names end in a given
// suffix (any case) and hands them on; drags that carry none of them are not taken.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QMimeData;
class QWidget;

namespace tw::controls {

// The local files among dragged or dropped data whose names end in `suffix` (any case).
QStringList LocalFilesIn(const QMimeData* data, const QString& suffix);

class FileDropTarget final : public QObject {
  public:
    // Makes `window` take drops of such files; `take` gets the files of each drop. The target
    // lives as long as the window.
    FileDropTarget(QWidget* window, QString suffix, std::function<void(const QStringList&)> take);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString suffix_;
    std::function<void(const QStringList&)> take_;
};

}  // namespace tw::controls
