#include "viewer/window/ViewerExport.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <array>
#include <sstream>
#include <string>

#include "controls/CMsgDlg.h"
#include "viewer/chart/ChartExport.h"
#include "viewer/core/Export.h"
#include "viewer/core/SessionModel.h"

namespace tw::viewer {

namespace {

struct KindInfo {
    ViewerExportKind kind;
    const char* suffix;
    const char* filter;
};

constexpr std::array<KindInfo, 5> kKinds = {{
    {ViewerExportKind::SessionCsv, "csv", "Session minutes as CSV (*.csv)"},
    {ViewerExportKind::SessionJson, "json", "Session as JSON (*.json)"},
    {ViewerExportKind::ChartPng, "png", "Chart as PNG picture (*.png)"},
    {ViewerExportKind::ChartPdf, "pdf", "Chart as PDF page (*.pdf)"},
    {ViewerExportKind::ChartSvg, "svg", "Chart as SVG drawing (*.svg)"},
}};

ExportDialog& InstalledDialog() {
    static ExportDialog dialog;
    return dialog;
}

// The platform's save dialog with one filter per format. A name typed without a known extension
// gets the chosen filter's; the dialog asks before returning a file that exists under the name
// it returns.
std::optional<ExportTarget> RunSaveDialog(const QString& suggestedPath, bool sessionSelected,
                                          QWidget* parent) {
    QStringList filters;
    QList<const KindInfo*> offered;
    for (const KindInfo& k : kKinds) {
        if (IsSessionExport(k.kind) && !sessionSelected) continue;
        filters.append(QString::fromLatin1(k.filter));
        offered.append(&k);
    }
    QFileDialog dialog(parent, QStringLiteral("Export"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QString::fromLatin1(offered.first()->suffix));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, &filters, &offered](const QString& filter) {
                         const qsizetype i = filters.indexOf(filter);
                         if (i >= 0)
                             dialog.setDefaultSuffix(QString::fromLatin1(offered[i]->suffix));
                     });
    dialog.selectFile(suggestedPath + QLatin1Char('.') +
                      QString::fromLatin1(offered.first()->suffix));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;

    ExportTarget target;
    target.path = dialog.selectedFiles().first();
    target.replaceConfirmed = true;
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    const KindInfo& filterKind = *offered[chosen >= 0 ? chosen : 0];
    if (const std::optional<ViewerExportKind> byName = ExportKindForPath(target.path)) {
        target.kind = *byName;
    } else {
        // An extension of another kind: the chosen format's is added, and the dialog did not
        // ask about that name.
        target.path += QLatin1Char('.') + QString::fromLatin1(filterKind.suffix);
        target.kind = filterKind.kind;
        target.replaceConfirmed = false;
    }
    return target;
}

bool WriteText(const QString& path, const std::string& text, QString* error) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) &&
        file.write(text.data(), static_cast<qint64>(text.size())) ==
            static_cast<qint64>(text.size()) &&
        file.commit()) {
        return true;
    }
    *error = QStringLiteral("cannot write %1: %2")
                 .arg(QDir::toNativeSeparators(path), file.errorString());
    file.cancelWriting();
    return false;
}

}  // namespace

std::optional<ViewerExportKind> ExportKindForPath(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    for (const KindInfo& k : kKinds) {
        if (suffix.compare(QLatin1String(k.suffix), Qt::CaseInsensitive) == 0) return k.kind;
    }
    return std::nullopt;
}

bool IsSessionExport(ViewerExportKind kind) {
    return kind == ViewerExportKind::SessionCsv || kind == ViewerExportKind::SessionJson;
}

ExportDialog SetExportDialog(ExportDialog dialog) {
    ExportDialog previous = std::move(InstalledDialog());
    InstalledDialog() = std::move(dialog);
    return previous;
}

QString SuggestedExportPath(const ExportSource& source) {
    const QFileInfo file(source.dataLogPath);
    QString base = file.completeBaseName();
    if (base.isEmpty()) base = QStringLiteral("DataLog");
    if (source.model != nullptr && source.session && *source.session < source.model->SessionCount())
        base +=
            QLatin1Char('_') +
            QString::fromStdString(SessionSortKeyText(source.model->SessionAt(*source.session)));
    const QString folder = source.dataLogPath.isEmpty() ? QDir::homePath() : file.absolutePath();
    return QDir(folder).filePath(base);
}

std::optional<QString> WriteExport(const ExportSource& source, ViewerExportKind kind,
                                   const QString& path) {
    QString error;
    if (IsSessionExport(kind)) {
        if (source.model == nullptr || !source.session ||
            *source.session >= source.model->SessionCount()) {
            return QStringLiteral("Select a session to export its minutes.");
        }
        std::ostringstream out;
        if (kind == ViewerExportKind::SessionCsv)
            WriteSessionCsv(out, *source.model, *source.session);
        else
            WriteSessionJson(out, *source.model, *source.session);
        if (!WriteText(path, out.str(), &error)) return error;
        return std::nullopt;
    }
    if (source.chart == nullptr) return QStringLiteral("There is no chart to export.");
    // The chart writer takes the format from the extension; a name with another one would be
    // refused there, so the kind chosen must match it.
    if (ExportKindForPath(path) != kind)
        return QStringLiteral("%1 does not end in the extension of the chosen format.")
            .arg(QDir::toNativeSeparators(path));
    if (!chart::ExportChart(*source.chart, path, source.chartSize, &error)) return error;
    return std::nullopt;
}

bool RunViewerExport(const ExportSource& source, QWidget* parent) {
    const bool sessionSelected = source.model != nullptr && source.session.has_value();
    const QString suggested = SuggestedExportPath(source);
    const std::optional<ExportTarget> target =
        InstalledDialog() ? InstalledDialog()(suggested, sessionSelected, parent)
                          : RunSaveDialog(suggested, sessionSelected, parent);
    if (!target || target->path.isEmpty()) return false;

    const QString shown = QDir::toNativeSeparators(target->path);
    if (!target->replaceConfirmed && QFileInfo::exists(target->path)) {
        const int answer = controls::ShowMsgDlg(
            QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(shown),
            controls::mtConfirmation, controls::kMbYesNo, 0,
            controls::MsgDlgOptions::Default(controls::mbNo));
        if (answer != controls::mrYes) return false;
    }
    if (const std::optional<QString> error = WriteExport(source, target->kind, target->path)) {
        controls::ShowMsgDlg(QStringLiteral("Export failed: %1").arg(*error), controls::mtError,
                             controls::kMbOKOnly, 0);
        return false;
    }
    return true;
}

}  // namespace tw::viewer
