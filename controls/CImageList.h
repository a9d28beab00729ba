// The library's image list: it always holds the 48 standard 16 x 16 images (StandardImages.h).
// Images a form adds are discarded when the form has finished loading (Loaded()).
#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QObject>

namespace tw::controls {

class TCImageList : public QObject {
    Q_OBJECT
  public:
    // Standard indexes the windows use.
    static constexpr int kCloseImage = 3;
    static constexpr int kPrintImage = 21;

    explicit TCImageList(QObject* parent = nullptr);

    int Count() const { return static_cast<int>(images_.size()); }
    int Width() const { return 16; }
    int Height() const { return 16; }
    // The image at the index; a null image outside the list. A standard image is drawn anew
    // for the device pixel ratio; an added one comes as it was added.
    QImage Image(int index, qreal devicePixelRatio = 1.0) const;
    // The icon of the image: a standard image holds pictures drawn for 1x, 1.25x, 1.5x and 2x,
    // so toolbars and buttons pick a sharp one on any screen.
    QIcon Icon(int index) const;

    // Adds an image (as a form that stores its own would); returns its index.
    int Add(const QImage& image);
    void Clear() {
        images_.clear();
        standardCount_ = 0;
    }
    // The form has finished loading: the list holds the standard images again.
    void Loaded() { LoadStandardImages(); }

  private:
    void LoadStandardImages();

    QList<QImage> images_;
    int standardCount_ = 0;  // the first images are the standard ones
};

}  // namespace tw::controls
