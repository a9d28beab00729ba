/*
 * Keeps the standard images at the front of the list and added ones after them. standardCount_
 * marks where the standard ones end, and only those are drawn anew for other pixel ratios.
 */
#include "controls/CImageList.h"

#include <QPixmap>

#include "controls/StandardImages.h"

namespace tw::controls {

TCImageList::TCImageList(QObject* parent) : QObject(parent) { LoadStandardImages(); }

void TCImageList::LoadStandardImages() {
    images_.clear();
    images_.reserve(kStandardImageCount);
    for (int i = 0; i < kStandardImageCount; ++i) images_.append(StandardImage(i));
    standardCount_ = kStandardImageCount;
}

QImage TCImageList::Image(int index, qreal devicePixelRatio) const {
    if (index < 0 || index >= images_.size()) return {};
    // After Clear() standardCount_ is 0, so every index then returns the stored image as it is.
    if (index < standardCount_ && devicePixelRatio != 1.0) {
        return StandardImage(index, devicePixelRatio);
    }
    return images_[index];
}

QIcon TCImageList::Icon(int index) const {
    const QImage image = Image(index);
    if (image.isNull()) return {};
    QIcon icon(QPixmap::fromImage(image));
    if (index < standardCount_) {
        // Each extra pixmap is drawn for its ratio, so the icon holds four sizes of the same
        // picture.
        for (const qreal ratio : {1.25, 1.5, 2.0}) {
            icon.addPixmap(QPixmap::fromImage(StandardImage(index, ratio)));
        }
    }
    return icon;
}

int TCImageList::Add(const QImage& image) {
    images_.append(image);
    return static_cast<int>(images_.size()) - 1;
}

}  // namespace tw::controls
