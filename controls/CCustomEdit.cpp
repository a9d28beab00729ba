#include "controls/CCustomEdit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>

#include "controls/Accessibility.h"
#include "controls/CLabel.h"
#include "controls/ControlPaint.h"
#include "controls/EditGeometry.h"
#include "controls/Theme.h"

namespace tw::controls {

// ---- TCBoundLabel ----

TCBoundLabel::TCBoundLabel(TCCustomEdit* edit) : QWidget(nullptr), edit_(edit) {
    setObjectName(QStringLiteral("SubLabel"));
    setAutoFillBackground(false);
}

void TCBoundLabel::SetCaption(const QString& caption) {
    caption_ = caption;
    // Its edit is read aloud by its caption.
    if (edit_) edit_->setAccessibleName(WithoutAccelerator(caption));
    update();
}

void TCBoundLabel::SetAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void TCBoundLabel::SetWidth(int width) {
    resize(width, height());
    if (edit_) edit_->UpdateLabelPosition();
}

void TCBoundLabel::SetHeight(int height) {
    resize(width(), height);
    if (edit_) edit_->UpdateLabelPosition();
}

void TCBoundLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor frame = edit_ ? edit_->cEffects().ColorBorder() : LibraryTheme().FrameColor();
    const QFont textFont = edit_ ? edit_->font() : font();
    PaintCaptionBox(painter, rect(), PaletteFill(QPalette(), QPalette::Button), frame, caption_,
                    textFont, alignment_);
}

void TCBoundLabel::mousePressEvent(QMouseEvent* event) {
    // A click on the caption puts the caret into its edit, as the caption's accelerator does.
    if (edit_ && edit_->isEnabled()) edit_->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

// ---- TCCustomEdit ----

namespace {

// The platform style with another masking character for password fields.
class PasswordCharStyle : public QProxyStyle {
  public:
    explicit PasswordCharStyle(QChar ch) : ch_(ch) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return ch_.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

  private:
    QChar ch_;
};

}  // namespace

void TCCustomEdit::SetPasswordChar(QChar ch) {
    passwordChar_ = ch;
    if (ch.isNull()) {
        setEchoMode(QLineEdit::Normal);
        setStyle(nullptr);
        return;
    }
    auto* style = new PasswordCharStyle(ch);
    style->setParent(this);
    setStyle(style);
    setEchoMode(QLineEdit::Password);
}

TCCustomEdit::TCCustomEdit(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setAttribute(Qt::WA_Hover, true);
    resize(width(), kDefaultEditHeight);
    label_ = new TCBoundLabel(this);
    label_->resize(label_->width(), kDefaultEditHeight);
    connect(this, &QObject::objectNameChanged, this, [this](const QString& name) {
        // The caption starts as the edit's name and follows it until the application sets its own.
        if (label_ && label_->Caption() == previousName_) label_->SetCaption(name);
        previousName_ = name;
    });
    const Theme& theme = LibraryTheme();
    TCCustomEffect themed;
    themed.SetColorActive(theme.ActiveColor());
    themed.SetColorBorder(theme.FrameColor());
    themed.SetColorInActive(theme.InactiveColor());
    effects_.Assign(themed);
    effects_.OnChange = [this] { update(); };
    ApplyMargins();
    ApplyBackground();
    FollowParent();
}

TCCustomEdit::~TCCustomEdit() { delete label_.data(); }

void TCCustomEdit::SetLabelPosition(TCLabelPosition position) {
    if (!label_) return;
    labelPosition_ = position;
    if (position == clpHide) label_->setVisible(false);
    UpdateLabelPosition();
}

void TCCustomEdit::SetLabelSpacing(int spacing) {
    labelSpacing_ = spacing;
    UpdateLabelPosition();
}

void TCCustomEdit::UpdateLabelPosition() {
    if (!label_) return;
    const QRect placed = PlaceLabel(labelPosition_, geometry(), label_->size(), labelSpacing_);
    label_->setGeometry(placed);
}

void TCCustomEdit::SetShowDropButton(bool show) {
    if (show == showDropButton_) return;
    showDropButton_ = show;
    ApplyMargins();
    update();
}

int TCCustomEdit::DropButtonWidth() const { return kDropButtonWidth; }

bool TCCustomEdit::IsActive() const { return hasFocus() || mouseInside_; }

void TCCustomEdit::DropDown() {}

QColor TCCustomEdit::BackgroundColor() const { return Background().fill; }

TextFill TCCustomEdit::Background() const {
    if (!isEnabled()) {
        if (effects_.ColorDisabled().isValid()) return FixedFill(effects_.ColorDisabled());
        return PaletteFill(QPalette(), QPalette::Button);
    }
    return FixedFill(IsActive() ? effects_.ColorActive() : effects_.ColorInActive());
}

void TCCustomEdit::PaintBorder(QPainter& painter) {
    const QColor disabled =
        effects_.ColorDisabled().isValid() ? effects_.ColorDisabled() : Theme::DisabledColor();
    const bool active = IsActive();
    QColor inner = active ? effects_.ColorActive() : effects_.ColorInActive();
    if (!active && !isEnabled()) inner = disabled;
    // Focused, the innermost ring is the focus mark, in the text colour of the fill: it also
    // stands out from a selection's highlight that may touch it.
    const QColor mark = (hasFocus() && isEnabled()) ? FixedFill(BackgroundColor()).text : inner;
    PaintFrameRings(painter, FrameRect(size(), showDropButton_),
                    {effects_.ColorBorder(), inner, mark});
}

void TCCustomEdit::PaintDropButton(QPainter& painter) {
    const QRect column(width() - kDropButtonWidth, 0, kDropButtonWidth, height());
    const TextFill face = PaletteFill(QPalette(), QPalette::Button);
    painter.fillRect(column, face.fill);
    const QRect frame = DropButtonRect(size());
    PaintFrame(painter, frame, effects_.ColorBorder());
    painter.setPen(face.text);
    painter.setBrush(face.text);
    painter.drawPolygon(DropArrow(frame));
}

void TCCustomEdit::paintEvent(QPaintEvent* event) {
    // The platform edit paints its panel in the palette's base colour: keep it in step with the
    // state (styles and colours may have changed since the last state change).
    if (palette().color(QPalette::Base) != BackgroundColor()) ApplyBackground();
    {
        QPainter background(this);
        background.fillRect(rect(), BackgroundColor());
    }
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    PaintBorder(painter);
    if (showDropButton_) PaintDropButton(painter);
}

void TCCustomEdit::ApplyMargins() {
    // QLineEdit keeps 2 pixels of its own on the left and right of the text.
    setTextMargins(kEditBorderWidth - 2, 0,
                   kEditBorderWidth - 2 + (showDropButton_ ? kDropButtonWidth : 0), 0);
}

void TCCustomEdit::ApplyBackground() {
    // The platform edit draws its text, caret and hint in the palette's text colours: they follow
    // the fill (the cream and beige fills are fixed, so is their text).
    QPalette pal = palette();
    const TextFill fill = Background();
    pal.setColor(QPalette::Base, fill.fill);
    pal.setColor(QPalette::Disabled, QPalette::Base, fill.fill);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Text, fill.text);
        pal.setColor(group, QPalette::PlaceholderText, DimmedText(fill));
    }
    // Disabled: the text of the fill dimmed, readable on a light and a dark button face alike.
    pal.setColor(QPalette::Disabled, QPalette::Text, DimmedText(fill));
    setPalette(pal);
}

