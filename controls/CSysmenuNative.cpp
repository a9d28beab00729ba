/*
 * On Windows, writes the model entries into a window's native system menu and routes that window's
 * system-menu messages back to its component; on other platforms every function is empty. A single
 * process-wide native event filter holds (window handle, component) pairs. The filter is installed
 * when the first component attaches and removed when the last one detaches. The handle is taken at
 * attach time, and incoming messages are matched against it.
 */
#include "controls/CSysmenuNative.h"

#include "controls/CSysmenu.h"

#ifdef Q_OS_WIN
#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>
#endif

namespace tw::controls {

#ifdef Q_OS_WIN

namespace {

HWND WindowOf(QWidget* owner) {
    return owner ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
}

// Routes WM_SYSCOMMAND and WM_INITMENUPOPUP of windows with a component to that component.
class SysMenuMessages final : public QAbstractNativeEventFilter {
  public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override {
        if (type != "windows_generic_MSG") return false;
        const MSG* msg = static_cast<const MSG*>(message);
        // Every pair with the message's window handle is visited.
        for (const auto& [hwnd, component] : components_) {
            if (hwnd != msg->hwnd) continue;
            if (msg->message == WM_SYSCOMMAND) {
                // The system uses the low four bits; our command numbers are multiples of 16.
                const int command = static_cast<int>(msg->wParam & 0xFFF0);
                if (command < 0xF000 && component->SystemCommand(command)) {
                    *result = 0;
                    return true;
                }
            } else if (msg->message == WM_INITMENUPOPUP && HIWORD(msg->lParam) != 0) {
                component->MenuInitialised();
            }
        }
        return false;
    }
    QList<QPair<HWND, TCSysMenu*>> components_;
};

SysMenuMessages& Messages() {
    static SysMenuMessages filter;
    return filter;
}

}  // namespace

void ApplyNativeSystemMenu(QWidget* owner, const QList<SysMenuEntry>& entries) {
    HWND hwnd = WindowOf(owner);
    if (!hwnd) return;
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    if (!menu) return;
    // Deletes at position 7 until only the window's own seven items remain, then appends every
    // entry in order.
    while (GetMenuItemCount(menu) > TCSysMenu::kFirstMirroredPosition) {
        DeleteMenu(menu, TCSysMenu::kFirstMirroredPosition, MF_BYPOSITION);
    }
    for (const SysMenuEntry& e : entries) {
        if (e.kind == SysMenuEntry::Kind::Separator) {
            AppendMenuW(menu, MF_SEPARATOR, static_cast<UINT_PTR>(e.command), nullptr);
            continue;
        }
        UINT flags = MF_STRING;
        if (e.checked) flags |= MF_CHECKED;
        if (e.disabled) flags |= MF_GRAYED;
        if (e.columnBreak) flags |= MF_MENUBREAK;
        if (e.columnBreakBar) flags |= MF_MENUBARBREAK;
        const std::wstring text = e.text.toStdWString();
        AppendMenuW(menu, flags, static_cast<UINT_PTR>(e.command), text.c_str());
    }
}

void RestoreNativeSystemMenu(QWidget* owner) {
    // Passing TRUE makes Windows reset the system menu to its default copy.
    if (HWND hwnd = WindowOf(owner)) GetSystemMenu(hwnd, TRUE);
}

void AttachNativeSystemMenu(TCSysMenu* component, QWidget* owner) {
    SysMenuMessages& m = Messages();
    if (m.components_.isEmpty()) QCoreApplication::instance()->installNativeEventFilter(&m);
    m.components_.append({WindowOf(owner), component});
}

void DetachNativeSystemMenu(TCSysMenu* component) {
    SysMenuMessages& m = Messages();
    // Walks backwards so that removing an item does not skip the next one.
    for (qsizetype i = m.components_.size() - 1; i >= 0; --i) {
        if (m.components_[i].second == component) m.components_.removeAt(i);
    }
    if (m.components_.isEmpty() && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(&m);
    }
}

#else

void ApplyNativeSystemMenu(QWidget*, const QList<SysMenuEntry>&) {}
void RestoreNativeSystemMenu(QWidget*) {}
void AttachNativeSystemMenu(TCSysMenu*, QWidget*) {}
void DetachNativeSystemMenu(TCSysMenu*) {}

#endif

}  // namespace tw::controls
