// The message dialog through which every message of the program is shown.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "controls/MsgDlgLayout.h"

class QLabel;
class QPushButton;

class QScrollArea;

namespace tw::controls {

// What a question adds to a plain message: the button that Enter presses and that has the focus
// (a warning's default is "No"), and captions of its own for some buttons (a question with
// answers such as "Download first" uses the bits of Yes, No and Cancel with other captions).
struct MsgDlgOptions {
    int defaultButton = -1;                            // a MsgDlgBtn, or -1 for the kind's default
    std::array<QString, kMsgDlgButtonCount> captions;  // empty: the button's own caption

    static MsgDlgOptions Default(MsgDlgBtn button) {
        MsgDlgOptions o;
        o.defaultButton = button;
        return o;
    }
};

// The text as the dialog shows it: a carriage return (alone or before a line feed) breaks the
// line, as the messages that use it mean it to.
QString MsgDlgDisplayText(const QString& text);

// The modal dialog: text, kind picture, button row, caption of the kind.
class TCMsgDlgWin : public QDialog {
    Q_OBJECT
  public:
    TCMsgDlgWin(const QString& text, MsgDlgKind kind, MsgDlgButtons buttons, int helpContext,
                QWidget* parent = nullptr, const MsgDlgOptions& options = {});

    int HelpContext() const { return helpContext_; }
    // The button of a bit, or nullptr when the set lacks it.
    QPushButton* Button(MsgDlgBtn button) const;
    const MsgDlgLayout& Layout() const { return layout_; }
    // Closes with a modal result (what a button press does).
    void Finish(int modalResult);

    // The scroll area around a text too tall for the screen, or nullptr.
    QScrollArea* MessageScroll() const { return scroll_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool HandleDialogKey(int key);

    int helpContext_;
    MsgDlgButtons buttons_;
    MsgDlgLayout layout_;
    QPushButton* buttonOf_[kMsgDlgButtonCount] = {};
    // A text taller than the screen scrolls in a dialog that can be resized.
    QScrollArea* scroll_ = nullptr;
};

// What ShowMsgDlg receives; a handler installed with SetMsgDlgHandler gets it instead of the
// dialog (tests of windows capture messages this way, without a modal loop).
struct MsgDlgRequest {
    QString text;
    MsgDlgKind kind;
    MsgDlgButtons buttons;
    int helpContext;
    MsgDlgOptions options = {};
};
using MsgDlgHandler = std::function<int16_t(const MsgDlgRequest&)>;

// Installs a handler (an empty one restores the dialog) and returns the previous one.
MsgDlgHandler SetMsgDlgHandler(MsgDlgHandler handler);

// Installs a handler for the lifetime of the object and restores the previous one after.
class ScopedMsgDlgHandler {
  public:
    explicit ScopedMsgDlgHandler(MsgDlgHandler handler)
        : previous_(SetMsgDlgHandler(std::move(handler))) {}
    ~ScopedMsgDlgHandler() { SetMsgDlgHandler(std::move(previous_)); }
    ScopedMsgDlgHandler(const ScopedMsgDlgHandler&) = delete;
    ScopedMsgDlgHandler& operator=(const ScopedMsgDlgHandler&) = delete;

  private:
    MsgDlgHandler previous_;
};

// Shows the message modally and returns the modal result of the pressed button (mrCancel when
// the window is closed from its title bar).
int16_t ShowMsgDlg(const QString& text, MsgDlgKind kind, MsgDlgButtons buttons, int helpContext,
                   const MsgDlgOptions& options = {});

}  // namespace tw::controls