void TCCustomEdit::FollowParent() {
    if (!label_) return;
    QWidget* parent = parentWidget();
    label_->setParent(parent);
    if (parent) label_->setVisible(labelPosition_ != clpHide);
    UpdateLabelPosition();
}

bool TCCustomEdit::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ParentChange:
            FollowParent();
            break;
        case QEvent::ShowToParent:
            // A hidden caption stays hidden (it would lie over the edit).
            if (label_) label_->setVisible(labelPosition_ != clpHide);
            break;
        case QEvent::HideToParent:
            if (label_) label_->setVisible(false);
            break;
        default:
            break;
    }
    return QLineEdit::event(event);
}

void TCCustomEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        if (label_) label_->setEnabled(isEnabled());
        ApplyBackground();
        update();
    } else if (event->type() == QEvent::LayoutDirectionChange) {
        if (label_) label_->setLayoutDirection(layoutDirection());
    }
    QLineEdit::changeEvent(event);
}

void TCCustomEdit::enterEvent(QEnterEvent* event) {
    if (QApplication::activeWindow() != nullptr) {
        mouseInside_ = true;
        ApplyBackground();
        update();
    }
    QLineEdit::enterEvent(event);
}

void TCCustomEdit::leaveEvent(QEvent* event) {
    mouseInside_ = false;
    ApplyBackground();
    update();
    QLineEdit::leaveEvent(event);
}

void TCCustomEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    ApplyBackground();
    update();
}

void TCCustomEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    ApplyBackground();
    update();
}

void TCCustomEdit::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && !ClientRect(size(), showDropButton_).contains(pos)) {
        // A press on the frame focuses the field; on the button it also opens the drop-down,
        // posted so that the press has finished before a picker window appears.
        if (isEnabled()) setFocus(Qt::MouseFocusReason);
        if (hasFocus() && HitsDropButton(pos, size(), showDropButton_)) {
            QMetaObject::invokeMethod(
                this, [this] { DropDown(); }, Qt::QueuedConnection);
        }
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TCCustomEdit::moveEvent(QMoveEvent* event) {
    QLineEdit::moveEvent(event);
    UpdateLabelPosition();
}

void TCCustomEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    UpdateLabelPosition();
}

}  // namespace tw::controls
