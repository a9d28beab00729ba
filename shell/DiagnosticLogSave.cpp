/*
 * Suggests, asks for and writes the diagnostic log file. The suggested path joins the data folder,
 * or the program folder when no data folder is set, with a name built from the program clock's
 * local time. Writing goes through the atomic file helpers.
 */
#include "shell/DiagnosticLogSave.h"

#include <QFileDialog>
#include <cstdint>
#include <vector>

#include "instrument/core/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "shell/Program.h"
#include "shell/core/DiagnosticLog.h"

namespace tw::shell {

QString DiagnosticLogSuggestedPath(const Program& program) {
    const std::string folder =
        program.dataFolder.empty() ? program.programFolder : program.dataFolder;
    return QString::fromStdString(
        JoinPath(folder, DiagnosticLogFileName(program.clock->LocalNow())));
}

QString AskDiagnosticLogPath(QWidget* parent, const QString& suggestedPath) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Save diagnostic log"),
                                        suggestedPath,
                                        QStringLiteral("Text files (*.txt);;All files (*)"));
}

std::optional<QString> WriteDiagnosticLog(const QString& path, const std::string& text,
                                          bool mayReplace) {
    const std::string file = path.toStdString();
    // The string's chars are copied byte for byte; no encoding change happens here.
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    std::optional<std::string> error;
    // With mayReplace the plain atomic write may overwrite; otherwise the new-file variant with
    // WhenTaken::Refuse leaves an existing file alone and reports it in its error.
    if (mayReplace) {
        error = instrument::WriteFileAtomically(file, bytes);
    } else {
        error =
            instrument::WriteNewFileAtomically(file, bytes, instrument::WhenTaken::Refuse).error;
    }
    // No error from either helper means success, mapped to nullopt; otherwise the helper's message
    // comes back as a QString.
    if (!error) return std::nullopt;
    return QString::fromStdString(*error);
}

}  // namespace tw::shell
