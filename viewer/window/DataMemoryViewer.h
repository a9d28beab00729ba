// Opening the data memory viewer for one DataLog file: what the instrument window (after a
// download) and the open dialog call, and the free-standing viewers of File → Open DataLog….
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string>

class QWidget;

namespace tw::viewer {

// Creates the viewer for `fileName`, with `serialText` in its serial label until the file's
// header replaces it and the other header labels empty, shows it maximised and modally over
// `parent`, and destroys it when the user closes it. `versionSetting` is the program's "Version"
// setting; "Debug" is read from the settings file `settingsPath`. Returns the dialog's result.
int ShowDataMemoryViewer(QWidget* parent, const QString& fileName, const QString& serialText,
                         int versionSetting, const std::string& settingsPath);

inline const QString kDataLogSuffix = QStringLiteral(".DataLog");

// Opens a file given by its path (a file dropped onto a viewer).
using DataLogOpener = std::function<void(const QString& path)>;

// Opens `fileName` in a viewer of its own: an ordinary window, not modal, so several can be open
// at once, titled with the file name and deleted when it is closed. DataLog files dropped onto
// it go to `openDropped` (none: drops are not taken). Returns the window.
// A file with nothing to show opens no window: one that cannot be read, an empty one, or one in
// which nothing can be decoded (no whole DataLog header, no instrument's settings area, no
// record). Then it returns nullptr and sets `whyNot` to the message that says why, or, without
// `whyNot`, shows that message itself.
QWidget* OpenDataLogWindow(const QString& fileName, int versionSetting,
                           const std::string& settingsPath, DataLogOpener openDropped = {},
                           QString* whyNot = nullptr);

}  // namespace tw::viewer
