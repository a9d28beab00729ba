// Small pictures of the edit family, drawn with QPainter: the message dialog's kind pictures
// and the arrows of the date picker's month and year buttons.
#pragma once

#include <QPixmap>
#include <QRect>

#include "controls/MsgDlgLayout.h"

class QPainter;

namespace tw::controls {

// 32 x 32 picture of a message kind on a transparent background (a null pixmap for the custom
// kind): warning and confirmation a yellow triangle with "!", error a red disc with a cross,
// information a blue disc with "i".
QPixmap MsgKindPicture(MsgDlgKind kind);

enum class ArrowDirection { Left, Right };
// One arrow head, or two side by side (`twice`), centred in `rect`.
void DrawStepArrow(QPainter& painter, const QRect& rect, ArrowDirection direction, bool twice);

}  // namespace tw::controls
