#include "controls/CMsgDlg.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "controls/EditPictures.h"
#include "controls/WindowPlacement.h"

namespace tw::controls {
namespace {

MsgDlgHandler& Handler() {
    static MsgDlgHandler handler;
    return handler;
}

QSize ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

// The most a dialog may be high: the screen's free area less room for a title bar.
int MaximumDialogHeight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int available = screen ? screen->availableGeometry().height() : 768;
    return std::max(200, available - 64);
}

constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignLeft | Qt::AlignTop;

// A screen reader announces the message dialog as an alert: its name is the kind's caption
// ("Warning"), its description the message itself.
class MsgDlgAccessible final : public QAccessibleWidget {
  public:
    explicit MsgDlgAccessible(QWidget* dialog)
        : QAccessibleWidget(dialog, QAccessible::AlertMessage) {}
};

QAccessibleInterface* MsgDlgAccessibleFactory(const QString&, QObject* object) {
    if (auto* dialog = qobject_cast<TCMsgDlgWin*>(object)) return new MsgDlgAccessible(dialog);
    return nullptr;
}

void InstallMsgDlgAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(MsgDlgAccessibleFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace

void TCMsgDlgWin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

QString MsgDlgDisplayText(const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

TCMsgDlgWin::TCMsgDlgWin(const QString& rawText, MsgDlgKind kind, MsgDlgButtons buttons,
                         int helpContext, QWidget* parent, const MsgDlgOptions& options)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      helpContext_(helpContext),
      buttons_(buttons) {
    InstallMsgDlgAccessibility();
    QFont dialogFont(QStringLiteral("MS Sans Serif"));
    dialogFont.setPointSize(8);
    setFont(dialogFont);

    const int wrapWidth = ScreenSize().width() / 2;
    const QString text = MsgDlgDisplayText(rawText);
    const QRect box =
        QFontMetrics(dialogFont).boundingRect(QRect(0, 0, wrapWidth, 0), kTextFlags, text);
    const bool hasPicture = KindHasPicture(kind);
    QFont buttonFont = dialogFont;
    buttonFont.setPointSize(8);
    const auto captionOf = [&options](int b) {
        const QString& own = options.captions[static_cast<size_t>(b)];
        return own.isEmpty() ? QString::fromUtf8(ButtonInfo(static_cast<MsgDlgBtn>(b)).caption)
                             : own;
    };
    int buttonCount = 0;
    int buttonWidth = kMsgButtonWidth;
    const QFontMetrics buttonMetrics(buttonFont);
    for (int b = 0; b < kMsgDlgButtonCount; ++b) {
        if (!(buttons & MsgButton(static_cast<MsgDlgBtn>(b)))) continue;
        ++buttonCount;
        // A longer caption of its own widens every button of the row alike.
        const QString plain = QString(captionOf(b)).remove(QLatin1Char('&'));
        buttonWidth = std::max(buttonWidth, buttonMetrics.horizontalAdvance(plain) + 16);
    }
    // The window manager's title bar shows the kind's caption whole ("Information", not "In…").
    const QString caption = KindCaption(kind, QApplication::applicationDisplayName());
    const int titleWidth = std::min(WidthForTitle(caption), ScreenSize().width() / 2);
    layout_ = ComputeMsgDlgLayout(box.size(), hasPicture, buttonCount, buttonWidth, titleWidth);
    // A text taller than the screen (the minute lines of a long session) scrolls, so that the
    // buttons stay on the screen.
    const int overflow = layout_.client.height() - MaximumDialogHeight();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (overflow > 0) {
        layout_ = ComputeMsgDlgLayout(QSize(box.width() + scrollBar + 4, box.height() - overflow),
                                      hasPicture, buttonCount, buttonWidth, titleWidth);
    }

    auto* message = new QLabel(text, overflow > 0 ? nullptr : this);
    message->setObjectName(QStringLiteral("Message"));
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (overflow > 0) {
        scroll_ = new QScrollArea(this);
        scroll_->setObjectName(QStringLiteral("MessageScroll"));
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setWidgetResizable(true);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Lines that long are read and copied rather than glanced at.
        message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        scroll_->setWidget(message);
        scroll_->setGeometry(layout_.text);
    } else {
        message->setGeometry(layout_.text);
    }

    if (hasPicture) {
        auto* image = new QLabel(this);
        image->setObjectName(QStringLiteral("Image"));
        image->setPixmap(MsgKindPicture(kind));
        image->setGeometry(layout_.picture);
    }

    int index = 0;
    QWidget* previous = nullptr;
    for (int b = 0; b < kMsgDlgButtonCount; ++b) {
        const auto bit = static_cast<MsgDlgBtn>(b);
        if (!(buttons & MsgButton(bit))) continue;
        const MsgDlgButtonInfo& info = ButtonInfo(bit);
        auto* button = new QPushButton(captionOf(b), this);
        button->setObjectName(QString::fromUtf8(info.name));
        button->setFont(buttonFont);
        button->setGeometry(layout_.buttons[static_cast<size_t>(index++)]);
        button->setAutoDefault(false);
        button->installEventFilter(this);
        const int result = info.modalResult;
        connect(button, &QPushButton::clicked, this, [this, result] {
            if (result != mrNone) Finish(result);
        });
        if (previous) setTabOrder(previous, button);
        previous = button;
        buttonOf_[b] = button;
    }
    // A warning makes "No" the default button, a question the button it names; the default
    // button comes first in the tab order and has the focus.
    int defaultButton = options.defaultButton;
    if (defaultButton < 0 && kind == mtWarning) defaultButton = mbNo;
    if (defaultButton >= 0 && defaultButton < kMsgDlgButtonCount && buttonOf_[defaultButton]) {
        QPushButton* chosen = buttonOf_[defaultButton];
        chosen->setDefault(true);
        QWidget* first = chosen;
        for (int b = 0; b < kMsgDlgButtonCount; ++b) {
            if (buttonOf_[b] && b != defaultButton) {
                setTabOrder(first, buttonOf_[b]);
                first = buttonOf_[b];
            }
        }
        chosen->setFocus();
    }

    setWindowTitle(caption);
    setAccessibleName(caption);
    setAccessibleDescription(text);
    if (scroll_ != nullptr) {
        // Resizable from this size up: the text takes the room, the buttons keep to the bottom.
        setMinimumSize(layout_.client);
        resize(layout_.client);
    } else {
        setFixedSize(layout_.client);
    }
    // Centred on the window that shows it, title bar and all inside the screen's free area.
    PlaceWindowOnScreen(this, parent);
}

QPushButton* TCMsgDlgWin::Button(MsgDlgBtn button) const { return buttonOf_[button]; }

void TCMsgDlgWin::Finish(int modalResult) { done(modalResult); }

bool TCMsgDlgWin::HandleDialogKey(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (buttonOf_[mbOK]) {
            buttonOf_[mbOK]->click();
        } else {
            for (QPushButton* button : buttonOf_) {
                if (button && button->isDefault()) button->click();
            }
        }
        return true;
    }
    if (key == Qt::Key_Escape) {
        // The safe answer, as the platforms' own message boxes give it: Cancel, No or OK.
        const int escape = EscapeButton(buttons_);
        if (escape >= 0 && buttonOf_[escape]) buttonOf_[escape]->click();
        return true;
    }
    return false;
}

void TCMsgDlgWin::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (scroll_ == nullptr) return;
    const int dw = width() - layout_.client.width();
    const int dh = height() - layout_.client.height();
    scroll_->setGeometry(layout_.text.adjusted(0, 0, dw, dh));
    int index = 0;
    for (QPushButton* button : buttonOf_) {
        if (button == nullptr) continue;
        button->setGeometry(layout_.buttons[static_cast<size_t>(index++)].translated(dw / 2, dh));
    }
}

void TCMsgDlgWin::keyPressEvent(QKeyEvent* event) {
    if (HandleDialogKey(event->key())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TCMsgDlgWin::eventFilter(QObject* watched, QEvent* event) {
    // Enter and Escape follow the dialog's rules even when a button has the focus.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (HandleDialogKey(key->key())) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

MsgDlgHandler SetMsgDlgHandler(MsgDlgHandler handler) {
    MsgDlgHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

int16_t ShowMsgDlg(const QString& text, MsgDlgKind kind, MsgDlgButtons buttons, int helpContext,
                   const MsgDlgOptions& options) {
    if (Handler()) return Handler()(MsgDlgRequest{text, kind, buttons, helpContext, options});
    TCMsgDlgWin dialog(text, kind, buttons, helpContext, QApplication::activeWindow(), options);
    const int result = dialog.exec();
    return static_cast<int16_t>(result == 0 ? mrCancel : result);
}

}  // namespace tw::controls
