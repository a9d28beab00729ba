// The pictures of the main window's two big buttons, drawn by the program: the instrument
// (a control module with its display and gauge) and an ID tag on its ring.
#pragma once

#include <QImage>

namespace tw::shell {

QImage InstrumentPicture(int size = 255);
QImage IdTagPicture(int size = 250);
// The program's window icon.
QImage ProgramIcon(int size = 64);

}  // namespace tw::shell
