// Help > Save diagnostic log: the save dialog and writing the file. The file's text comes from
// shell/core/DiagnosticLog.
#pragma once

#include <QString>
#include <optional>
#include <string>

class QWidget;

namespace tw::shell {

struct Program;

// The suggested file: the default name in the folder that holds "Work" and "DataLog".
QString DiagnosticLogSuggestedPath(const Program& program);

// The save dialog, opened on `suggestedPath`; "" when the user cancelled. The dialog asks before
// it lets the user choose a file that exists.
QString AskDiagnosticLogPath(QWidget* parent, const QString& suggestedPath);

// Writes the text atomically. An existing file is replaced only when `mayReplace`; otherwise
// nothing is written and the reason says the file exists. nullopt on success, else the reason.
std::optional<QString> WriteDiagnosticLog(const QString& path, const std::string& text,
                                          bool mayReplace);

}  // namespace tw::shell
