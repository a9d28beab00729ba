// Opening the data memory viewer for one DataLog file: what the instrument window (after a
// download) and the open dialog call.
#pragma once

#include <QString>
#include <string>

class QWidget;

namespace tw::viewer {

// Creates the viewer for `fileName`, with `serialText` in its serial label until the file's
// header replaces it and the other header labels empty, shows it maximised and modally over
// `parent`, and destroys it when the user closes it. `versionSetting` is the program's "Version"
// setting; "Debug" is read from the settings file `settingsPath`. Returns the dialog's result.
int ShowDataMemoryViewer(QWidget* parent, const QString& fileName, const QString& serialText,
                         int versionSetting, const std::string& settingsPath);

}  // namespace tw::viewer
