// The labelled edit's base: a single-line edit with its own caption box, a flat three-pixel
// frame that shows focus, hover and disabled state, and an optional drop-down button.
#pragma once

#include <QLineEdit>
#include <QPointer>

#include "controls/EditStyle.h"
#include "controls/Theme.h"

namespace tw::controls {

class TCCustomEdit;

// The caption box an edit keeps beside, above or below itself. It lives in the edit's parent;
// the edit places it (Left and Top follow the edit), the application sets its caption and size.
class TCBoundLabel : public QWidget {
    Q_OBJECT
  public:
    explicit TCBoundLabel(TCCustomEdit* edit);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment alignment);
    // Width and height write through to the bounds and re-place the label.
    void SetWidth(int width);
    void SetHeight(int height);

    TCTags Tags;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QPointer<TCCustomEdit> edit_;
    QString caption_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
};

class TCCustomEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit TCCustomEdit(QWidget* parent = nullptr);
    ~TCCustomEdit() override;

    // nullptr once the label has been destroyed.
    TCBoundLabel* cLabel() const { return label_; }
    TCLabelPosition cLabelPosition() const { return labelPosition_; }
    void SetLabelPosition(TCLabelPosition position);
    int cLabelSpacing() const { return labelSpacing_; }
    void SetLabelSpacing(int spacing);
    TCEditEffect& cEffects() { return effects_; }
    const TCEditEffect& cEffects() const { return effects_; }

    int SecondTag = 0;
    TCTags Tags;

    bool ShowDropButton() const { return showDropButton_; }
    void SetShowDropButton(bool show);
    int DropButtonWidth() const;
    bool MouseInside() const { return mouseInside_; }
    // Active = focused or hovered: the colours of the frame and background follow it.
    bool IsActive() const;

    // Re-places the label after the edit moved or the label changed size.
    void UpdateLabelPosition();

    virtual void DropDown();

    // Shows `ch` for every character of the text; 0 shows the text itself.
    void SetPasswordChar(QChar ch);
    QChar PasswordChar() const { return passwordChar_; }

  protected:
    virtual void PaintBorder(QPainter& painter);
    virtual void PaintDropButton(QPainter& painter);
    // The background colour of the text area for the current state.
    QColor BackgroundColor() const;
    // The same with the colour of the text on it.
    TextFill Background() const;

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ApplyMargins();
    void ApplyBackground();
    void FollowParent();

    QPointer<TCBoundLabel> label_;
    TCLabelPosition labelPosition_ = clpLeft;
    int labelSpacing_ = 0;
    TCEditEffect effects_;
    bool showDropButton_ = false;
    bool mouseInside_ = false;
    QString previousName_;
    QChar passwordChar_;
};

}  // namespace tw::controls
