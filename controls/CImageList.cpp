#include "controls/CImageList.h"

#include <QPixmap>

#include "controls/StandardImages.h"

namespace tw::controls {

TCImageList::TCImageList(QObject* parent) : QObject(parent) { LoadStandardImages(); }

void TCImageList::LoadStandardImages() {
    images_.clear();
    images_.reserve(kStandardImageCount);
    for (int i = 0; i < kStandardImageCount; ++i) images_.append(StandardImage(i));
}

QImage TCImageList::Image(int index) const {
    return (index >= 0 && index < images_.size()) ? images_[index] : QImage();
}

QIcon TCImageList::Icon(int index) const {
    const QImage image = Image(index);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

int TCImageList::Add(const QImage& image) {
    images_.append(image);
    return static_cast<int>(images_.size()) - 1;
}

}  // namespace tw::controls
