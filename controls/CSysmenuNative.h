// The native side of TCSysMenu: on Windows the mirrored entries go into the window's system
// menu (GetSystemMenu) and its WM_SYSCOMMAND / WM_INITMENUPOPUP messages come back to the
// component; elsewhere there is no system menu and these do nothing.
#pragma once

#include <QList>

class QWidget;

namespace tw::controls {

struct SysMenuEntry;
class TCSysMenu;

// Replaces the window's mirrored system-menu items (from the eighth item on) by `entries`.
void ApplyNativeSystemMenu(QWidget* owner, const QList<SysMenuEntry>& entries);
// Restores the window's own system menu.
void RestoreNativeSystemMenu(QWidget* owner);
// Routes the window's system-menu messages to its component while one exists.
void AttachNativeSystemMenu(TCSysMenu* component, QWidget* owner);
void DetachNativeSystemMenu(TCSysMenu* component);

}  // namespace tw::controls
