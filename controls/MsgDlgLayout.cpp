/*
 * Holds the message dialog's fixed tables and turns a measured text size, an optional picture and
 * a button count into client-area rectangles. ButtonInfo and KindCaption are lookups, and
 * EscapeButton picks one button from a bit set. ComputeMsgDlgLayout puts the picture and text side
 * by side at a 10-pixel margin and the buttons in one centred row beneath them.
 */
#include "controls/MsgDlgLayout.h"

#include <algorithm>

namespace tw::controls {

const MsgDlgButtonInfo& ButtonInfo(MsgDlgBtn button) {
    // Indexed by MsgDlgBtn, so the rows follow the enum order; each row holds the name, the
    // caption with its & accelerator and the modal result.
    static constexpr MsgDlgButtonInfo kTable[kMsgDlgButtonCount] = {
        {"Yes", "&Yes", mrYes},
        {"No", "&No", mrNo},
        {"OK", "&OK", mrOk},
        {"Cancel", "&Cancel", mrCancel},
        {"Abort", "&Cancel", mrAbort},
        {"Retry", "&Repeat", mrRetry},
        {"Ignore", "&Ignore", mrIgnore},
        {"All", "&Everything", mrAll},
        {"NoToAll", "&Reject all", mrNoToAll},
        {"YesToAll", "&Accept all", mrYesToAll},
        {"Help", "&Help", mrNone},
    };
    return kTable[button];
}

QString KindCaption(MsgDlgKind kind, const QString& applicationTitle) {
    switch (kind) {
        case mtWarning:
            return QStringLiteral("0072: Warning");
        case mtError:
            return QStringLiteral("0073: Error");
        case mtInformation:
            return QStringLiteral("Information");
        case mtConfirmation:
            return QStringLiteral("Confirmation");
        case mtCustom:
            return applicationTitle;
    }
    return applicationTitle;
}

int EscapeButton(MsgDlgButtons buttons) {
    // Returns the enum value of the first listed button whose bit is set, not the bit itself; for
    // Yes|No that is mbNo (1).
    for (const MsgDlgBtn b : {mbCancel, mbAbort, mbNo, mbOK}) {
        if (buttons & MsgButton(b)) return b;
    }
    return -1;
}

bool KindHasPicture(MsgDlgKind kind) { return kind >= mtWarning && kind <= mtConfirmation; }

MsgDlgLayout ComputeMsgDlgLayout(QSize textSize, bool hasPicture, int buttonCount, int buttonWidth,
                                 int minimumWidth) {
    const int kButtonPitch = buttonWidth + 8;
    const int tw = textSize.width();
    const int th = textSize.height();
    int contentWidth = tw + 20;
    int contentHeight = th + 10;
    if (hasPicture) {
        contentWidth += kMsgPictureSize + 10;
        contentHeight = std::max(contentHeight, kMsgPictureSize + 10);
    }
    // Each button takes its width plus the 8-pixel gap, and 22 more covers the margins; two
    // 95-wide buttons need 2 * 103 + 22 = 228.
    const int buttonRow = buttonCount * kButtonPitch + 22;

    MsgDlgLayout layout;
    layout.client =
        QSize(std::max({minimumWidth, contentWidth, buttonRow}), std::max(30, contentHeight + 40));

    const int textLeft = hasPicture ? 10 + kMsgPictureSize + 10 : 10;
    if (hasPicture && kMsgPictureSize > th) {
        layout.picture = QRect(10, 10, kMsgPictureSize, kMsgPictureSize);
        layout.text = QRect(textLeft, 10 + (kMsgPictureSize - th) / 2, tw, th);
    } else {
        layout.text = QRect(textLeft, 10, tw, th);
        if (hasPicture) {
            layout.picture =
                QRect(10, 10 + (th - kMsgPictureSize) / 2, kMsgPictureSize, kMsgPictureSize);
        }
    }
    const int bottom = std::max(layout.text.bottom(), hasPicture ? layout.picture.bottom() : 0) + 1;
    const int top = bottom + 10;
    // With a 200x40 text, a picture and two buttons, the client is 262 wide and the text sits at
    // (52, 10). The picture is centred against the text at y 14, and the buttons stand at y 60
    // from x 131 - 114 + 15 = 32.
    int x = layout.client.width() / 2 - buttonRow / 2 + 15;
    for (int i = 0; i < buttonCount; ++i) {
        layout.buttons.emplace_back(x, top, buttonWidth, kMsgButtonHeight);
        x += kButtonPitch;
    }
    return layout;
}

}  // namespace tw::controls
