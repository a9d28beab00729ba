// Reading a PDF back as text with pdftotext (poppler-utils). The Windows build of the tests runs
// where there is no pdftotext: HavePdfText() is false there, and a test skips the part that reads
// its PDF back (saying why) after checking what it can without it.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace tw::test {

inline constexpr const char* kNoPdfText =
    "pdftotext (poppler-utils) is not there to read the PDF back";

inline bool HavePdfText() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The text of `pdf` as "pdftotext OPTIONS PDF -" prints it; empty when pdftotext failed.
inline QString PdfText(const QString& pdf, QStringList options = {QStringLiteral("-layout")}) {
    QProcess p;
    options << pdf << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), options);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace tw::test
