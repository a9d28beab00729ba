#include "controls/CMsgDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "controls/EditPictures.h"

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

constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignLeft | Qt::AlignTop;

}  // namespace

TCMsgDlgWin::TCMsgDlgWin(const QString& text, MsgDlgKind kind, MsgDlgButtons buttons,
                         int helpContext, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      helpContext_(helpContext),
      buttons_(buttons) {
    QFont dialogFont(QStringLiteral("MS Sans Serif"));
    dialogFont.setPointSize(8);
    setFont(dialogFont);

    const int wrapWidth = ScreenSize().width() / 2;
    const QRect box =
        QFontMetrics(dialogFont).boundingRect(QRect(0, 0, wrapWidth, 0), kTextFlags, text);
    const bool hasPicture = KindHasPicture(kind);
    int buttonCount = 0;
    for (int b = 0; b < kMsgDlgButtonCount; ++b) {
        if (buttons & MsgButton(static_cast<MsgDlgBtn>(b))) ++buttonCount;
    }
    layout_ = ComputeMsgDlgLayout(box.size(), hasPicture, buttonCount);

    auto* message = new QLabel(text, this);
    message->setObjectName(QStringLiteral("Message"));
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message->setGeometry(layout_.text);

    if (hasPicture) {
        auto* image = new QLabel(this);
        image->setObjectName(QStringLiteral("Image"));
        image->setPixmap(MsgKindPicture(kind));
        image->setGeometry(layout_.picture);
    }

    QFont buttonFont = dialogFont;
    buttonFont.setPointSize(8);
    int index = 0;
    QWidget* previous = nullptr;
    for (int b = 0; b < kMsgDlgButtonCount; ++b) {
        const auto bit = static_cast<MsgDlgBtn>(b);
        if (!(buttons & MsgButton(bit))) continue;
        const MsgDlgButtonInfo& info = ButtonInfo(bit);
        auto* button = new QPushButton(QString::fromUtf8(info.caption), this);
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
    // A warning makes "No" the default button and puts it first in the tab order.
    if (kind == mtWarning && buttonOf_[mbNo]) {
        buttonOf_[mbNo]->setDefault(true);
        QWidget* first = buttonOf_[mbNo];
        for (int b = 0; b < kMsgDlgButtonCount; ++b) {
            if (buttonOf_[b] && b != mbNo) {
                setTabOrder(first, buttonOf_[b]);
                first = buttonOf_[b];
            }
        }
        buttonOf_[mbNo]->setFocus();
    }

    setWindowTitle(KindCaption(kind, QApplication::applicationDisplayName()));
    setFixedSize(layout_.client);
    const QSize screen = ScreenSize();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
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
        if (buttonOf_[mbCancel]) buttonOf_[mbCancel]->click();
        return true;
    }
    return false;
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

int16_t ShowMsgDlg(const QString& text, MsgDlgKind kind, MsgDlgButtons buttons, int helpContext) {
    if (Handler()) return Handler()(MsgDlgRequest{text, kind, buttons, helpContext});
    TCMsgDlgWin dialog(text, kind, buttons, helpContext, QApplication::activeWindow());
    const int result = dialog.exec();
    return static_cast<int16_t>(result == 0 ? mrCancel : result);
}

}  // namespace tw::controls
