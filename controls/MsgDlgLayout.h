// The message dialog's tables (kinds, buttons) and its layout arithmetic, without a window.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <vector>

namespace tw::controls {

// The kinds a caller passes (numbered as the callers pass them).
enum MsgDlgKind { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// Button bits, laid out from left to right in this order.
enum MsgDlgBtn {
    mbYes = 0,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    kMsgDlgButtonCount
};
using MsgDlgButtons = uint16_t;  // set of MsgDlgBtn bits
constexpr MsgDlgButtons MsgButton(MsgDlgBtn b) { return static_cast<MsgDlgButtons>(1u << b); }
inline constexpr MsgDlgButtons kMbOKOnly = MsgButton(mbOK);
inline constexpr MsgDlgButtons kMbYesNo = MsgButton(mbYes) | MsgButton(mbNo);

// Modal results.
enum MsgDlgResult : int16_t {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

struct MsgDlgButtonInfo {
    const char* name;
    const char* caption;
    int16_t modalResult;
};
const MsgDlgButtonInfo& ButtonInfo(MsgDlgBtn button);

// The button that Escape presses: the set's safe answer, the one that changes nothing. Cancel
// (or Abort, captioned "Cancel") when the set has it, else No, else OK; -1 for a set with none of
// them (Escape then does nothing).
int EscapeButton(MsgDlgButtons buttons);

// The window caption of a kind; the custom kind uses `applicationTitle`.
QString KindCaption(MsgDlgKind kind, const QString& applicationTitle);
bool KindHasPicture(MsgDlgKind kind);

inline constexpr int kMsgButtonWidth = 95;
inline constexpr int kMsgButtonHeight = 22;
inline constexpr int kMsgPictureSize = 32;

struct MsgDlgLayout {
    QSize client;
    QRect text;
    QRect picture;               // empty without a picture
    std::vector<QRect> buttons;  // left to right
};

// `textSize` is the text's bounding box measured with word wrap within half the screen width.
// Buttons are `buttonWidth` wide (wider than the standard 95 only for longer captions), 8 pixels
// apart. The dialog is at least `minimumWidth` wide (room for its title), the buttons centred
// across it.
MsgDlgLayout ComputeMsgDlgLayout(QSize textSize, bool hasPicture, int buttonCount,
                                 int buttonWidth = kMsgButtonWidth, int minimumWidth = 150);

}  // namespace tw::controls
