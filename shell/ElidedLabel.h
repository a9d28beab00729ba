// A status bar label whose text never widens the window: a text longer than the room the label
// gets is cut at its end with "…", and the tool tip holds the whole text. Rich text after it (a
// link such as "Open folder" or "Retry") always stays whole.
#pragma once

#include <QLabel>
#include <QString>

namespace tw::shell {

// A status bar label that may hold links: focused (Tab reaches its links), it is framed in its
// text colour, one pixel inside its edge, so the keyboard user sees where the focus is.
class LinkLabel : public QLabel {
    Q_OBJECT
  public:
    explicit LinkLabel(QWidget* parent = nullptr) : QLabel(parent) {}

  protected:
    void paintEvent(QPaintEvent* event) override;
};

class ElidedLabel : public LinkLabel {
    Q_OBJECT
  public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // `text` is plain text, shown in bold with `bold`; `afterHtml` is rich text shown whole after
    // it; `toolTipDetail` is a line the tool tip adds after the whole text.
    void SetContent(const QString& text, bool bold = false, const QString& afterHtml = {},
                    const QString& toolTipDetail = {});
    QString PlainText() const { return text_; }
    // True while the label shows less than the whole text.
    bool IsElided() const { return elided_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QFont TextFont() const;
    int AfterWidth() const;
    int WidthFor(int textWidth) const;
    void Render();

    QString text_;
    bool bold_ = false;
    QString after_;
    QString detail_;
    bool elided_ = false;
};

}  // namespace tw::shell
